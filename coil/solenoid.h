#pragma once

// A single-layer solenoid of round wire and its low-frequency inductance: the current sheet of
// current_sheet.h at the diameter of the current path and length N p, less Rosa's round-wire
// corrections of round_wire_correction.h:
//   L = mu0 N^2 pi a^2 / (N p) * K_N(2a / (N p)) - mu0 a N (ks + km),  a = (D + d + 2t) / 2,
// with t the insulation on each side of the copper, whose centre therefore sits at D/2 + t + d/2.
// The sheet is exact; the corrections hold while p is small beside a (Grover 1946, ch. 16):
// against the turn-by-turn sum of ring and filament inductances they stay within
// 0.04 (p/a)^2 + 1e-5, 3e-4 at p = a/10 and 1 % at p = a/2, the widest pitch a design takes.
// Beyond it they fail fast (+21 % at p = 9.5 a) and L even rises again with the pitch, so a
// wider pitch is refused by the design and flagged on a given winding.
//
// Examples (form 0.1 m, wire 1 mm, pitch 1 mm):
//   10 turns  -> 19.81 uH (D/l = 10: the sheet gives 20.33 uH, Rosa takes off 0.52 uH)
//   a target between two whole numbers -> the exact count is fractional; the design either
//   stretches the pitch of the next whole number or keeps the pitch and the nearest one
//   a target below one turn's inductance -> refused, with that one turn's inductance

#include <string>

namespace corvanel::coil {

// The wall of a form taken when none is given: a thin-walled tube, as a winding's outer form
// must leave room for the one nested inside it.
inline constexpr double kDefaultFormWall = 3e-3;  // m

struct Winding {
  double form_diameter_m = 0;  // outside of the form, where the wire lies
  double wire_diameter_m = 0;  // bare copper, which carries the current
  double pitch_m = 0;          // axial advance per turn, at least the insulated wire's diameter
  int turns = 0;
  double insulation_m = 0;                // on each side of the copper
  double form_wall_m = kDefaultFormWall;  // the form's inside is at form_diameter / 2 - wall
};

// The pitch of close-wound wire whose insulation adds this thickness on each side.
double CloseWoundPitch(double wire_diameter_m, double insulation_thickness_m);

double WindingLength(const Winding& w);         // N p
double CurrentPathDiameter(const Winding& w);   // D + d + 2t
double InsulatedOuterRadius(const Winding& w);  // D/2 + d + 2t, the winding's outside

// Where turn i's centre lies along the axis, from the winding's middle: (i - (N - 1) / 2) p.
inline double TurnPosition(const Winding& w, int i) {
  return (i - 0.5 * (w.turns - 1)) * w.pitch_m;
}

// The widest pitch Rosa's corrections are held to, over the current path's radius.
inline constexpr double kWidestPitchOverRadius = 0.5;

// Rosa's bound against the turn-by-turn sum, 0.04 (p/a)^2 + 1e-5, and whether the pitch is
// within kWidestPitchOverRadius.
double InductanceRelativeAccuracy(const Winding& w);
bool WithinRoundWireModel(const Winding& w);

// Inductance of the winding in henries; std::domain_error for an impossible winding (pitch
// below the insulated wire, a wire thicker than the form's radius, no turns).
double Inductance(const Winding& w);

// The same for a real number of turns, which the inverse problems search over.
double InductanceOfTurns(double form_diameter_m, double wire_diameter_m, double pitch_m,
                         double turns, double insulation_m = 0);

struct TurnsForInductance {
  double exact_turns = 0;           // real number whose inductance is the target
  int nearest_turns = 0;            // the whole number (of the two around it) nearest in L
  double nearest_inductance_h = 0;  // what that whole number gives
};

// The most turns a search considers; a target needing more is refused.
inline constexpr int kMostTurnsSearched = 100000;

// Turns for a target inductance at a given pitch; std::domain_error when even one turn exceeds
// the target or more than kMostTurnsSearched fall short.
TurnsForInductance TurnsFor(double form_diameter_m, double wire_diameter_m, double pitch_m,
                            double target_inductance_h, double insulation_m = 0);

enum class PitchRule {
  kStretch,  // next whole number above the exact count, pitch widened until L is the target
  kKeep,     // given pitch, nearest whole number of turns
};

struct WireOnForm {
  double form_diameter_m = 0;
  double wire_diameter_m = 0;
  double pitch_m = 0;
  double insulation_m = 0;
};

struct WindingDesign {
  Winding winding;  // as designed, or the nearest reachable when refused
  double exact_turns = 0;
  double inductance_h = 0;
  double relative_accuracy = 0;  // InductanceRelativeAccuracy of the winding
  // Empty when the design stands; otherwise why the target cannot be wound, the winding and
  // inductance above being the nearest whole turns can reach (for a face to print beside it).
  std::string refusal;
};

// A whole-turn winding for a target inductance; the pitch never falls below the given one nor
// rises above kWidestPitchOverRadius a. Refusals (a result, not an exception): the given pitch
// already beyond the model, one turn above the target, more than kMostTurnsSearched turns, a
// stretch that would need a pitch beyond the model. std::domain_error for impossible wire.
WindingDesign PlanWinding(const WireOnForm& form, double target_inductance_h,
                          PitchRule rule = PitchRule::kStretch);

}  // namespace corvanel::coil
