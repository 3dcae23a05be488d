#include "testsupport/program.h"

#include <sstream>

#include "testsupport/files.h"
#include "testsupport/scratch_directory.h"
#include "testsupport/spawn.h"

namespace corvanel::testing_support {

Finished RunProgram(const std::vector<std::string>& command,
                    const std::filesystem::path& workingDirectory, bool mergeStreams) {
  // The streams go to files beside, not into, the working directory the test inspects.
  const ScratchDirectory streamDirectory;
  const StreamFiles streams{(streamDirectory.path() / "out").string(),
                            (streamDirectory.path() / "err").string(), mergeStreams};
  Finished finished;
  finished.status = RunToExit(command, streams, workingDirectory);
  finished.out = ReadFile(streams.out);
  if (!mergeStreams) finished.err = ReadFile(streams.err);
  return finished;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

}  // namespace corvanel::testing_support
