#include "design_run.h"

#include <exception>

#include "file_calls.h"
#include "normalized_network.h"
#include "physical_design.h"
#include "value_file.h"

namespace corvanel {
namespace {

// Read afresh at each use: the file names follow the texts as typed, not the parsed numbers.
std::array<std::string, 3> MultiplierTexts(const FieldReader& field) {
  return {field(Field::k), field(Field::l), field(Field::m)};
}

}  // namespace

std::optional<CompletedDesign> DesignRun(const FieldReader& field, const LineSink& show) {
  return DesignRun(field, show, SystemFileCalls());
}

std::optional<CompletedDesign> DesignRun(const FieldReader& field, const LineSink& show,
                                         FileCalls& files) {
  const auto normalized = NormalizedStage(field, show);
  if (!normalized) return std::nullopt;
  WriteValueFile("dccn", MultiplierTexts(field), NormalizedRows(normalized->network), show, files);
  const PhysicalDesign design = PhysicalStage(field, show, normalized->network);
  WriteValueFile("dcc", MultiplierTexts(field), PhysicalRows(design), show, files);
  return CompletedDesign{normalized->multipliers, design};
}

std::string ShownMessage(std::string_view message) {
  std::string shown(message);
  if (!shown.empty() && static_cast<unsigned char>(shown.back()) > '.') shown += '.';
  return shown;
}

std::string MessageOfCurrentError() {
  try {
    throw;
  } catch (const std::exception& error) {
    return error.what();
  } catch (...) {
    return "Unexpected error";
  }
}

}  // namespace corvanel
