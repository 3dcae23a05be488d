// One whole design run as the button starts it, minus the window and the disk: eight texts
// parsed, both stages computed, 21 lines formatted and both value files written into memory.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "design_run.h"
#include "memory_file_calls.h"

namespace corvanel::bench {
namespace {

constexpr std::size_t kReportLines = 21;

// The window's start texts: what the first click of every session designs.
const std::array<std::string, 8>& StartTexts() {
  static const std::array<std::string, 8> texts = {"1",      "2",     "3",       "0.5",
                                                   "15e-12", "30e-3", "200e-12", "10e-9"};
  return texts;
}

FieldReader StartFields() {
  return [](Field field) { return StartTexts()[static_cast<std::size_t>(field)]; };
}

// Keeps the lines of the latest run; the strings are assigned over, so after the first run their
// buffers are reused and the sink itself allocates nothing.
struct ReportLines {
  std::vector<std::string> lines;
  std::size_t count = 0;

  void Start() { count = 0; }
  LineSink Sink() {
    return [this](std::string_view line) {
      if (count < lines.size()) {
        lines[count].assign(line);
      } else {
        lines.emplace_back(line);
      }
      ++count;
    };
  }
};

void BM_DesignRun(benchmark::State& state) {
  MemoryFileCalls files;
  ReportLines report;
  const FieldReader field = StartFields();
  const LineSink show = report.Sink();
  for (auto _ : state) {
    report.Start();
    DesignRun(field, show, files);
    if (report.count != kReportLines) {
      state.SkipWithError("a design run did not end with its 21 lines");
      break;
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DesignRun);

}  // namespace

// The run must be the real one: the 21 lines, the two files each with its CR LF lines, and the
// last line naming the second file.
bool CheckDesignRun() {
  static_assert(static_cast<int>(Field::Ca) == 7, "StartTexts follows the order of Field");
  MemoryFileCalls files;
  ReportLines report;
  for (int run = 0; run < 2; ++run) {  // the second run replaces existing files
    report.Start();
    DesignRun(StartFields(), report.Sink(), files);
  }
  bool ok = report.count == kReportLines && files.FileCount() == 2;
  const std::string saved = "Values saved in file ";
  for (std::size_t i = 0; ok && i < report.count; ++i) {
    const std::string& line = report.lines[i];
    if (line.rfind(saved, 0) != 0) continue;
    const std::string* content = files.Content(line.substr(saved.size()));
    ok = content != nullptr && content->size() > 2 &&
         content->compare(content->size() - 2, 2, "\r\n") == 0;
  }
  ok = ok && report.lines[kReportLines - 1].rfind(saved, 0) == 0;
  if (!ok) {
    std::fprintf(stderr, "the design run did not give 21 lines and two value files:\n");
    for (std::size_t i = 0; i < report.count; ++i) {
      std::fprintf(stderr, "  %s\n", report.lines[i].c_str());
    }
  }
  return ok;
}

}  // namespace corvanel::bench
