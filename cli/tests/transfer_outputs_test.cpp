// The transfer's outputs held to a record of what the program printed: for a table of designs,
// lossless and lossy, with tolerances, measured parts and a charge, the text after the report and
// every JSON member but the report and the design. The JSON numbers are compared as doubles, so a
// share, a time or a percentile that moves in its last bit fails here, even where the text rounds
// the change away. transfer_outputs.json holds each row's outputs under its name, as the program
// printed them for the arguments below.

#include <gtest/gtest.h>

#include <cstddef>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "cli/tests/host_programs.h"
#include "cli/tests/program.h"
#include "testsupport/files.h"
#include "testsupport/program.h"
#include "testsupport/scratch_directory.h"

namespace corvanel::cli {
namespace {

using Json = nlohmann::json;
using testing::RunDesignProgram;
using testing_support::Finished;
using testing_support::Lines;
using testing_support::ReadFile;
using testing_support::ScratchDirectory;

struct RecordedRun {
  const char* name;
  std::vector<std::string> arguments;
};

void PrintTo(const RecordedRun& row, std::ostream* out) { *out << row.name; }

std::vector<std::string> Joined(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Designs from the design run's own table, and coils of unequal Q.
const std::vector<std::string> kModes345 = {"--k",  "3",       "--l",  "4",      "--m",  "5",
                                            "--a",  "0.5",     "--Cc", "22e-12", "--Lc", "47e-3",
                                            "--Cb", "330e-12", "--Ca", "4.7e-9"};
const std::vector<std::string> kModes567 = {"--k",  "5",    "--l",  "6",       "--m",  "7",
                                            "--a",  "0.7",  "--Cc", "8.2e-12", "--Lc", "68e-3",
                                            "--Cb", "1e-9", "--Ca", "33e-9"};
const std::vector<std::string> kModes234 = {"--k",  "2",       "--l",  "3",       "--m",  "4",
                                            "--a",  "0.45",    "--Cc", "100e-12", "--Lc", "10e-3",
                                            "--Cb", "150e-12", "--Ca", "2e-9"};
const std::vector<std::string> kQs = {"--Q-La",  "100", "--Q-Lb1", "150",
                                      "--Q-Lb2", "150", "--Q-Lc",  "200"};

const RecordedRun kRecordedRuns[] = {
    {"NoTolerance", {"--tolerance", "0", "--samples", "25"}},
    {"Uniform5", {"--tolerance", "5", "--samples", "2000"}},
    {"Gaussian12", {"--tolerance", "12.5", "--gaussian", "--seed", "7", "--samples", "2000"}},
    {"Uniform30NoCircuits", {"--tolerance", "30", "--samples", "1000"}},
    {"LossyQ", Joined(kQs, {"--tolerance", "3", "--samples", "1000"})},
    {"LossyR", {"--R-La", "0.5", "--R-Lb1", "2", "--R-Lc", "40"}},
    {"OverdampedPrimary", {"--Q-La", "0.01", "--tolerance", "2", "--samples", "200"}},
    {"Measured",
     {"--measured-k12", "0.78", "--measured-Lc", "29e-3", "--tolerance", "2", "--samples", "500"}},
    {"MeasuredLossy", {"--measured-Cb", "205e-12", "--measured-k23", "0.8", "--Q-Lc", "200"}},
    {"Modes345", Joined(kModes345, {"--tolerance", "5", "--samples", "1000"})},
    {"Modes567", Joined(kModes567, {"--tolerance", "2", "--samples", "500"})},
    {"Modes234Lossy",
     Joined(Joined(kModes234, kQs), {"--tolerance", "4", "--gaussian", "--samples", "500"})},
    {"Charge", {"--charge-voltage", "20000", "--Q-La", "100"}},
};

const Json& Record() {
  static const Json record = Json::parse(ReadFile(kTransferOutputsDocument));
  return record;
}

std::string OutputOf(const std::vector<std::string>& arguments) {
  const ScratchDirectory directory;
  const Finished finished = RunDesignProgram(Joined({"--no-files"}, arguments), directory.path());
  EXPECT_EQ(finished.status, 0) << finished.err;
  return finished.out;
}

std::string JoinedLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

class RecordedOutputs : public ::testing::TestWithParam<RecordedRun> {};

TEST_P(RecordedOutputs, AreWhatTheProgramPrints) {
  const RecordedRun& row = GetParam();
  ASSERT_TRUE(Record().contains(row.name)) << row.name << " is not in the record";
  const Json& recorded = Record()[row.name];

  Json printed = Json::parse(OutputOf(Joined(row.arguments, {"--json"})));
  const std::vector<std::string> report = printed["report"].get<std::vector<std::string>>();
  printed.erase("report");
  printed.erase("design");
  EXPECT_EQ(printed, recorded["json"]);

  const std::vector<std::string> text = Lines(OutputOf(row.arguments));
  ASSERT_GE(text.size(), report.size());
  const auto afterReport = text.begin() + static_cast<std::ptrdiff_t>(report.size());
  EXPECT_EQ(std::vector<std::string>(text.begin(), afterReport), report);
  EXPECT_EQ(JoinedLines({afterReport, text.end()}),
            JoinedLines(recorded["text"].get<std::vector<std::string>>()));
}

INSTANTIATE_TEST_SUITE_P(Designs, RecordedOutputs, ::testing::ValuesIn(kRecordedRuns),
                         [](const auto& info) { return std::string(info.param.name); });

// A record no row reads would hold outputs that nothing checks.
TEST(RecordedOutputs, EveryRecordHasItsRow) {
  for (const auto& [name, outputs] : Record().items()) {
    bool found = false;
    for (const RecordedRun& row : kRecordedRuns) found = found || name == row.name;
    EXPECT_TRUE(found) << name;
  }
}

}  // namespace
}  // namespace corvanel::cli
