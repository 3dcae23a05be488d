#pragma once

// Runs corvanel-design as a separate process, the way a script would.

#include <filesystem>
#include <string>
#include <vector>

#include "testsupport/program.h"
#include "testsupport/scratch_directory.h"

namespace corvanel::cli::testing {

// The program with these arguments in that working directory. With mergeStreams both streams go
// to one file, so out shows their order.
testing_support::Finished RunDesignProgram(const std::vector<std::string>& arguments,
                                           const std::filesystem::path& workingDirectory,
                                           bool mergeStreams = false);

// `corvanel-design wind build.json` and the options, with the sheet written to build.json in
// that directory first.
testing_support::Finished Wind(const std::string& sheet,
                               const testing_support::ScratchDirectory& directory,
                               const std::vector<std::string>& options = {});

}  // namespace corvanel::cli::testing
