#pragma once

// corvanel::coil — winding the coils of the two-transformer network: plain C++ physics in SI
// units, with no Qt and no other room of the project.
//
// How a design travels: a target inductance and a wire on a form -> solenoid.h (turns, pitch)
// -> winding_properties.h (wire length, resistance, self-capacitance, Q) -> coupling_distance.h
// (where two windings sit on one axis for a target k) -> topload.h (what capacitance is left to
// add, and the sphere or toroid that adds it) -> surface_field.h (whether its surface holds the
// voltage the transfer puts on it).
//
// Models, each with its source, accuracy and a check value in its own header:
//   elliptic.h                complete elliptic integrals K, E by the AGM
//   current_sheet.h           Nagaoka's coefficient, the current-sheet inductance
//   round_wire_correction.h   Rosa's ks and km
//   solenoid.h                the round-wire winding, its turns and pitch for a target L
//   filament_mutual.h         Maxwell's formula for two coaxial circles
//   helix_sum.h               one circle against every turn of a winding, by Euler-Maclaurin
//   coil_mutual.h             M and k of two windings on one axis, by turn pairs
//   coupling_distance.h       the centre distance for a target k, or why none exists
//   loop_set.h                any coil as coaxial loops: L and M by ring and filament terms
//   shapes.h                  helix, flat spiral and cone, and their loops
//   tap.h                     where a primary is tapped for a target inductance
//   shape_coupling.h          M, k and the placement of any two shapes on one axis
//   winding_properties.h      wire length, R_dc, self-capacitance (medhurst_table.h), skin, Q
//   lumped_limit.h            the self-resonance and quarter wave a mode must stay below
//   topload.h                 top and middle capacitance, sphere, the exact toroid
//   toroidal_harmonics.h      Legendre functions of half-integer degree, for the toroid
//   surface_field.h           the topload's largest surface field, against air's breakdown
//
// Errors: an impossible input (a negative length, a pitch below the wire) raises
// std::domain_error; a target the geometry cannot reach is a normal result and says so.

#include "coil/coil_mutual.h"
#include "coil/constants.h"
#include "coil/coupling_distance.h"
#include "coil/current_sheet.h"
#include "coil/elliptic.h"
#include "coil/filament_mutual.h"
#include "coil/helix_sum.h"
#include "coil/loop_set.h"
#include "coil/lumped_limit.h"
#include "coil/round_wire_correction.h"
#include "coil/shape_coupling.h"
#include "coil/shapes.h"
#include "coil/solenoid.h"
#include "coil/surface_field.h"
#include "coil/tap.h"
#include "coil/topload.h"
#include "coil/toroidal_harmonics.h"
#include "coil/winding_properties.h"
