// The network in time as the command line shows it: what the options print, the files they write
// and the exit statuses, checked against what the report itself says (T, k12, the modes of
// --verify) and against the readers of the files (xmllint, rsvg-convert).

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/tests/host_programs.h"
#include "cli/tests/program.h"
#include "testsupport/files.h"
#include "testsupport/program.h"
#include "testsupport/scratch_directory.h"
#include "transfer/tests/png.h"

namespace corvanel::cli {
namespace {

using Json = nlohmann::json;
using testing::RunDesignProgram;
using testing_support::Finished;
using testing_support::Lines;
using testing_support::ReadFile;
using testing_support::RunProgram;
using testing_support::ScratchDirectory;

// Runs with --no-files and the given options; the exit status must be 0.
std::string Succeeded(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "--no-files");
  const ScratchDirectory directory;
  const Finished finished = RunDesignProgram(arguments, directory.path());
  EXPECT_EQ(finished.status, 0) << finished.err;
  EXPECT_EQ(finished.err, "");
  return finished.out;
}

// The number after `label` on the first line that holds it, NaN when none does.
double NumberAfter(const std::string& text, const std::string& label, std::size_t from = 0) {
  const std::size_t at = text.find(label, from);
  if (at == std::string::npos) return NAN;
  return std::strtod(text.c_str() + at + label.size(), nullptr);
}

std::string Fixed9(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.9f", value);
  return text;
}

// The transfer time of the report, in microseconds as the tables print it.
std::string ReportedT(const std::string& out) {
  return Fixed9(NumberAfter(out, "Energy transfer time:"));
}

// The lines after a heading, up to the next line that does not start with two spaces.
std::vector<std::string> TableAfter(const std::string& out, const std::string& heading) {
  std::vector<std::string> rows;
  bool inside = false;
  for (const std::string& line : Lines(out)) {
    if (inside && !line.starts_with("  ")) break;
    if (inside) rows.push_back(line);
    if (line.starts_with(heading)) inside = true;
  }
  return rows;
}

std::vector<std::string> SplitWords(const std::string& line) {
  std::istringstream stream(line);
  std::vector<std::string> words;
  for (std::string word; stream >> word;) words.push_back(word);
  return words;
}

// A sensitivity row: name, fraction, "at", time, "µs", fraction, "at", time, "µs", slope, slope.
struct SensitivityRow {
  std::string name;
  std::string minusFraction, minusTime, plusFraction, plusTime;
  double minusSlope = 0, plusSlope = 0;
};

std::vector<SensitivityRow> SensitivityRows(const std::string& out) {
  std::vector<SensitivityRow> rows;
  const std::vector<std::string> table = TableAfter(out, "Sensitivity");
  for (std::size_t j = 1; j < table.size(); ++j) {  // the column heads first
    const std::vector<std::string> w = SplitWords(table[j]);
    EXPECT_EQ(w.size(), 11u) << table[j];
    if (w.size() != 11) continue;
    rows.push_back({w[0], w[1], w[3], w[5], w[7], std::strtod(w[9].c_str(), nullptr),
                    std::strtod(w[10].c_str(), nullptr)});
  }
  return rows;
}

// Percentile rows: name, fraction, time.
std::vector<std::vector<std::string>> PercentileRows(const std::string& out) {
  std::vector<std::vector<std::string>> rows;
  const std::vector<std::string> table = TableAfter(out, "Monte Carlo");
  for (std::size_t j = 1; j < table.size(); ++j) rows.push_back(SplitWords(table[j]));
  return rows;
}

// With no tolerance every value is the design's: all the energy in Cc at T, in every row and in
// every percentile, and slopes of 0.
TEST(Tolerance, ZeroGivesTheWholeEnergyAtT) {
  const std::string out = Succeeded({"--tolerance", "0", "--samples", "25"});
  const std::string T = ReportedT(out);
  const std::vector<SensitivityRow> rows = SensitivityRows(out);
  ASSERT_EQ(rows.size(), 9u) << out;
  for (const SensitivityRow& row : rows) {
    EXPECT_EQ(row.minusFraction, "1.000000000") << row.name;
    EXPECT_EQ(row.plusFraction, "1.000000000") << row.name;
    EXPECT_EQ(row.minusTime, T) << row.name;
    EXPECT_EQ(row.plusTime, T) << row.name;
    EXPECT_EQ(row.minusSlope, 0) << row.name;
    EXPECT_EQ(row.plusSlope, 0) << row.name;
  }
  const auto percentiles = PercentileRows(out);
  ASSERT_EQ(percentiles.size(), 3u) << out;
  const char* names[] = {"5th", "50th", "95th"};
  for (std::size_t j = 0; j < 3; ++j) {
    EXPECT_EQ(percentiles[j], (std::vector<std::string>{names[j], "1.000000000", T}));
  }
  EXPECT_NE(out.find("Monte Carlo, 25 samples, seed 1, all nine values uniform within +-0 %"),
            std::string::npos)
      << out;
}

// Each value once, ordered by the larger slope, a spoilt transfer below the whole energy, and
// percentiles that rise.
TEST(Tolerance, EachValueOnceMostSensitiveFirst) {
  for (const char* percent : {"1", "5", "12.5"}) {
    const std::string out = Succeeded({"--tolerance", percent, "--samples", "300"});
    const std::vector<SensitivityRow> rows = SensitivityRows(out);
    ASSERT_EQ(rows.size(), 9u) << out;
    std::set<std::string> names;
    double previous = INFINITY;
    for (const SensitivityRow& row : rows) {
      names.insert(row.name);
      const double sensitivity = std::max(std::fabs(row.minusSlope), std::fabs(row.plusSlope));
      EXPECT_LE(sensitivity, previous + 1e-9) << row.name;
      previous = sensitivity;
      for (const std::string& fraction : {row.minusFraction, row.plusFraction}) {
        EXPECT_GE(std::stod(fraction), 0) << row.name;
        EXPECT_LT(std::stod(fraction), 1) << row.name;
      }
    }
    EXPECT_EQ(names,
              (std::set<std::string>{"Ca", "La", "Lb1", "Cb", "Lb2", "Lc", "Cc", "k12", "k23"}));
    const auto percentiles = PercentileRows(out);
    ASSERT_EQ(percentiles.size(), 3u) << out;
    for (std::size_t column : {1u, 2u}) {
      EXPECT_LE(std::stod(percentiles[0][column]), std::stod(percentiles[1][column]));
      EXPECT_LE(std::stod(percentiles[1][column]), std::stod(percentiles[2][column]));
    }
    EXPECT_LT(std::stod(percentiles[0][1]), 1) << percent;
  }
}

// A seed names one table: the same text twice and with any number of threads; another seed or
// another spread, another table.
TEST(Tolerance, TheSeedAloneDecidesTheText) {
  const std::vector<std::string> base = {"--tolerance", "5", "--samples", "3000", "--seed", "7"};
  const auto with = [&base](std::vector<std::string> more) {
    std::vector<std::string> arguments = base;
    arguments.insert(arguments.end(), more.begin(), more.end());
    return Succeeded(arguments);
  };
  const std::string reference = with({"--threads", "1"});
  for (const std::vector<std::string>& same :
       {std::vector<std::string>{"--threads", "1"}, {"--threads", "3"}, {"--threads", "8"}, {}}) {
    EXPECT_EQ(with(same), reference) << (same.empty() ? "every core" : same[1]);
  }
  const std::string otherSeed = Succeeded({"--tolerance", "5", "--samples", "3000", "--seed", "8"});
  EXPECT_NE(PercentileRows(otherSeed), PercentileRows(reference));
  const std::string gaussian = with({"--gaussian"});
  EXPECT_NE(PercentileRows(gaussian), PercentileRows(reference));
  EXPECT_NE(gaussian.find("gaussian, sigma 1.66667 %"), std::string::npos) << gaussian;
  EXPECT_NE(Succeeded({"--tolerance", "5"}).find("Monte Carlo, 10000 samples, seed 1,"),
            std::string::npos);
}

// The design's modes as --verify prints them, in hertz.
std::vector<double> VerifiedModes(const std::string& verified) {
  std::vector<double> modes;
  for (const char* label : {"f1=", "f2=", "f3="})
    modes.push_back(NumberAfter(verified, label) * 1e3);
  return modes;
}

std::string Joined(const std::vector<double>& modes) {
  char text[128];
  std::snprintf(text, sizeof text, "%.12g,%.12g,%.12g", modes[0], modes[1], modes[2]);
  return text;
}

std::vector<std::pair<double, double>> Couplings(const std::string& out) {
  std::vector<std::pair<double, double>> found;
  for (const std::string& row : TableAfter(out, "Couplings that give the modes")) {
    if (row.find("k12 = ") == std::string::npos) continue;
    found.emplace_back(NumberAfter(row, "k12 = "), NumberAfter(row, "k23 = "));
  }
  return found;
}

struct ModesCase {
  const char* name;
  std::vector<std::string> measured;                // the couplings the modes are taken from
  std::vector<std::pair<double, double>> expected;  // empty: the report's own k12, k23
};

class Modes : public ::testing::TestWithParam<ModesCase> {};

// The modes of a network give back its couplings; in this mirrored network, either way round.
TEST_P(Modes, GiveBackTheCouplings) {
  const ModesCase& c = GetParam();
  std::vector<std::string> verify = {"--verify"};
  verify.insert(verify.end(), c.measured.begin(), c.measured.end());
  std::vector<double> modes;
  if (c.measured.empty()) {
    modes = VerifiedModes(Succeeded(verify));
  } else {
    // The measured network's modes as that option prints them, in kHz with six decimals.
    const std::string out = Succeeded(c.measured);
    for (const char* label : {"f1 = ", "f2 = ", "f3 = "}) {
      modes.push_back(NumberAfter(out, label) * 1e3);
    }
  }
  const std::string out = Succeeded({"--modes", Joined(modes)});
  std::vector<std::pair<double, double>> expected = c.expected;
  if (expected.empty()) {
    expected = {{NumberAfter(out, "k12="), NumberAfter(out, "k23=")}};
  }
  const auto found = Couplings(out);
  ASSERT_FALSE(found.empty()) << out;
  // The modes as printed carry about ten digits; next to a double root (k12 = k23) that leaves
  // the couplings a few parts in a million apart, and both are printed.
  const auto near = [](const std::pair<double, double>& a, const std::pair<double, double>& b) {
    return std::fabs(a.first - b.first) < 1e-5 && std::fabs(a.second - b.second) < 1e-5;
  };
  for (const auto& solution : found) {
    EXPECT_TRUE(std::any_of(expected.begin(), expected.end(),
                            [&](const auto& e) { return near(solution, e); }))
        << solution.first << ", " << solution.second << "\n"
        << out;
  }
  for (const auto& e : expected) {
    EXPECT_TRUE(std::any_of(found.begin(), found.end(),
                            [&](const auto& solution) { return near(solution, e); }))
        << e.first << ", " << e.second << "\n"
        << out;
  }
}

const ModesCase kModesCases[] = {
    {"TheDesignsOwn", {}, {}},
    {"Mirrored", {"--measured-k12", "0.7", "--measured-k23", "0.5"}, {{0.7, 0.5}, {0.5, 0.7}}},
    {"MirroredTheOtherWay",
     {"--measured-k12", "0.5", "--measured-k23", "0.7"},
     {{0.7, 0.5}, {0.5, 0.7}}},
};

INSTANTIATE_TEST_SUITE_P(Networks, Modes, ::testing::ValuesIn(kModesCases),
                         [](const auto& info) { return std::string(info.param.name); });

class ModesWithoutCouplings : public ::testing::TestWithParam<const char*> {};

// Modes no real couplings give: the report first, then the reason, exit status 1.
TEST_P(ModesWithoutCouplings, FailWithTheReason) {
  const ScratchDirectory directory;
  const Finished finished =
      RunDesignProgram({"--no-files", "--modes", GetParam()}, directory.path());
  EXPECT_EQ(finished.status, 1);
  EXPECT_NE(finished.out.find("Energy transfer time:"), std::string::npos);
  EXPECT_EQ(finished.out.find("k12 = "), std::string::npos) << finished.out;
  EXPECT_TRUE(finished.err.starts_with("corvanel-design: no real couplings")) << finished.err;
  EXPECT_TRUE(directory.Files().empty());
}

INSTANTIATE_TEST_SUITE_P(Modes, ModesWithoutCouplings,
                         ::testing::Values("70000,140000,210000", "1e-300,2e-300,3e-300"));

// A fitted pair as printed: "  k12 = K  k23 = K  modes F, F, F kHz, off by E %, E %, E % (rms R
// %)".
struct PrintedFit {
  double k12 = NAN, k23 = NAN;
  std::array<double, 3> modesKHz{}, errorsPercent{};
  double rmsPercent = NAN;
};

std::vector<PrintedFit> PrintedFits(const std::string& out) {
  std::vector<PrintedFit> fits;
  for (const std::string& row : TableAfter(out, "Couplings that give the modes")) {
    if (!row.starts_with("  k12 = ")) continue;
    PrintedFit f;
    const int read =
        std::sscanf(row.c_str(),
                    "  k12 = %lf  k23 = %lf  modes %lf, %lf, %lf kHz, off by %lf %%, %lf %%, %lf "
                    "%% (rms %lf %%)",
                    &f.k12, &f.k23, &f.modesKHz[0], &f.modesKHz[1], &f.modesKHz[2],
                    &f.errorsPercent[0], &f.errorsPercent[1], &f.errorsPercent[2], &f.rmsPercent);
    EXPECT_EQ(read, 9) << row;
    fits.push_back(f);
  }
  return fits;
}

struct FitCase {
  const char* name;
  std::vector<std::string> design;
  std::array<double, 3> measuredHz;
  std::pair<double, double> best;  // the first pair printed
  std::size_t solutions;
  bool beyondBench;
};

class CouplingFits : public ::testing::TestWithParam<FitCase> {};

// Each pair comes with the modes it gives and their errors against the measured ones, which agree
// with each other as printed; a best fit that misses a mode by more than 0.5 % says so.
TEST_P(CouplingFits, ShowTheirModesAndErrors) {
  const FitCase& c = GetParam();
  std::vector<std::string> arguments = c.design;
  char modes[96];
  std::snprintf(modes, sizeof modes, "%.6f,%.6f,%.6f", c.measuredHz[0], c.measuredHz[1],
                c.measuredHz[2]);
  arguments.insert(arguments.end(), {"--modes", modes});
  const std::string out = Succeeded(arguments);
  const std::vector<PrintedFit> fits = PrintedFits(out);
  ASSERT_EQ(fits.size(), c.solutions) << out;
  EXPECT_NEAR(fits[0].k12, c.best.first, 1e-6) << out;
  EXPECT_NEAR(fits[0].k23, c.best.second, 1e-6) << out;
  for (const PrintedFit& f : fits) {
    double squares = 0;
    for (std::size_t j = 0; j < 3; ++j) {
      // Six decimals of kHz and three of a per cent.
      const double error = 100 * (f.modesKHz[j] * 1e3 / c.measuredHz[j] - 1);
      EXPECT_NEAR(f.errorsPercent[j], error, 6e-4) << j << "\n" << out;
      const double logError = 100 * std::log1p(f.errorsPercent[j] / 100);
      squares += logError * logError;
    }
    // The rms of what the fit minimises, ln(f / measured f): 1.252 % where the errors' own rms
    // is 1.265 %.
    EXPECT_NEAR(f.rmsPercent, std::sqrt(squares / 3), 1e-3) << out;
  }
  const std::string note =
      "  (the best fit misses a mode by more than 0.5 %: a value other than "
      "the couplings is not as designed, or a mode was misread)\n";
  EXPECT_EQ(out.find(note) != std::string::npos, c.beyondBench) << out;
  EXPECT_EQ(out.find("  (the modes alone cannot tell these apart") != std::string::npos,
            c.solutions > 1)
      << out;
}

const FitCase kFitCases[] = {
    // The 2:3:4 design's network with k12 = 0.7 and k23 = 0.25 instead of its own couplings.
    {"OtherCouplingsOfTheSplitDesign",
     {"--k", "2", "--l", "3", "--m", "4", "--a", "0.4"},
     {201846.259826, 251910.851815, 378802.401636},
     {0.7, 0.25},
     1,
     false},
    // Modes a mirrored network cannot give: both orders fit alike, f1 2.2 % off.
    {"BeyondTheBench", {}, {190000, 380000, 570000}, {0.787566789, 0.777025440}, 2, true},
};

INSTANTIATE_TEST_SUITE_P(Modes, CouplingFits, ::testing::ValuesIn(kFitCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The heading says which other values the fit holds.
TEST(CouplingFits, HeadingNamesTheOtherValues) {
  EXPECT_NE(
      Succeeded({"--modes", "190000,380000,570000"}).find("kHz (the other values as designed):\n"),
      std::string::npos);
  EXPECT_NE(Succeeded({"--modes", "190000,380000,570000", "--measured-Cb", "2.1e-10"})
                .find("kHz (the other values as measured or designed):\n"),
            std::string::npos);
}

// A multiplier set the rule rejects has no network to put in time: a refusal, exit status 1.
TEST(RejectedDesign, HasNoTransfer) {
  const ScratchDirectory directory;
  const Finished finished =
      RunDesignProgram({"--no-files", "--m", "4", "--tolerance", "5"}, directory.path());
  EXPECT_EQ(finished.status, 1);
  EXPECT_NE(finished.out.find("The multipliers must have odd differences"), std::string::npos);
  EXPECT_NE(finished.err.find("no transfer in time"), std::string::npos) << finished.err;
}

// At +-30 % the couplings (0.790569 x 1.3 = 1.028) are no circuit at +30 %: those two sides name
// their fault and have no slope, the samples that are no circuit are counted and left out, and the
// text says what the JSON form holds.
TEST(Tolerance, SidesAndSamplesBeyondACircuitAreCounted) {
  const std::vector<std::string> asked = {"--tolerance", "30", "--samples", "300"};
  const std::string out = Succeeded(asked);
  std::vector<std::string> withJson = asked;
  withJson.push_back("--json");
  const Json json = Json::parse(Succeeded(withJson));

  const Json& table = json.at("sensitivity");
  EXPECT_EQ(table.at("no_circuit"), 2);
  const std::vector<std::string> rows = TableAfter(out, "Sensitivity");
  ASSERT_EQ(rows.size(), 11u) << out;  // the column heads, nine rows, the count
  for (const Json& row : table.at("rows")) {
    const std::string name = row.at("quantity");
    const auto line = std::find_if(rows.begin() + 1, rows.begin() + 10, [&](const std::string& r) {
      return SplitWords(r).front() == name;
    });
    ASSERT_NE(line, rows.begin() + 10) << name << "\n" << out;
    EXPECT_FALSE(row.contains("minus_fault")) << name;
    if (name == "k12" || name == "k23") {
      const std::string fault = row.at("plus_fault");
      EXPECT_TRUE(fault.starts_with(name + " = ") && fault.ends_with(" is not below 1")) << fault;
      EXPECT_NE(line->find("  no circuit (" + fault + ")  "), std::string::npos) << *line;
      EXPECT_TRUE(line->ends_with(" -")) << *line;
      EXPECT_TRUE(row.at("plus").at("energy_in_Cc").is_null()) << row;
      EXPECT_TRUE(row.at("plus_slope").is_null()) << row;
    } else {
      EXPECT_FALSE(row.contains("plus_fault")) << name;
      EXPECT_EQ(SplitWords(*line).size(), 11u) << *line;
    }
  }
  EXPECT_EQ(rows.back(), "  (2 of 18 sides are no circuit and have no slope)");

  const Json& monteCarlo = json.at("monte_carlo");
  const int noCircuit = monteCarlo.at("no_circuit");
  EXPECT_GT(noCircuit, 0);
  EXPECT_LT(noCircuit, 300);
  const std::string first = monteCarlo.at("first_fault");
  EXPECT_NE(first.find("is not below 1"), std::string::npos) << first;
  const auto percentiles = TableAfter(out, "Monte Carlo");
  ASSERT_EQ(percentiles.size(), 5u) << out;  // the column heads, three percentiles, the count
  EXPECT_EQ(percentiles.back(),
            "  (" + std::to_string(noCircuit) +
                " of 300 samples are no circuit and are left out; the first: " + first + ")");
}

// A run whose only sample is no circuit has no percentiles: the option as given and the fault,
// after the report, exit status 1. Seed 1 draws k12 at 1.05 (found by running it; the draws are
// the same on every machine).
TEST(Tolerance, NoSampleACircuitIsRefused) {
  const ScratchDirectory directory;
  const Finished finished =
      RunDesignProgram({"--no-files", "--tolerance", "99.9999999", "--samples", "1", "--seed", "1"},
                       directory.path());
  EXPECT_EQ(finished.status, 1);
  EXPECT_NE(finished.out.find("Energy transfer time:"), std::string::npos);
  EXPECT_EQ(finished.out.find("Monte Carlo"), std::string::npos) << finished.out;
  EXPECT_TRUE(finished.err.starts_with(
      "corvanel-design: --tolerance 99.9999999: none of the 1 samples at "))
      << finished.err;
  EXPECT_NE(finished.err.find("is not below 1"), std::string::npos) << finished.err;
}

struct ToleranceTextCase {
  const char* name;
  std::vector<std::string> options;
  std::vector<std::string> shown;  // each somewhere in the output
};

class ToleranceText : public ::testing::TestWithParam<ToleranceTextCase> {};

// The tolerance reads as it was given, never rounded to another number, and sigma carries as many
// digits.
TEST_P(ToleranceText, IsAsGiven) {
  std::vector<std::string> options = GetParam().options;
  options.insert(options.end(), {"--samples", "20"});
  const std::string out = Succeeded(options);
  for (const std::string& text : GetParam().shown) {
    EXPECT_NE(out.find(text), std::string::npos) << text << "\n" << out;
  }
}

const ToleranceTextCase kToleranceTexts[] = {
    {"Whole",
     {"--tolerance", "5"},
     {"each value alone at -5 % and +5 % (", "  value  at -5 %    ", "  at +5 %    ",
      "uniform within +-5 %:"}},
    {"Half", {"--tolerance", "2.5", "--gaussian"}, {"at -2.5 % and +2.5 %", "sigma 0.833333 %:"}},
    {"Third", {"--tolerance", "5", "--gaussian"}, {"sigma 1.66667 %:"}},
    {"JustBelowAHundred",
     {"--tolerance", "99.9999999"},
     {"at -99.9999999 % and +99.9999999 % (", "  value  at -99.9999999 %  ",
      "uniform within +-99.9999999 %:"}},
    {"JustBelowAHundredGaussian",
     {"--tolerance", "99.9999999", "--gaussian"},
     {"sigma 33.3333333 %:"}},
    {"Tiny", {"--tolerance", "1e-7"}, {"at -1e-07 % and +1e-07 %", "uniform within +-1e-07 %:"}},
};

INSTANTIATE_TEST_SUITE_P(Percents, ToleranceText, ::testing::ValuesIn(kToleranceTexts),
                         [](const auto& info) { return std::string(info.param.name); });

// Measured values equal to the design's change nothing; another value spoils the transfer.
TEST(Measured, TheDesignsOwnValuesChangeNothing) {
  const std::string verified = Succeeded({"--verify"});
  const std::vector<double> modes = VerifiedModes(verified);
  const std::string T = ReportedT(verified);
  const std::string out = Succeeded({"--measured-Cb", "200e-12", "--measured-Lc", "30e-3"});
  EXPECT_NE(out.find("With the measured values (Cb = 2e-10 F, Lc = 0.03 H):"), std::string::npos)
      << out;
  for (std::size_t j = 0; j < 3; ++j) {
    const std::string label = "f" + std::to_string(j + 1) + " = ";
    EXPECT_NEAR(NumberAfter(out, label) * 1e3, modes[j], 1e-3) << label;
  }
  EXPECT_NE(out.find("Best energy in Cc: 1.000000000 at t = " + T), std::string::npos) << out;
  EXPECT_NE(out.find("Quench at: t = " + T), std::string::npos) << out;

  const std::string off = Succeeded({"--measured-Cb", "210e-12"});
  EXPECT_LT(NumberAfter(off, "Best energy in Cc: "), 0.9999) << off;
  EXPECT_NE(off.find("Quench at: t = "), std::string::npos) << off;
}

struct LossCase {
  std::vector<std::string> options;
  bool lossless;  // the options amount to no loss at all
};

class Losses : public ::testing::TestWithParam<LossCase> {};

// The best share and the energy lost by then account for no more than the start's energy; no
// loss gives all of it at T.
TEST_P(Losses, AccountForTheEnergy) {
  const LossCase& c = GetParam();
  const std::string out = Succeeded(c.options);
  const double best = NumberAfter(out, "With losses, best energy in Cc: ");
  const double lost = NumberAfter(out, "energy lost by then ");
  ASSERT_FALSE(std::isnan(best) || std::isnan(lost)) << out;
  if (c.lossless) {
    EXPECT_NE(out.find("best energy in Cc: 1.000000000 at t = " + ReportedT(out)),
              std::string::npos)
        << out;
    EXPECT_EQ(lost, 0) << out;
  } else {
    EXPECT_LT(best, 0.9999) << out;
    EXPECT_GT(lost, 0) << out;
    EXPECT_LE(best + lost, 1 + 1e-9) << out;
  }
}

const LossCase kLossCases[] = {
    {{"--R-La", "0"}, true},    {{"--Q-Lc", "inf"}, true},
    {{"--R-La", "0.5"}, false}, {{"--R-Lb1", "3", "--R-Lb2", "3"}, false},
    {{"--Q-Lc", "200"}, false}, {{"--Q-La", "100", "--R-Lc", "50"}, false},
};

INSTANTIATE_TEST_SUITE_P(Coils, Losses, ::testing::ValuesIn(kLossCases));

// A coil so lossy that it is all but open (Q = 1e-12 makes Ra 6.7e13 ohm): its decay, near
// -1e18 /s, no longer sets the pace of the search for the peak, so the run ends at once; the
// charge stays in Ca, so nothing reaches Cc and next to nothing is lost.
TEST(Losses, AnAllButOpenCoilEndsAtOnce) {
  for (const char* q : {"1e-12", "1e-9"}) {
    const auto start = std::chrono::steady_clock::now();
    const std::string out = Succeeded({"--Q-La", q});
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took.count(), 20) << q;
    EXPECT_GT(NumberAfter(out, "Series resistances: Ra = "), 6e10) << out;
    const double best = NumberAfter(out, "With losses, best energy in Cc: ");
    const double lost = NumberAfter(out, "energy lost by then ");
    EXPECT_GE(best, 0) << out;
    EXPECT_LT(best, 1e-6) << out;
    EXPECT_GE(lost, 0) << out;
    EXPECT_LT(lost, 1e-6) << out;
  }
}

// More resistance, less energy in Cc; and the losses reach the tolerance table.
TEST(LossesReach, TheToleranceTable) {
  const double small = NumberAfter(Succeeded({"--R-Lc", "10"}), "best energy in Cc: ");
  const double large = NumberAfter(Succeeded({"--R-Lc", "100"}), "best energy in Cc: ");
  EXPECT_LT(large, small);
  const std::string lossy = Succeeded({"--R-Lc", "100", "--tolerance", "0", "--samples", "5"});
  const std::vector<SensitivityRow> rows = SensitivityRows(lossy);
  ASSERT_EQ(rows.size(), 9u) << lossy;
  EXPECT_EQ(std::stod(rows[0].minusFraction), large) << lossy;
}

// Non-white pixels of an image.
int Inked(const corvanel::transfer::testing::Image& image) {
  int inked = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) inked += (image.Pixel(x, y) >> 8) != 0xFFFFFF;
  }
  return inked;
}

struct FileCase {
  const char* name;
  std::vector<std::string> losses;
  int points;  // 0: leave --points out, the default 2001
};

class Files : public ::testing::TestWithParam<FileCase> {};

// The plot is SVG that xmllint reads and rsvg-convert draws; the table has its header, a comment
// line and one row per point from 0 to 2T; nothing else is left in the directory.
TEST_P(Files, AreWhatTheirReadersExpect) {
  const FileCase& c = GetParam();
  ASSERT_FALSE(std::string(kRsvgConvert).empty() || std::string(kXmllint).empty())
      << "rsvg-convert or xmllint is missing: tools/install-deps desktop";
  const ScratchDirectory directory;
  std::filesystem::create_directory(directory.path() / "out");
  // An earlier plot is replaced whole.
  { std::ofstream(directory.path() / "out" / "energy.svg") << "an earlier file"; }
  std::vector<std::string> arguments = {"--no-files", "--plot", "out/energy.svg", "--csv",
                                        "energy.csv"};
  arguments.insert(arguments.end(), c.losses.begin(), c.losses.end());
  if (c.points > 0) {
    arguments.push_back("--points");
    arguments.push_back(std::to_string(c.points));
  }
  const Finished finished = RunDesignProgram(arguments, directory.path());
  ASSERT_EQ(finished.status, 0) << finished.err;
  EXPECT_NE(finished.out.find("Energy plot saved in file out/energy.svg\n"), std::string::npos);
  EXPECT_NE(finished.out.find("Energy table saved in file energy.csv\n"), std::string::npos);
  std::set<std::string> names;
  for (const auto& [name, bytes] : directory.Files()) names.insert(name);
  EXPECT_EQ(names, (std::set<std::string>{"energy.csv", "out/energy.svg"}));

  const std::filesystem::path out = directory.path() / "out";
  const Finished wellFormed = RunProgram({kXmllint, "--noout", "energy.svg"}, out, true);
  EXPECT_EQ(wellFormed.status, 0) << wellFormed.out;
  const Finished root =
      RunProgram({kXmllint, "--xpath", "namespace-uri(/*)", "energy.svg"}, out, true);
  EXPECT_TRUE(root.out.starts_with("http://www.w3.org/2000/svg")) << root.out;
  const Finished rendered = RunProgram({kRsvgConvert, "-o", "plot.png", "energy.svg"}, out, true);
  ASSERT_EQ(rendered.status, 0) << rendered.out;
  const auto image = corvanel::transfer::testing::DecodePng(ReadFile(out / "plot.png"));
  ASSERT_GT(image.width * image.height, 0);
  // Curves, axes and labels: far more than a blank page, far less than a filled one.
  EXPECT_GT(Inked(image), image.width * image.height / 100);
  EXPECT_LT(Inked(image), image.width * image.height * 9 / 10);

  const std::vector<std::string> rows = Lines(ReadFile(directory.path() / "energy.csv"));
  const int points = c.points > 0 ? c.points : 2001;
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(points) + 2);
  EXPECT_EQ(rows[0], "time_s,primary,middle,secondary,v_Cc_V");
  // The comment a reader skips: one line, no field separator to be taken for a row.
  EXPECT_TRUE(rows[1].starts_with("#")) << rows[1];
  EXPECT_EQ(rows[1].find(','), std::string::npos) << rows[1];
  for (std::size_t j = 2; j < rows.size(); ++j) {
    EXPECT_EQ(std::count(rows[j].begin(), rows[j].end(), ','), 4) << rows[j];
  }
  EXPECT_EQ(std::stod(rows[2]), 0);
  // All the energy in the primary at first.
  EXPECT_NEAR(std::stod(rows[2].substr(rows[2].find(',') + 1)), 1, 1e-12) << rows[2];
  const double twoT = 2 * NumberAfter(finished.out, "Energy transfer time:") * 1e-6;
  EXPECT_NEAR(std::stod(rows.back()), twoT, twoT * 1e-9) << rows.back();
}

const FileCase kFileCases[] = {
    {"Lossless", {}, 0},
    {"FewPoints", {}, 2},
    {"Lossy", {"--Q-La", "50", "--R-Lc", "80"}, 301},
};

INSTANTIATE_TEST_SUITE_P(Designs, Files, ::testing::ValuesIn(kFileCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A file that cannot be written is named, after the report, with exit status 1. /proc takes no new
// files from anyone, root included, so the case runs under any user.
TEST(Files, ThatCannotBeWrittenAreNamed) {
  for (const char* option : {"--plot", "--csv"}) {
    const ScratchDirectory directory;
    const Finished finished =
        RunDesignProgram({"--no-files", option, "/proc/energy.out"}, directory.path());
    EXPECT_EQ(finished.status, 1);
    EXPECT_NE(finished.out.find("Energy transfer time:"), std::string::npos);
    const std::string what = std::string(option) == "--plot" ? "plot" : "table";
    EXPECT_TRUE(finished.err.starts_with("corvanel-design: cannot write the " + what +
                                         " /proc/energy.out: "))
        << finished.err;
    EXPECT_EQ(finished.out.find("Energy " + what + " saved"), std::string::npos) << finished.out;
  }
}

struct KeptCase {
  const char* name;
  const char* option;
  const char* what;   // as the message names the output
  const char* scene;  // "file", "hard link" (written in place) or "link" (to a file elsewhere)
};

void PrintTo(const KeptCase& c, std::ostream* out) { *out << c.option << " over a " << c.scene; }

// Every name below the directory, links and directories included.
std::set<std::string> EntriesBelow(const std::filesystem::path& directory) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(directory)) {
    names.insert(std::filesystem::relative(entry.path(), directory).string());
  }
  return names;
}

class FailedWrite : public ::testing::TestWithParam<KeptCase> {};

// A write the file system stops midway keeps the old file whole and leaves nothing beside it. The
// shell lets the program write files of at most 1024 bytes (ulimit -f counts 512-byte blocks) and
// ignores the signal of a larger write, so the write itself fails with EFBIG: the report fits,
// the netlist (about 1.8 kB), the plot and the table do not. The limit binds root too.
TEST_P(FailedWrite, KeepsTheOldFile) {
  const KeptCase& c = GetParam();
  const ScratchDirectory directory;
  const std::filesystem::path& d = directory.path();
  const std::string scene = c.scene;
  const std::filesystem::path old = scene == "link" ? d / "keep" / "old" : d / "out";
  std::filesystem::create_directories(old.parent_path());
  { std::ofstream(old) << "old"; }
  if (scene == "hard link") std::filesystem::create_hard_link(old, d / "second");
  if (scene == "link")
    std::filesystem::create_symlink(std::filesystem::path("keep") / "old", d / "out");
  const std::set<std::string> before = EntriesBelow(d);

  std::vector<std::string> command = {"sh", "-c", "ulimit -f 2 && trap '' XFSZ && exec \"$@\"",
                                      "sh"};
  command.insert(command.end(), std::begin(kCorvanelDesignCommand),
                 std::end(kCorvanelDesignCommand));
  command.insert(command.end(), {"--no-files", c.option, "out"});
  const Finished finished = RunProgram(command, d);
  EXPECT_EQ(finished.status, 1);
  EXPECT_NE(finished.out.find("Energy transfer time:"), std::string::npos) << finished.out;
  EXPECT_EQ(finished.err,
            std::string("corvanel-design: cannot write the ") + c.what + " out: File too large\n");
  EXPECT_EQ(ReadFile(old), "old");
  EXPECT_EQ(EntriesBelow(d), before) << "a temporary file left beside it";
  EXPECT_EQ(std::filesystem::is_symlink(d / "out"), scene == "link");
}

const KeptCase kKeptCases[] = {
    {"NetlistOverAFile", "--spice", "netlist", "file"},
    {"NetlistOverAHardLink", "--spice", "netlist", "hard link"},
    {"NetlistThroughALink", "--spice", "netlist", "link"},
    {"PlotOverAFile", "--plot", "plot", "file"},
    {"PlotOverAHardLink", "--plot", "plot", "hard link"},
    {"PlotThroughALink", "--plot", "plot", "link"},
    {"TableOverAFile", "--csv", "table", "file"},
    {"TableOverAHardLink", "--csv", "table", "hard link"},
    {"TableThroughALink", "--csv", "table", "link"},
};

INSTANTIATE_TEST_SUITE_P(Outputs, FailedWrite, ::testing::ValuesIn(kKeptCases),
                         [](const auto& info) { return std::string(info.param.name); });

// With measured values or losses the netlist is of the network as asked: ngspice, running it,
// finds in Cc the share the exact solution prints for that network, within its step's error.
TEST(Spice, NetlistOfTheNetworkAsAsked) {
  const ScratchDirectory directory;
  const Finished run = RunDesignProgram(
      {"--no-files", "--measured-Cb", "210e-12", "--R-Lc", "10", "--spice", "asked.cir"},
      directory.path());
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string deck = ReadFile(directory.path() / "asked.cir");
  EXPECT_NE(deck.find("Cb mid 0 2.1000000000000000e-10 IC=0\n"), std::string::npos) << deck;
  EXPECT_NE(deck.find("RLc sec nLc 1.0000000000000000e+01\n"), std::string::npos) << deck;

  const std::string key = "With the measured values (Cb = 2.1e-10 F):";
  const std::size_t block = run.out.find(key);
  ASSERT_NE(block, std::string::npos) << run.out;
  const std::string best = "Best energy in Cc: ";
  const std::size_t at = run.out.find(best, block);
  ASSERT_NE(at, std::string::npos) << run.out;
  const double printed = std::stod(run.out.substr(at + best.size()));

  ASSERT_EQ(RunProgram({kNgspice, "-b", "asked.cir"}, directory.path()).status, 0);
  constexpr double kCa = 10e-9, kCc = 15e-12, kT = 2.5810817443e-6;
  std::istringstream rows(ReadFile(directory.path() / "out.txt"));
  std::string header;
  std::getline(rows, header);
  double most = 0;
  for (double t = 0, vPri = 0, vMid = 0, vSec = 0, i1 = 0, i2 = 0, i3 = 0, i4 = 0;
       rows >> t >> vPri >> vMid >> vSec >> i1 >> i2 >> i3 >> i4;) {
    if (t <= 2 * kT) most = std::max(most, kCc * vSec * vSec / kCa);
  }
  EXPECT_NEAR(most, printed, 2e-4);
}

}  // namespace
}  // namespace corvanel::cli
