// `corvanel-design wind` on a sheet whose La is a flat spiral: the tap against the design's La,
// Lb1 placed above the spiral's plane, the JSON's tap keys, the placement in words, and the
// drawing to wind from as a printer and a reader meet it.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "cli/tests/host_programs.h"
#include "cli/tests/program.h"
#include "coil/coil.h"
#include "testsupport/files.h"
#include "testsupport/program.h"
#include "testsupport/scratch_directory.h"

namespace corvanel::cli {
namespace {

using Json = nlohmann::json;
using testing::RunDesignProgram;
using testing::Wind;
using testing_support::Finished;
using testing_support::ReadFile;
using testing_support::RunProgram;
using testing_support::ScratchDirectory;

// The design at modes 10 : 11 : 12 (k12 = 0.18) with La a flat spiral whose hole Lb1 stands in.
const std::string kSpiralSheet =
    R"({"design": {"k": "10", "l": "11", "m": "12"},
        "coils": {"La":  {"shape": "spiral", "inner_diameter": 0.3, "pitch": 0.025, "turns": 10,
                          "wire_diameter": 0.006},
                  "Lb1": {"form_diameter": 0.20, "wire_diameter": 0.001, "pitch": 0.0015},
                  "Lb2": {"form_diameter": 0.12, "wire_diameter": 0.0005, "pitch": 0.0015},
                  "Lc":  {"form_diameter": 0.11, "wire_diameter": 0.0004, "insulation": 0.00003}}})";

Json WindJson(const std::string& sheet) {
  const ScratchDirectory directory;
  const Finished finished = Wind(sheet, directory, {"--json"});
  EXPECT_EQ(finished.status, 0) << finished.err;
  return Json::parse(finished.out);
}

coil::FlatSpiral SheetSpiral(double turns) { return {0.3, 0.025, turns, 0.006}; }

// A spiral La saved as wound keeps its shape, so the saved file winds the same sheet again.
TEST(WindSpiral, SavedSheetWindsTheSameSheet) {
  const ScratchDirectory directory;
  const Finished first = Wind(kSpiralSheet, directory, {"--json", "--save", "saved.json"});
  ASSERT_EQ(first.status, 0) << first.err;
  const Finished again = RunDesignProgram({"wind", "saved.json", "--json"}, directory.path());
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.out, first.out);
  EXPECT_EQ(Json::parse(first.out).at("coils").at("La").at("shape"), "spiral");
}

// The tap's inductance is the nearest a tenth of a turn gets: the neighbouring tenths, computed
// here from the loops, lie no nearer to the design's La.
TEST(WindSpiral, TapMeetsLaWithinATenthOfATurn) {
  const Json sheet = WindJson(kSpiralSheet);
  const Json& la = sheet.at("coils").at("La");
  EXPECT_EQ(la.at("shape"), "spiral");
  const double tap = la.at("tap_turns").get<double>();
  const double target = la.at("target_inductance").get<double>();
  const double at_tap = coil::LoopInductance(SheetSpiral(tap));
  EXPECT_NEAR(la.at("inductance").get<double>(), at_tap, 1e-12 * at_tap);
  EXPECT_NEAR(std::round(tap * 10), tap * 10, 1e-9);
  for (const double step : {-0.1, 0.1}) {
    const double beside = coil::LoopInductance(SheetSpiral(tap + step));
    EXPECT_LE(std::fabs(at_tap - target), std::fabs(beside - target)) << step;
  }
  // The wire at the tap is on the spiral r = r_in + p t, in the spiral's plane.
  EXPECT_NEAR(la.at("tap_radius").get<double>(), 0.15 + 0.025 * tap, 1e-12);
  EXPECT_EQ(la.at("tap_height").get<double>(), 0);
  EXPECT_NEAR(sheet.at("realized").at("La").get<double>(), at_tap, 1e-12 * at_tap);
  EXPECT_EQ(sheet.at("realized").at("uncounted_self_capacitances"), Json::array({"La"}));
}

// Lb1's bottom turn sits at the offset the network takes, at or above the spiral's plane, and k
// there, summed here turn by turn over rings, is the realized k12.
TEST(WindSpiral, Lb1IsPlacedAboveTheSpiralsPlane) {
  const Json sheet = WindJson(kSpiralSheet);
  const Json& k12 = sheet.at("couplings").at("k12");
  ASSERT_TRUE(k12.at("reachable").get<bool>());
  const double offset = k12.at("offset").get<double>();
  EXPECT_GE(offset, 0);
  EXPECT_NEAR(offset, k12.at("solved_offset").get<double>(), 0.5e-4 + 1e-12);
  EXPECT_NEAR(k12.at("target").get<double>(), 0.1801475352, 1e-9);

  const Json& lb1 = sheet.at("coils").at("Lb1");
  const coil::Winding helix{lb1.at("form_diameter").get<double>(),
                            lb1.at("wire_diameter").get<double>(),
                            lb1.at("pitch").get<double>(),
                            lb1.at("turns").get<int>(),
                            0,
                            0.003};
  const coil::Shape spiral = SheetSpiral(sheet.at("coils").at("La").at("tap_turns").get<double>());
  const coil::LoopSet rings = coil::LoopsOf(spiral);
  double m = 0;
  const double a = coil::CurrentPathDiameter(helix) / 2;
  for (const coil::Loop& ring : rings.loops) {
    for (int j = 0; j < helix.turns; ++j) {
      m +=
          ring.turns * coil::FilamentMutualInductance(ring.radius_m, a, offset + j * helix.pitch_m);
    }
  }
  const double k =
      m / std::sqrt(coil::LoopInductance(spiral) * coil::LoopInductance(coil::Shape{helix}));
  EXPECT_NEAR(k12.at("realized").get<double>(), k, 1e-9);
  EXPECT_NEAR(sheet.at("realized").at("k12").get<double>(), k, 1e-9);

  const Json& placement = k12.at("placement");
  EXPECT_EQ(placement.at("other_start").get<double>(), offset);
  EXPECT_TRUE(placement.at("nested").get<bool>());  // 46 mm inside the spiral's inner turn
  EXPECT_NEAR(placement.at("radial_clearance").get<double>(), 0.15 - 0.003 - 0.101, 1e-12);
}

TEST(WindSpiral, SheetStatesTheTapAndTheOffset) {
  const ScratchDirectory directory;
  const Finished finished = Wind(kSpiralSheet, directory, {});
  ASSERT_EQ(finished.status, 0) << finished.err;
  const Json sheet = WindJson(kSpiralSheet);
  const Json& la = sheet.at("coils").at("La");
  char tap[128];
  std::snprintf(tap, sizeof tap, "tap               at %.1f turns from the inner end",
                la.at("tap_turns").get<double>());
  EXPECT_NE(finished.out.find(tap), std::string::npos) << finished.out;
  char above[128];
  std::snprintf(above, sizeof above, "Lb1's bottom turn (its wire's centre) sits %.1f mm above",
                1000 * sheet.at("couplings").at("k12").at("offset").get<double>());
  EXPECT_NE(finished.out.find(above), std::string::npos) << finished.out;
}

// The documented example's placements, checked by hand from its windings: La 18 turns at
// 13.0364 mm (234.66 mm), Lb1 157 at 1.50254 mm (235.90 mm), centres 61.6 mm apart, so Lb1
// starts 117.33 + 61.6 - 117.95 = 60.98 mm above La's base and reaches 234.66 - 60.98 = 173.68 mm
// into La.
TEST(WindSpiral, DocumentedExampleStatesItsPlacementInWords) {
  const std::string document = ReadFile(kBuildSheetDocument);
  const std::size_t start = document.find("```json\n");
  const std::size_t end = document.find("```", start + 8);
  const ScratchDirectory directory;
  const Finished finished = Wind(document.substr(start + 8, end - start - 8), directory, {});
  ASSERT_EQ(finished.status, 0) << finished.err;
  EXPECT_NE(finished.out.find("placement: Lb1 sits inside La: La starts at the base of its form; "
                              "Lb1 starts 61.0 mm above the base of La's form and ends 296.9 mm "
                              "above it, reaching 173.7 mm into La"),
            std::string::npos)
      << finished.out;
}

std::string TextWithId(const std::string& svg, const std::string& id) {
  std::smatch found;
  const std::regex text("<text[^>]* id=\"" + id + "\"[^>]*>([^<]*)</text>");
  return std::regex_search(svg, found, text) ? found[1].str() : "(no " + id + ")";
}

std::string Mm(double metres) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f mm", 1000 * metres);
  return text;
}

// The drawing prints on one A4 page (595.28 by 841.89 points) and states the placements the
// JSON gives.
TEST(WindSpiral, DrawingIsOneA4PageWithThePlacements) {
  ASSERT_FALSE(std::string(kRsvgConvert).empty()) << "rsvg-convert is needed";
  const ScratchDirectory directory;
  const Finished finished = Wind(kSpiralSheet, directory, {"--drawing", "coil.svg"});
  ASSERT_EQ(finished.status, 0) << finished.err;
  EXPECT_NE(finished.out.find("Winding drawing saved in file coil.svg"), std::string::npos);
  const std::string svg = ReadFile(directory.path() / "coil.svg");
  EXPECT_NE(svg.find("width=\"210mm\" height=\"297mm\""), std::string::npos);

  const Finished rendered =
      RunProgram({kRsvgConvert, "-f", "pdf", "-o", "coil.pdf", "coil.svg"}, directory.path(), true);
  ASSERT_EQ(rendered.status, 0) << rendered.err;
  const std::string pdf = ReadFile(directory.path() / "coil.pdf");
  std::smatch box;
  ASSERT_TRUE(
      std::regex_search(pdf, box, std::regex(R"(/MediaBox \[\s*0 0 ([0-9.]+) ([0-9.]+)\s*\])")));
  EXPECT_NEAR(std::stod(box[1].str()), 210 / 25.4 * 72, 0.05);
  EXPECT_NEAR(std::stod(box[2].str()), 297 / 25.4 * 72, 0.05);
  EXPECT_EQ(pdf.find("/Type /Page\n", pdf.find("/Type /Page\n") + 1), std::string::npos);

  const Json sheet = WindJson(kSpiralSheet);
  const Json& k12 = sheet.at("couplings").at("k12").at("placement");
  const Json& k23 = sheet.at("couplings").at("k23").at("placement");
  EXPECT_EQ(TextWithId(svg, "k12-other-start"), "Lb1 starts " + Mm(k12.at("other_start")));
  EXPECT_EQ(TextWithId(svg, "k23-other-start"), "Lc starts " + Mm(k23.at("other_start")));
  EXPECT_EQ(TextWithId(svg, "k23-other-end"), "Lc ends " + Mm(k23.at("other_end")));
  EXPECT_EQ(TextWithId(svg, "k23-overlap"), "overlap " + Mm(k23.at("overlap")));
  EXPECT_EQ(TextWithId(svg, "k23-radial-clearance"),
            "radial clearance " + Mm(k23.at("radial_clearance")));
  EXPECT_EQ(TextWithId(svg, "k23-centre-distance"),
            "centres " + Mm(sheet.at("couplings").at("k23").at("realized_distance")) + " apart");
  EXPECT_EQ(TextWithId(svg, "k23-inside"), "Lc inside Lb2");
  const Json& top = sheet.at("topload");
  EXPECT_EQ(TextWithId(svg, "k23-topload"), "toroid " + Mm(top.at("toroid_major_diameter")) +
                                                " outside, " + Mm(top.at("toroid_tube_diameter")) +
                                                " tube, on Lc's top at " + Mm(k23.at("other_end")));
  EXPECT_NE(TextWithId(svg, "date").find("date 20"), std::string::npos);
}

}  // namespace
}  // namespace corvanel::cli
