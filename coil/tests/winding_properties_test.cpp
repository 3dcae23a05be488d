#include "coil/winding_properties.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "coil/constants.h"
#include "coil/medhurst_table.h"

namespace corvanel::coil {
namespace {

// NBS Copper Wire Tables (Handbook 100, 1966), AWG 18: 6.385 ohm per 1000 ft at 20 °C, annealed
// copper of 100 % IACS; the gauge's diameter is 0.005 in * 92^((36 - 18) / 39) (ASTM B258).
TEST(DcResistance, MatchesTheCopperWireTable) {
  const double awg18 = 0.005 * std::pow(92.0, 18.0 / 39.0) * 0.0254;
  const Winding w{0.1, awg18, 2e-3, 100};
  const double ohm_per_1000_ft = DcResistance(w) / WireLength(w) * 304.8;
  EXPECT_NEAR(ohm_per_1000_ft, 6.385, 0.0005);
}

// One turn of zero pitch would be a circle; the helix adds its rise.
TEST(WireLength, HelixOfTheCurrentPath) {
  const Winding w{0.1, 1e-3, 2e-3, 250};
  EXPECT_NEAR(WireLength(w), 250 * std::sqrt(std::pow(kPi * 0.101, 2) + 4e-6), 1e-12);
}

// Medhurst's own fit for l/D >= 1, H = 0.1126 l/D + 0.08 + 0.27 / sqrt(l/D) (Wireless Engineer
// 24, 1947), lies within 8 % of his measurements (-7.7 % at l/D = 3.5): an independent reading of
// the same data, between the table's rows as well as on them.
TEST(MedhurstFactor, AgreesWithHisFitForLongerCoils) {
  for (const double x : {1.0, 1.25, 2.2, 3.5, 4.75, 8.5, 12.0, 33.0, 50.0}) {
    SCOPED_TRACE(x);
    EXPECT_NEAR((0.1126 * x + 0.08 + 0.27 / std::sqrt(x)) / MedhurstFactor(x), 1, 0.08);
  }
}

// The interpolation searches the rows by ratio: they must ascend, and each row is met exactly.
TEST(MedhurstFactor, TableAscendsAndIsMetOnItsRows) {
  const auto rows = MedhurstTable();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i].length_over_diameter);
    if (i > 0) {
      EXPECT_LT(rows[i - 1].length_over_diameter, rows[i].length_over_diameter);
    }
    EXPECT_DOUBLE_EQ(MedhurstFactor(rows[i].length_over_diameter), rows[i].h_pf_per_cm);
  }
}

// Short coils are where H rises again (0.96 pF/cm at l/D = 0.1, 0.50 at 0.5: the table).
TEST(MedhurstFactor, ShortCoilsFromTheTable) {
  EXPECT_DOUBLE_EQ(MedhurstFactor(0.1), 0.96);
  EXPECT_DOUBLE_EQ(MedhurstFactor(0.5), 0.50);
  EXPECT_NEAR(MedhurstFactor(0.125), 0.875, 1e-12);  // halfway between 0.96 and 0.79
}

// One ratio, l / (D + d), for both the range and the value; outside the table no number at all.
TEST(EstimateSelfCapacitance, SaysWhenNoModelHolds) {
  const Winding in_range{0.1, 1e-3, 1.01e-3, 300};  // l = 0.303 m, D + d = 0.101 m, l/D = 3
  const SelfCapacitanceEstimate e = EstimateSelfCapacitance(in_range);
  EXPECT_NEAR(e.length_over_diameter, 3, 1e-12);
  ASSERT_TRUE(e.capacitance_f.has_value());
  EXPECT_NEAR(*e.capacitance_f, 0.61 * 10.1e-12, 1e-24);
  EXPECT_TRUE(e.why_none.empty());

  const struct {
    Winding w;
    const char* why;
  } outside[] = {
      {{0.1, 1e-3, 1e-3, 5}, "length / diameter is 0.0495, and Medhurst's table covers 0.1 to 50"},
      {{0.01, 1e-3, 1e-3, 600}, "length / diameter is 54.5, and Medhurst's table covers 0.1 to 50"},
  };
  for (const auto& row : outside) {
    const SelfCapacitanceEstimate none = EstimateSelfCapacitance(row.w);
    EXPECT_FALSE(none.capacitance_f.has_value());
    EXPECT_EQ(none.why_none, row.why);
  }
}

// Skin depth of 100 % IACS copper: 66.1 um at 1 MHz (Terman, Radio Engineers' Handbook, 1943,
// gives 6.61 cm / sqrt(f) for copper).
TEST(SkinDepth, CopperAtOneMegahertz) {
  EXPECT_NEAR(SkinDepth(1e6), 66.1e-6, 0.05e-6);
  EXPECT_NEAR(SkinDepth(4e6) / SkinDepth(1e6), 0.5, 1e-15);
}

// The exact ratio against its two limits: 1 + x^4/48 for a thin wire, x/2 + 1/4 + 3/(32x) for a
// thick one (x = r / delta; Ramo, Whinnery & Van Duzer, Fields and Waves, sec. 5.12).
TEST(AcResistanceRatio, MeetsItsLowAndHighFrequencyLimits) {
  const double delta = SkinDepth(1e5);
  for (const double x : {0.01, 0.1, 0.3}) {
    SCOPED_TRACE(x);
    const double ratio = AcResistanceRatio(2 * x * delta, 1e5);
    EXPECT_NEAR(ratio - 1, std::pow(x, 4) / 48, std::pow(x, 8) / 100 + 1e-15);
  }
  for (const double x : {50.0, 200.0, 2000.0}) {
    SCOPED_TRACE(x);
    const double ratio = AcResistanceRatio(2 * x * delta, 1e5);
    EXPECT_NEAR(ratio, x / 2 + 0.25 + 3 / (32 * x), 1 / (x * x));
  }
}

TEST(QualityFactor, IsReactanceOverAcResistance) {
  const Winding w{0.11, 0.5e-3, 0.55e-3, 1100};
  const double f = 200e3;
  EXPECT_NEAR(QualityFactor(w, f) * AcResistance(w, f) / (2 * kPi * f * Inductance(w)), 1, 1e-14);
  EXPECT_GT(AcResistance(w, f), DcResistance(w));
}

}  // namespace
}  // namespace corvanel::coil
