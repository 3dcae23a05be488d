#pragma once

// The worked example's default run as the tests know it: its rows and the exact bytes of its two
// files (168 and 254), and a write of its normalized file through any file calls.

#include <array>
#include <optional>
#include <string>

#include "valfile/file_calls.h"
#include "valfile/value_file.h"

namespace corvanel::testing_support {

std::array<ValueRow, 6> ExampleNormalizedRows();
std::array<ValueRow, 9> ExamplePhysicalRows();
std::string ExampleNormalizedFile();
std::string ExamplePhysicalFile();
// The bytes of a value file that an earlier run left, for a write that must keep or replace it.
inline const std::string kEarlierRunFile = "C1  an earlier run's file\r\n";

// Writes the example's normalized rows under "dccn" and the texts through the calls, and gives
// the error that raised, if one did.
std::optional<ValueFileError> WriteExample(FileCalls& calls,
                                           const std::array<std::string, 3>& texts = {"1", "2",
                                                                                      "3"});

}  // namespace corvanel::testing_support
