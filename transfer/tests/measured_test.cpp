// Measured parts: the couplings from the modes against networks whose modes the motion's singular
// value decomposition computed (a different method from the characteristic polynomial), against
// the classic two-coil formula k = (f2^2 - f1^2) / (f2^2 + f1^2), and the series resistance from
// a Q against the energy a tank loses in one cycle.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

#include "transfer/tests/designs.h"
#include "transfer/tests/long_double_modes.h"
#include "transfer/transfer.h"

namespace corvanel::transfer {
namespace {

using testing::kStartT;
using testing::StartDesign;
using testing::StartNetwork;

constexpr double kTurn = 2 * std::numbers::pi;

// The fits of modes that a network of the design's other values gives exactly: each such fit lies
// within what a bench measurement explains.
std::vector<CouplingSolution> ExactFit(const Network& designed,
                                       const std::array<double, 3>& modesHz) {
  const CouplingFit fit = FitCouplings(designed, modesHz);
  EXPECT_FALSE(fit.beyondBench);
  return fit.solutions;
}

struct RoundTripCase {
  const char* name;
  double CbFactor, LcFactor, LaFactor;
  double k12, k23;
  double within;  // of the couplings
};

// Next to a double root (k12 = k23 with nearly mirrored tanks) the modes move as the square of the
// couplings' asymmetry, so modes exact to 1e-16 fix the couplings to about 1e-8 only.
// The start design's other seven values mirror each other, and with them k12 and k23 cannot be
// told apart: those rows are checked separately.
const RoundTripCase kRoundTrips[] = {
    {"Loose", 1.2, 0.9, 1.0, 0.6, 0.35, 1e-9},
    {"Tight", 0.8, 1.1, 1.3, 0.95, 0.9, 1e-9},
    {"Weak23", 1.1, 1.05, 0.85, 0.5, 0.05, 1e-9},
    {"AsDesigned", 1.07, 1.0, 1.0, 0.7905694150420949, 0.7905694150420949, 1e-8},
};

class RoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(RoundTrip, CouplingsComeBackFromTheModes) {
  const RoundTripCase& c = GetParam();
  Network n = StartNetwork();
  n.Cb *= c.CbFactor;
  n.Lc *= c.LcFactor;
  n.La *= c.LaFactor;
  n.k12 = c.k12;
  n.k23 = c.k23;
  Network designed = n;
  designed.k12 = designed.k23 = 0.5;  // not read
  const std::vector<CouplingSolution> found = ExactFit(designed, ModeFrequenciesHz(n));
  ASSERT_FALSE(found.empty());
  EXPECT_NEAR(found[0].k12, c.k12, c.within);
  EXPECT_NEAR(found[0].k23, c.k23, c.within);
  EXPECT_NEAR(found[0].residual, 0, 1e-12);
  // Another pair stays only where a bench could not tell it from the exact one (Tight: its modes
  // 0.14 % off at most).
  for (const CouplingSolution& other : found) {
    EXPECT_LE(other.residual, kCouplingMargin);
    std::printf("%s: k12 %.12f, k23 %.12f, rms %.3e\n", c.name, other.k12, other.k23,
                other.residual);
  }
}

INSTANTIATE_TEST_SUITE_P(Networks, RoundTrip, ::testing::ValuesIn(kRoundTrips),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MirroredTanks, GiveBothOrdersOfTheCouplings) {
  Network n = StartNetwork();
  n.k12 = 0.7;
  n.k23 = 0.5;
  const std::vector<CouplingSolution> found = ExactFit(StartNetwork(), ModeFrequenciesHz(n));
  ASSERT_EQ(found.size(), 2u);
  for (const CouplingSolution& s : found) EXPECT_NEAR(s.residual, 0, 1e-12);
  EXPECT_NEAR(std::min(found[0].k12, found[1].k12), 0.5, 1e-9);
  EXPECT_NEAR(std::max(found[0].k12, found[1].k12), 0.7, 1e-9);
  EXPECT_NEAR(found[0].k12, found[1].k23, 1e-9);
  // The design itself: a double root, one solution.
  const std::vector<CouplingSolution> design =
      ExactFit(StartNetwork(), ModeFrequenciesHz(StartNetwork()));
  ASSERT_EQ(design.size(), 1u);
  // At the double root the modes move as the square of k12 - k23: 1e-6 apart, 1e-11 in the modes.
  EXPECT_NEAR(design[0].k12, 0.7905694150420949, 2e-6);
  EXPECT_NEAR(design[0].k23, 0.7905694150420949, 2e-6);
  EXPECT_LT(design[0].residual, 1e-11);
}

// The k:l:m = 2:3:4, a = 0.4 design as the design run reports it (Cc 15 pF, Lc 30 mH, Cb 200 pF,
// Ca 10 nF), built with couplings other than its own.
Network SplitNetwork() {
  return {10e-9, 52.0438282648e-6, 4.8904293381e-3, 200e-12,     3.2602862254e-3,
          30e-3, 15e-12,           0.6372067817,    0.5595167862};
}

struct FitCase {
  const char* name;
  Network network;
  std::array<double, 3> modesHz;
  bool beyondBench;
  double largestError;  // of the best solution's modes, relative, at most
};

const double kStartF[] = {193717.227710849, 387434.455421698, 581151.683132547};

// Measured modes, as a bench gives them: fitted in the least-squares sense, each solution's modes
// recomputed by the long-double oracle and compared with the measured ones. Moved by 0.04 % the
// start design's modes still fit, within the bench; 190, 380 and 570 kHz lie beyond it.
const FitCase kFits[] = {
    {"SplitDesignsModes",
     SplitNetwork(),
     {201846.259826, 251910.851815, 378802.401636},
     false,
     1e-11},
    {"StartModesMovedUp",
     StartNetwork(),
     {kStartF[0] * 1.0004, kStartF[1] * 1.0004, kStartF[2] * 1.0004},
     false,
     5e-4},
    {"StartModesSpread",
     StartNetwork(),
     {kStartF[0] * 0.9996, kStartF[1], kStartF[2] * 1.0004},
     false,
     5e-4},
    {"OneTwoThreeHundredNinety", StartNetwork(), {190000, 380000, 570000}, true, 0.03},
};

class Fit : public ::testing::TestWithParam<FitCase> {};

TEST_P(Fit, GivesEachSolutionWithItsModesAndErrors) {
  const FitCase& c = GetParam();
  const CouplingFit fit = FitCouplings(c.network, c.modesHz);
  ASSERT_FALSE(fit.solutions.empty());
  EXPECT_EQ(fit.beyondBench, c.beyondBench);
  for (const CouplingSolution& s : fit.solutions) {
    Network n = c.network;
    n.k12 = s.k12;
    n.k23 = s.k23;
    const testing::LongDoubleModes oracle(n);
    double squares = 0;
    for (int j = 0; j < 3; ++j) {
      const double f = static_cast<double>(oracle.AngularFrequencies()[j]) / kTurn;
      EXPECT_NEAR(s.modesHz[j] / f, 1, 1e-12) << j;
      EXPECT_NEAR(s.modeErrors[j], f / c.modesHz[j] - 1, 1e-12) << j;
      squares += std::pow(std::log1p(s.modeErrors[j]), 2);
    }
    EXPECT_NEAR(s.residual, std::sqrt(squares / 3), 1e-15);
    EXPECT_LE(s.residual, fit.solutions[0].residual + kCouplingMargin);
    std::printf("%s: k12 %.9f, k23 %.9f, modes off by %+.3e %+.3e %+.3e, rms %.3e%s\n", c.name,
                s.k12, s.k23, s.modeErrors[0], s.modeErrors[1], s.modeErrors[2], s.residual,
                fit.beyondBench ? ", beyond the bench" : "");
  }
  const CouplingSolution& best = fit.solutions[0];
  for (const double e : best.modeErrors) EXPECT_LE(std::fabs(e), c.largestError);
  // A least-squares minimum: no nearby couplings fit better.
  for (const double d12 : {-1e-5, 0.0, 1e-5}) {
    for (const double d23 : {-1e-5, 0.0, 1e-5}) {
      Network n = c.network;
      n.k12 = best.k12 + d12;
      n.k23 = best.k23 + d23;
      const std::array<double, 3> f = ModeFrequenciesHz(n);
      double squares = 0;
      for (int j = 0; j < 3; ++j) squares += std::pow(std::log(f[j] / c.modesHz[j]), 2);
      EXPECT_GE(std::sqrt(squares / 3), best.residual * (1 - 1e-9)) << d12 << " " << d23;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, Fit, ::testing::ValuesIn(kFits),
                         [](const auto& info) { return std::string(info.param.name); });

// The a = 0.4 network's modes with k12 0.7, k23 0.25: the one exact fit, and not the pair
// (0.515, 0.591) that the sum and product of the squared modes also allow.
TEST(Fit, SplitDesignHasOneSolution) {
  const std::vector<CouplingSolution> found =
      ExactFit(SplitNetwork(), {201846.259826, 251910.851815, 378802.401636});
  ASSERT_EQ(found.size(), 1u);
  EXPECT_NEAR(found[0].k12, 0.7, 1e-9);
  EXPECT_NEAR(found[0].k23, 0.25, 1e-9);
}

// The classic two-coil transformer as a limit of the same three-tank method: Lb2 so large that its
// admittance is below rounding (the coil removed), k23 = 0 (the secondary detached, ringing alone
// at its own fc), Ca-La and Lb1-Cb tuned to one f0. The coupled pair then rings at
// f0 / sqrt(1 + k) and f0 / sqrt(1 - k), and the method must give k12 = (f2^2 - f1^2)/(f2^2 +
// f1^2).
TEST(TwoTankLimit, GivesTheClassicCoupling) {
  for (const double k : {0.05, 0.2, 0.6, 0.9}) {
    Network n = StartNetwork();
    n.Cb = n.La * n.Ca / n.Lb1;  // tuned to the primary
    n.Lb2 = 1e300;
    n.Cc = 1e-13;
    const double f0 = 1 / (kTurn * std::sqrt(n.La * n.Ca));
    const double fc = 1 / (kTurn * std::sqrt(n.Lc * n.Cc));
    const double f1 = f0 / std::sqrt(1 + k), f2 = f0 / std::sqrt(1 - k);
    ASSERT_GT(fc, f2);
    const std::vector<CouplingSolution> found = ExactFit(n, {f1, f2, fc});
    ASSERT_FALSE(found.empty());
    const double classic = (f2 * f2 - f1 * f1) / (f2 * f2 + f1 * f1);
    EXPECT_NEAR(classic, k, 1e-14);
    EXPECT_NEAR(found[0].k12, classic, 1e-12) << k;
    // k23 enters squared: a rounding of 1e-16 in 1 / (1 - k23^2) shows as 1e-8 in k23.
    EXPECT_LT(found[0].k23, 1e-7) << k;
    EXPECT_NEAR(found[0].residual, 0, 1e-12) << k;
  }
}

// The other road to the two-coil transformer: Cb removed (here 1e-9 of itself, its mode near
// 10 GHz). Then ib1 = -ib2 and the flux of Lb1 equals that of Lb2, which leaves La and Lc coupled
// through the link: La' = La - M12^2/Ls, Lc' = Lc - M23^2/Ls, M' = M12 M23/Ls with Ls = Lb1 + Lb2.
// With Cc tuning Lc' to La' Ca, the two lowest modes of the full network obey the classic formula
// for k' = M'/sqrt(La' Lc'), to the order of (f2/f3)^2; and the method, given all three, still
// gives k12 and k23 back.
struct LinkCase {
  const char* name;
  double k12, k23, Lb1, Lb2;
  double within;  // of the couplings; the start couplings sit by a double root (see RoundTrip)
};

const LinkCase kLinks[] = {
    {"StartCouplings", 0.7905694150420949, 0.7905694150420949, 3e-3, 3e-3, 1e-10},
    {"Unequal", 0.5, 0.9, 1e-3, 4e-3, 1e-12},
    {"Loose", 0.3, 0.6, 2e-3, 2e-3, 1e-12}};

class CbRemoved : public ::testing::TestWithParam<LinkCase> {};

TEST_P(CbRemoved, LowModesAreTheLinkedTwoCoilTransformer) {
  const LinkCase& c = GetParam();
  Network n = StartNetwork();
  n.k12 = c.k12;
  n.k23 = c.k23;
  n.Lb1 = c.Lb1;
  n.Lb2 = c.Lb2;
  n.Cb *= 1e-9;
  const double Ls = n.Lb1 + n.Lb2;
  const double M12 = n.k12 * std::sqrt(n.La * n.Lb1), M23 = n.k23 * std::sqrt(n.Lb2 * n.Lc);
  const double La = n.La - M12 * M12 / Ls, Lc = n.Lc - M23 * M23 / Ls;
  const double linked = M12 * M23 / Ls / std::sqrt(La * Lc);
  n.Cc = La * n.Ca / Lc;
  const std::array<double, 3> f = ModeFrequenciesHz(n);
  const double classic = (f[1] * f[1] - f[0] * f[0]) / (f[1] * f[1] + f[0] * f[0]);
  EXPECT_NEAR(classic, linked, 1e-8) << "third mode " << f[2] << " Hz";
  const std::vector<CouplingSolution> found = ExactFit(n, f);
  ASSERT_FALSE(found.empty());
  EXPECT_NEAR(found[0].k12, c.k12, c.within);
  EXPECT_NEAR(found[0].k23, c.k23, c.within);
  std::printf("Cb removed, %s: classic k %.12f, linked k' %.12f; k12, k23 back within %.2g\n",
              c.name, classic, linked,
              std::max(std::fabs(found[0].k12 - c.k12), std::fabs(found[0].k23 - c.k23)));
}

INSTANTIATE_TEST_SUITE_P(Links, CbRemoved, ::testing::ValuesIn(kLinks),
                         [](const auto& info) { return std::string(info.param.name); });

struct ImpossibleCase {
  const char* name;
  std::array<double, 3> modesHz;
};

// Modes no coupling in [0, 1) can give with the start design's other values: all three nearly at
// one frequency (the couplings would have to be imaginary), or spread far wider than the tanks.
const ImpossibleCase kImpossible[] = {
    {"Bunched", {237000, 237100, 237200}},
    {"SpreadWide", {1e3, 2.4e5, 1e9}},
    {"OneTwoThreeSeventy", {70000, 140000, 210000}},
    {"TinyBeyondUnderflow", {1e-300, 2e-300, 3e-300}},
    {"HugeBeyondOverflow", {1e300, 2e300, 3e300}},
};

class Impossible : public ::testing::TestWithParam<ImpossibleCase> {};

TEST_P(Impossible, SaysNoRealCouplingsDo) {
  try {
    FitCouplings(StartNetwork(), GetParam().modesHz);
    ADD_FAILURE() << "solved";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("no real couplings in [0, 1)"), std::string::npos)
        << e.what();
    // The reason: the nearest fit and the modes it gives.
    EXPECT_NE(std::string(e.what()).find("the nearest, k12 = "), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find(" Hz"), std::string::npos) << e.what();
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, Impossible, ::testing::ValuesIn(kImpossible),
                         [](const auto& info) { return std::string(info.param.name); });

const std::array<double, 3> kBadLists[] = {{3e5, 2e5, 4e5}, {2e5, 2e5, 4e5}, {-1e5, 2e5, 4e5},
                                           {0, 2e5, 4e5},   {1e5, NAN, 4e5}, {1e5, 2e5, INFINITY}};

TEST(BadModeList, IsRefused) {
  for (const std::array<double, 3>& list : kBadLists) {
    try {
      FitCouplings(StartNetwork(), list);
      ADD_FAILURE() << list[0] << " " << list[1] << " " << list[2];
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find("three ascending positive frequencies"),
                std::string::npos)
          << e.what();
    }
  }
}

// With nothing replaced, the measured build is the design: its proof holds.
TEST(Measured, NothingReplacedIsTheDesign) {
  const MeasuredOutcome outcome = WithMeasured(StartDesign(), {});
  EXPECT_NEAR(outcome.best.fraction, 1, 1e-12);
  EXPECT_NEAR(outcome.best.time / kStartT, 1, 1e-9);
  EXPECT_NEAR(outcome.builder.time / kStartT, 1, 1e-9);
  EXPECT_NEAR(outcome.modesHz[1] / outcome.modesHz[0], 2, 1e-12);
}

// A measured coupling goes into the network the modes are computed for: the characteristic
// polynomial, from those modes, gives the measured couplings back.
TEST(Measured, ReplacedCouplingsShowInTheModes) {
  MeasuredValues measured;
  measured.k12 = 0.74;
  measured.Lc = 31e-3;
  measured.k23 = 0.81;
  const MeasuredOutcome outcome = WithMeasured(StartDesign(), measured);
  EXPECT_EQ(outcome.network.Lc, 31e-3);
  EXPECT_EQ(outcome.network.La, StartNetwork().La);
  const std::vector<CouplingSolution> found = ExactFit(outcome.network, outcome.modesHz);
  EXPECT_NEAR(found[0].k12, 0.74, 1e-9);
  EXPECT_NEAR(found[0].k23, 0.81, 1e-9);
  EXPECT_LT(outcome.best.fraction, 1);
  EXPECT_LE(outcome.builder.fraction, outcome.best.fraction);
  EXPECT_LT(std::fabs(outcome.builder.time - kStartT), 0.5 * kStartT);
  std::printf(
      "measured k12 0.74, k23 0.81, Lc 31 mH: best %.6f at %.6f T, quench at %.6f T "
      "(%.6f)\n",
      outcome.best.fraction, outcome.best.time / kStartT, outcome.builder.time / kStartT,
      outcome.builder.fraction);
}

TEST(LossesFromQ, PrimaryExample) {
  const Losses r = LossesFromQ(StartNetwork(), {100, INFINITY, INFINITY, INFINITY});
  EXPECT_NEAR(r.Ra, 0.670820393249937, 1e-12);  // 45e-6 / sqrt(4.5e-13) / 100
  EXPECT_EQ(r.Rb1, 0);
  EXPECT_EQ(r.Rc, 0);
}

// Q is 2 pi times the energy stored over the energy lost per cycle: each tank alone (couplings 0),
// started with its capacitor at 1 V, loses 1 - e^(-2 pi / Q) of it in one cycle, to O(1/Q^2).
TEST(LossesFromQ, EachTankLosesTwoPiOverQPerCycle) {
  Network n = StartNetwork();
  n.Lb2 = 2e-3;  // unequal coils in the middle tank
  n.k12 = n.k23 = 0;
  constexpr double kQ = 2000;
  const Losses r = LossesFromQ(n, {kQ, kQ, kQ, kQ});
  const double omegas[] = {1 / std::sqrt(n.La * n.Ca), std::sqrt((1 / n.Lb1 + 1 / n.Lb2) / n.Cb),
                           1 / std::sqrt(n.Lc * n.Cc)};
  for (int tank = 0; tank < 3; ++tank) {
    State start;
    start.v[tank] = 1;
    const Motion motion(n, r, start);
    const double lost = 1 - motion.Energies(kTurn / omegas[tank]).total;
    EXPECT_NEAR(lost / (1 - std::exp(-kTurn / kQ)), 1, 1e-3) << tank;
  }
}

TEST(LossesFromQ, BadQIsRefused) {
  for (const double q : {0.0, -5.0, std::nan("")}) {
    try {
      LossesFromQ(StartNetwork(), {100, 100, q, 100});
      ADD_FAILURE() << q;
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find("Qb2"), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace corvanel::transfer
