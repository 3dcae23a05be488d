#pragma once

// Runs corvanel-design as a separate process, the way a script would, and keeps what it left.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace corvanel::cli::testing {

// A fresh empty directory, removed with everything in it at the end of the test.
class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // Every regular file below it, by relative path, with its bytes.
  std::map<std::string, std::string> Files() const;

 private:
  std::filesystem::path path_;
};

struct Finished {
  int status = -1;  // the exit status; -1 when the process did not exit normally
  std::string out;
  std::string err;  // empty when merged into out
};

// The program with these arguments in that working directory. With mergeStreams both streams go
// to one file, so out shows their order.
Finished RunDesignProgram(const std::vector<std::string>& arguments,
                          const std::filesystem::path& workingDirectory, bool mergeStreams = false);

// Any program, for the simulator.
Finished RunProgram(const std::vector<std::string>& command,
                    const std::filesystem::path& workingDirectory, bool mergeStreams = false);

std::string ReadFile(const std::filesystem::path& path);
std::vector<std::string> Lines(const std::string& text);  // split at "\n", none after the last

}  // namespace corvanel::cli::testing
