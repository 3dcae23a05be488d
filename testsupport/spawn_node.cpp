// Under node a test starts programs through node's child_process: emscripten's C library has no
// processes. With NODERAWFS the paths are the host's, so the streams' files are read back as usual.

#include <emscripten.h>

#include <stdexcept>

#include "testsupport/spawn.h"

namespace {

// The exit status, -1 for a program ended by a signal, -2 for one that could not be started, with
// node's reason written into `reason`.
// clang-format off
EM_JS(int, SpawnSync, (const char* const* argv, int argc, const char* outPath, const char* errPath,
                       int merged, const char* workingDirectory, char* reason, int reasonSize), {
  const fs = require('fs');
  const words = [];
  for (let i = 0; i < argc; ++i) words.push(UTF8ToString(HEAPU32[(argv >> 2) + i]));
  const opened = [];
  let result;
  try {
    opened.push(fs.openSync(UTF8ToString(outPath), 'w', 0o644));
    if (!merged) opened.push(fs.openSync(UTF8ToString(errPath), 'w', 0o644));
    result = require('child_process').spawnSync(words[0], words.slice(1), {
      cwd: UTF8ToString(workingDirectory), stdio: ['ignore', opened[0], opened.at(-1)]});
  } catch (thrown) {
    result = {error: thrown};
  } finally {
    opened.forEach(descriptor => fs.closeSync(descriptor));
  }
  if (result.error) {
    stringToUTF8(result.error.message, reason, reasonSize);
    return -2;
  }
  return result.status === null ? -1 : result.status;
});
// clang-format on

}  // namespace

namespace corvanel::testing_support {

int RunToExit(const std::vector<std::string>& command, const StreamFiles& streams,
              const std::filesystem::path& workingDirectory) {
  std::vector<const char*> argv;
  argv.reserve(command.size());
  for (const std::string& word : command) argv.push_back(word.c_str());
  char reason[256] = "";
  const int status = SpawnSync(argv.data(), static_cast<int>(argv.size()), streams.out.c_str(),
                               streams.err.c_str(), streams.merged ? 1 : 0,
                               workingDirectory.c_str(), reason, sizeof reason);
  if (status == -2) throw std::runtime_error("cannot start " + command.front() + ": " + reason);
  return status;
}

}  // namespace corvanel::testing_support
