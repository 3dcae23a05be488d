#include "cli/transfer_report.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include "cli/unit_text.h"
#include "valfile/file_calls.h"
#include "valfile/value_file.h"

namespace corvanel::cli {
namespace {

// Fixed digits: the library gives the same numbers on every machine, and so the text is the same.
std::string Fraction(double fraction) { return fmt::format("{:.9f}", fraction); }
std::string Micro(double seconds) { return fmt::format("{:.9f}", seconds * 1e6); }

const char* UnitOf(std::size_t quantity) {
  if (quantity >= 7) return "";
  return kMeasuredNames[quantity][0] == 'C' ? " F" : " H";
}

// The room's refusal with the option that led to it, since the network it names is one the user
// never typed (a perturbed or measured one).
template <typename Work>
auto Explained(const std::string& option, const Work& work) {
  try {
    return work();
  } catch (const std::invalid_argument& error) {
    throw std::invalid_argument(option + ": " + error.what());
  }
}

// The proof's lines keep the C library's rounding of their fixed fields.
std::string Printed(const char* format, auto... values) {
  char text[256];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

// The best fraction within [0, 2T] and its time, as every part prints it.
std::string Peak(const transfer::TransferPeak& peak) {
  return Fraction(peak.fraction) + " at t = " + Micro(peak.time) + " " + kMicroseconds;
}

void PrintLosses(const transfer::LossyTransfer& lossy, const Printer& print) {
  const transfer::Losses& r = lossy.losses;
  print(
      fmt::format("Series resistances: Ra = {:.6g} \xCE\xA9, Rb1 = {:.6g} \xCE\xA9, Rb2 = {:.6g} "
                  "\xCE\xA9, Rc = {:.6g} \xCE\xA9\n",
                  r.Ra, r.Rb1, r.Rb2, r.Rc));
  print("With losses, best energy in Cc: " + Peak(lossy.best) + ", energy lost by then " +
        Fraction(lossy.lostByThen) + "\n");
}

// The tolerance as it was given: the shortest text that reads back as the same double, so that
// 99.9999999 is never shown as 100 while 5 and 2.5 read as ever.
std::string TolerancePercent(double percent) { return fmt::format("{}", percent); }

// sigma = P/3 to as many significant digits as P carries, six at least: 5 -> 1.66667,
// 99.9999999 -> 33.3333333.
std::string Sigma(double percent) {
  char text[32];  // the longest shortest form of a double takes 24
  const std::string_view shortest(
      text, std::to_chars(text, text + sizeof text, percent, std::chars_format::scientific).ptr);
  const std::string_view mantissa = shortest.substr(0, shortest.find('e'));
  const auto digits =
      std::count_if(mantissa.begin(), mantissa.end(), [](char c) { return c >= '0' && c <= '9'; });
  return fmt::format("{:.{}g}", percent / 3, std::max<std::ptrdiff_t>(digits, 6));
}

// One side of a sensitivity row: its peak, or why its values are no circuit.
std::string Side(const transfer::TransferPeak& peak, const std::string& fault) {
  if (!fault.empty()) return fmt::format("{:<30}", "no circuit (" + fault + ")");
  return Fraction(peak.fraction) + " at " + fmt::format("{:>12}", Micro(peak.time)) + " " +
         kMicroseconds;
}

std::string Slope(double slope, const std::string& fault) {
  return fault.empty() ? fmt::format("{:+.9f}", slope) : "-";
}

void PrintTolerance(const engine::FollowedNetwork& followed, const TransferRequest& request,
                    const Printer& print) {
  const double percent = *request.tolerancePercent;
  const std::string p = TolerancePercent(percent);
  const std::string option = "--tolerance " + p;
  const transfer::SensitivityTable table =
      Explained(option, [&] { return engine::Sensitivity(followed, percent); });
  print(
      fmt::format("Sensitivity, each value alone at -{0} % and +{0} % (best energy in Cc "
                  "within [0, 2T]; nominal {1}):\n",
                  p, Peak(table.nominal)));
  print(fmt::format("  value  {:<30}  {:<30}  change per % (at -, at +)\n", "at -" + p + " %",
                    "at +" + p + " %"));
  for (const transfer::SensitivityRow& row : table.rows) {
    print(fmt::format("  {:<5}  {}  {}  {} {}\n", transfer::Name(row.quantity),
                      Side(row.minus, row.minusFault), Side(row.plus, row.plusFault),
                      Slope(row.minusSlope, row.minusFault), Slope(row.plusSlope, row.plusFault)));
  }
  if (table.noCircuit > 0) {
    print(fmt::format("  ({} of {} sides are no circuit and have no slope)\n", table.noCircuit,
                      2 * table.rows.size()));
  }

  const transfer::MonteCarloResult result =
      Explained(option, [&] { return engine::MonteCarlo(followed, ToleranceOf(request)); });
  const std::string spread = request.gaussian ? "gaussian, sigma " + Sigma(percent) + " %"
                                              : "uniform within +-" + p + " %";
  print(fmt::format("Monte Carlo, {} samples, seed {}, all nine values {}:\n", request.samples,
                    request.seed, spread));
  print(std::string("  percentile  best energy in Cc  at t (") + kMicroseconds + ")\n");
  const std::array<std::pair<const char*, std::pair<double, double>>, 3> rows = {{
      {"5th", {result.fraction.p5, result.time.p5}},
      {"50th", {result.fraction.p50, result.time.p50}},
      {"95th", {result.fraction.p95, result.time.p95}},
  }};
  for (const auto& [name, values] : rows) {
    print(
        fmt::format("  {:<10}  {:>17}  {}\n", name, Fraction(values.first), Micro(values.second)));
  }
  if (result.noCircuit > 0) {
    print(fmt::format("  ({} of {} samples are no circuit and are left out; the first: {})\n",
                      result.noCircuit, request.samples, result.firstFault));
  }
}

void PrintModes(const std::array<double, 3>& modes, const Printer& print) {
  print(fmt::format("Mode frequencies: f1 = {:.6f} kHz, f2 = {:.6f} kHz, f3 = {:.6f} kHz\n",
                    modes[0] / 1000, modes[1] / 1000, modes[2] / 1000));
}

void PrintMeasured(const engine::FollowedNetwork& followed, const TransferRequest& request,
                   const Printer& print) {
  std::string given;
  for (std::size_t j = 0; j < request.measured.size(); ++j) {
    if (!request.measured[j]) continue;
    if (!given.empty()) given += ", ";
    given += fmt::format("{} = {:.6g}{}", kMeasuredNames[j], *request.measured[j], UnitOf(j));
  }
  const transfer::MeasuredOutcome outcome =
      Explained("the measured values", [&] { return engine::WithMeasured(followed); });
  print("With the measured values (" + given + "):\n");
  PrintModes(outcome.modesHz, print);
  print("Best energy in Cc: " + Peak(outcome.best) + "\n");
  print("Quench at: t = " + Micro(outcome.builder.time) + " " + kMicroseconds +
        ", the peak nearest T = " + Micro(followed.design->T) + " " + kMicroseconds +
        ", energy in Cc " + Fraction(outcome.builder.fraction) + "\n");
}

// "201.846260, 251.910852, 378.802402" (kHz), as the heading of --modes has always printed them.
std::string Kilohertz(const std::array<double, 3>& hz) {
  return fmt::format("{:.6f}, {:.6f}, {:.6f}", hz[0] / 1000, hz[1] / 1000, hz[2] / 1000);
}

// Relative errors as signed per cents: "-0.000 %, +2.210 %, -0.004 %".
std::string PerCents(const std::array<double, 3>& errors) {
  return fmt::format("{:+.3f} %, {:+.3f} %, {:+.3f} %", errors[0] * 100, errors[1] * 100,
                     errors[2] * 100);
}

void PrintCouplings(const engine::FollowedNetwork& followed, const TransferRequest& request,
                    const Printer& print) {
  const std::array<double, 3>& modes = *request.modesHz;
  const transfer::CouplingFit fit = engine::FitCouplings(followed, modes);
  print(fmt::format("Couplings that give the modes {} kHz (the other values {}):\n",
                    Kilohertz(modes),
                    request.AnyMeasured() ? "as measured or designed" : "as designed"));
  for (const transfer::CouplingSolution& s : fit.solutions) {
    print(fmt::format("  k12 = {:.9f}  k23 = {:.9f}  modes {} kHz, off by {} (rms {:.3f} %)\n",
                      s.k12, s.k23, Kilohertz(s.modesHz), PerCents(s.modeErrors),
                      s.residual * 100));
  }
  if (fit.solutions.size() > 1) {
    print("  (the modes alone cannot tell these apart; measure one coupling to choose)\n");
  }
  if (fit.beyondBench) {
    print(fmt::format(
        "  (the best fit misses a mode by more than {} %: a value other than the couplings is "
        "not as designed, or a mode was misread)\n",
        transfer::kBenchModeError * 100));
  }
}

}  // namespace

engine::ToleranceRequest ToleranceOf(const TransferRequest& request) {
  engine::ToleranceRequest tolerance;
  tolerance.percent = *request.tolerancePercent;
  tolerance.samples = request.samples;
  tolerance.seed = request.seed;
  tolerance.spread = request.gaussian ? transfer::Spread::Gaussian : transfer::Spread::Uniform;
  tolerance.threads = request.threads;
  return tolerance;
}

void WriteOutput(const std::string& what, const std::string& path, const std::string& bytes,
                 const Printer& print, const char* note) {
  if (path == kStandardOutput) {
    print(bytes);
    return;
  }
  try {
    ReplaceFile(path, bytes, SystemFileCalls());
  } catch (const ValueFileError& error) {
    throw std::runtime_error("cannot write the " + what + " " + path + ": " +
                             std::strerror(error.code()));
  }
  if (note != nullptr) print(std::string(note) + " saved in file " + path + "\n");
}

void PrintProof(const transfer::ModeProof& proof, const Multipliers& n, const Printer& print) {
  print(fmt::format("Normal modes of the lossless network, f0 = sqrt(w)/2pi, k:l:m = {}:{}:{}:\n",
                    n.k, n.l, n.m));
  for (std::size_t j = 0; j < proof.modesHz.size(); ++j) {
    const double f = proof.modesHz[j];
    print(Printed("f%d=%16.7f kHz = f0 x %16.12f\n", static_cast<int>(j + 1), f / 1000,
                  f / proof.f0Hz));
  }
  print(Printed("Energy at T: %.15f in Cc, %.15f in Ca\n", proof.atT.Cc, proof.atT.Ca));
  print(Printed("Energy at 2T: %.15f in Ca, %.15f in Cc\n", proof.at2T.Ca, proof.at2T.Cc));
}

void PrintInTime(const engine::FollowedNetwork& followed, const TransferRequest& request,
                 const Printer& print) {
  // A wound network always brings its wires' losses.
  if (request.AnyLosses() || followed.wound) {
    PrintLosses(engine::InTimeWithLosses(followed), print);
  }
  if (request.tolerancePercent) PrintTolerance(followed, request, print);
  if (request.AnyMeasured()) PrintMeasured(followed, request, print);
  if (request.modesHz) PrintCouplings(followed, request, print);
  if (request.plotPath) {
    WriteOutput("plot", *request.plotPath, engine::EnergyPlotSvg(followed, request.points), print,
                "Energy plot");
  }
  if (request.csvPath) {
    WriteOutput("table", *request.csvPath, engine::EnergyCsv(followed, request.points), print,
                "Energy table");
  }
}

}  // namespace corvanel::cli
