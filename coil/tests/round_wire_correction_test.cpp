#include "coil/round_wire_correction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "coil/solenoid.h"

namespace corvanel::coil {
namespace {

// Rosa's mutual-inductance correction as tabulated to four places (Rosa & Grover, Bull. Bur.
// Stand. 8, 1912, Table VIII; Grover 1946, Table 39). The hand computation behind the table is
// uncertain by one unit of its last place (N = 30 reads 0.3079 for 0.30795), hence the bound.
struct KmRow {
  const char* name;
  int turns;
  double km;
};

class GroverTable39 : public ::testing::TestWithParam<KmRow> {};

TEST_P(GroverTable39, MatchesToTheTablesLastPlace) {
  EXPECT_NEAR(RosaMutualCorrection(GetParam().turns), GetParam().km, 0.0001);
}

INSTANTIATE_TEST_SUITE_P(Grover, GroverTable39,
                         ::testing::Values(KmRow{"N1", 1, 0.0}, KmRow{"N2", 2, 0.1137},
                                           KmRow{"N3", 3, 0.1663}, KmRow{"N5", 5, 0.2180},
                                           KmRow{"N10", 10, 0.2664}, KmRow{"N20", 20, 0.2964},
                                           KmRow{"N30", 30, 0.3079}, KmRow{"N50", 50, 0.3182},
                                           KmRow{"N100", 100, 0.3269}),
                         [](const auto& info) { return std::string(info.param.name); });

// Between whole numbers km runs continuously, so the turn count of an inverse problem may be
// real; it must meet the table's values from both sides, beyond the separations worked out in
// advance as well.
TEST(RosaMutualCorrection, ContinuousAcrossWholeNumbers) {
  for (const int n : {2, 7, 40, kMostTurnsSearched + 1}) {
    SCOPED_TRACE(n);
    EXPECT_NEAR(RosaMutualCorrection(n - 1e-9), RosaMutualCorrection(n), 1e-8);
    EXPECT_NEAR(RosaMutualCorrection(n + 1e-9), RosaMutualCorrection(n), 1e-8);
  }
}

// ks is the self-inductance of a ring of thin strip of width p, mu0 a (ln(8a/p) - 1/2), less
// that of a ring of round wire of radius r with uniform current, mu0 a (ln(8a/r) - 7/4), in
// units of mu0 a (Grover 1946, eqs. 12.24 and 12.31, from the geometric mean distances
// 0.2235 p of a strip and 0.7788 r of a round wire).
TEST(RosaSelfCorrection, StripRingLessWireRing) {
  const double a = 0.05;
  for (const double pitch_over_wire : {1.0, 1.5, 3.0, 10.0}) {
    SCOPED_TRACE(pitch_over_wire);
    const double d = 1e-3, p = pitch_over_wire * d;
    const double strip = std::log(8 * a / p) - 0.5;
    const double wire = std::log(8 * a / (d / 2)) - 1.75;
    EXPECT_NEAR(RosaSelfCorrection(p, d), strip - wire, 1e-14);
  }
  EXPECT_THROW(RosaSelfCorrection(0.9e-3, 1e-3), std::domain_error);
}

}  // namespace
}  // namespace corvanel::coil
