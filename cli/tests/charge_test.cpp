// A real charge as the companion prints it: the start design's figures against the closed forms
// of energy and of a whole transfer, the peaks against ngspice on the written deck, the topload's
// field against Gauss's law for a sphere, and the build sheet's drive key.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <numbers>
#include <regex>
#include <sstream>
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
using testing::Wind;
using testing_support::Finished;
using testing_support::Lines;
using testing_support::ReadFile;
using testing_support::RunProgram;
using testing_support::ScratchDirectory;

constexpr double kEpsilon0 = 8.8541878128e-12;  // F/m, CODATA 2018

// The first line that matches, its groups; a failure where none does.
std::smatch Matched(const std::string& text, const std::string& pattern) {
  std::smatch match;
  if (!std::regex_search(text, match, std::regex(pattern))) {
    ADD_FAILURE() << "no match of " << pattern << " in\n" << text;
  }
  return match;
}

double Number(const std::smatch& match, std::size_t group) {
  return match.size() > group ? std::stod(match[group]) : NAN;
}

// "Ca=     10.0000000000 nF" -> 10e-9.
double ReportValue(const std::string& report, const std::string& name, double scale) {
  return Number(Matched(report, "\n" + name + R"(= +([0-9.]+) )"), 1) * scale;
}

std::string Printed(double kilovolts) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f kV", kilovolts);
  return text;
}

Finished Charged(const std::vector<std::string>& options, const ScratchDirectory& directory) {
  std::vector<std::string> arguments = {"--no-files"};
  arguments.insert(arguments.end(), options.begin(), options.end());
  Finished finished = RunDesignProgram(arguments, directory.path());
  EXPECT_EQ(finished.status, 0) << finished.err;
  return finished;
}

// The lossless start design moves all of Ca's energy into Cc at T, so |v(Cc)| there is the
// energy's bound V0 sqrt(Ca/Cc) and nothing within [0, 2T] exceeds it.
TEST(Charge, StartDesignAt20kVReachesTheLosslessBound) {
  const ScratchDirectory directory;
  const std::string out = Charged({"--charge-voltage", "20000"}, directory).out;
  const double Ca = ReportValue(out, "Ca", 1e-9), Cc = ReportValue(out, "Cc", 1e-12);
  const double La = ReportValue(out, "La", 1e-6), Lc = ReportValue(out, "Lc", 1e-3);
  const double Cb = ReportValue(out, "Cb", 1e-12), Lb1 = ReportValue(out, "Lb1", 1e-3),
               Lb2 = ReportValue(out, "Lb2", 1e-3);
  const std::string bound = Printed(20 * std::sqrt(Ca / Cc));
  EXPECT_EQ(bound, "516.398 kV");
  EXPECT_NE(out.find("Ca charged to 20.000 kV: stored energy 2.000000 J; peaks within [0, 2T]:\n"),
            std::string::npos)
      << out;
  const std::smatch cc = Matched(
      out, R"(\n  v\(Cc\) +([0-9.]+ kV) at t = ([0-9.]+) µs  \(lossless bound ([0-9.]+ kV)\)\n)");
  EXPECT_EQ(cc[1].str(), bound);
  EXPECT_EQ(cc[3].str(), bound);
  // At T, the design's transfer time.
  EXPECT_NEAR(Number(cc, 2), Number(Matched(out, R"(Energy transfer time: +([0-9.]+))"), 1), 2e-6);

  // Each tank alone: 1 / (2 pi sqrt(L C)), the middle's coils in parallel.
  const auto kHz = [](double L, double C) {
    return 1 / (2 * std::numbers::pi * std::sqrt(L * C)) / 1e3;
  };
  const std::smatch tanks = Matched(
      out, R"(\n  Ca-La ([0-9.]+) kHz, Cb-\(Lb1 \|\| Lb2\) ([0-9.]+) kHz, Lc-Cc ([0-9.]+) kHz\n)");
  EXPECT_NEAR(Number(tanks, 1), kHz(La, Ca), 5e-4);
  EXPECT_NEAR(Number(tanks, 2), kHz(Lb1 * Lb2 / (Lb1 + Lb2), Cb), 5e-4);
  EXPECT_NEAR(Number(tanks, 3), kHz(Lc, Cc), 5e-4);
}

// The deck of --spice, run as written at 1 V: its largest |v(sec)| and |v(mid)| within [0, 2T],
// scaled by the charge, are the peaks printed, and its largest |i| of each coil the currents.
struct DeckCase {
  const char* name;
  std::vector<std::string> options;
};

const DeckCase kDeckCases[] = {
    {"Lossless", {}},
    {"WithLosses", {"--R-La", "0.5", "--R-Lc", "40", "--Q-Lb1", "150"}},
    {"HighModes", {"--k=4", "--l=5", "--m=6", "--Cb=1e-9"}},
};

void PrintTo(const DeckCase& c, std::ostream* out) { *out << c.name; }

class AgainstNgspice : public ::testing::TestWithParam<DeckCase> {};

TEST_P(AgainstNgspice, PeaksAreTheDecksScaled) {
  ASSERT_NE(std::string(kNgspice), "") << "ngspice is missing: tools/install-deps cli";
  const ScratchDirectory directory;
  constexpr double kVolts = 20000;
  std::vector<std::string> options = GetParam().options;
  options.insert(options.end(), {"--charge-voltage", "20000", "--spice", "coil.cir"});
  const std::string out = Charged(options, directory).out;
  const double T = Number(Matched(out, R"(Energy transfer time: +([0-9.]+))"), 1) * 1e-6;

  const Finished simulated = RunProgram({kNgspice, "-b", "coil.cir"}, directory.path(), true);
  ASSERT_EQ(simulated.status, 0) << simulated.out;
  const std::vector<std::string> table = Lines(ReadFile(directory.path() / "out.txt"));
  ASSERT_GT(table.size(), 2u);
  // time v(pri) v(mid) v(sec) i(La) i(Lb1) i(Lb2) i(Lc), each row.
  std::array<double, 8> largest{};
  for (std::size_t row = 1; row < table.size(); ++row) {
    std::istringstream values(table[row]);
    std::array<double, 8> v{};
    for (double& x : v) values >> x;
    if (v[0] > 2 * T) break;
    for (std::size_t j = 1; j < v.size(); ++j) largest[j] = std::max(largest[j], std::fabs(v[j]));
  }
  const auto printed = [&](const std::string& label, const char* unit) {
    return Number(Matched(out, "\n  " + label + R"( +([0-9.]+) )" + unit + " at t = "), 1);
  };
  // The deck's step, T / 20000, samples a peak to about 1e-7 of it; the text keeps six digits.
  EXPECT_NEAR(printed(R"(v\(Cc\))", "kV") * 1e3, largest[3] * kVolts, 2e-5 * largest[3] * kVolts);
  EXPECT_NEAR(printed(R"(v\(Cb\))", "kV") * 1e3, largest[2] * kVolts, 2e-5 * largest[2] * kVolts);
  const std::array<const char*, 4> coils = {R"(i\(La\))", R"(i\(Lb1\))", R"(i\(Lb2\))",
                                            R"(i\(Lc\))"};
  for (std::size_t j = 0; j < coils.size(); ++j) {
    const double simulatedAmperes = largest[4 + j] * kVolts;
    EXPECT_NEAR(printed(coils[j], "A"), simulatedAmperes, 2e-5 * simulatedAmperes + 1e-3)
        << coils[j];
  }
}

INSTANTIATE_TEST_SUITE_P(Designs, AgainstNgspice, ::testing::ValuesIn(kDeckCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A sphere holds C = 2 pi eps0 d, and by Gauss's law its surface field is V / r; the air breaks
// out at 3 MV/m.
TEST(Charge, SphereFieldIsVoltageOverRadius) {
  const ScratchDirectory directory;
  for (const char* volts : {"20000", "5000"}) {
    const std::string out = Charged({"--charge-voltage", volts}, directory).out;
    const double Cc = ReportValue(out, "Cc", 1e-12);
    const double v =
        Number(Matched(out, R"(\nTopload at ([0-9.]+) kV, its largest surface field)"), 1) * 1e3;
    const std::smatch sphere = Matched(
        out,
        R"(\n  sphere ([0-9.]+) m across: +([0-9.]+) MV/m, (holds|breaks out) \(margin ([0-9.]+)\)\n)");
    const double d = Number(sphere, 1), field = Number(sphere, 2) * 1e6;
    EXPECT_NEAR(d, Cc / (2 * std::numbers::pi * kEpsilon0), 1e-4) << volts;
    EXPECT_NEAR(field, v / (d / 2), 5e-4 * field) << volts;
    EXPECT_EQ(sphere[3].str(), field >= 3e6 ? "breaks out" : "holds") << volts;
    EXPECT_NEAR(Number(sphere, 4), 3e6 / field, 2e-3) << volts;
    EXPECT_NE(out.find("(no build sheet: shapes holding the whole Cc"), std::string::npos);
  }
}

// A voltage that is no positive finite number, read whole, is a usage error, nothing run.
TEST(Charge, BadVoltageIsRefused) {
  const ScratchDirectory directory;
  for (const char* text : {"0", "-20000", "inf", "nan", "20kV", "1e400", " 20000"}) {
    const Finished refused =
        RunDesignProgram({"--no-files", std::string("--charge-voltage=") + text}, directory.path());
    EXPECT_EQ(refused.status, 2) << text;
    EXPECT_EQ(refused.out, "") << text;
    EXPECT_NE(refused.err.find("--charge-voltage takes a positive number of volts"),
              std::string::npos)
        << text << ": " << refused.err;
  }
}

TEST(Charge, JsonDriveObject) {
  const ScratchDirectory directory;
  const Json plain = Json::parse(Charged({"--json"}, directory).out);
  EXPECT_FALSE(plain.contains("drive"));
  const Json json = Json::parse(Charged({"--json", "--charge-voltage", "20000"}, directory).out);
  ASSERT_TRUE(json.contains("drive")) << json.dump(2);
  const Json& drive = json.at("drive");
  const Json& n = json.at("network");
  const double Ca = n.at("Ca"), Cc = n.at("Cc"), T = n.at("T");
  EXPECT_DOUBLE_EQ(drive.at("voltage").get<double>(), 20000);
  EXPECT_NEAR(drive.at("energy").get<double>(), Ca * 20000 * 20000 / 2, 1e-12);
  const double bound = 20000 * std::sqrt(Ca / Cc);
  EXPECT_NEAR(drive.at("lossless_voltage_Cc").get<double>(), bound, 1e-9 * bound);
  EXPECT_NEAR(drive.at("peak_voltage_Cc").get<double>(), bound, 1e-9 * bound);
  EXPECT_NEAR(drive.at("peak_times").at("Cc").get<double>(), T, 1e-9 * T);
  for (const char* coil : {"La", "Lb1", "Lb2", "Lc"}) {
    EXPECT_GT(drive.at("peak_current").at(coil).get<double>(), 0) << coil;
    const double at = drive.at("peak_times").at(coil);
    EXPECT_GE(at, 0) << coil;
    EXPECT_LE(at, 2 * T) << coil;
  }
  EXPECT_EQ(drive.at("topload").at("of"), "Cc");
  for (const char* prefix : {"", "sphere_"}) {
    const std::string p(prefix);
    const double field = drive.at(p.empty() ? "topload_surface_field" : p + "surface_field");
    EXPECT_EQ(drive.at(p + "breaks_out").get<bool>(), field >= 3e6) << prefix;
    EXPECT_NEAR(drive.at(p + "margin").get<double>(), 3e6 / field, 1e-12) << prefix;
  }
  const double d = drive.at("topload").at("sphere_diameter");
  EXPECT_NEAR(drive.at("sphere_surface_field").get<double>(), bound / (d / 2), 1e-9 * bound / d);
}

// The build sheet's "drive": the example of docs/build-sheet.md with the key added.
std::string SheetWithDrive(const std::string& drive) {
  const std::string document = ReadFile(kBuildSheetDocument);
  const std::size_t start = document.find("```json\n") + 8;
  std::string sheet = document.substr(start, document.find("```", start) - start);
  const std::size_t end = sheet.rfind('}');
  if (!drive.empty()) sheet.insert(end, ", \"drive\": " + drive);
  return sheet;
}

struct DriveCase {
  const char* name;
  std::string drive;
  double volts;  // 0: refused
};

const DriveCase kDriveCases[] = {
    {"Volts", R"({"voltage": 20000})", 20000},
    {"Kilovolts", R"({"voltage": "20 kV"})", 20000},
    {"KilovoltsNoSpace", R"({"voltage": "20kV"})", 20000},
    {"Megavolts", R"({"voltage": "0.02 MV"})", 20000},
    {"VoltsText", R"({"voltage": "1.5e4 V"})", 15000},
    {"LowerCaseUnit", R"({"voltage": "20 kv"})", 0},
    {"Millivolts", R"({"voltage": "20 mV"})", 0},
    {"TextWithoutUnit", R"({"voltage": "20000"})", 0},
    {"UnitAlone", R"({"voltage": "kV"})", 0},
    {"Zero", R"({"voltage": 0})", 0},
    {"Negative", R"({"voltage": "-20 kV"})", 0},
    {"Flag", R"({"voltage": true})", 0},
    {"Missing", R"({})", 0},
};

void PrintTo(const DriveCase& c, std::ostream* out) { *out << c.name; }

class SheetDrive : public ::testing::TestWithParam<DriveCase> {};

TEST_P(SheetDrive, ReadsTheVoltageOrRefusesIt) {
  const ScratchDirectory directory;
  const Finished finished = Wind(SheetWithDrive(GetParam().drive), directory, {"--json"});
  if (GetParam().volts == 0) {
    EXPECT_EQ(finished.status, 2);
    EXPECT_EQ(finished.out, "");
    EXPECT_NE(finished.err.find("build.json: drive.voltage: "), std::string::npos) << finished.err;
    return;
  }
  ASSERT_EQ(finished.status, 0) << finished.err;
  const Json json = Json::parse(finished.out);
  ASSERT_TRUE(json.contains("drive")) << finished.out;
  const Json& drive = json.at("drive");
  EXPECT_NEAR(drive.at("voltage").get<double>(), GetParam().volts, 1e-9 * GetParam().volts);
  // The sheet's own topload, under the peak of the wound network with its wires' losses.
  EXPECT_EQ(drive.at("topload").at("of"), "build_sheet");
  EXPECT_DOUBLE_EQ(drive.at("topload").at("sphere_diameter").get<double>(),
                   json.at("topload").at("sphere_diameter").get<double>());
  EXPECT_LT(drive.at("peak_voltage_Cc").get<double>(),
            drive.at("lossless_voltage_Cc").get<double>());
}

INSTANTIATE_TEST_SUITE_P(Keys, SheetDrive, ::testing::ValuesIn(kDriveCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SheetDrive, UnknownKeyIsRefused) {
  const ScratchDirectory directory;
  const Finished finished = Wind(SheetWithDrive(R"({"voltage": 20000, "current": 1})"), directory);
  EXPECT_EQ(finished.status, 2);
  EXPECT_NE(finished.err.find("drive.current: unknown key"), std::string::npos) << finished.err;
}

// The command line's voltage goes before the sheet's; a sheet without a drive prints no charge.
TEST(SheetDrive, CommandLineGoesFirst) {
  const ScratchDirectory directory;
  const Finished both =
      Wind(SheetWithDrive(R"({"voltage": "20 kV"})"), directory, {"--charge-voltage", "10000"});
  ASSERT_EQ(both.status, 0) << both.err;
  EXPECT_NE(both.out.find("Ca charged to 10.000 kV"), std::string::npos) << both.out;
  const Finished sheetOnly = Wind(SheetWithDrive(R"({"voltage": "20 kV"})"), directory);
  EXPECT_NE(sheetOnly.out.find("Ca charged to 20.000 kV"), std::string::npos) << sheetOnly.out;
  const Finished none = Wind(SheetWithDrive(""), directory);
  ASSERT_EQ(none.status, 0) << none.err;
  EXPECT_EQ(none.out.find("Ca charged to"), std::string::npos);
}

}  // namespace
}  // namespace corvanel::cli
