// The cases where a value file must stay the same file, on the real file system and as an
// ordinary user: root prepares a scratch directory and its files, and the example's file is
// then written by a helper running as nobody (setpriv, util-linux).

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <iterator>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "testsupport/example_files.h"
#include "testsupport/files.h"
#include "testsupport/program.h"
#include "testsupport/scratch_directory.h"
#include "valfile/tests/host_programs.h"

namespace corvanel {
namespace {

using testing_support::ExampleNormalizedFile;
using testing_support::Finished;
using testing_support::kEarlierRunFile;
using testing_support::ReadFile;
using testing_support::RunProgram;
using testing_support::ScratchDirectory;
using testing_support::ScratchDirectoryTest;
using testing_support::WriteFile;

constexpr uid_t kNobody = 65534;

// The helper's message and whether it wrote the file.
struct Outcome {
  bool written = false;
  std::string message;
};

// The helper where nobody may start it: a copy in a directory of its own under the temporary
// directory, as the build tree may lie below a directory only its owner may enter.
class HelperCopy {
 public:
  // The command that starts the helper, its last word, the helper's file, swapped for the copy's.
  HelperCopy() : command_(std::begin(kWriteExampleCommand), std::end(kWriteExampleCommand)) {
    const std::filesystem::path copy = directory_.path() / "write_example";
    std::filesystem::copy_file(command_.back(), copy);
    std::filesystem::permissions(directory_.path(), std::filesystem::perms(0755));
    std::filesystem::permissions(copy, std::filesystem::perms(0755));
    command_.back() = copy.string();
  }

  const std::vector<std::string>& Command() const { return command_; }

 private:
  ScratchDirectory directory_;
  std::vector<std::string> command_;
};

Outcome WriteAsNobody(const std::string& directory) {
  static const HelperCopy helper;
  std::vector<std::string> command = {"setpriv", "--reuid=65534", "--regid=65534",
                                      "--clear-groups"};
  command.insert(command.end(), helper.Command().begin(), helper.Command().end());
  command.push_back(directory);
  const Finished finished = RunProgram(command, directory);
  return {finished.status == 0, finished.out};
}

void Own(const char* path, uid_t owner, mode_t mode) {
  ASSERT_EQ(::lchown(path, owner, owner), 0) << path;
  ASSERT_EQ(::chmod(path, mode), 0) << path;
}

struct stat StatusOf(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
  return status;
}

struct UserCase {
  std::string name;
  friend void PrintTo(const UserCase& c, std::ostream* os) { *os << c.name; }
  mode_t directoryMode;
  std::function<void()> setUp;  // in the scratch directory, as root
  std::string file;             // the file that gets the content, or keeps the old one
  std::string message;          // empty: the file is written
  bool inPlace;                 // written over, not replaced by a new file
  uid_t owner;                  // of the file afterwards
  std::set<std::string> entries;
};

class AsNobody : public ScratchDirectoryTest, public ::testing::WithParamInterface<UserCase> {};

TEST_P(AsNobody, TheFileGetsTheNewContentAndKeepsItsOwner) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to prepare files of another user";
  ASSERT_EQ(RunProgram({"setpriv", "--version"}, ".").status, 0)
      << "setpriv (util-linux) does not run";
  const UserCase& c = GetParam();
  c.setUp();
  ASSERT_EQ(::chmod(".", c.directoryMode), 0);
  const std::optional<ino_t> inode =
      ::access(c.file.c_str(), F_OK) == 0 ? std::optional(StatusOf(c.file).st_ino) : std::nullopt;

  const Outcome outcome = WriteAsNobody(std::filesystem::current_path().string());
  if (c.message.empty()) {
    EXPECT_TRUE(outcome.written) << outcome.message;
    EXPECT_EQ(ReadFile(c.file), ExampleNormalizedFile());
  } else {
    EXPECT_FALSE(outcome.written);
    EXPECT_EQ(outcome.message, c.message);
    if (inode) {
      EXPECT_EQ(ReadFile(c.file), kEarlierRunFile);
    }
  }
  if (inode && c.inPlace) {
    EXPECT_EQ(StatusOf(c.file).st_ino, *inode) << "replaced by another file";
  }
  if (inode || c.message.empty()) {
    EXPECT_EQ(StatusOf(c.file).st_uid, c.owner);
  }
  EXPECT_EQ(Entries(), c.entries);
}

// A file nobody owns and may write, with the old bytes.
void NobodysFile(const char* path) {
  WriteFile(path, kEarlierRunFile);
  Own(path, kNobody, 0644);
}
void RootsFileOpenToAll(const char* path) {
  WriteFile(path, kEarlierRunFile);
  Own(path, 0, 0666);
}

INSTANTIATE_TEST_SUITE_P(
    ValueFile, AsNobody,
    ::testing::Values(
        UserCase{"ClosedDirectoryOwnFile",
                 0755,
                 [] { NobodysFile("dccn123.val"); },
                 "dccn123.val",
                 "",
                 true,
                 kNobody,
                 {"dccn123.val"}},
        UserCase{"ClosedDirectoryFileOpenToAll",
                 0755,
                 [] { RootsFileOpenToAll("dccn123.val"); },
                 "dccn123.val",
                 "",
                 true,
                 0,
                 {"dccn123.val"}},
        // Anyone may make a file in a sticky directory, but not rename it over root's.
        UserCase{"StickyDirectoryRootsFile",
                 01777,
                 [] { RootsFileOpenToAll("dccn123.val"); },
                 "dccn123.val",
                 "",
                 true,
                 0,
                 {"dccn123.val"}},
        UserCase{"HardLinkedFile",
                 0777,
                 [] {
                   NobodysFile("dccn123.val");
                   ASSERT_EQ(::link("dccn123.val", "other.val"), 0);
                 },
                 "other.val",
                 "",
                 true,
                 kNobody,
                 {"dccn123.val", "other.val"}},
        UserCase{"SymbolicLink",
                 0755,
                 [] {
                   ASSERT_EQ(::mkdir("keep", 0777), 0);
                   Own("keep", kNobody, 0755);
                   NobodysFile("keep/real.val");
                   ASSERT_EQ(::symlink("keep/real.val", "dccn123.val"), 0);
                 },
                 "keep/real.val",
                 "",
                 false,
                 kNobody,
                 {"dccn123.val", "keep", "keep/real.val"}},
        UserCase{"ClosedDirectoryReadOnlyFile",
                 0755,
                 [] {
                   WriteFile("dccn123.val", kEarlierRunFile);
                   Own("dccn123.val", 0, 0644);
                 },
                 "dccn123.val",
                 "File access denied",
                 true,
                 0,
                 {"dccn123.val"}},
        UserCase{"ClosedDirectoryNoFile",
                 0755,
                 [] {},
                 "dccn123.val",
                 "File access denied",
                 true,
                 0,
                 {}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace corvanel
