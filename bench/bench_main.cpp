// The benchmark program: the usual Google Benchmark table, then the comparisons the figures are
// about, each as a ratio from this same run with its target.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace corvanel::bench {
bool CheckNumberTextInputs();  // number_text_bench.cpp
bool CheckDesignRun();         // design_run_bench.cpp
}  // namespace corvanel::bench

namespace {

// Keeps each benchmark's time per iteration while the console reporter prints as usual. With
// repetitions the median stands for the benchmark; without, its one run.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type == Run::RT_Aggregate && !median) continue;
      const std::string name = run.run_name.function_name;
      if (!median && medians_.count(name) != 0) continue;
      const double ns =
          run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e9;
      (median ? medians_ : singles_)[name] = ns;
    }
  }

  // Nanoseconds per iteration, or a negative number when the benchmark did not run.
  double Time(const std::string& name) const {
    if (auto it = medians_.find(name); it != medians_.end()) return it->second;
    if (auto it = singles_.find(name); it != singles_.end()) return it->second;
    return -1;
  }

 private:
  std::map<std::string, double> medians_;
  std::map<std::string, double> singles_;
};

void Heading(bool& printed) {
  if (!printed) std::printf("\nComparisons in this run:\n");
  printed = true;
}

// "reference / ours": how many times faster ours is.
void Compare(const SummaryReporter& r, const char* ours, const char* reference, double target,
             bool& printed) {
  const double a = r.Time(ours);
  const double b = r.Time(reference);
  if (a <= 0 || b <= 0) return;
  const double ratio = b / a;
  Heading(printed);
  std::printf("  %-23s %6.2fx faster than %-22s (target >= %gx)  %s\n", ours, ratio, reference,
              target, ratio >= target ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (!corvanel::bench::CheckNumberTextInputs() || !corvanel::bench::CheckDesignRun()) return 1;
#ifndef __OPTIMIZE__
  std::fprintf(stderr, "warning: corvanel-bench was built without optimization\n");
#endif

  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  bool printed = false;
  Compare(reporter, "BM_RealText", "BM_SnprintfFixed", 5, printed);
  Compare(reporter, "BM_ScientificText", "BM_SnprintfScientific", 5, printed);
  // The same texts appended in place, as the report and the value files take them.
  Compare(reporter, "BM_RealTextLine", "BM_SnprintfFixed", 5, printed);
  Compare(reporter, "BM_ScientificTextLine", "BM_SnprintfScientific", 5, printed);
  Compare(reporter, "BM_ParseReal", "BM_Strtold", 1, printed);
  Compare(reporter, "BM_TransferOneSample", "BM_EigenSolver7x7", 1, printed);
  if (const double run = reporter.Time("BM_DesignRun"); run > 0) {
    Heading(printed);
    std::printf("  %-23s %6.2f of the 2 us budget per run (target < 1)  %s\n", "BM_DesignRun",
                run / 2000, run < 2000 ? "met" : "MISSED");
  }
  // The same run writing its files into memory, and the two stages without the value files:
  // shares of the run, for comparison.
  for (const char* share : {"BM_DesignRunMemoryFiles", "BM_DesignStages"}) {
    if (const double run = reporter.Time(share); run > 0) {
      Heading(printed);
      std::printf("  %-23s %6.2f of the 2 us budget per run (no target)\n", share, run / 2000);
    }
  }
  // A missed target is a finding to read in the table above, not a failure of the program.
  return 0;
}
