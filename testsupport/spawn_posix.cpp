#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>

#include "testsupport/spawn.h"

extern char** environ;

namespace corvanel::testing_support {

namespace {

// Standard input from /dev/null, the output streams into files, and the working directory.
class SpawnActions {
 public:
  SpawnActions(const StreamFiles& streams, const std::filesystem::path& workingDirectory) {
    posix_spawn_file_actions_init(&actions_);
    posix_spawn_file_actions_addopen(&actions_, 0, "/dev/null", O_RDONLY, 0);
    AddOutput(1, streams.out);
    if (streams.merged) {
      posix_spawn_file_actions_adddup2(&actions_, 1, 2);
    } else {
      AddOutput(2, streams.err);
    }
    posix_spawn_file_actions_addchdir_np(&actions_, workingDirectory.c_str());
  }
  ~SpawnActions() { posix_spawn_file_actions_destroy(&actions_); }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;

  const posix_spawn_file_actions_t* get() const { return &actions_; }

 private:
  void AddOutput(int descriptor, const std::string& path) {
    posix_spawn_file_actions_addopen(&actions_, descriptor, path.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
  }

  posix_spawn_file_actions_t actions_{};
};

int WaitForExit(pid_t child) {
  int wait = 0;
  if (::waitpid(child, &wait, 0) != child) {
    throw std::runtime_error(std::string("waitpid: ") + std::strerror(errno));
  }
  return WIFEXITED(wait) ? WEXITSTATUS(wait) : -1;
}

// Whether execvp would find the program: posix_spawnp learns of a missing one from its child, and
// a user-mode emulator such as qemu's does not pass that back, so the child just exits 127.
bool Findable(const std::string& name) {
  if (name.empty()) return false;
  if (name.find('/') != std::string::npos) return access(name.c_str(), X_OK) == 0;
  const char* path = std::getenv("PATH");
  std::istringstream directories(path != nullptr ? path : "/usr/bin:/bin");
  for (std::string directory; std::getline(directories, directory, ':');) {
    const std::string candidate = (directory.empty() ? "." : directory) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return true;
  }
  return false;
}

}  // namespace

int RunToExit(const std::vector<std::string>& command, const StreamFiles& streams,
              const std::filesystem::path& workingDirectory) {
  const SpawnActions actions(streams, workingDirectory);
  if (!Findable(command.front())) {
    throw std::runtime_error("cannot start " + command.front() + ": no such program");
  }

  std::vector<char*> argv;
  argv.reserve(command.size() + 1);
  for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  pid_t child = 0;
  const int spawned = ::posix_spawnp(&child, argv[0], actions.get(), nullptr, argv.data(), environ);
  if (spawned != 0) {
    throw std::runtime_error("cannot start " + command.front() + ": " + std::strerror(spawned));
  }
  return WaitForExit(child);
}

}  // namespace corvanel::testing_support
