#include <cmath>
#include <stdexcept>

#include "engine/engine.h"
#include "engine/field_texts.h"

namespace corvanel::engine {
namespace {

// Why a design's numbers make no network to follow; empty where they make one.
std::string RefusalOf(const DesignNumbers& numbers) {
  const std::optional<CompletedDesign> completed = numbers.Completed();
  if (!completed) return "the multipliers must have odd differences";
  const std::string faults = transfer::NetworkFaults(NetworkOf(completed->physical));
  return faults.empty() ? "" : "the design is not a circuit: " + faults;
}

transfer::Design DesignOf(const Multipliers& multipliers, const PhysicalDesign& physical) {
  transfer::Design design;
  design.network = NetworkOf(physical);
  design.T = physical.T;
  design.k = multipliers.k;
  design.l = multipliers.l;
  design.m = multipliers.m;
  return design;
}

void PutMeasured(transfer::Network& network, const transfer::MeasuredValues& measured) {
  const std::array<const std::optional<double>*, 9> values = {
      &measured.Ca, &measured.La, &measured.Lb1, &measured.Cb, &measured.Lb2,
      &measured.Lc, &measured.Cc, &measured.k12, &measured.k23};
  for (std::size_t j = 0; j < values.size(); ++j) {
    if (*values[j]) transfer::Value(network, transfer::kQuantities[j]) = **values[j];
  }
  try {
    transfer::CheckNetwork(network);
  } catch (const std::invalid_argument& error) {
    throw std::invalid_argument(std::string("the measured values: ") + error.what());
  }
}

// Each coil's resistance: as given, else from its Q at this network's own tank frequency, else
// the wound wire's, else none.
void PutLosses(FollowedNetwork& followed, const CoilLosses& given) {
  transfer::Design& design = *followed.design;
  std::array<double, kLossCoils> q{};
  bool anyQ = false;
  for (std::size_t j = 0; j < kLossCoils; ++j) {
    q[j] = given.q[j].value_or(HUGE_VAL);
    anyQ = anyQ || given.q[j].has_value();
  }
  const transfer::Losses fromQ =
      anyQ ? transfer::LossesFromQ(design.network, q) : transfer::Losses{};
  const std::array<double, kLossCoils> fromQValues = {fromQ.Ra, fromQ.Rb1, fromQ.Rb2, fromQ.Rc};
  std::array<double, kLossCoils> wound{};
  if (followed.wound) wound = wind::WindingResistances(*followed.wound);
  const std::array<double*, kLossCoils> slots = {&design.losses.Ra, &design.losses.Rb1,
                                                 &design.losses.Rb2, &design.losses.Rc};
  for (std::size_t j = 0; j < kLossCoils; ++j) {
    LossSource& source = followed.lossSources[j];
    if (given.resistance_ohm[j]) {
      *slots[j] = *given.resistance_ohm[j];
      source = LossSource::Resistance;
    } else if (given.q[j]) {
      *slots[j] = fromQValues[j];
      source = LossSource::Q;
    } else if (followed.wound) {
      *slots[j] = wound[j];
      source = LossSource::Winding;
    }
  }
}

}  // namespace

bool CoilLosses::Any() const {
  for (std::size_t j = 0; j < kLossCoils; ++j) {
    if (resistance_ohm[j] || q[j]) return true;
  }
  return false;
}

std::array<std::string, kFields.size()> NetworkRequest::StartTexts() {
  std::array<std::string, kFields.size()> texts;
  for (const FieldDescription& field : kFields) {
    texts[static_cast<std::size_t>(field.field)] = std::string(field.startText);
  }
  return texts;
}

transfer::Network NetworkOf(const PhysicalDesign& p) {
  return {p.Ca, p.La, p.Lb1, p.Cb, p.Lb2, p.Lc, p.Cc, p.k12, p.k23};
}

DesignStart StartDesign(const NetworkRequest& request) {
  DesignStart start;
  if (request.buildSheet) start.sheet = wind::ReadBuildSheet(*request.buildSheet);
  start.numbers = ComputeDesign(FieldsOf(start.sheet ? start.sheet->texts : request.texts));
  return start;
}

FollowedNetwork Follow(const NetworkRequest& request, DesignStart start) {
  FollowedNetwork followed;
  followed.start = std::move(start);
  const DesignNumbers& numbers = followed.start.numbers;
  followed.refusal = RefusalOf(numbers);
  if (!followed.refusal.empty()) {
    if (followed.start.sheet) throw std::runtime_error("no build sheet: " + followed.refusal);
    return followed;
  }
  const CompletedDesign completed = *numbers.Completed();
  if (followed.start.sheet) {
    followed.wound = wind::WindNetwork(completed, *followed.start.sheet, request.pitch);
    followed.design = DesignOf(completed.multipliers, followed.wound->realized);
  } else {
    followed.design = DesignOf(completed.multipliers, completed.physical);
  }
  PutMeasured(followed.design->network, request.measured);
  PutLosses(followed, request.losses);
  return followed;
}

FollowedNetwork Follow(const NetworkRequest& request) {
  return Follow(request, StartDesign(request));
}

}  // namespace corvanel::engine
