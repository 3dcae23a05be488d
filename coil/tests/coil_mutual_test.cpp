#include "coil/coil_mutual.h"

#include <gtest/gtest.h>

#include <cmath>

#include "coil/constants.h"

namespace corvanel::coil {
namespace {

struct PairRow {
  const char* name;
  Winding first, second;
  double centre_distance_m;
};

// A primary around a close-wound secondary, the middle stage's windings, a tight sleeve (rows
// summed directly), fine wire inside a long tertiary with the rows past the sheet's end, two
// windings of one diameter end to end, equal pitches, and a far pair.
const PairRow kPairs[] = {
    {"PrimaryAroundSecondary", {0.3, 6e-3, 15e-3, 12}, {0.11, 0.5e-3, 0.55e-3, 1100}, 0.0},
    {"PrimaryRaised", {0.3, 6e-3, 15e-3, 12}, {0.11, 0.5e-3, 0.55e-3, 1100}, 0.21},
    {"MiddleStage", {0.16, 1e-3, 1.3e-3, 90}, {0.11, 0.5e-3, 0.55e-3, 1100}, 0.1},
    // A sleeve of no wall, 0.5 mm clear of the inner winding: the tightest gap the sums meet.
    {"TightSleeve", {0.112, 1e-3, 1.2e-3, 60, 0, 0}, {0.11, 0.5e-3, 0.55e-3, 400}, 0.03},
    {"FineWireInsideTertiary",
     {0.12, 0.3e-3, 0.35e-3, 800},
     {0.11, 0.12e-3, 0.141e-3, 2000, 0.01e-3},
     0.09},
    {"EndToEnd", {0.1, 1e-3, 1.2e-3, 50}, {0.1, 1e-3, 1.1e-3, 70}, 0.0685},
    {"EqualPitch", {0.2, 1e-3, 2e-3, 300}, {0.1, 1e-3, 2e-3, 250}, 0.05},
    {"FarApart", {0.2, 1e-3, 2e-3, 30}, {0.1, 1e-3, 1.5e-3, 40}, 2.0},
};

class FastAgainstPairs : public ::testing::TestWithParam<PairRow> {};

// The fast sum against the sum over every pair of turns.
TEST_P(FastAgainstPairs, AgreeTo1e10) {
  const PairRow& r = GetParam();
  CoaxialPair pair(r.first, r.second);
  const double direct = MutualInductanceByPairs(r.first, r.second, r.centre_distance_m);
  EXPECT_NEAR(pair.Mutual(r.centre_distance_m) / direct, 1, 1e-10);
}

// M12 = M21: the pair built the other way round, and the reciprocal direct sum.
TEST_P(FastAgainstPairs, Reciprocal) {
  const PairRow& r = GetParam();
  CoaxialPair forward(r.first, r.second), backward(r.second, r.first);
  EXPECT_NEAR(backward.Mutual(r.centre_distance_m) / forward.Mutual(r.centre_distance_m), 1, 1e-12);
  EXPECT_NEAR(MutualInductanceByPairs(r.second, r.first, r.centre_distance_m) /
                  MutualInductanceByPairs(r.first, r.second, r.centre_distance_m),
              1, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Pairs, FastAgainstPairs, ::testing::ValuesIn(kPairs),
                         [](const auto& info) { return std::string(info.param.name); });

// Far apart, two windings act as dipoles of moment N pi a^2: M -> mu0 pi a^2 b^2 N1 N2 / (2 z^3).
TEST(CoaxialPair, FallsAsADipolePair) {
  const Winding first{0.2, 1e-3, 2e-3, 30}, second{0.1, 1e-3, 1.5e-3, 40};
  CoaxialPair pair(first, second);
  const double a = CurrentPathDiameter(first) / 2, b = CurrentPathDiameter(second) / 2;
  for (const double z : {20.0, 200.0}) {
    SCOPED_TRACE(z);
    const double dipole = kMu0 * kPi * a * a * b * b * first.turns * second.turns / (2 * z * z * z);
    EXPECT_NEAR(pair.Mutual(z) / dipole, 1, 4 * (a * a + b * b) / (z * z));
  }
}

// Wires that cannot pass each other radially keep their ends apart.
TEST(CoaxialPair, ClosestDistance) {
  CoaxialPair nested({0.3, 6e-3, 15e-3, 12}, {0.11, 0.5e-3, 0.55e-3, 1100});
  EXPECT_TRUE(nested.CanNest());
  EXPECT_EQ(nested.ClosestCentreDistance(), 0.0);
  CoaxialPair stacked({0.1, 1e-3, 1.2e-3, 50}, {0.1, 1e-3, 1.1e-3, 70});
  EXPECT_FALSE(stacked.CanNest());
  EXPECT_NEAR(stacked.ClosestCentreDistance(), 0.5 * (0.06 + 0.077), 1e-15);
}

}  // namespace
}  // namespace corvanel::coil
