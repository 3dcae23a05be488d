// The benchmark program: the usual Google Benchmark table, then the figures it is about, each
// over its repetitions and beside its target.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace corvanel::bench {
bool CheckNumberTextInputs();  // number_text_bench.cpp
bool CheckDesignRun();         // design_run_bench.cpp
}  // namespace corvanel::bench

namespace {

// What a figure is held to: how many times faster than its reference (reference / ours at
// least the target), at most how many times its reference's time (ours / reference), or an
// absolute budget in nanoseconds. A figure without a target is shown for comparison.
enum class Goal { kFaster, kAtMostTimes, kUnder, kShown };

struct Figure {
  const char* ours;  // a name ending in '*' stands for every benchmark it begins
  const char* reference;
  Goal goal;
  double target;
};

constexpr double kMicrosecond = 1e3;
constexpr double kMillisecond = 1e6;
constexpr double kSecond = 1e9;

// The figures of docs/performance.md that this program times, one row each.
constexpr Figure kFigures[] = {
    {"BM_RealText", "BM_SnprintfFixed", Goal::kFaster, 5},
    {"BM_ScientificText", "BM_SnprintfScientific", Goal::kFaster, 5},
    {"BM_RealTextLine", "BM_SnprintfFixed", Goal::kFaster, 5},
    {"BM_ScientificTextLine", "BM_SnprintfScientific", Goal::kFaster, 5},
    {"BM_ParseReal", "BM_Strtold", Goal::kFaster, 1},
    {"BM_DesignRun", nullptr, Goal::kUnder, 2 * kMicrosecond},
    {"BM_DesignRunMemoryFiles", nullptr, Goal::kShown, 0},
    {"BM_DesignStages", nullptr, Goal::kShown, 0},
    {"BM_Wind*", nullptr, Goal::kUnder, 50 * kMillisecond},
    {"BM_TransferMonteCarlo10kOneCore", nullptr, Goal::kUnder, 1 * kSecond},
    {"BM_TransferMonteCarlo10kAllCores", nullptr, Goal::kShown, 0},
    {"BM_TransferPlot2001", nullptr, Goal::kUnder, 50 * kMillisecond},
    {"BM_TransferOneSample", "BM_TransferNgspiceTransient", Goal::kFaster, 2000},
    {"BM_TransferOneSample", "BM_EigenSolver7x7", Goal::kAtMostTimes, 1},
};

// Keeps each benchmark's time per iteration in every repetition. The console shows what
// --benchmark_display_aggregates_only shows, the aggregates of a benchmark with repetitions and
// the one run of one without, since that flag would keep the repetitions from this reporter too;
// given anyway, it leaves each figure its median alone.
class RepetitionReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    std::vector<Run> shown;
    for (const Run& run : runs) {
      const bool aggregate = run.run_type == Run::RT_Aggregate;
      if (aggregate || run.repetitions <= 1) shown.push_back(run);
      if (run.error_occurred) continue;
      if (!aggregate || run.aggregate_name == "median") Keep(run, aggregate);
    }
    ConsoleReporter::ReportRuns(shown);
  }

  // Nanoseconds per iteration, one entry per repetition.
  const std::map<std::string, std::vector<double>>& Times() const { return times_; }

 private:
  void Keep(const Run& run, bool median) {
    const double ns =
        run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e9;
    std::vector<double>& times = times_[run.run_name.function_name];
    if (median) {
      if (times.empty()) times.push_back(ns);
      return;
    }
    const auto index = static_cast<std::size_t>(std::max<std::int64_t>(run.repetition_index, 0));
    if (times.size() <= index) times.resize(index + 1);
    times[index] = ns;
  }

  std::map<std::string, std::vector<double>> times_;
};

// A figure's value in each repetition: the ratio pairs repetition i of ours with repetition i of
// the reference, which interleaving ran in the same round.
std::vector<double> Values(const Figure& figure, const std::vector<double>& ours,
                           const std::vector<double>& reference) {
  std::vector<double> values;
  const std::size_t n = figure.reference ? std::min(ours.size(), reference.size()) : ours.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (ours[i] <= 0 || (figure.reference && reference[i] <= 0)) continue;
    switch (figure.goal) {
      case Goal::kFaster:
        values.push_back(reference[i] / ours[i]);
        break;
      case Goal::kAtMostTimes:
        values.push_back(ours[i] / reference[i]);
        break;
      case Goal::kUnder:
      case Goal::kShown:
        values.push_back(ours[i]);
        break;
    }
  }
  return values;
}

bool Meets(const Figure& figure, double value) {
  switch (figure.goal) {
    case Goal::kFaster:
      return value >= figure.target;
    case Goal::kAtMostTimes:
      return value <= figure.target;
    case Goal::kUnder:
      return value < figure.target;
    case Goal::kShown:
      return true;
  }
  return true;
}

// A ratio in times, a time in the unit that keeps it between 1 and 1000 or so.
struct Scaled {
  double value;
  const char* unit;
};

Scaled InUnit(const Figure& figure, double value) {
  if (figure.goal == Goal::kFaster || figure.goal == Goal::kAtMostTimes) return {value, "x"};
  if (value < kMicrosecond) return {value, " ns"};
  if (value < kMillisecond) return {value / kMicrosecond, " us"};
  if (value < kSecond) return {value / kMillisecond, " ms"};
  return {value / kSecond, " s"};
}

// Three or four significant digits: 6.02x, 82.2 ms, 37152x.
int Decimals(double value) { return value < 100 ? 2 : value < 1000 ? 1 : 0; }

std::string Quantity(const Figure& figure, double value) {
  const Scaled scaled = InUnit(figure, value);
  char text[32];
  std::snprintf(text, sizeof text, "%.*f%s", Decimals(scaled.value), scaled.value, scaled.unit);
  return text;
}

std::string TargetText(const Figure& figure) {
  if (figure.goal == Goal::kShown) return "(none)";
  const char* const relation = figure.goal == Goal::kFaster        ? ">= %g%s faster"
                               : figure.goal == Goal::kAtMostTimes ? "<= %g%s the time"
                                                                   : "< %g%s";
  const Scaled scaled = InUnit(figure, figure.target);
  char text[32];
  std::snprintf(text, sizeof text, relation, scaled.value, scaled.unit);
  return text;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void PrintFigure(const Figure& figure, const std::string& ours, const std::vector<double>& values) {
  const auto [low, high] = std::minmax_element(values.begin(), values.end());
  const double median = Median(values);
  const auto missed = std::count_if(values.begin(), values.end(),
                                    [&figure](double v) { return !Meets(figure, v); });
  const std::string name = figure.reference ? ours + " vs " + figure.reference : ours;
  std::printf("  %-52s %-17s %10s %10s %10s %6.1f%%", name.c_str(), TargetText(figure).c_str(),
              Quantity(figure, *low).c_str(), Quantity(figure, median).c_str(),
              Quantity(figure, *high).c_str(), 100 * (*high - *low) / median);
  if (figure.goal == Goal::kShown) {
    std::printf("\n");
  } else {
    std::printf("  %-6s %td of %zu\n", Meets(figure, median) ? "met" : "MISSED", missed,
                values.size());
  }
}

// Every figure whose benchmarks ran; the others are left out.
void PrintFigures(const RepetitionReporter& reporter) {
  const auto& times = reporter.Times();
  bool printed = false;
  for (const Figure& figure : kFigures) {
    const std::string_view pattern = figure.ours;
    const bool prefix = pattern.ends_with('*');
    const auto reference = figure.reference ? times.find(figure.reference) : times.end();
    if (figure.reference && reference == times.end()) continue;
    for (const auto& [name, ours] : times) {
      const bool matches =
          prefix ? std::string_view(name).starts_with(pattern.substr(0, pattern.size() - 1))
                 : name == pattern;
      if (!matches) continue;
      const std::vector<double> values =
          Values(figure, ours, figure.reference ? reference->second : std::vector<double>{});
      if (values.empty()) continue;
      if (!printed) {
        std::printf(
            "\nFigures in this run, over the repetitions (met or MISSED by the median; then how "
            "many repetitions missed):\n  %-52s %-17s %10s %10s %10s %7s  %s\n",
            "figure", "target", "min", "median", "max", "spread", "verdict, missed");
        printed = true;
      }
      PrintFigure(figure, name, values);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  // The machine's other load comes and goes over seconds, and it slows ours and the C library's
  // conversions by different amounts. Repetitions taken in rounds, every benchmark once a round in
  // a random order, put each ratio's two sides in the same stretch of it; a flag given on the
  // command line still decides.
  std::vector<char*> args(argv, argv + argc);
  char interleave[] = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, interleave);
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  if (!corvanel::bench::CheckNumberTextInputs() || !corvanel::bench::CheckDesignRun()) return 1;
#ifndef __OPTIMIZE__
  std::fprintf(stderr, "warning: corvanel-bench was built without optimization\n");
#endif

  RepetitionReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  PrintFigures(reporter);
  // A missed target is a finding to read in the table above, not a failure of the program.
  return 0;
}
