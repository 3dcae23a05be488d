#pragma once

// Starting a program and waiting for its end, the one step of RunProgram that depends on the host:
// a POSIX process natively, node's child process where the tests themselves run under node.

#include <filesystem>
#include <string>
#include <vector>

namespace corvanel::testing_support {

// Where the program's output streams go: a file each, or the first file for both.
struct StreamFiles {
  std::string out;
  std::string err;
  bool merged = false;
};

// The command (the program, found on PATH unless it has a slash, then its arguments) run to its
// end in that working directory, standard input from /dev/null. Gives the exit status, -1 when the
// process did not exit normally; throws std::runtime_error when the program cannot be started.
int RunToExit(const std::vector<std::string>& command, const StreamFiles& streams,
              const std::filesystem::path& workingDirectory);

}  // namespace corvanel::testing_support
