#include "normalized_network.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "number_text.h"

namespace corvanel {
namespace {

struct ReportRow {
  std::string_view label;
  double NormalizedNetwork::*value;
};

constexpr std::array<ReportRow, 6> kReportRows = {{
    {"C1=", &NormalizedNetwork::C1},
    {"L1=", &NormalizedNetwork::L1},
    {"C2=", &NormalizedNetwork::C2},
    {"L2=", &NormalizedNetwork::L2},
    {"C3=", &NormalizedNetwork::C3},
    {"L3=", &NormalizedNetwork::L3},
}};

// The low bit of the difference wrapped to 32 bits: parity survives the wrap, and unsigned
// arithmetic cannot overflow.
bool OddDifference(std::int32_t from, std::int32_t to) {
  return ((static_cast<std::uint32_t>(to) - static_cast<std::uint32_t>(from)) & 1u) != 0;
}

std::int64_t Square(std::int32_t x) { return std::int64_t{x} * x; }

// 1 / l^2, shared by L1 and L3 so that both come out identical.
double InverseSquare(std::int64_t square) { return (Extended(1) / Extended(square)).StoreDouble(); }

}  // namespace

bool MultipliersValid(Multipliers multipliers) {
  return OddDifference(multipliers.k, multipliers.l) && OddDifference(multipliers.l, multipliers.m);
}

// Squares and differences are exact 64-bit integers. The larger terms 2 l^4, N = A B and
// D = 2 k^2 l^2 m^2 are 80-bit products of those exact factors: every product below 2^64 is an
// integer the format holds exactly, so all sets whose terms fit 32 bits get exactly the integers
// of the plain 32-bit formulas, and larger sets get one rounding per product instead of a wrap.
NormalizedNetwork ComputeNormalized(Multipliers multipliers) {
  const std::int64_t k2 = Square(multipliers.k);
  const std::int64_t l2 = Square(multipliers.l);
  const std::int64_t m2 = Square(multipliers.m);
  const std::int64_t A = l2 - m2;
  const std::int64_t B = k2 - l2;

  NormalizedNetwork network;
  network.C1 = 1;
  network.L1 = InverseSquare(l2);

  const Extended P = Extended(2) * Extended(l2) * Extended(l2);
  network.C2 = (P / Extended(A) / Extended(B)).StoreDouble();  // never forms A B

  const Extended N = Extended(A) * Extended(B);
  const Extended D = Extended(2) * Extended(k2) * Extended(l2) * Extended(m2);
  network.L2 = (N / D).StoreDouble();

  network.C3 = 1;
  network.L3 = InverseSquare(l2);
  return network;
}

// Each line is built in one TextLine, label and number texts together, so a stage allocates
// nothing for its lines.
std::optional<NormalizedResult> NormalizedStage(const FieldReader& field, const LineSink& show) {
  Multipliers multipliers;
  multipliers.k = ParseInt(field(Field::k));
  multipliers.l = ParseInt(field(Field::l));
  multipliers.m = ParseInt(field(Field::m));
  TextLine line;
  line.Append("Mode: k=");
  AppendIntText(line, multipliers.k);
  line.Append(" l=");
  AppendIntText(line, multipliers.l);
  line.Append(" m=");
  AppendIntText(line, multipliers.m);
  show(line.View());
  if (!MultipliersValid(multipliers)) {
    show("The multipliers must have odd differences");
    return std::nullopt;
  }
  show("Normalized transformerless design:");
  const NormalizedNetwork network = ComputeNormalized(multipliers);
  for (const ReportRow& row : kReportRows) {
    line.Clear();
    line.Append(row.label);
    AppendRealText(line, ToReal6(network.*row.value), 18, 10);
    show(line.View());
  }
  return NormalizedResult{multipliers, network};
}

}  // namespace corvanel
