// The build sheet's work, without the process around it: the documented example of
// docs/build-sheet.md (the design's numbers, four windings, two placements, the topload, the
// network as wound in time, the sheet as text), the same with a secondary of 2,000 turns, with a
// flat spiral primary, and with secondaries of 6,000 to 10,000 turns of fine wire on a tall form.
// Each must stay under 50 ms.

#include <benchmark/benchmark.h>

#include <string>

#include "cli/sheet_report.h"
#include "numtext/windows1252.h"
#include "run/design_numbers.h"
#include "wind/wind.h"

namespace corvanel::bench {
namespace {

// The example of docs/build-sheet.md.
const std::string kExample =
    R"({"design": {"k": "1", "l": "2", "m": "3", "a": "0.5", "Cc": "15e-12", "Lc": "30e-3",
                   "Cb": "200e-12", "Ca": "10e-9"},
        "coils": {"La":  {"form_diameter": 0.21, "wire_diameter": 0.004, "pitch": 0.012},
                  "Lb1": {"form_diameter": 0.20, "wire_diameter": 0.001, "pitch": 0.0015},
                  "Lb2": {"form_diameter": 0.12, "wire_diameter": 0.0005, "pitch": 0.0015},
                  "Lc":  {"form_diameter": 0.11, "wire_diameter": 0.0004, "insulation": 0.00003}},
        "topload": {"toroid_ratio": 4}})";

// The same with Lc of 70 mH on finer wire, 0.3 mm at a 0.33 mm pitch: over 2,000 turns.
const std::string kLongSecondary =
    R"({"design": {"Lc": "70e-3"},
        "coils": {"La":  {"form_diameter": 0.21, "wire_diameter": 0.004, "pitch": 0.012},
                  "Lb1": {"form_diameter": 0.20, "wire_diameter": 0.001, "pitch": 0.0015},
                  "Lb2": {"form_diameter": 0.12, "wire_diameter": 0.0005, "pitch": 0.0015},
                  "Lc":  {"form_diameter": 0.11, "wire_diameter": 0.0003, "insulation": 0.000015}}})";

// The same design at modes 10 : 11 : 12 (k12 = 0.18) with La a flat spiral tapped for its 45 uH
// and Lb1 standing in its hole: the tap's search and the placement by offset.
const std::string kSpiralPrimary =
    R"({"design": {"k": "10", "l": "11", "m": "12"},
        "coils": {"La":  {"shape": "spiral", "inner_diameter": 0.3, "pitch": 0.025, "turns": 10,
                          "wire_diameter": 0.006},
                  "Lb1": {"form_diameter": 0.20, "wire_diameter": 0.001, "pitch": 0.0015},
                  "Lb2": {"form_diameter": 0.12, "wire_diameter": 0.0005, "pitch": 0.0015},
                  "Lc":  {"form_diameter": 0.11, "wire_diameter": 0.0004, "insulation": 0.00003}}})";

// Modes 4 : 5 : 6 (k = 0.383) with Lc of 0.12 mm wire on a 110 mm form, the target giving the
// turns; the other windings grow with the design, Lb2 to 1,808-2,957 turns of 0.3 mm wire.
std::string FineSecondary(const std::string& lc_henries) {
  return R"({"design": {"k": "4", "l": "5", "m": "6", "Lc": ")" + lc_henries + R"("},
        "coils": {"La":  {"form_diameter": 0.30, "wire_diameter": 0.004, "pitch": 0.008},
                  "Lb1": {"form_diameter": 0.20, "wire_diameter": 0.0005, "pitch": 0.0006},
                  "Lb2": {"form_diameter": 0.12, "wire_diameter": 0.0003, "pitch": 0.00035},
                  "Lc":  {"form_diameter": 0.11, "wire_diameter": 0.00012, "insulation": 0.00001}}})";
}

void WindSheet(benchmark::State& state, const std::string& file) {
  int turns = 0;
  double share = 0;
  for (auto _ : state) {
    const wind::BuildSheet sheet = wind::ReadBuildSheet(file);
    const DesignNumbers numbers =
        ComputeDesign([&sheet](Field field) { return Windows1252FromUtf8(sheet.Text(field)); });
    const wind::WoundNetwork network =
        wind::WindNetwork(numbers.Completed().value(), sheet, coil::PitchRule::kStretch);
    const std::string text = cli::BuildSheetText(network);
    benchmark::DoNotOptimize(text.data());
    turns = network.Of(wind::Coil::Lc).wound.winding.turns;
    share = network.peak.fraction;
  }
  state.counters["Lc_turns"] = turns;
  state.counters["energy_in_Cc"] = share;
}

void BM_WindDocumentedExample(benchmark::State& state) { WindSheet(state, kExample); }
BENCHMARK(BM_WindDocumentedExample)->Unit(benchmark::kMillisecond);

void BM_WindTwoThousandTurns(benchmark::State& state) { WindSheet(state, kLongSecondary); }
BENCHMARK(BM_WindTwoThousandTurns)->Unit(benchmark::kMillisecond);

void BM_WindSpiralPrimary(benchmark::State& state) { WindSheet(state, kSpiralPrimary); }
BENCHMARK(BM_WindSpiralPrimary)->Unit(benchmark::kMillisecond);

void BM_WindSixThousandTurns(benchmark::State& state) { WindSheet(state, FineSecondary("0.49")); }
BENCHMARK(BM_WindSixThousandTurns)->Unit(benchmark::kMillisecond);

void BM_WindNineThousandTurns(benchmark::State& state) { WindSheet(state, FineSecondary("0.745")); }
BENCHMARK(BM_WindNineThousandTurns)->Unit(benchmark::kMillisecond);

void BM_WindTenThousandTurns(benchmark::State& state) { WindSheet(state, FineSecondary("0.826")); }
BENCHMARK(BM_WindTenThousandTurns)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvanel::bench
