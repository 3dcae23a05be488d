#include "coil/shape_coupling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "coil/coil_mutual.h"
#include "coil/constants.h"

namespace corvanel::coil {
namespace {

const FlatSpiral kSpiral{0.3, 0.02, 15, 0.00635};
const Winding kSecondary{0.11, 0.5e-3, 0.55e-3, 1000};
// Wider than the spiral's hole: it stands on the spiral.
const Winding kWideSecondary{0.4, 1e-3, 1.1e-3, 300};

// Two helices as shapes are the CoaxialPair of coil_mutual.h, which sums the other way round (the
// finer winding by Euler-Maclaurin, the coarser turn by turn), once the offset of bottom turns is
// turned into one of centres.
TEST(ShapePair, TwoHelicesMatchTheCoaxialPair) {
  const Winding primary{0.3, 6e-3, 15e-3, 12};
  ShapePair shapes(primary, kSecondary);
  CoaxialPair pair(primary, kSecondary);
  for (const double offset : {-0.2, 0.0, 0.05, 0.4}) {
    SCOPED_TRACE(offset);
    const double centres = offset + WindingLength(kSecondary) / 2 - kSecondary.pitch_m / 2 -
                           (WindingLength(primary) / 2 - primary.pitch_m / 2);
    EXPECT_NEAR(shapes.Mutual(offset) / pair.Mutual(centres), 1, 1e-9);
  }
}

struct LoopPairRow {
  const char* name;
  Shape lower, upper;
  double offset_m;
};

// With a helix among them, the pair's sum against every pair of loops: a spiral under the helix,
// the helix through its hole and standing on a wider one, a cone around it, a sleeve of a few
// turns 1 mm out (its loops within reach of the helix's turns), the helix as the lower shape,
// and two helices.
const LoopPairRow kLoopPairs[] = {
    {"SpiralUnderHelix", kSpiral, kSecondary, 0.01},
    {"HelixThroughTheHole", kSpiral, kSecondary, -0.27},
    {"WideHelixOnTheSpiral", kSpiral, kWideSecondary, 0.006},
    {"ConeAroundHelix", Cone{0.13, 60, 0.005, 8, 0.002}, kSecondary, -0.1},
    {"SleeveOneMillimetreOut", Cone{0.1125, 90, 0.002, 5, 0.0005}, kSecondary, -0.2},
    {"HelixUnderSpiral", kSecondary, kSpiral, 0.3},
    {"TwoHelices", Winding{0.3, 6e-3, 15e-3, 12}, kSecondary, 0.05},
};

class HelixAgainstLoopPairs : public ::testing::TestWithParam<LoopPairRow> {};

TEST_P(HelixAgainstLoopPairs, AgreeTo1e10) {
  const LoopPairRow& r = GetParam();
  const ShapePair pair(r.lower, r.upper);
  const double direct = MutualInductance(LoopsOf(r.lower), LoopsOf(r.upper), r.offset_m);
  EXPECT_NEAR(pair.Mutual(r.offset_m) / direct, 1, 1e-10);
}

INSTANTIATE_TEST_SUITE_P(Shapes, HelixAgainstLoopPairs, ::testing::ValuesIn(kLoopPairs),
                         [](const auto& info) { return std::string(info.param.name); });

// Far apart the spiral and the helix are two dipoles, mu0 pi S1 S2 / (2 z^3), S the sums of
// the loops' r^2 (the spiral's sum is that of its Archimedean radius over the turns).
TEST(ShapePair, FarApartTendsToTwoDipoles) {
  const FlatSpiral spiral{0.3, 0.02, 5, 0.00635};
  const Winding helix{0.11, 0.5e-3, 0.55e-3, 40};
  ShapePair pair(spiral, helix);
  const double z = 300;
  // Integral of (r_in + p t)^2 over t in [0, N].
  const double r0 = 0.15, p = 0.02, n = 5;
  const double s1 = ((r0 + p * n) * (r0 + p * n) * (r0 + p * n) - r0 * r0 * r0) / (3 * p);
  const double a = CurrentPathDiameter(helix) / 2;
  const double s2 = helix.turns * a * a;
  const double centre = 39 * helix.pitch_m / 2;
  EXPECT_NEAR(pair.Mutual(z - centre) / (kMu0 * kPi * s1 * s2 / (2 * z * z * z)), 1, 2e-5);
}

// The wide helix stands on the spiral: at offset 0 its form and wire would cut the spiral's
// plane; the lowest placement is where its band, ending half its thickness beyond the bottom
// turn, touches the spiral's wire.
TEST(ShapePair, RefusesCollidingGeometry) {
  ShapePair pair(kSpiral, kWideSecondary);
  EXPECT_TRUE(pair.Collides(0));
  EXPECT_THROW(pair.Mutual(0), std::domain_error);
  const double half_band = (kWideSecondary.form_wall_m + kWideSecondary.wire_diameter_m) / 2;
  EXPECT_NEAR(pair.LowestOffset(), kSpiral.wire_diameter_m / 2 + half_band, 1e-6);
  EXPECT_FALSE(pair.Collides(pair.LowestOffset()));
  EXPECT_GT(pair.Coupling(pair.LowestOffset()), 0);
}

// The narrow secondary passes through the spiral's hole, so no offset collides and the lowest
// placement brings its middle to the spiral's plane, where k peaks.
TEST(ShapePair, NarrowHelixPassesThroughTheHole) {
  ShapePair pair(kSpiral, kSecondary);
  const double middle = -(kSecondary.turns - 1) * kSecondary.pitch_m / 2;
  EXPECT_NEAR(pair.LowestOffset(), middle, 1e-12);
  for (const double offset : {-0.6, middle, 0.0}) EXPECT_FALSE(pair.Collides(offset));
  EXPECT_NEAR(pair.Coupling(middle + 0.01), pair.Coupling(middle - 0.01), 1e-12);
}

// k at the placement is the target, on the falling side, and from offset 0 the helix's bottom
// stays above the spiral's plane.
TEST(PlaceShapesForCoupling, ReachesTheTargetAboveThePeak) {
  ShapePair pair(kSpiral, kSecondary);
  for (const double target : {0.05, 0.1, 0.13}) {
    SCOPED_TRACE(target);
    const ShapePlacement p = PlaceShapesForCoupling(pair, target);
    ASSERT_TRUE(p.reachable);
    EXPECT_GE(p.offset_m, p.max_coupling_offset_m);
    EXPECT_GE(pair.Coupling(p.offset_m - 1e-6), target);
    EXPECT_LE(pair.Coupling(p.offset_m + 1e-6), target);
  }
  const ShapePlacement above = PlaceShapesForCoupling(pair, 0.05, 0.0);
  ASSERT_TRUE(above.reachable);
  EXPECT_GT(above.offset_m, 0);
  EXPECT_NEAR(pair.Coupling(above.offset_m), 0.05, 1e-6);
}

// A target above the peak is no error: the result gives the largest k, which no offset in a
// fine sweep beats.
TEST(PlaceShapesForCoupling, SaysWhenUnreachableWithTheLargestCoupling) {
  ShapePair pair(kSpiral, kWideSecondary);
  const ShapePlacement p = PlaceShapesForCoupling(pair, 0.9);
  EXPECT_FALSE(p.reachable);
  EXPECT_LT(p.max_coupling, 0.9);
  for (double offset = pair.LowestOffset(); offset < 0.5; offset += 0.002) {
    EXPECT_LE(pair.Coupling(offset), p.max_coupling + 1e-9) << offset;
  }
  EXPECT_THROW(PlaceShapesForCoupling(pair, 1.0), std::domain_error);
  EXPECT_THROW(PlaceShapesForCoupling(pair, 0.1, 0.0), std::domain_error);
}

}  // namespace
}  // namespace corvanel::coil
