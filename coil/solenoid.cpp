#include "coil/solenoid.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "coil/constants.h"
#include "coil/current_sheet.h"
#include "coil/round_wire_correction.h"
#include "numerics/numerics.h"

namespace corvanel::coil {
namespace {

void CheckWire(const WireOnForm& f) {
  if (!(f.form_diameter_m > 0 && f.wire_diameter_m > 0 && f.insulation_m >= 0 &&
        std::isfinite(f.form_diameter_m) && std::isfinite(f.pitch_m) &&
        std::isfinite(f.insulation_m))) {
    throw std::domain_error("a winding needs positive form and wire diameters");
  }
  if (!(f.pitch_m >= CloseWoundPitch(f.wire_diameter_m, f.insulation_m))) {
    throw std::domain_error("the pitch must be at least the insulated wire's diameter");
  }
  // Rosa's corrections and the current path both take the wire as thin beside the turn.
  if (!(f.wire_diameter_m <= f.form_diameter_m / 2)) {
    throw std::domain_error("the wire is thicker than the form's radius");
  }
}

void CheckTarget(double target_inductance_h) {
  if (!(target_inductance_h > 0 && std::isfinite(target_inductance_h))) {
    throw std::domain_error("target inductance must be positive");
  }
}

WireOnForm FormOf(const Winding& w) {
  return {w.form_diameter_m, w.wire_diameter_m, w.pitch_m, w.insulation_m};
}

double CurrentPathRadius(const WireOnForm& f) {
  return (f.form_diameter_m + f.wire_diameter_m + 2 * f.insulation_m) / 2;
}

double WidestPitch(const WireOnForm& f) { return kWidestPitchOverRadius * CurrentPathRadius(f); }

double InductanceOf(const WireOnForm& f, double turns) {
  CheckWire(f);
  if (!(turns >= 1 && std::isfinite(turns))) throw std::domain_error("at least one turn");
  const double diameter = 2 * CurrentPathRadius(f);
  const double sheet = CurrentSheetInductance(diameter, turns * f.pitch_m, turns);
  const double correction =
      RosaSelfCorrection(f.pitch_m, f.wire_diameter_m) + RosaMutualCorrection(turns);
  return sheet - kMu0 * (diameter / 2) * turns * correction;
}

// The smallest power-of-two multiple of start, up to limit, at which rising(x) holds; limit when
// none does.
template <typename Rising>
double GrowUntil(double start, double limit, Rising rising) {
  double x = start;
  while (x < limit && !rising(x)) x *= 2;
  return std::min(x, limit);
}

WindingDesign Refused(const Winding& nearest, double exact_turns, std::string why) {
  WindingDesign d;
  d.winding = nearest;
  d.exact_turns = exact_turns;
  d.inductance_h = Inductance(nearest);
  d.relative_accuracy = InductanceRelativeAccuracy(nearest);
  d.refusal = std::move(why);
  return d;
}

WindingDesign Designed(const Winding& w, double exact_turns) {
  WindingDesign d;
  d.winding = w;
  d.exact_turns = exact_turns;
  d.inductance_h = Inductance(w);
  d.relative_accuracy = InductanceRelativeAccuracy(w);
  return d;
}

Winding WindingOf(const WireOnForm& f, double pitch_m, int turns) {
  return {f.form_diameter_m, f.wire_diameter_m, pitch_m, turns, f.insulation_m};
}

// The next whole number at or above the exact count stretched to the target, or the refusal
// when even the widest pitch leaves it above.
WindingDesign Stretched(const WireOnForm& f, const TurnsForInductance& t, double target) {
  // A count that is whole to rounding keeps the given pitch.
  int turns = static_cast<int>(std::ceil(t.exact_turns));
  if (turns - 1 >= 1 && InductanceOf(f, turns - 1) >= target) --turns;
  const auto excess = [&](double pitch) {
    return InductanceOf({f.form_diameter_m, f.wire_diameter_m, pitch, f.insulation_m}, turns) -
           target;
  };
  if (excess(f.pitch_m) <= 0) return Designed(WindingOf(f, f.pitch_m, turns), t.exact_turns);
  const double widest = WidestPitch(f);
  const double hi = GrowUntil(2 * f.pitch_m, widest, [&](double p) { return excess(p) <= 0; });
  if (excess(hi) > 0) {
    const Winding kept = WindingOf(f, f.pitch_m, t.nearest_turns);
    const Winding wide = WindingOf(f, widest, turns);
    const bool wide_nearer =
        std::fabs(Inductance(wide) - target) < std::fabs(Inductance(kept) - target);
    return Refused(wide_nearer ? wide : kept, t.exact_turns,
                   std::to_string(turns) +
                       " turns stay above the target inductance up to half the current path's "
                       "radius of pitch, the widest Rosa's corrections hold to 1 %");
  }
  const double pitch = numerics::BrentRoot(excess, f.pitch_m, hi, 1e-13 * hi);
  return Designed(WindingOf(f, pitch, turns), t.exact_turns);
}

}  // namespace

double CloseWoundPitch(double wire_diameter_m, double insulation_thickness_m) {
  return wire_diameter_m + 2 * insulation_thickness_m;
}

double WindingLength(const Winding& w) { return w.turns * w.pitch_m; }

double CurrentPathDiameter(const Winding& w) { return 2 * CurrentPathRadius(FormOf(w)); }

double InsulatedOuterRadius(const Winding& w) {
  return w.form_diameter_m / 2 + CloseWoundPitch(w.wire_diameter_m, w.insulation_m);
}

double InductanceRelativeAccuracy(const Winding& w) {
  const double p_over_a = w.pitch_m / CurrentPathRadius(FormOf(w));
  return 0.04 * p_over_a * p_over_a + 1e-5;
}

bool WithinRoundWireModel(const Winding& w) { return w.pitch_m <= WidestPitch(FormOf(w)); }

double InductanceOfTurns(double form_diameter_m, double wire_diameter_m, double pitch_m,
                         double turns, double insulation_m) {
  return InductanceOf({form_diameter_m, wire_diameter_m, pitch_m, insulation_m}, turns);
}

double Inductance(const Winding& w) { return InductanceOf(FormOf(w), w.turns); }

TurnsForInductance TurnsFor(double form_diameter_m, double wire_diameter_m, double pitch_m,
                            double target_inductance_h, double insulation_m) {
  const WireOnForm f{form_diameter_m, wire_diameter_m, pitch_m, insulation_m};
  CheckWire(f);
  CheckTarget(target_inductance_h);
  const auto excess = [&](double n) { return InductanceOf(f, n) - target_inductance_h; };
  if (excess(1) > 0) throw std::domain_error("one turn already exceeds the target inductance");
  const double most = kMostTurnsSearched;
  const double hi = GrowUntil(2.0, most, [&](double n) { return excess(n) >= 0; });
  if (excess(hi) < 0) {
    throw std::domain_error("the target needs more than " + std::to_string(kMostTurnsSearched) +
                            " turns");
  }
  TurnsForInductance r;
  r.exact_turns = numerics::BrentRoot(excess, 1, hi, 1e-12 * hi);
  const int below = std::max(1, static_cast<int>(std::floor(r.exact_turns)));
  const int above = below + 1;
  const double l_below = InductanceOf(f, below);
  const double l_above = InductanceOf(f, above);
  const bool take_below =
      std::fabs(l_below - target_inductance_h) <= std::fabs(l_above - target_inductance_h);
  r.nearest_turns = take_below ? below : above;
  r.nearest_inductance_h = take_below ? l_below : l_above;
  return r;
}

WindingDesign PlanWinding(const WireOnForm& form, double target_inductance_h, PitchRule rule) {
  CheckWire(form);
  CheckTarget(target_inductance_h);
  if (InductanceOf(form, 1) > target_inductance_h) {
    return Refused(WindingOf(form, form.pitch_m, 1), 1,
                   "one turn already exceeds the target inductance");
  }
  if (InductanceOf(form, kMostTurnsSearched) < target_inductance_h) {
    return Refused(
        WindingOf(form, form.pitch_m, kMostTurnsSearched), kMostTurnsSearched,
        "the target inductance needs more than " + std::to_string(kMostTurnsSearched) + " turns");
  }
  const TurnsForInductance t = TurnsFor(form.form_diameter_m, form.wire_diameter_m, form.pitch_m,
                                        target_inductance_h, form.insulation_m);
  const Winding kept = WindingOf(form, form.pitch_m, t.nearest_turns);
  if (form.pitch_m > WidestPitch(form)) {
    return Refused(kept, t.exact_turns,
                   "the pitch is wider than half the current path's radius, beyond which Rosa's "
                   "corrections fail");
  }
  if (rule == PitchRule::kKeep) return Designed(kept, t.exact_turns);
  return Stretched(form, t, target_inductance_h);
}

}  // namespace corvanel::coil
