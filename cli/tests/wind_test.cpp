// The build sheet as its users meet it: `corvanel-design wind` run on the example of
// docs/build-sheet.md and on broken copies of it. The sheet is held against the design's own
// report, against the physics it cites (copper's resistivity, the sphere's capacitance,
// Medhurst's published table, a published ring torus, the helix's quarter wave) and, for the
// network as wound, against ngspice.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <numbers>
#include <regex>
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

constexpr std::array<const char*, 4> kCoils = {"La", "Lb1", "Lb2", "Lc"};

// The first ```json block of the document: the example the document promises builds.
std::string DocumentedExample() {
  const std::string document = ReadFile(kBuildSheetDocument);
  const std::size_t start = document.find("```json\n");
  const std::size_t end = document.find("```", start + 8);
  EXPECT_NE(start, std::string::npos) << "no example in " << kBuildSheetDocument;
  return document.substr(start + 8, end - start - 8);
}

// The example with one text replaced; the replaced text must be there.
std::string Edited(const std::string& from, const std::string& to) {
  std::string sheet = DocumentedExample();
  const std::size_t at = sheet.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) sheet.replace(at, from.size(), to);
  return sheet;
}

Json WindJson(const std::string& sheet, const std::vector<std::string>& options = {}) {
  const ScratchDirectory directory;
  std::vector<std::string> arguments = {"--json"};
  arguments.insert(arguments.end(), options.begin(), options.end());
  const Finished finished = Wind(sheet, directory, arguments);
  EXPECT_EQ(finished.status, 0) << finished.err;
  EXPECT_EQ(finished.err, "");
  return Json::parse(finished.out);
}

// A value of the companion's report: "La=     45.0000000000 µH" -> 45.
double ReportValue(const std::string& report, const std::string& label) {
  for (const std::string& line : Lines(report)) {
    if (line.starts_with(label)) return std::stod(line.substr(label.size()));
  }
  ADD_FAILURE() << "no line " << label;
  return 0;
}

struct BadSheet {
  const char* name;
  std::string sheet;
  std::string message;  // after "corvanel-design: build.json: "
};

std::string NestedArrays(std::size_t depth) {
  return std::string(depth, '[') + std::string(depth, ']');
}

// One refusal of each kind the program meets: the parser's, a value's, the reader's bounds, a
// winding's with the nearest inductance, and a fault of the coil models named at its coil. Every
// reason the reader and the winding give is held at their own level (wind/tests).
std::vector<BadSheet> BadSheetRows() {
  return {
      {"NotJson", "x",
       "line 1, column 1: not JSON: syntax error while parsing value - invalid literal; last "
       "read: 'x'"},
      {"NegativeWire", Edited("\"wire_diameter\": 0.004", "\"wire_diameter\": -0.004"),
       "coils.La.wire_diameter: must be a positive length (metres, or a text such as \"4 in\")"},
      {"UnknownUnit", Edited("\"pitch\": 0.0015}", "\"pitch\": \"4 inch es\"}"),
       "coils.Lb1.pitch: unknown unit \"inch es\"; a pitch takes m, cm, mm, in, mil, ft, tpi, "
       "turns/in"},
      {"NewerSchema", Edited("{\"design\"", "{\"schema\": 3, \"design\""),
       "schema: version 3 is newer than this program reads (1 and 2)"},
      {"KeyTwice", Edited("\"l\": \"2\"", "\"k\": \"2\""), "design.k: given twice"},
      {"ToroidRatioTwo", Edited("\"toroid_ratio\": 4", "\"toroid_ratio\": 2"),
       "topload.toroid_ratio: must be a number above 2 and at most 100 (outside diameter over tube "
       "diameter); at 2 the tube closes the ring's hole, and below it there is no ring torus"},
      {"NumberTooLarge", Edited("0.00003", "1e400"),
       "coils.Lc.insulation: is beyond the range of a double (about 1.8e308)"},
      // 40,000 levels once took 1.77 GB; the reader stops at the seventeenth.
      {"NestedFortyThousandDeep", NestedArrays(40000),
       "[][][][][][][][][][][][][][][][]: nests deeper than 16 objects and arrays; a build sheet "
       "nests 3"},
      {"WallOfHalfTheForm", Edited("\"pitch\": 0.012", "\"pitch\": 0.012, \"form_wall\": 0.105"),
       "coils.La.form_wall: must be less than half the form diameter (0.105 m)"},
      // 30 mH on a 1 cm form at 0.46 mm a turn: about 120,000 turns.
      {"TooManyTurns", Edited("\"form_diameter\": 0.11", "\"form_diameter\": 0.01"),
       "coils.Lc: the target inductance needs more than 100000 turns, nearest: 0.0229766 H"},
      // One round loop of 4 mm wire, R = 5.002 m: mu0 R (ln(8R/a) - 7/4) = 51.25 uH.
      {"OneTurnTooMany", Edited("\"form_diameter\": 0.21", "\"form_diameter\": 10"),
       "coils.La: one turn already exceeds the target inductance, nearest: 5.12529e-05 H"},
      {"WireThickerThanTheRadius", Edited("\"form_diameter\": 0.21", "\"form_diameter\": 0.007"),
       "coils.La: cannot be wound: the wire is thicker than the form's radius"},
  };
}

void PrintTo(const BadSheet& c, std::ostream* out) { *out << c.name; }

class BadSheets : public ::testing::TestWithParam<BadSheet> {};

TEST_P(BadSheets, NameThePlaceAndWriteNothing) {
  const BadSheet& c = GetParam();
  const ScratchDirectory directory;
  const Finished finished = Wind(c.sheet, directory, {"--spice", "wound.cir"});
  EXPECT_EQ(finished.status, 2);
  EXPECT_EQ(finished.out, "");
  EXPECT_EQ(finished.err, "corvanel-design: build.json: " + c.message + "\n");
  EXPECT_EQ(directory.Files().size(), 1u);  // the build file alone
}

INSTANTIATE_TEST_SUITE_P(Files, BadSheets, ::testing::ValuesIn(BadSheetRows()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Wind, MissingFileIsAUsageError) {
  const ScratchDirectory directory;
  const Finished finished = RunDesignProgram({"wind", "none.json"}, directory.path());
  EXPECT_EQ(finished.status, 2);
  EXPECT_EQ(finished.err,
            "corvanel-design: none.json: cannot read it: No such file or directory\n");
  EXPECT_TRUE(directory.Files().empty());
}

// Only a regular file of at most 1 MiB is read: a FIFO would wait for a writer forever, /dev/zero
// would be read until the memory ran out.
TEST(Wind, OnlyARegularFileOfAtMostAMebibyteIsRead) {
  const ScratchDirectory directory;
  ASSERT_EQ(::mkfifo((directory.path() / "fifo.json").c_str(), 0600), 0);
  {
    std::ofstream(directory.path() / "large.json")
        << DocumentedExample() << std::string(1 << 20, ' ');
  }
  const struct {
    const char* path;
    std::string message;
  } kCases[] = {
      {"fifo.json", "fifo.json: cannot read it: a FIFO, not a regular file"},
      {"/dev/zero", "/dev/zero: cannot read it: a character device, not a regular file"},
      {".", ".: cannot read it: a directory, not a regular file"},
      {"large.json",
       "large.json: the file: is larger than 1 MiB (1048576 bytes), far more than a build sheet "
       "needs"},
  };
  for (const auto& c : kCases) {
    const Finished finished =
        RunDesignProgram({"wind", c.path, "--spice", "wound.cir"}, directory.path());
    EXPECT_EQ(finished.status, 2) << c.path;
    EXPECT_EQ(finished.out, "") << c.path;
    EXPECT_EQ(finished.err, "corvanel-design: " + c.message + "\n");
  }
  EXPECT_FALSE(std::filesystem::exists(directory.path() / "wound.cir"));
}

// A design the run cannot finish or that is no circuit ends as the companion's other runs do.
TEST(Wind, DesignFaultsEndWithStatusOne) {
  const ScratchDirectory directory;
  const Finished zero = Wind(Edited("\"Cc\": \"15e-12\"", "\"Cc\": \"0\""), directory);
  EXPECT_EQ(zero.status, 1);
  EXPECT_EQ(zero.err,
            "corvanel-design: build.json: the design run ends with: Floating point division by "
            "zero.\n");
  const Finished rejected = Wind(Edited("\"l\": \"2\"", "\"l\": \"3\""), directory);
  EXPECT_EQ(rejected.status, 1);
  EXPECT_EQ(rejected.err,
            "corvanel-design: no build sheet: the multipliers must have odd differences\n");
  EXPECT_EQ(directory.Files().size(), 1u);
}

// Medhurst's H in pF per cm between two rows of his published table, linearly.
struct MedhurstRows {
  double ratio_below, h_below, ratio_above, h_above;
};

double Between(const MedhurstRows& rows, double ratio) {
  return rows.h_below + (rows.h_above - rows.h_below) * (ratio - rows.ratio_below) /
                            (rows.ratio_above - rows.ratio_below);
}

// The documented example: every key of the JSON, held against the design's own report and the
// physics the sheet cites, and the network as wound moves at least 0.999 of the energy.
TEST(Wind, DocumentedExampleBuildsTheStartDesign) {
  const ScratchDirectory directory;
  const Finished report = RunDesignProgram({"--no-files"}, directory.path());
  ASSERT_EQ(report.status, 0);
  const Json sheet = WindJson(DocumentedExample());

  const Json& realized = sheet.at("realized");
  const double T = ReportValue(report.out, "Energy transfer time: ") * 1e-6;
  EXPECT_NEAR(realized.at("T").get<double>(), T, 1e-15);
  EXPECT_GE(realized.at("energy_in_Cc").get<double>(), 0.999);
  EXPECT_LE(realized.at("energy_in_Cc").get<double>(), 1 + 1e-12);
  EXPECT_NEAR(realized.at("time").get<double>(), T, 0.01 * T);

  const std::map<std::string, double> scale = {{"La", 1e-6}, {"Lb1", 1e-3}, {"Lb2", 1e-3},
                                               {"Lc", 1e-3}, {"Cb", 1e-12}, {"Cc", 1e-12}};
  for (const auto& [name, unit] : scale) {
    const double designed = ReportValue(report.out, name + "=") * unit;
    EXPECT_NEAR(realized.at(name).get<double>() / designed, 1, 1e-9) << name;
  }
  const Json& coils = sheet.at("coils");
  EXPECT_NEAR(
      realized.at("Ca").get<double>(),
      ReportValue(report.out, "Ca=") * 1e-9 + coils.at("La").at("self_capacitance").get<double>(),
      1e-18);

  // The rows of Medhurst's table around each coil's length over its current diameter.
  const std::map<std::string, MedhurstRows> kMedhurst = {{"La", {1.0, 0.46, 1.5, 0.47}},
                                                         {"Lb1", {1.0, 0.46, 1.5, 0.47}},
                                                         {"Lb2", {4.0, 0.72, 4.5, 0.77}},
                                                         {"Lc", {5.0, 0.81, 6.0, 0.92}}};
  // Copper at 20 degrees C (IEC 60028), 1/58 ohm mm^2/m.
  const double rho = 1 / 58.0 * 1e-6;
  for (const char* name : kCoils) {
    const Json& c = coils.at(name);
    const int turns = c.at("turns").get<int>();
    const double exact = c.at("turns_exact").get<double>();
    EXPECT_EQ(turns, static_cast<int>(std::ceil(exact))) << name;
    EXPECT_NEAR(c.at("length").get<double>(), turns * c.at("pitch").get<double>(), 1e-12) << name;
    EXPECT_NEAR(c.at("diameter").get<double>(),
                c.at("form_diameter").get<double>() + c.at("wire_diameter").get<double>() +
                    2 * c.at("insulation").get<double>(),
                1e-15);
    EXPECT_EQ(c.at("form_wall").get<double>(), 0.003) << name;
    const double helix =
        std::hypot(std::numbers::pi * c.at("diameter").get<double>(), c.at("pitch").get<double>());
    EXPECT_NEAR(c.at("wire_length").get<double>() / (turns * helix), 1, 1e-12) << name;
    const double area = std::numbers::pi / 4 * std::pow(c.at("wire_diameter").get<double>(), 2);
    EXPECT_NEAR(
        c.at("dc_resistance").get<double>() / (rho * c.at("wire_length").get<double>() / area), 1,
        1e-4)
        << name;
    const double ratio = c.at("length").get<double>() / c.at("diameter").get<double>();
    EXPECT_NEAR(c.at("length_over_diameter").get<double>(), ratio, 1e-12) << name;
    EXPECT_NEAR(c.at("self_capacitance").get<double>(),
                Between(kMedhurst.at(name), ratio) * c.at("diameter").get<double>() * 100 * 1e-12,
                1e-18)
        << name;
    EXPECT_EQ(c.at("self_capacitance_accuracy").get<double>(), 0.017) << name;
    EXPECT_TRUE(c.at("self_capacitance_note").is_null()) << name;
    ASSERT_EQ(c.at("at_modes").size(), 3u);
    for (const Json& at : c.at("at_modes")) {
      // The skin depth of copper, 66.1 um at 1 MHz, scaled by 1/sqrt(f).
      EXPECT_NEAR(at.at("skin_depth").get<double>(),
                  66.1e-6 / std::sqrt(at.at("frequency").get<double>() / 1e6), 0.2e-6);
      EXPECT_GT(at.at("ac_resistance").get<double>(), c.at("dc_resistance").get<double>());
      EXPECT_GT(at.at("q").get<double>(), 10);
    }
  }

  for (const char* name : {"k12", "k23"}) {
    const Json& k = sheet.at("couplings").at(name);
    EXPECT_TRUE(k.at("reachable").get<bool>()) << name;
    EXPECT_NEAR(k.at("target").get<double>(), ReportValue(report.out, std::string(name) + "="),
                1e-10);
    const double distance = k.at("distance").get<double>();
    EXPECT_NEAR(distance * 1e4, std::round(distance * 1e4), 1e-6) << "a whole 0.1 mm";
    EXPECT_LE(std::fabs(distance - k.at("solved_distance").get<double>()), 0.5e-4 + 1e-12);
    EXPECT_NEAR(k.at("realized").get<double>(), k.at("target").get<double>(), 1e-3) << name;
    EXPECT_EQ(realized.at(name), k.at("realized"));
    EXPECT_TRUE(k.at("advice").empty()) << name;
  }
  // Each inner winding's outside against its outer form's inside, 3 mm of wall:
  // La 0.21 / 2 - 0.003 less Lb1 0.20 / 2 + 0.001; Lb2 0.12 / 2 - 0.003 less Lc 0.11 / 2 +
  // 0.0004 + 2 x 0.00003.
  EXPECT_NEAR(sheet.at("couplings").at("k12").at("radial_clearance").get<double>(), 0.001, 1e-15);
  EXPECT_NEAR(sheet.at("couplings").at("k23").at("radial_clearance").get<double>(), 0.00154, 1e-15);
  EXPECT_TRUE(realized.at("uncounted_self_capacitances").empty());

  const Json& top = sheet.at("topload");
  const double capacitance = top.at("capacitance").get<double>();
  EXPECT_NEAR(capacitance, 15e-12 - coils.at("Lc").at("self_capacitance").get<double>(), 1e-24);
  constexpr double kEpsilon0 = 8.8541878128e-12;
  EXPECT_NEAR(4 * std::numbers::pi * kEpsilon0 * top.at("sphere_diameter").get<double>() / 2,
              capacitance, 1e-6 * capacitance);
  EXPECT_NEAR(
      top.at("toroid_major_diameter").get<double>() / top.at("toroid_tube_diameter").get<double>(),
      4, 1e-12);
  EXPECT_EQ(top.at("toroid_accuracy").get<double>(), 1e-12);
}

// A ring torus of a ratio of 3 against a published one: outside diameter 90 cm, tube 30 cm,
// 40.56478 pF with eps0 = 8.85e-12 F/m (G. Loudner, Tesla Coil Builders' list, 2003). For a
// fixed ratio the capacitance goes with the outside diameter.
TEST(Wind, ToroidMatchesAPublishedRingTorus) {
  const Json top = WindJson(Edited("\"toroid_ratio\": 4", "\"toroid_ratio\": 3")).at("topload");
  constexpr double kEpsilon0 = 8.8541878128e-12;
  const double published = 40.56478e-12 * kEpsilon0 / 8.85e-12;
  const double d1 = top.at("toroid_major_diameter").get<double>();
  EXPECT_NEAR(d1 / top.at("toroid_tube_diameter").get<double>(), 3, 1e-12);
  EXPECT_NEAR(published * d1 / 0.9, top.at("capacitance").get<double>(),
              2e-6 * top.at("capacitance").get<double>());
}

// Each coil's lumped limits: its own resonance (Lc's with the topload, which is the realized
// Lc with the realized Cc) and the quarter wave of its helix of wire; a mode at 80 % of the lower
// limit or above is named, in the coil's lines and beside the share.
TEST(Wind, LumpedLimitsWarnWhereTheModesReachThem) {
  const Json sheet = WindJson(DocumentedExample());
  const Json& realized = sheet.at("realized");
  constexpr double kSpeedOfLight = 299792458.0;
  for (const char* name : kCoils) {
    const Json& c = sheet.at("coils").at(name);
    const Json& limits = c.at("lumped_limits");
    const double helix =
        std::hypot(std::numbers::pi * c.at("diameter").get<double>(), c.at("pitch").get<double>());
    EXPECT_NEAR(limits.at("quarter_wave").get<double>() * 4 * c.at("turns").get<int>() * helix,
                kSpeedOfLight, 1e-6)
        << name;
    const double capacitance = std::string(name) == "Lc" ? realized.at("Cc").get<double>()
                                                         : c.at("self_capacitance").get<double>();
    EXPECT_NEAR(limits.at("self_resonance").get<double>() * 2 * std::numbers::pi *
                    std::sqrt(c.at("inductance").get<double>() * capacitance),
                1, 1e-12)
        << name;
  }
  // Lc's quarter wave, 173 kHz, lies below every mode (194, 387 and 581 kHz); Lb2's, 572 kHz,
  // below the third; La's and Lb1's lie far above.
  const std::map<std::string, std::size_t> near = {{"La", 0}, {"Lb1", 0}, {"Lb2", 1}, {"Lc", 3}};
  for (const auto& [name, count] : near) {
    EXPECT_EQ(sheet.at("coils").at(name).at("lumped_limits").at("modes_near").size(), count)
        << name;
  }

  const ScratchDirectory directory;
  const Finished text = Wind(DocumentedExample(), directory);
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find("  lumped limits     self-resonance with the topload 237.254 kHz, "
                          "quarter wave 173.475 kHz\n  warning: the modes at 193.717 kHz, "
                          "387.434 kHz and 581.152 kHz lie at 80 % or more of Lc's lower lumped "
                          "limit (its quarter wave, 173.475 kHz): the lumped model no longer "
                          "describes Lc there, and the modes and shares of this sheet are not to "
                          "be trusted\n"),
            std::string::npos)
      << text.out;
  EXPECT_NE(text.out.find("  warning: the mode at 581.152 kHz lies at 80 % or more of Lb2's"),
            std::string::npos);
  EXPECT_EQ(text.out.find("warning: the mode at 581.152 kHz lies at 80 % or more of Lb1's"),
            std::string::npos);
  EXPECT_NE(text.out.find("\n  warning: Lb2 and Lc are not lumped at every mode (see their lumped "
                          "limits): the share and its time may not hold\n"),
            std::string::npos);
}

// A flat La, shorter than a tenth of its diameter, has no self-capacitance in Medhurst's table:
// the sheet says so at the coil and beside the share, and the network as wound leaves it out.
TEST(Wind, SelfCapacitanceWithoutAModelIsNotCountedInSilence) {
  const std::string sheet =
      Edited("\"form_diameter\": 0.21, \"wire_diameter\": 0.004, \"pitch\": 0.012",
             "\"form_diameter\": 0.6, \"wire_diameter\": 0.004, \"pitch\": 0.0044");
  const Json json = WindJson(sheet);
  const Json& la = json.at("coils").at("La");
  EXPECT_LT(la.at("length").get<double>() / la.at("diameter").get<double>(), 0.1);
  EXPECT_TRUE(la.at("self_capacitance").is_null());
  EXPECT_TRUE(la.at("self_capacitance_accuracy").is_null());
  EXPECT_EQ(la.at("self_capacitance_note").get<std::string>(),
            "length / diameter is 0.091, and Medhurst's table covers 0.1 to 50");
  EXPECT_TRUE(la.at("lumped_limits").at("self_resonance").is_null());
  EXPECT_EQ(json.at("realized").at("uncounted_self_capacitances"), Json::array({"La"}));
  EXPECT_EQ(json.at("realized").at("Ca").get<double>(), 10e-9);  // Ca as given, nothing added

  const ScratchDirectory directory;
  const Finished text = Wind(sheet, directory);
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find("\n  self-capacitance  no model: length / diameter is 0.091, and "
                          "Medhurst's table covers 0.1 to 50\n"),
            std::string::npos)
      << text.out;
  const std::regex share(R"(\n  Cc holds [0-9.]+ of the energy at [^\n]*\); without La's )"
                         R"(self-capacitance, which has no model\n)");
  EXPECT_TRUE(std::regex_search(text.out, share)) << text.out;
}

// Stretching widens the pitch of the next whole number until the inductance is exact; keeping
// the pitch takes the whole number nearest in inductance, which misses it.
TEST(Wind, NoStretchKeepsEachPitch) {
  const std::string example = DocumentedExample();
  const Json given = Json::parse(example).at("coils");
  const Json stretched = WindJson(example).at("coils");
  const Json kept = WindJson(example, {"--no-stretch"}).at("coils");
  for (const char* name : kCoils) {
    const Json& form = given.at(name);
    const double pitch = form.contains("pitch") ? form.at("pitch").get<double>()
                                                : form.at("wire_diameter").get<double>() +
                                                      2 * form.at("insulation").get<double>();
    const Json& s = stretched.at(name);
    const Json& k = kept.at(name);
    EXPECT_EQ(k.at("pitch").get<double>(), pitch) << name;
    EXPECT_GE(s.at("pitch").get<double>(), pitch) << name;
    const double exact = k.at("turns_exact").get<double>();
    EXPECT_EQ(s.at("turns_exact"), k.at("turns_exact")) << name;
    EXPECT_LE(std::fabs(k.at("turns").get<int>() - exact), 1) << name;
    EXPECT_TRUE(k.at("turns").get<int>() == static_cast<int>(std::floor(exact)) ||
                k.at("turns").get<int>() == static_cast<int>(std::ceil(exact)))
        << name;
    const double target = s.at("target_inductance").get<double>();
    EXPECT_NEAR(s.at("inductance").get<double>() / target, 1, 1e-9) << name;
    EXPECT_GT(std::fabs(k.at("inductance").get<double>() / target - 1), 1e-5) << name;
  }
}

// Forms a shade too far apart: the primary's 0.22 m form around Lb1's 0.20 m, a 0.13 m Lb2 around
// Lc's 0.11 m, reach neither coupling of the start design, and the sheet says what would.
TEST(Wind, UnreachableCouplingsSayWhatWouldHelp) {
  std::string sheet = Edited("\"form_diameter\": 0.21, \"wire_diameter\": 0.004, \"pitch\": 0.012",
                             "\"form_diameter\": 0.22, \"wire_diameter\": 0.004, \"pitch\": 0.008");
  sheet.replace(sheet.find("0.12, \"wire_diameter\": 0.0005, \"pitch\": 0.0015"), 46,
                "0.13, \"wire_diameter\": 0.0005, \"pitch\": 0.002");
  const Json json = WindJson(sheet);
  for (const char* name : {"k12", "k23"}) {
    const Json& k = json.at("couplings").at(name);
    EXPECT_FALSE(k.at("reachable").get<bool>()) << name;
    EXPECT_TRUE(k.at("distance").is_null()) << name;
    EXPECT_LT(k.at("max_coupling").get<double>(), k.at("target").get<double>()) << name;
    EXPECT_TRUE(k.at("closer_diameters_would_help").get<bool>()) << name;
  }
  // La (8 mm x 15 turns) is shorter than Lb1 inside it; Lc is longer than Lb2 around it.
  const Json& k12 = json.at("couplings").at("k12");
  const Json& k23 = json.at("couplings").at("k23");
  EXPECT_EQ(k12.at("advice"), Json::array({"closer diameters would raise it",
                                           "a longer outer winding would raise it"}));
  EXPECT_EQ(k23.at("advice"), Json::array({"closer diameters would raise it",
                                           "a longer inner winding would raise it"}));
  // The outer form's inside, 3 mm of wall in, less the inner winding's outside.
  EXPECT_NEAR(k12.at("radial_clearance").get<double>(), (0.11 - 0.003) - (0.10 + 0.001), 1e-15);
  EXPECT_NEAR(k23.at("radial_clearance").get<double>(), (0.065 - 0.003) - (0.055 + 0.00046), 1e-15);
  // La is half as long as its diameter: Medhurst's rows 0.5 -> 0.50 and 0.6 -> 0.48 pF/cm.
  const Json& la = json.at("coils").at("La");
  const double ratio = la.at("length").get<double>() / la.at("diameter").get<double>();
  ASSERT_GT(ratio, 0.5);
  ASSERT_LT(ratio, 0.6);
  EXPECT_NEAR(
      la.at("self_capacitance").get<double>(),
      Between({0.5, 0.50, 0.6, 0.48}, ratio) * la.at("diameter").get<double>() * 100 * 1e-12,
      1e-18);
  EXPECT_LT(json.at("realized").at("energy_in_Cc").get<double>(), 0.999);

  const ScratchDirectory directory;
  const Finished text = Wind(sheet, directory);
  EXPECT_EQ(text.status, 0);
  EXPECT_NE(text.out.find("k12 = 0.7905694150 (La with Lb1): not reachable; these forms reach at "
                          "most 0.762948, with the centres 0 mm apart; closer diameters would "
                          "raise it, and a longer outer winding would raise it\n"),
            std::string::npos)
      << text.out;
  EXPECT_NE(text.out.find("    radial clearance 6 mm (the inner winding passes inside the outer "
                          "form)\n"),
            std::string::npos);
  EXPECT_NE(text.out.find("  self-capacitance  11.1747 pF (Medhurst's table, \xC2\xB1"
                          "1.7 %), "
                          "length / current diameter 0.5057\n"),
            std::string::npos);
}

// The readable sheet carries what the JSON does: each coil's whole turns, each distance.
TEST(Wind, ReadableSheetAgreesWithTheJson) {
  const ScratchDirectory directory;
  const Finished text = Wind(DocumentedExample(), directory);
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_EQ(text.err, "");
  const Json json = WindJson(DocumentedExample());
  for (const char* name : kCoils) {
    const std::regex winding(std::string("\n") + name +
                             R"(: [^\n]*\n  winding +([0-9]+) turns \(exact ([0-9.]+)\))");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(text.out, match, winding)) << name;
    EXPECT_EQ(std::stoi(match[1]), json.at("coils").at(name).at("turns").get<int>());
    EXPECT_NEAR(std::stod(match[2]), json.at("coils").at(name).at("turns_exact").get<double>(),
                5e-4);
  }
  for (const char* name : {"k12", "k23"}) {
    const std::regex placed(std::string(name) +
                            R"( = [0-9.]+ \([^)]*\): centres ([0-9.]+) mm \([0-9.]+ in\) apart)");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(text.out, match, placed)) << name;
    EXPECT_NEAR(std::stod(match[1]) * 1e-3,
                json.at("couplings").at(name).at("distance").get<double>(), 1e-9);
  }
  EXPECT_NE(text.out.find("Cc holds 0.99"), std::string::npos);
}

// The same forms in builders' units and gauges wind the same sheet, byte for byte, as in metres:
// 210 mm is 0.21 m, 19 SWG (0.040 in) is 1.016 mm, "10 tpi" is 2.54 mm, "16 mil" 0.4064 mm.
TEST(Wind, UnitsAndGaugesWindTheSameAsMetres) {
  const std::string metres =
      R"({"coils": {"La":  {"form_diameter": 0.21, "wire_diameter": 0.004, "pitch": 0.0127},
                    "Lb1": {"form_diameter": 0.2, "wire_diameter": 0.001016, "pitch": 0.0015},
                    "Lb2": {"form_diameter": 0.12, "wire_diameter": 0.0005, "pitch": 0.00254},
                    "Lc":  {"form_diameter": 0.11, "wire_diameter": 0.0004064, "insulation": 0.000021}}})";
  const std::string builders =
      R"({"coils": {"La":  {"form_diameter": "210 mm", "wire": "4 mm", "pitch": "0.5 in"},
                    "Lb1": {"form_diameter": "20 cm", "wire": "19 SWG", "pitch": "1.5mm"},
                    "Lb2": {"form_diameter": "120 mm", "wire_diameter": "0.5 mm", "pitch": "10 tpi"},
                    "Lc":  {"form_diameter": "110 mm", "wire": "16 mil", "insulation": "grade 2"}}})";
  const ScratchDirectory directory;
  const Finished inMetres = Wind(metres, directory);
  const Finished inUnits = Wind(builders, directory);
  ASSERT_EQ(inMetres.status, 0) << inMetres.err;
  EXPECT_EQ(inUnits.status, 0) << inUnits.err;
  EXPECT_EQ(inUnits.out, inMetres.out);
  EXPECT_EQ(WindJson(builders).dump(), WindJson(metres).dump());
  // 16 mil (0.4064 mm) takes the 0.450 mm row of IEC 60317-0-1: grade 2 adds at least 0.042 mm.
  EXPECT_NE(inUnits.out.find("0.4064 mm wire (nearest 26 AWG, 27 SWG) with 0.021 mm insulation"),
            std::string::npos)
      << inUnits.out;
}

// A sheet saved as wound reads back to the same sheet and JSON, byte for byte; the saved file is
// schema 2 with the turns, pitches and distances, and today's sheets (schema 1) still read.
TEST(Wind, SavedSheetWindsTheSameAgain) {
  const ScratchDirectory directory;
  const Finished first = Wind(DocumentedExample(), directory, {"--save", "saved.json"});
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_TRUE(first.out.ends_with("\nBuild sheet as wound saved in file saved.json\n"));
  const std::string saved = ReadFile(directory.path() / "saved.json");
  const Json file = Json::parse(saved);
  EXPECT_EQ(file.at("schema"), 2);
  EXPECT_EQ(file.at("wound").at("coils").at("Lc").at("turns"),
            WindJson(DocumentedExample()).at("coils").at("Lc").at("turns"));

  const Finished again = Wind(saved, directory);
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.out + "Build sheet as wound saved in file saved.json\n", first.out);
  EXPECT_EQ(WindJson(saved).dump(), WindJson(DocumentedExample()).dump());

  // The saved turns are wound as they are, whatever the rule: --no-stretch on the saved file
  // keeps the stretched pitch, where the old sheet with --no-stretch changes it.
  const Json kept = WindJson(saved, {"--no-stretch"});
  EXPECT_EQ(kept.at("coils").at("La").at("pitch"),
            file.at("wound").at("coils").at("La").at("pitch"));
  EXPECT_NE(WindJson(DocumentedExample(), {"--no-stretch"}).at("coils").at("La").at("pitch"),
            kept.at("coils").at("La").at("pitch"));
}

TEST(Wind, SaveWithJsonWritesTheSameFile) {
  const ScratchDirectory directory;
  ASSERT_EQ(Wind(DocumentedExample(), directory, {"--save", "text.json"}).status, 0);
  ASSERT_EQ(Wind(DocumentedExample(), directory, {"--json", "--save", "json.json"}).status, 0);
  EXPECT_EQ(ReadFile(directory.path() / "json.json"), ReadFile(directory.path() / "text.json"));
}

// "name = value" lines of ngspice's output, names in lower case.
std::map<std::string, double> Readings(const std::string& output) {
  static const std::regex reading(R"(^\s*([a-z_0-9]+)\s+=\s+(\S+))");
  std::map<std::string, double> readings;
  for (const std::string& line : Lines(output)) {
    std::smatch match;
    if (std::regex_search(line, match, reading)) readings[match[1]] = std::stod(match[2]);
  }
  return readings;
}

std::string Exponent(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.16e", value);
  return text;
}

// The netlist of the network as wound, lossless, simulated: the largest share of the energy in Cc
// within [0, 2T] and its time agree with the sheet's figures, from the exact motion.
TEST(Wind, NetworkAsWoundAgreesWithNgspice) {
  ASSERT_NE(std::string(kNgspice), "") << "ngspice is missing: tools/install-deps cli";
  const ScratchDirectory directory;
  // Without losses, as the sheet's own figures are.
  const Finished finished =
      Wind(DocumentedExample(), directory,
           {"--spice", "wound.cir", "--R-La", "0", "--R-Lb1", "0", "--R-Lb2", "0", "--R-Lc", "0"});
  ASSERT_EQ(finished.status, 0) << finished.err;
  ASSERT_NE(finished.out.find("\nSPICE netlist saved in file wound.cir\n"), std::string::npos);
  const Json json = WindJson(DocumentedExample());
  const Json& realized = json.at("realized");
  const double T = realized.at("T").get<double>();

  const std::string netlist = ReadFile(directory.path() / "wound.cir");
  for (const char* name : {"Ca", "La", "Lb1", "Cb", "Lb2", "Lc", "Cc"}) {
    const std::regex element(std::string("\n") + name + R"( \S+ 0 (\S+))");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(netlist, match, element)) << name;
    EXPECT_NEAR(std::stod(match[1]) / realized.at(name).get<double>(), 1, 1e-15) << name;
  }
  const double share = realized.at("Cc").get<double>() / realized.at("Ca").get<double>();
  // A readout after the deck's own run.
  std::string readout = "set numdgt=15\n";
  readout += "let inspan = time le " + Exponent(2 * T) + "\n";
  readout += "let e = v(sec) * v(sec) * " + Exponent(share) + " * inspan\n";
  readout += "let emax = vecmax(e)\n";
  readout += "let tmax = vecmax((e ge emax) * time)\n";
  readout += "print emax tmax\n";
  std::string probe = netlist;
  ASSERT_NE(probe.find("\nrun\n"), std::string::npos) << netlist;
  probe.insert(probe.find("\nrun\n") + 5, readout);
  { std::ofstream(directory.path() / "probe.cir") << probe; }
  const Finished simulated = RunProgram({kNgspice, "-b", "probe.cir"}, directory.path(), true);
  ASSERT_EQ(simulated.status, 0) << simulated.out;
  const std::map<std::string, double> r = Readings(simulated.out);
  ASSERT_EQ(r.count("emax"), 1u) << simulated.out;
  std::printf(
      "ngspice: Cc holds at most %.9f of the energy, at %.6e s; exact motion: %.9f at "
      "%.6e s\n",
      r.at("emax"), r.at("tmax"), realized.at("energy_in_Cc").get<double>(),
      realized.at("time").get<double>());
  EXPECT_NEAR(r.at("emax"), realized.at("energy_in_Cc").get<double>(), 1e-6);
  EXPECT_NEAR(r.at("tmax"), realized.at("time").get<double>(), 1e-3 * T);
}

// The share the exact motion of the network finds in Cc, from the line the losses print.
double BestShareWithLosses(const std::string& out) {
  const std::string key = "With losses, best energy in Cc: ";
  const std::size_t at = out.find(key);
  EXPECT_NE(at, std::string::npos) << out;
  return at == std::string::npos ? -1 : std::stod(out.substr(at + key.size()));
}

// The network as wound runs in time as well. Without losses the transfer finds the share that the
// sheet states; by default each coil brings its own AC resistance, which
// costs energy, and a resistance given on the command line takes its place.
TEST(Wind, NetworkAsWoundInTime) {
  const std::string example = DocumentedExample();
  const double proof = WindJson(example).at("realized").at("energy_in_Cc").get<double>();

  const ScratchDirectory directory;
  const Finished lossless =
      Wind(example, directory, {"--R-La", "0", "--R-Lb1", "0", "--R-Lb2", "0", "--R-Lc", "0"});
  ASSERT_EQ(lossless.status, 0) << lossless.err;
  EXPECT_NEAR(BestShareWithLosses(lossless.out), proof, 1e-7);

  const Finished wound = Wind(example, directory, {"--R-Lc", "0", "--csv", "energy.csv"});
  ASSERT_EQ(wound.status, 0) << wound.err;
  const std::size_t line = wound.out.find("Series resistances: Ra = ");
  ASSERT_NE(line, std::string::npos) << wound.out;
  double ra = 0, rb1 = 0, rb2 = 0, rc = -1;
  ASSERT_EQ(
      std::sscanf(
          wound.out.c_str() + line,
          "Series resistances: Ra = %lf \xCE\xA9, Rb1 = %lf \xCE\xA9, Rb2 = %lf \xCE\xA9, Rc = %lf",
          &ra, &rb1, &rb2, &rc),
      4);
  EXPECT_GT(ra, 0);
  EXPECT_GT(rb1, 0);
  EXPECT_GT(rb2, 0);
  EXPECT_EQ(rc, 0);
  EXPECT_LT(BestShareWithLosses(wound.out), proof - 1e-3);
  EXPECT_TRUE(std::filesystem::exists(directory.path() / "energy.csv"));
}

}  // namespace
}  // namespace corvanel::cli
