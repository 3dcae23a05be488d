#include "cli/sheet_report.h"

#include <fmt/format.h>

#include <array>
#include <charconv>
#include <cmath>
#include <utility>
#include <vector>

#include "wind/placement.h"
#include "wind/wire_gauge.h"
#include "wind/wire_to_buy.h"

namespace corvanel::cli {

using wind::AtMode;
using wind::Coil;
using wind::kCoilCount;
using wind::kCoilNames;
using wind::WoundCoil;
using wind::WoundCoupling;
using wind::WoundNetwork;
using wind::WoundTopload;

namespace {

const char* NameOf(int coil) { return kCoilNames[static_cast<std::size_t>(coil)].data(); }

// One unit per column: lengths of forms, windings and placements in millimetres, wire lengths in
// metres, and beside them the builder's second unit where builders use one.
constexpr double kInch = 0.0254;  // m

std::string Millimetres(double metres) { return fmt::format("{:.6g} mm", metres * 1e3); }

std::string WithInches(double metres) {
  return fmt::format("{} ({:.4g} in)", Millimetres(metres), metres / kInch);
}

std::string WireMetres(double metres) { return fmt::format("{:.5g} m", metres); }

std::string PitchText(double pitch_m) {
  return fmt::format("{} ({:.4g} turns/in)", Millimetres(pitch_m), kInch / pitch_m);
}

std::string DeviationPercent(double relative) { return fmt::format("{:+.3f} %", 100 * relative); }

std::string Grams(double kg) { return fmt::format("{:.4g} g", kg * 1e3); }

// "a, b and c", as a sentence lists them.
std::string Listed(const std::vector<std::string>& items) {
  std::string list;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) list += i + 1 == items.size() ? " and " : ", ";
    list += items[i];
  }
  return list;
}

std::string SelfCapacitanceText(const WoundCoil& c) {
  const coil::SelfCapacitanceEstimate& e = c.self_capacitance;
  if (!e.capacitance_f) return "no model: " + e.why_none;
  return fmt::format("{} (Medhurst's table, \xC2\xB1{:.1f} %), length / current diameter {:.4g}",
                     EngineeringText(*e.capacitance_f, "F"), 100 * e.relative_accuracy,
                     e.length_over_diameter);
}

// The bare wire with its nearest gauges, as a builder buys it.
std::string WireText(const WoundCoil& c) {
  const double d = c.form.wire_diameter_m;
  std::string wire = fmt::format("{} wire (nearest {}, {})", Millimetres(d), wind::NearestAwg(d),
                                 wind::NearestSwg(d));
  if (c.form.insulation_m == 0) return wire;
  return wire + " with " + Millimetres(c.form.insulation_m) + " insulation";
}

std::string WireToBuyText(const WoundCoil& c) {
  const wind::WireToBuy buy = wind::WireToBuyFor(c);
  return fmt::format(
      "  to buy            {} of wire ({} a lead at each end), {} ({} copper, {} enamel); a form "
      "{} long ({} bare at each end)\n",
      WireMetres(buy.wire_length_m), WireMetres(wind::kLeadPerEnd), Grams(buy.mass_kg),
      Grams(buy.copper_kg), Grams(buy.enamel_kg), WithInches(buy.form_length_m),
      Millimetres(wind::kFormMarginPerEnd));
}

std::string LumpedLimitsText(int index, const WoundCoil& c) {
  const coil::LumpedLimit& l = c.lumped;
  const char* with = static_cast<Coil>(index) == Coil::Lc ? " with the topload" : "";
  const std::string self =
      l.self_resonance_hz
          ? fmt::format("self-resonance{} {}", with, EngineeringText(*l.self_resonance_hz, "Hz"))
          : "self-resonance none (" + l.why_no_self_resonance + ")";
  return fmt::format("{}, quarter wave {}", self, EngineeringText(l.quarter_wave_hz, "Hz"));
}

// Which of the two limits is the lower one, as the warning names it.
const char* LowestLimitName(const WoundCoil& c) {
  const bool self =
      c.lumped.self_resonance_hz && *c.lumped.self_resonance_hz < c.lumped.quarter_wave_hz;
  return self ? "self-resonance" : "quarter wave";
}

std::string LumpedWarning(int index, const WoundCoil& c) {
  std::vector<std::string> modes;
  for (const int j : c.modes_near_limit) {
    modes.push_back(EngineeringText(c.at_modes[static_cast<std::size_t>(j)].frequency_hz, "Hz"));
  }
  return fmt::format(
      "  warning: the mode{} at {} {} at {:.0f} % or more of {}'s lower lumped limit (its {}, {}): "
      "the lumped model no longer describes {} there, and the modes and shares of this sheet are "
      "not to be trusted\n",
      modes.size() == 1 ? "" : "s", Listed(modes), modes.size() == 1 ? "lies" : "lie",
      100 * wind::kNearLumpedLimit, NameOf(index), LowestLimitName(c),
      EngineeringText(c.lowest_limit_hz, "Hz"), NameOf(index));
}

// What every winding states below its shape: the wire, capacitance, losses and limits.
void AppendWireAndBeyond(std::string& text, int index, const WoundCoil& c) {
  text += fmt::format("  wire              {}, DC resistance {}\n", WireMetres(c.wire_length_m),
                      EngineeringText(c.dc_resistance_ohm, "\xCE\xA9"));
  text += WireToBuyText(c);
  text += "  self-capacitance  " + SelfCapacitanceText(c) + "\n";
  for (const AtMode& at : c.at_modes) {
    text += fmt::format("  at {:<13}  skin depth {}, AC resistance {}, Q {:.0f}\n",
                        EngineeringText(at.frequency_hz, "Hz"), Millimetres(at.skin_depth_m),
                        EngineeringText(at.ac_resistance_ohm, "\xCE\xA9"), at.q);
  }
  text += "  lumped limits     " + LumpedLimitsText(index, c) + "\n";
  if (!c.modes_near_limit.empty()) text += LumpedWarning(index, c);
}

std::string ShapeText(const WoundCoil& c) {
  const bool cone = c.form.shape == wind::CoilShape::kCone;
  const std::string rise = cone ? fmt::format(" rising at {:g}\xC2\xB0", c.form.angle_deg) : "";
  return fmt::format("a {}{} from {} (inner diameter), pitch {}, {:g} turns wound",
                     cone ? "cone" : "flat spiral", rise,
                     EngineeringText(c.form.inner_diameter_m, "m"),
                     EngineeringText(c.form.pitch_m, "m"), c.form.turns);
}

// A spiral's or cone's lines in place of a helix's winding: where the tap goes.
void AppendTapped(std::string& text, int index, const WoundCoil& c) {
  const coil::TapPoint& tap = c.tapped->tap;
  text += fmt::format("{}: {} wanted, {}, {}\n", NameOf(index), EngineeringText(c.target_h, "H"),
                      ShapeText(c), WireText(c));
  text += fmt::format(
      "  tap               at {:.1f} turns from the inner end (exact {:.3f}), radius {}", tap.turns,
      tap.exact_turns, EngineeringText(tap.point.radius_m, "m"));
  if (tap.point.height_m > 0) {
    text += ", height " + EngineeringText(tap.point.height_m, "m");
  }
  text += "\n";
  text += fmt::format("  inductance        {} at the tap ({:+.2e} relative to the design)\n",
                      EngineeringText(c.wound.inductance_h, "H"),
                      c.wound.inductance_h / c.target_h - 1);
}

void AppendCoil(std::string& text, int index, const WoundCoil& c) {
  if (c.tapped) {
    AppendTapped(text, index, c);
    AppendWireAndBeyond(text, index, c);
    return;
  }
  const coil::Winding& w = c.wound.winding;
  text += fmt::format("{}: {} wanted, on a {} form (wall {}), {}\n", NameOf(index),
                      EngineeringText(c.target_h, "H"), WithInches(c.form.form_diameter_m),
                      Millimetres(c.form.form_wall_m), WireText(c));
  text += fmt::format("  winding           {} turns (exact {:.3f}), pitch {}, length {}\n", w.turns,
                      c.wound.exact_turns, PitchText(w.pitch_m), WithInches(c.length_m));
  text += fmt::format("  current diameter  {} (form + wire + twice the insulation)\n",
                      Millimetres(c.current_diameter_m));
  text += fmt::format("  inductance        {} at {} turns ({} against the design)\n",
                      EngineeringText(c.wound.inductance_h, "H"), w.turns,
                      DeviationPercent(c.wound.inductance_h / c.target_h - 1));
  AppendWireAndBeyond(text, index, c);
}

std::string AdviceOf(const coil::CouplingPlacement& p) {
  std::vector<std::string> clauses;
  for (const coil::CouplingAdvice advice : p.advice) {
    clauses.emplace_back(coil::AdviceText(advice));
  }
  if (clauses.empty()) return "no change of these windings' diameters or lengths would raise it";
  std::string text = clauses.front();
  for (std::size_t i = 1; i < clauses.size(); ++i) text += ", and " + clauses[i];
  return text;
}

std::string ClearanceText(const coil::CouplingPlacement& p) {
  const std::string clearance = Millimetres(p.radial_clearance_m);
  if (p.radial_clearance_m >= 0) {
    return "radial clearance " + clearance + " (the inner winding passes inside the outer form)";
  }
  return "radial clearance " + clearance +
         ": the inner winding does not pass the outer form, so the pair sits end to end";
}

std::string MillimetresToATenth(double metres) { return fmt::format("{:.1f} mm", 1000 * metres); }

// Where a winding starts, from the reference's base: "12.0 mm above", "at", "3.0 mm below".
std::string FromBase(double height_m) {
  if (std::fabs(height_m) < wind::kDistanceStep / 2) return "at";
  return MillimetresToATenth(std::fabs(height_m)) + (height_m > 0 ? " above" : " below");
}

// The placement in words a builder can measure along the axis.
std::string PlacementWords(const wind::PairPlacement& p) {
  const char* ref = NameOf(static_cast<int>(p.reference));
  const char* other = NameOf(static_cast<int>(p.other));
  if (p.spiral) {
    const std::string through =
        p.nested ? fmt::format("within the spiral's hole, {} clear of its inner turn",
                               MillimetresToATenth(p.radial_clearance_m))
                 : std::string("over the spiral's turns");
    return fmt::format(
        "{}'s bottom turn (its wire's centre) sits {} the plane of {}'s inner end, {}", other,
        FromBase(p.other_start_m), ref, through);
  }
  const std::string starts = fmt::format(
      "{} starts at the base of its form; {} starts {} the base of {}'s form and ends {} it", ref,
      other, FromBase(p.other_start_m), ref, FromBase(p.other_end_m));
  if (p.nested) {
    return fmt::format("{} sits inside {}: {}, reaching {} into {}", other, ref, starts,
                       MillimetresToATenth(std::max(0.0, p.overlap_m)), ref);
  }
  return fmt::format("{} sits above {}, end to end: {}, {} clear of {}'s top", other, ref, starts,
                     MillimetresToATenth(-p.overlap_m), ref);
}

void AppendRaised(std::string& text, const char* name, const char* pair, const WoundCoupling& c) {
  const coil::ShapePlacement& r = *c.raised;
  if (r.reachable) {
    text += fmt::format(
        "  {} = {:.10f} ({}): Lb1's bottom turn {} above the spiral's plane (solved {}), k there "
        "{:.10f}\n",
        name, c.target, pair, EngineeringText(c.distance_m, "m"), EngineeringText(r.offset_m, "m"),
        c.realized);
    return;
  }
  text += fmt::format(
      "  {} = {:.10f} ({}): not reachable; these forms reach at most {:.6f}, with Lb1's bottom "
      "turn {} above the spiral's plane, kept at or above it\n",
      name, c.target, pair, r.max_coupling, EngineeringText(r.max_coupling_offset_m, "m"));
  text += fmt::format("    the network as wound takes that placement: {} above, k {:.10f}\n",
                      EngineeringText(c.distance_m, "m"), c.realized);
}

void AppendCoupling(std::string& text, const char* name, const char* pair, const WoundCoupling& c,
                    const wind::PairPlacement& placement) {
  if (c.raised) {
    AppendRaised(text, name, pair, c);
  } else if (c.placed.reachable) {
    text += fmt::format("  {} = {:.10f} ({}): centres {} apart (solved {}), k there {:.10f}\n",
                        name, c.target, pair, WithInches(c.distance_m),
                        Millimetres(c.placed.centre_distance_m), c.realized);
  } else {
    text += fmt::format(
        "  {} = {:.10f} ({}): not reachable; these forms reach at most {:.6f}, with the centres {} "
        "apart; {}\n",
        name, c.target, pair, c.placed.max_coupling, Millimetres(c.placed.max_coupling_distance_m),
        AdviceOf(c.placed));
    text += fmt::format("    the network as wound takes that placement: {} apart, k {:.10f}\n",
                        WithInches(c.distance_m), c.realized);
  }
  if (!c.raised) text += "    " + ClearanceText(c.placed) + "\n";
  text += "    placement: " + PlacementWords(placement) + "\n";
}

std::string SelfOf(const WoundCoil& c) {
  const std::optional<double>& self = c.self_capacitance.capacitance_f;
  return self ? EngineeringText(*self, "F") : "none counted";
}

void AppendTopload(std::string& text, const WoundNetwork& n) {
  const WoundTopload& t = n.topload;
  const PhysicalDesign& d = n.design.physical;
  text += "Topload and middle capacitor:\n";
  text += fmt::format("  Cc {} less Lc's self-capacitance {}: the topload supplies {}\n",
                      EngineeringText(d.Cc, "F"), SelfOf(n.Of(Coil::Lc)),
                      EngineeringText(t.capacitance_f, "F"));
  if (t.sphere_diameter_m && t.toroid) {
    text += fmt::format("  sphere            diameter {}\n", WithInches(*t.sphere_diameter_m));
    text += fmt::format(
        "  toroid            major (outside) diameter {}, tube {} for the ratio {:g} "
        "(the ring torus's exact series, \xC2\xB1{:g} relative)\n",
        WithInches(t.toroid->outside_diameter_m), WithInches(t.toroid->cross_section_diameter_m),
        t.toroid_ratio, t.toroid->relative_accuracy);
  } else {
    text += "  no topload fits: Lc's own capacitance already exceeds Cc\n";
  }
  text += fmt::format("  Cb {} less Lb1's {} and Lb2's {}: ", EngineeringText(d.Cb, "F"),
                      SelfOf(n.Of(Coil::Lb1)), SelfOf(n.Of(Coil::Lb2)));
  text += t.middle_capacitor_f > 0
              ? "fit a capacitor of " + EngineeringText(t.middle_capacitor_f, "F") + "\n"
              : std::string("no capacitor fits: the windings' own already exceed Cb\n");
}

std::vector<std::string> UncountedNames(const WoundNetwork& n) {
  std::vector<std::string> names;
  for (const Coil coil : n.uncounted_self) names.emplace_back(NameOf(static_cast<int>(coil)));
  return names;
}

// Beside the share: the self-capacitances the realized network leaves out, having no model.
std::string UncountedText(const WoundNetwork& n) {
  std::vector<std::string> owners;
  for (const std::string& name : UncountedNames(n)) owners.push_back(name + "'s");
  if (owners.empty()) return "";
  return fmt::format("; without {} self-capacitance{}, which {} no model", Listed(owners),
                     owners.size() == 1 ? "" : "s", owners.size() == 1 ? "has" : "have");
}

std::vector<std::string> UnlumpedCoils(const WoundNetwork& n) {
  std::vector<std::string> names;
  for (int index = 0; index < kCoilCount; ++index) {
    if (!n.coils[static_cast<std::size_t>(index)].modes_near_limit.empty()) {
      names.emplace_back(NameOf(index));
    }
  }
  return names;
}

void AppendRealized(std::string& text, const WoundNetwork& n) {
  text += "The network as wound (whole turns, distances to 0.1 mm, self-capacitances):\n";
  std::string line = " ";
  for (const auto& [name, member] : wind::kRealizedValues) {
    const double value = n.realized.*member;
    const bool coupling = name[0] == 'k';
    line += fmt::format(" {}={}", name,
                        coupling ? fmt::format("{:.6f}", value)
                                 : EngineeringText(value, name[0] == 'C' ? "F" : "H"));
    if (line.size() > 70) {
      text += line + "\n";
      line = " ";
    }
  }
  if (line.size() > 1) text += line + "\n";
  text += fmt::format("  Cc holds {:.6f} of the energy at {} (the design: all of it at T = {}){}\n",
                      n.peak.fraction, EngineeringText(n.peak.time, "s"),
                      EngineeringText(n.design.physical.T, "s"), UncountedText(n));
  const std::vector<std::string> unlumped = UnlumpedCoils(n);
  if (!unlumped.empty()) {
    text += fmt::format(
        "  warning: {} {} not lumped at every mode (see {}): the share and its time may not "
        "hold\n",
        Listed(unlumped), unlumped.size() == 1 ? "is" : "are",
        unlumped.size() == 1 ? "its lumped limits" : "their lumped limits");
  }
}

// A value as six significant digits show it: 999.9996 shows as 1000.
double SixDigits(double value) {
  const std::string text = fmt::format("{:.6g}", value);
  double shown = 0;
  std::from_chars(text.data(), text.data() + text.size(), shown);
  return shown;
}

}  // namespace

std::string EngineeringText(double value, const char* unit) {
  if (value == 0 || !std::isfinite(value)) return fmt::format("{:g} {}", value, unit);
  static constexpr std::array<const char*, 9> kPrefixes = {"p", "n", "\xC2\xB5", "m", "",
                                                           "k", "M", "G",        "T"};
  int group = static_cast<int>(std::floor(std::log10(std::fabs(value)) / 3));
  group = std::max(-4, std::min(4, group));
  double scaled = value / std::pow(10.0, 3 * group);
  // A value that rounds up to 1000 of its prefix reads better as 1 of the next.
  if (std::fabs(SixDigits(scaled)) >= 1000 && group < 4) {
    ++group;
    scaled = value / std::pow(10.0, 3 * group);
  }
  const int prefix = group + 4;
  return fmt::format("{:.6g} {}{}", scaled, kPrefixes[static_cast<std::size_t>(prefix)], unit);
}

std::string BuildSheetText(const WoundNetwork& n) {
  const Multipliers& m = n.design.multipliers;
  std::string text = fmt::format("Build sheet: modes k={} l={} m={} at {}, {} and {}; {}\n", m.k,
                                 m.l, m.m, EngineeringText(n.mode_frequencies_hz[0], "Hz"),
                                 EngineeringText(n.mode_frequencies_hz[1], "Hz"),
                                 EngineeringText(n.mode_frequencies_hz[2], "Hz"),
                                 n.stretch ? "whole turns, pitch stretched to the exact inductance"
                                           : "whole turns nearest in inductance, pitch as given");
  for (int index = 0; index < kCoilCount; ++index) AppendCoil(text, index, n.coils[index]);
  text += "Couplings (centre-to-centre distance on one axis):\n";
  AppendCoupling(text, "k12", "La with Lb1", n.k12, wind::PlacementOf(n, wind::Pair::k12));
  AppendCoupling(text, "k23", "Lb2 with Lc", n.k23, wind::PlacementOf(n, wind::Pair::k23));
  AppendTopload(text, n);
  AppendRealized(text, n);
  return text;
}

}  // namespace corvanel::cli
