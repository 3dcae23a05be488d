#include "coil/solenoid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "coil/constants.h"
#include "coil/filament_mutual.h"

namespace corvanel::coil {
namespace {

// The round-wire winding built turn by turn, as Rosa's corrections approximate it: each turn a
// ring of round wire, mu0 a (ln(8a/r) - 7/4) with uniform current (Grover 1946, eq. 12.24 with
// the internal quarter), and each pair of turns Maxwell's filament formula.
double TurnByTurn(const Winding& w) {
  const double a = CurrentPathDiameter(w) / 2, r = w.wire_diameter_m / 2;
  double l = w.turns * kMu0 * a * (std::log(8 * a / r) - 1.75);
  for (int m = 1; m < w.turns; ++m) {
    l += 2.0 * (w.turns - m) * FilamentMutualInductance(a, a, m * w.pitch_m);
  }
  return l;
}

struct WindingRow {
  const char* name;
  Winding w;
};

class RoundWireWindings : public ::testing::TestWithParam<WindingRow> {};

// Rosa's corrections rest on the pitch being small beside the radius; the bound grows as
// (p/a)^2, a few parts in 10^4 at p = a/10 as Grover states.
TEST_P(RoundWireWindings, AgreeWithTheTurnByTurnSum) {
  const Winding& w = GetParam().w;
  const double p_over_a = w.pitch_m / (CurrentPathDiameter(w) / 2);
  EXPECT_NEAR(Inductance(w) / TurnByTurn(w), 1, 0.04 * p_over_a * p_over_a + 1e-5);
}

INSTANTIATE_TEST_SUITE_P(
    Windings, RoundWireWindings,
    ::testing::Values(WindingRow{"CloseWoundSecondary", {0.1, 0.5e-3, 0.55e-3, 800}},
                      WindingRow{"SpacedPrimary", {0.3, 6e-3, 15e-3, 12}},
                      WindingRow{"ShortFat", {0.2, 2e-3, 2.2e-3, 10}},
                      WindingRow{"LongThin", {0.02, 0.2e-3, 0.25e-3, 1500}},
                      WindingRow{"WidestPitch", {0.2, 2e-3, 0.0505, 12}},
                      WindingRow{"NineMetreFormAtTheWidestPitch", {9, 1e-3, 2.25, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

// One extra check beside the independent ones: the turns found for the inductance of a whole
// winding are that winding's.
TEST(TurnsFor, RoundTrip) {
  for (const int turns : {3, 57, 1234}) {
    SCOPED_TRACE(turns);
    const Winding w{0.11, 0.6e-3, 0.7e-3, turns};
    const TurnsForInductance t =
        TurnsFor(w.form_diameter_m, w.wire_diameter_m, w.pitch_m, Inductance(w));
    EXPECT_NEAR(t.exact_turns, turns, 1e-9 * turns);
    EXPECT_EQ(t.nearest_turns, turns);
  }
}

// Between whole numbers: the exact count lies between them and the nearest is the one whose
// inductance is closer.
TEST(TurnsFor, NearestWholeNumber) {
  const double d = 0.11, wire = 0.6e-3, pitch = 0.7e-3;
  const double l100 = InductanceOfTurns(d, wire, pitch, 100);
  const double l101 = InductanceOfTurns(d, wire, pitch, 101);
  for (const double share : {0.2, 0.8}) {
    SCOPED_TRACE(share);
    const TurnsForInductance t = TurnsFor(d, wire, pitch, l100 + share * (l101 - l100));
    EXPECT_GT(t.exact_turns, 100);
    EXPECT_LT(t.exact_turns, 101);
    EXPECT_EQ(t.nearest_turns, share < 0.5 ? 100 : 101);
    EXPECT_EQ(t.nearest_inductance_h, share < 0.5 ? l100 : l101);
  }
  EXPECT_THROW(TurnsFor(d, wire, pitch, 1e-9), std::domain_error);
  EXPECT_THROW(TurnsFor(d, wire, pitch, 1e3), std::domain_error);  // beyond the most turns
}

TEST(PlanWinding, StretchesThePitchOfTheNextWholeNumber) {
  const WireOnForm form{0.11, 0.6e-3, 0.7e-3, 0};
  const double pitch = form.pitch_m, target = 1.5e-3;
  const WindingDesign s = PlanWinding(form, target, PitchRule::kStretch);
  EXPECT_EQ(s.refusal, "");
  EXPECT_EQ(s.winding.turns, static_cast<int>(std::ceil(s.exact_turns)));
  EXPECT_GT(s.winding.pitch_m, pitch);
  EXPECT_NEAR(s.inductance_h / target, 1, 1e-12);

  const WindingDesign k = PlanWinding(form, target, PitchRule::kKeep);
  EXPECT_EQ(k.refusal, "");
  EXPECT_EQ(k.winding.pitch_m, pitch);
  EXPECT_LE(std::fabs(k.winding.turns - k.exact_turns), 1.0);
  EXPECT_EQ(k.inductance_h, Inductance(k.winding));
}

// A target that a whole number meets exactly keeps that number and the given pitch.
TEST(PlanWinding, WholeTargetKeepsThePitch) {
  const Winding w{0.11, 0.6e-3, 0.7e-3, 400};
  const WindingDesign s = PlanWinding({w.form_diameter_m, w.wire_diameter_m, w.pitch_m, 0},
                                      Inductance(w), PitchRule::kStretch);
  EXPECT_EQ(s.refusal, "");
  EXPECT_EQ(s.winding.turns, 400);
  EXPECT_NEAR(s.winding.pitch_m / w.pitch_m, 1, 1e-9);
}

TEST(Inductance, ImpossibleWindingsAreRejected) {
  EXPECT_THROW(Inductance({0.1, 1e-3, 0.9e-3, 10}), std::domain_error);          // pitch below wire
  EXPECT_THROW(Inductance({0.1, 1e-3, 1.1e-3, 10, 0.1e-3}), std::domain_error);  // insulated
  EXPECT_THROW(Inductance({0.0, 1e-3, 1e-3, 10}), std::domain_error);
  EXPECT_THROW(Inductance({0.1, 1e-3, 1e-3, 0}), std::domain_error);
  EXPECT_THROW(Inductance({0.01, 6e-3, 6e-3, 10}), std::domain_error);  // thicker than D/2
}

// Insulation moves the copper out by its thickness: the same copper path as bare wire on a form
// wider by twice the insulation, the current path at D + d + 2t.
TEST(Inductance, InsulationMovesTheCopperOut) {
  const Winding insulated{0.1, 1e-3, 1.6e-3, 200, 0.3e-3};
  const Winding bare_on_wider{0.1006, 1e-3, 1.6e-3, 200};
  EXPECT_NEAR(CurrentPathDiameter(insulated), 0.1016, 1e-15);
  EXPECT_NEAR(Inductance(insulated) / Inductance(bare_on_wider), 1, 1e-13);
  EXPECT_NEAR(InsulatedOuterRadius(insulated), 0.05 + 1.6e-3, 1e-15);
}

// Forms and pitches where widening the pitch once ran off Rosa's range: every one ends in a
// design within 1 % of the turn-by-turn sum, or in a refusal that names the nearest inductance.
struct StretchRow {
  const char* name;
  WireOnForm form;
  double target_h;
  const char* refusal;  // empty for a design
};

class StretchAtTheEdges : public ::testing::TestWithParam<StretchRow> {};

TEST_P(StretchAtTheEdges, DesignsOrRefuses) {
  const StretchRow& row = GetParam();
  const WindingDesign d = PlanWinding(row.form, row.target_h);
  EXPECT_EQ(d.refusal, row.refusal);
  const bool designed = d.refusal.empty();
  EXPECT_TRUE(WithinRoundWireModel(d.winding) || !designed);
  if (designed) {
    EXPECT_NEAR(d.inductance_h / row.target_h, 1, 1e-12);
    EXPECT_NEAR(d.inductance_h / TurnByTurn(d.winding), 1, d.relative_accuracy);
    EXPECT_LE(d.relative_accuracy, 0.0101);
  } else {
    EXPECT_EQ(d.inductance_h, Inductance(d.winding));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Edges, StretchAtTheEdges,
    ::testing::Values(
        StretchRow{"NineMetresTwoTurnsStretched", {9, 1e-3, 1, 0}, 120e-6, ""},
        StretchRow{"NineMetresTwoTurnsTooMuch",
                   {9, 1e-3, 1, 0},
                   60e-6,
                   "2 turns stay above the target inductance up to half the current path's "
                   "radius of pitch, the widest Rosa's corrections hold to 1 %"},
        StretchRow{"TenMetresOneTurnTooMuch",
                   {10, 1e-3, 1, 0},
                   30e-6,
                   "one turn already exceeds the target inductance"},
        StretchRow{"TenMillimetresAtHalfAMetre",
                   {0.01, 1e-3, 0.5, 0},
                   0.3e-6,
                   "the pitch is wider than half the current path's radius, beyond which Rosa's "
                   "corrections fail"},
        StretchRow{"TooManyTurns",
                   {0.01, 1e-3, 1e-3, 0},
                   1.0,
                   "the target inductance needs more than 100000 turns"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corvanel::coil
