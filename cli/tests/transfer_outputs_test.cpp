// The transfer's outputs held to a record of what the program printed: for a table of designs,
// lossless and lossy, with tolerances, measured parts and a charge, the text after the report and
// every JSON member but the report and the design. The JSON numbers are compared as doubles, so a
// share, a time or a percentile that moves in its last bit fails here, even where the text rounds
// the change away. transfer_outputs.json holds each row's outputs under its name, as the program
// printed them for the arguments below.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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

// The record is the x87 build's. Elsewhere the platform's libm and fused multiply-adds move a
// lossy network's doubles in their last digits, which the text never shows; a slope, a difference
// of two shares near 1, keeps its error in absolute terms.
// Rows of the sensitivity table that tie to every printed digit (Lc and Cc of an overdamped
// primary) then fall in either order, so their order is left out there.
#if defined(__x86_64__)
constexpr double kRelativeTolerance = 0, kShareTolerance = 0;
constexpr bool kTiesInEitherOrder = false;
#else
constexpr double kRelativeTolerance = 1e-12, kShareTolerance = 1e-14;
constexpr bool kTiesInEitherOrder = true;
#endif

// The sensitivity rows by name and the text's lines sorted, where tied rows may swap.
void LeaveOutTheOrderOfTies(Json& json, std::vector<std::string>& text) {
  if (!kTiesInEitherOrder) return;
  if (json.contains("sensitivity")) {
    Json& rows = json["sensitivity"]["rows"];
    std::sort(rows.begin(), rows.end(), [](const Json& a, const Json& b) {
      return a["quantity"].get<std::string>() < b["quantity"].get<std::string>();
    });
  }
  std::sort(text.begin(), text.end());
}

void ExpectSameJson(const Json& printed, const Json& recorded, const std::string& where) {
  if (kRelativeTolerance > 0 && printed.is_number() && recorded.is_number()) {
    const double a = printed.get<double>(), b = recorded.get<double>();
    EXPECT_LE(std::abs(a - b), kRelativeTolerance * std::abs(b) + kShareTolerance)
        << where << ": " << a << " vs " << b;
  } else if (printed.is_object() && recorded.is_object() && printed.size() == recorded.size()) {
    for (const auto& [key, value] : recorded.items()) {
      ASSERT_TRUE(printed.contains(key)) << where << "." << key << " is missing";
      ExpectSameJson(printed[key], value, std::string(where).append(".").append(key));
    }
  } else if (printed.is_array() && recorded.is_array() && printed.size() == recorded.size()) {
    for (std::size_t i = 0; i < recorded.size(); ++i) {
      ExpectSameJson(printed[i], recorded[i],
                     std::string(where).append("[").append(std::to_string(i)).append("]"));
    }
  } else {
    EXPECT_EQ(printed, recorded) << where;
  }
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
  const std::vector<std::string> text = Lines(OutputOf(row.arguments));
  ASSERT_GE(text.size(), report.size());
  const auto afterReport = text.begin() + static_cast<std::ptrdiff_t>(report.size());
  EXPECT_EQ(std::vector<std::string>(text.begin(), afterReport), report);

  Json recordedJson = recorded["json"];
  std::vector<std::string> printedText(afterReport, text.end());
  std::vector<std::string> recordedText = recorded["text"].get<std::vector<std::string>>();
  LeaveOutTheOrderOfTies(printed, printedText);
  LeaveOutTheOrderOfTies(recordedJson, recordedText);
  ExpectSameJson(printed, recordedJson, row.name);
  EXPECT_EQ(JoinedLines(printedText), JoinedLines(recordedText));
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
