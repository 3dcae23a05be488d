#include "cli/charge_report.h"

#include <fmt/format.h>

#include <array>
#include <string>
#include <utility>

#include "cli/unit_text.h"

namespace corvanel::cli {
namespace {

// To the volt, the milliampere, the hertz and the picosecond: what a builder reads off a part's
// rating, and enough to compare with a simulator.
std::string Kilovolts(double volts) { return fmt::format("{:.3f} kV", volts / 1e3); }
std::string At(double seconds) {
  return fmt::format("at t = {:.6f} {}", seconds * 1e6, kMicroseconds);
}

constexpr std::array<const char*, engine::kLossCoils> kCoils = {"La", "Lb1", "Lb2", "Lc"};

std::string AgainstAir(const coil::AirCheck& air) {
  return fmt::format("{:.4f} MV/m, {} (margin {:.3f})", air.field_v_per_m / 1e6,
                     air.breakout == coil::Breakout::BreaksOut ? "breaks out" : "holds",
                     air.margin);
}

void PrintTopload(const engine::ChargeResult& charge, const Printer& print) {
  const double v = charge.figures.vCc.value;
  if (!charge.topload) {
    print("Topload: the sheet has none (the windings alone exceed Cc); no surface field\n");
    return;
  }
  const engine::ToploadField& t = *charge.topload;
  print(fmt::format("Topload at {}, its largest surface field against air ({:.1f} MV/m):\n",
                    Kilovolts(v), coil::kAirBreakdownField / 1e6));
  if (!t.ofSheet) {
    print("  (no build sheet: shapes holding the whole Cc, no winding's self-capacitance known)\n");
  }
  const std::array<std::pair<std::string, const coil::AirCheck*>, 2> shapes = {{
      {fmt::format("sphere {:.4f} m across", t.sphere_diameter_m), &t.sphere},
      {fmt::format("toroid {:.4f} m x {:.4f} m, outer equator", t.toroid.outside_diameter_m,
                   t.toroid.cross_section_diameter_m),
       &t.toroidOutside},
  }};
  for (const auto& [shape, air] : shapes) {
    print(fmt::format("  {:<42} {}\n", shape + ":", AgainstAir(*air)));
  }
}

}  // namespace

void PrintCharge(const engine::ChargeResult& charge, const Printer& print) {
  const transfer::ChargeFigures& f = charge.figures;
  print(fmt::format("Ca charged to {}: stored energy {:.6f} J; peaks within [0, 2T]:\n",
                    Kilovolts(f.chargeVoltage), f.storedEnergy));
  print(fmt::format("  v(Cc)  {:>14} {}  (lossless bound {})\n", Kilovolts(f.vCc.value),
                    At(f.vCc.time), Kilovolts(f.losslessCcVoltage)));
  print(fmt::format("  v(Cb)  {:>14} {}\n", Kilovolts(f.vCb.value), At(f.vCb.time)));
  for (std::size_t j = 0; j < kCoils.size(); ++j) {
    print(fmt::format("  {:<6} {:>11.3f} A {}\n", fmt::format("i({})", kCoils[j]),
                      f.coilCurrent[j].value, At(f.coilCurrent[j].time)));
  }
  print("Each tank alone, the others' coils open (as a signal generator finds it):\n");
  print(fmt::format("  Ca-La {:.3f} kHz, Cb-(Lb1 || Lb2) {:.3f} kHz, Lc-Cc {:.3f} kHz\n",
                    f.tankHz[0] / 1e3, f.tankHz[1] / 1e3, f.tankHz[2] / 1e3));
  PrintTopload(charge, print);
}

}  // namespace corvanel::cli
