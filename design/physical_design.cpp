#include "physical_design.h"

#include <array>
#include <string_view>

#include "number_text.h"
#include "power_tables.h"

namespace corvanel {
namespace {

// One report line: the stored value times 10^scale, formed in extended precision and handed to
// ToReal6 without a rounding to double in between.
struct ValueLine {
  std::string_view label;
  double PhysicalDesign::*value;
  std::int32_t scale;
  std::string_view unit;  // Windows-1252: "\xB5" is the micro sign
};

constexpr std::array<ValueLine, 9> kValueLines = {{
    {"Ca=", &PhysicalDesign::Ca, 9, " nF"},
    {"La=", &PhysicalDesign::La, 6, " \xB5H"},
    {"Cb=", &PhysicalDesign::Cb, 12, " pF"},
    {"Lb1=", &PhysicalDesign::Lb1, 3, " mH"},
    {"Lb2=", &PhysicalDesign::Lb2, 3, " mH"},
    {"Cc=", &PhysicalDesign::Cc, 12, " pF"},
    {"Lc=", &PhysicalDesign::Lc, 3, " mH"},
    {"k12=", &PhysicalDesign::k12, 0, ""},
    {"k23=", &PhysicalDesign::k23, 0, ""},
}};

constexpr ValueLine kTimeLine = {"Energy transfer time: ", &PhysicalDesign::T, 6, " \xB5s"};

// Label, number and unit built in the caller's TextLine, which every line of the stage reuses.
void ShowValueLine(const LineSink& show, TextLine& line, const PhysicalDesign& design,
                   const ValueLine& value, std::int32_t width) {
  const Real6 shown = ToReal6Scaled(design.*value.value, value.scale);
  line.Clear();
  line.Append(value.label);
  AppendRealText(line, shown, width, 10);
  line.Append(value.unit);
  show(line.View());
}

double ReadValue(const FieldReader& field, Field which) {
  return ParseReal(field(which)).StoreDouble();
}

}  // namespace

// Each step is its own statement so that, when several faults are possible, the one met first in
// this order is the one raised; each result is stored as a double before the next step reads it.
PhysicalDesign ComputePhysical(const NormalizedNetwork& normalized, const PhysicalInputs& inputs) {
  const Extended C1(normalized.C1), L1(normalized.L1), C2(normalized.C2);
  const Extended L2(normalized.L2), C3(normalized.C3), L3(normalized.L3);
  const Extended a(inputs.a), Cc(inputs.Cc), Lc(inputs.Lc), Cb(inputs.Cb), Ca(inputs.Ca);
  const Extended one(1);

  PhysicalDesign d;
  d.a = inputs.a;
  d.Cc = inputs.Cc;
  d.Lc = inputs.Lc;
  d.Cb = inputs.Cb;
  d.Ca = inputs.Ca;

  const Extended secondaryTank = (L2 / (one - a) + L3) * C3;
  const Extended secondaryProduct = Cc * Lc;
  d.FrequencyScaleSquared = (secondaryTank / secondaryProduct).StoreDouble();
  const Extended w(d.FrequencyScaleSquared);

  const Extended middleTank = C2 * L2;
  const Extended middleScale = w * Cb;
  d.Lb = (middleTank / middleScale).StoreDouble();
  d.Lb1 = (Extended(d.Lb) / a).StoreDouble();
  d.Lb2 = (Extended(d.Lb) / (one - a)).StoreDouble();

  const Extended primaryTank = (L2 / a + L1) * C1;
  const Extended primaryScale = w * Ca;
  d.La = (primaryTank / primaryScale).StoreDouble();

  d.k12 = Sqrt(L2 / (a * L1 + L2)).StoreDouble();
  d.k23 = Sqrt(L2 / ((one - a) * L3 + L2)).StoreDouble();
  return d;
}

double TransferTime(double w) { return (Pi() / Sqrt(Extended(w))).StoreDouble(); }

PhysicalInputs ReadPhysicalInputs(const FieldReader& field) {
  PhysicalInputs inputs;
  inputs.a = ReadValue(field, Field::a);
  inputs.Cc = ReadValue(field, Field::Cc);
  inputs.Lc = ReadValue(field, Field::Lc);
  inputs.Cb = ReadValue(field, Field::Cb);
  inputs.Ca = ReadValue(field, Field::Ca);
  return inputs;
}

PhysicalDesign PhysicalStage(const FieldReader& field, const LineSink& show,
                             const NormalizedNetwork& normalized) {
  show("Double transformer design:");
  const PhysicalInputs inputs = ReadPhysicalInputs(field);
  PhysicalDesign design = ComputePhysical(normalized, inputs);
  TextLine line;
  for (const ValueLine& value : kValueLines) ShowValueLine(show, line, design, value, 18);
  design.T = TransferTime(design.FrequencyScaleSquared);
  ShowValueLine(show, line, design, kTimeLine, 14);
  return design;
}

}  // namespace corvanel
