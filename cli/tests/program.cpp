#include "cli/tests/program.h"

#include <fstream>
#include <iterator>

#include "cli/tests/host_programs.h"

namespace corvanel::cli::testing {

testing_support::Finished RunDesignProgram(const std::vector<std::string>& arguments,
                                           const std::filesystem::path& workingDirectory,
                                           bool mergeStreams) {
  std::vector<std::string> command(std::begin(kCorvanelDesignCommand),
                                   std::end(kCorvanelDesignCommand));
  command.insert(command.end(), arguments.begin(), arguments.end());
  return testing_support::RunProgram(command, workingDirectory, mergeStreams);
}

testing_support::Finished Wind(const std::string& sheet,
                               const testing_support::ScratchDirectory& directory,
                               const std::vector<std::string>& options) {
  { std::ofstream(directory.path() / "build.json", std::ios::binary) << sheet; }
  std::vector<std::string> arguments = {"wind", "build.json"};
  arguments.insert(arguments.end(), options.begin(), options.end());
  return RunDesignProgram(arguments, directory.path());
}

}  // namespace corvanel::cli::testing
