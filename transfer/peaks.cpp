#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <optional>
#include <stdexcept>
#include <vector>

#include "numerics/numerics.h"
#include "transfer/scan.h"
#include "transfer/transfer.h"

namespace corvanel::transfer {
namespace {

void CheckHorizon(double horizon) {
  if (!(horizon > 0 && std::isfinite(horizon))) {
    throw std::invalid_argument("the time span must be positive and finite");
  }
}

// Brent's root search on the slope of the energy of Cc within the turn.
TransferPeak Refined(const Motion& motion, const Turn& turn, double horizon) {
  const auto slope = [&motion](double t) { return motion.CcAt(t).slope; };
  const double at = numerics::BrentRoot(slope, turn.before, slope(turn.before), turn.after,
                                        slope(turn.after), 1e-15 * horizon);
  return {motion.CcAt(at).fraction, at};
}

}  // namespace

std::vector<TransferPeak> Peaks(const Motion& motion, double horizon) {
  CheckHorizon(horizon);
  const CcTurns scan = ScanCcTurns(motion, horizon);
  std::vector<TransferPeak> peaks;
  for (const Turn& turn : scan.turns) peaks.push_back(Refined(motion, turn, horizon));
  if (scan.risingAtHorizon) peaks.push_back({motion.CcAt(horizon).fraction, horizon});
  return peaks;
}

// The first of the largest among t = 0 and Peaks, in time order, as if every peak were refined:
// a turn whose bound lies below a fraction already found is not, since it can be neither the
// largest nor tie with it.
TransferPeak BestTransfer(const Motion& motion, double T) {
  const double horizon = 2 * T;
  CheckHorizon(horizon);
  const CcTurns scan = ScanCcTurns(motion, horizon);
  // Cc starts discharged in the designs this serves; should it not, t = 0 counts too.
  const TransferPeak start{motion.CcAt(0).fraction, 0};
  std::optional<TransferPeak> end;
  if (scan.risingAtHorizon) end = TransferPeak{motion.CcAt(horizon).fraction, horizon};
  double found = std::fmax(start.fraction, end ? end->fraction : -HUGE_VAL);

  // The most promising turns first, so that the rest fall below what they found.
  std::vector<std::size_t> order(scan.turns.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::sort(order.begin(), order.end(), [&scan](std::size_t a, std::size_t b) {
    return scan.turns[a].most > scan.turns[b].most;
  });
  std::vector<std::optional<TransferPeak>> refined(scan.turns.size());
  for (const std::size_t j : order) {
    if (scan.turns[j].most < found) break;
    refined[j] = Refined(motion, scan.turns[j], horizon);
    found = std::fmax(found, refined[j]->fraction);
  }

  TransferPeak best = start;
  for (const std::optional<TransferPeak>& peak : refined) {
    if (peak && peak->fraction > best.fraction) best = *peak;
  }
  if (end && end->fraction > best.fraction) best = *end;
  return best;
}

}  // namespace corvanel::transfer
