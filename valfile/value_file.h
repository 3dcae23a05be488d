#pragma once

// The two value files a design run leaves beside its report: label and value lines, CR LF ended,
// each value the 23-character scientific form of the stored double.

#include <array>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "normalized_network.h"
#include "physical_design.h"
#include "stage_io.h"

namespace corvanel {

class FileCalls;  // file_calls.h

struct ValueRow {
  std::string_view label;  // "C1 ", "Lb1 ", "k12" ...: the caller keeps the characters
  double value = 0;
};

std::array<ValueRow, 6> NormalizedRows(const NormalizedNetwork& network);
std::array<ValueRow, 9> PhysicalRows(const PhysicalDesign& design);

// A value file that could not be created, written or closed; code is the errno of the failed call.
class ValueFileError : public std::runtime_error {
 public:
  ValueFileError(int code, const std::string& message) : std::runtime_error(message), code_(code) {}
  int code() const noexcept { return code_; }

 private:
  int code_;
};

// Writes prefix + the three multiplier texts + ".val" into the working directory, replacing any
// file of that name only once the new one is complete on disk, then shows
// "Values saved in file <name>.val". Raises ValueFileError and shows nothing on failure; the old
// file is then as it was, unless the failure came after the rename, in flushing the directory,
// when the file already holds the whole new content but may not survive a power cut.
void WriteValueFile(std::string_view prefix, const std::array<std::string, 3>& multiplierTexts,
                    std::span<const ValueRow> rows, const LineSink& show);

// The same through the given file calls, which a test replaces to make any one of them fail.
void WriteValueFile(std::string_view prefix, const std::array<std::string, 3>& multiplierTexts,
                    std::span<const ValueRow> rows, const LineSink& show, FileCalls& calls);

}  // namespace corvanel
