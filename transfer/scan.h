#pragma once

// The times at which the motion is sampled to find its turning points, shared by every search for
// a peak in time: each term sets a step of 1/24 of its period (its rate the hypot of decay and
// frequency) until it has faded by e^-60, the fastest term alive pacing each stretch, and never
// fewer than 64 steps over the span. The count stays in 64 bits and is bounded, so a motion
// damped or ringing beyond reason is refused rather than scanned for hours.

#include <cstdint>
#include <vector>

#include "transfer/transfer.h"

namespace corvanel::transfer {

// A stretch of the scan (from, to] in `intervals` equal steps.
struct Stretch {
  double from = 0, to = 0;
  std::int64_t intervals = 0;

  double Step() const { return (to - from) / static_cast<double>(intervals); }
  // The time after j steps (1 to intervals), the last one the stretch's end itself.
  double TimeAt(std::int64_t j, double step) const {
    return j == intervals ? to : from + step * static_cast<double>(j);
  }
};

// The stretches covering (0, horizon]; std::invalid_argument past 1e9 points.
std::vector<Stretch> ScanStretches(const Motion& motion, double horizon);

// visit(t) at each time of the scan, rising, ending on the horizon itself.
template <typename Visit>
void ForEachScanTime(const std::vector<Stretch>& stretches, Visit&& visit) {
  for (const Stretch& stretch : stretches) {
    const double step = stretch.Step();
    for (std::int64_t j = 1; j <= stretch.intervals; ++j) visit(stretch.TimeAt(j, step));
  }
}

// Where the energy of Cc turns from rising to falling over the scan: each pair of neighbouring
// times (t = 0 the first) with motion.CcAt(before).slope > 0 and motion.CcAt(after).slope <= 0,
// and whether the slope is still above 0 at the horizon. The answer is CcAt's at every time, but
// most times cost no sine: each term's phase e^((alpha + i beta) t) is turned by one complex
// multiply per step and set afresh from exp and sincos every few steps, and a slope whose sign
// that leaves in doubt (within a bound on the rounding of both ways) is taken from CcAt itself.
// Each turn carries a bound on the energy of Cc between its two times, so that a search for the
// best transfer need not refine a turn that cannot hold it.
struct Turn {
  double before = 0, after = 0;  // s
  double most = 0;               // CcAt(t).fraction <= most for every t in [before, after]
};

struct CcTurns {
  std::vector<Turn> turns;
  bool risingAtHorizon = false;
};

CcTurns ScanCcTurns(const Motion& motion, double horizon);

}  // namespace corvanel::transfer
