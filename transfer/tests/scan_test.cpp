// The scan that turns each term's phase step by step, against the plain scan that sums the terms
// with their own sines at every time: the same turns, the same peaks to the last bit and the same
// best transfer, over drawn networks lossless and lossy, a coil overdamped into several stretches,
// a secondary without energy, a start in Cc and a span of a thousand transfers; and each turn's
// bound on the energy of Cc holds across its span.

#include "transfer/scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "numerics/numerics.h"
#include "transfer/tests/designs.h"
#include "transfer/transfer.h"

namespace corvanel::transfer {
namespace {

using testing::kStartT;
using testing::StartNetwork;

// What the turns and peaks are by definition: CcAt at every scan time.
struct Direct {
  std::vector<Turn> turns;
  std::vector<TransferPeak> peaks;
  TransferPeak best;
};

Direct DirectScan(const Motion& motion, double horizon) {
  Direct direct;
  const auto slope = [&motion](double t) { return motion.CcAt(t).slope; };
  Motion::CcSample before = motion.CcAt(0);
  double tBefore = 0;
  ForEachScanTime(ScanStretches(motion, horizon), [&](double t) {
    const Motion::CcSample here = motion.CcAt(t);
    if (before.slope > 0 && here.slope <= 0) {
      direct.turns.push_back({tBefore, t});
      const double at =
          numerics::BrentRoot(slope, tBefore, before.slope, t, here.slope, 1e-15 * horizon);
      direct.peaks.push_back({motion.CcAt(at).fraction, at});
    }
    before = here;
    tBefore = t;
  });
  if (before.slope > 0) direct.peaks.push_back({before.fraction, horizon});
  direct.best = {motion.CcAt(0).fraction, 0};
  for (const TransferPeak& peak : direct.peaks) {
    if (peak.fraction > direct.best.fraction) direct.best = peak;
  }
  return direct;
}

struct ScanCase {
  const char* name;
  Network network;
  Losses losses;
  State start;
  double horizonInT;
  // Draws of all nine values within +-P % (the network itself with 0 %), one motion each.
  double tolerancePercent;
  int draws;
};

Network Uncoupled23() {
  Network n = StartNetwork();
  n.k23 = 0;
  return n;
}

const Losses kQs = LossesFromQ(StartNetwork(), {60, 120, 120, 180});
const Losses kOverdamped = LossesFromQ(StartNetwork(), {1e-6, INFINITY, INFINITY, 300});

const ScanCase kScanCases[] = {
    {"StartDesign", StartNetwork(), {}, ChargedCa(), 2, 0, 1},
    {"Drawn5", StartNetwork(), {}, ChargedCa(), 2, 5, 400},
    {"Drawn30", StartNetwork(), {}, ChargedCa(), 2, 30, 400},
    {"DrawnLossy", StartNetwork(), kQs, ChargedCa(), 2, 10, 200},
    {"OverdampedPrimary", StartNetwork(), kOverdamped, ChargedCa(), 2, 5, 50},
    {"SecondaryNeverCharged", Uncoupled23(), {}, ChargedCa(), 2, 0, 1},
    {"StartInCc", StartNetwork(), kQs, State{{0, 0, 1}, {}}, 2, 0, 1},
    {"ThousandTransfers", StartNetwork(), {}, ChargedCa(), 2000, 5, 3},
};

void PrintTo(const ScanCase& c, std::ostream* out) { *out << c.name; }

class TurnedScan : public ::testing::TestWithParam<ScanCase> {};

TEST_P(TurnedScan, FindsWhatThePlainScanFinds) {
  const ScanCase& c = GetParam();
  MonteCarloOptions options;
  options.tolerancePercent = c.tolerancePercent;
  const double horizon = c.horizonInT * kStartT;
  for (int draw = 0; draw < c.draws; ++draw) {
    const Network n = DrawSample(c.network, options, static_cast<std::uint64_t>(draw));
    if (!NetworkFaults(n).empty()) continue;
    const Motion motion(n, c.losses, c.start);
    const Direct direct = DirectScan(motion, horizon);

    const CcTurns scan = ScanCcTurns(motion, horizon);
    ASSERT_EQ(scan.turns.size(), direct.turns.size()) << "draw " << draw;
    for (std::size_t j = 0; j < scan.turns.size(); ++j) {
      EXPECT_EQ(scan.turns[j].before, direct.turns[j].before) << "draw " << draw << " turn " << j;
      EXPECT_EQ(scan.turns[j].after, direct.turns[j].after) << "draw " << draw << " turn " << j;
    }
    const std::vector<TransferPeak> peaks = Peaks(motion, horizon);
    ASSERT_EQ(peaks.size(), direct.peaks.size()) << "draw " << draw;
    for (std::size_t j = 0; j < peaks.size(); ++j) {
      EXPECT_EQ(peaks[j].fraction, direct.peaks[j].fraction) << "draw " << draw << " peak " << j;
      EXPECT_EQ(peaks[j].time, direct.peaks[j].time) << "draw " << draw << " peak " << j;
    }
    const TransferPeak best = BestTransfer(motion, horizon / 2);
    EXPECT_EQ(best.fraction, direct.best.fraction) << "draw " << draw;
    EXPECT_EQ(best.time, direct.best.time) << "draw " << draw;
  }
}

// The bound is what lets BestTransfer leave a turn unrefined: no time in the turn may exceed it.
TEST_P(TurnedScan, EachTurnsBoundHoldsAcrossIt) {
  const ScanCase& c = GetParam();
  MonteCarloOptions options;
  options.tolerancePercent = c.tolerancePercent;
  const double horizon = c.horizonInT * kStartT;
  for (int draw = 0; draw < std::min(c.draws, 50); ++draw) {
    const Network n = DrawSample(c.network, options, static_cast<std::uint64_t>(draw));
    if (!NetworkFaults(n).empty()) continue;
    const Motion motion(n, c.losses, c.start);
    for (const Turn& turn : ScanCcTurns(motion, horizon).turns) {
      for (int j = 0; j <= 64; ++j) {
        const double t = turn.before + (turn.after - turn.before) * j / 64;
        EXPECT_LE(motion.CcAt(t).fraction, turn.most) << "draw " << draw << " at " << t;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Motions, TurnedScan, ::testing::ValuesIn(kScanCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corvanel::transfer
