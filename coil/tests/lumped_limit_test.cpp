#include "coil/lumped_limit.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

#include "coil/winding_properties.h"

namespace corvanel::coil {
namespace {

// 1000 turns of 0.5 mm wire at 0.5 mm pitch on 0.11 m: the helix is 1000 sqrt((pi 0.1105)^2 +
// 0.0005^2) = 347.1463 m of wire, its quarter wave 299792458 / (4 x 347.1463) = 215.897 kHz.
TEST(LumpedLimit, QuarterWaveOfTheWire) {
  const Winding w{0.11, 0.5e-3, 0.5e-3, 1000};
  EXPECT_NEAR(QuarterWaveFrequency(w), 215.897e3, 0.001e3);
}

// The topload sits in parallel with the winding's own capacitance: three times as much again
// halves the frequency.
TEST(LumpedLimit, TopCapacitanceAddsInParallel) {
  const Winding w{0.11, 0.5e-3, 0.5e-3, 1000};
  const std::optional<double> own = EstimateSelfCapacitance(w).capacitance_f;
  ASSERT_TRUE(own.has_value());
  const LumpedLimit bare = LumpedLimitOf(w);
  const LumpedLimit loaded = LumpedLimitOf(w, 3 * *own);
  ASSERT_TRUE(bare.self_resonance_hz && loaded.self_resonance_hz);
  EXPECT_NEAR(*loaded.self_resonance_hz / *bare.self_resonance_hz, 0.5, 1e-12);
  EXPECT_THROW(LumpedLimitOf(w, -1e-12), std::domain_error);
}

TEST(LumpedLimit, NoSelfResonanceWithoutSelfCapacitance) {
  const LumpedLimit limit = LumpedLimitOf({0.1, 1e-3, 1e-3, 5});  // l/D = 0.05
  EXPECT_FALSE(limit.self_resonance_hz.has_value());
  EXPECT_EQ(limit.why_no_self_resonance,
            "no self-capacitance: length / diameter is 0.0495, and Medhurst's table covers 0.1 "
            "to 50");
}

}  // namespace
}  // namespace corvanel::coil
