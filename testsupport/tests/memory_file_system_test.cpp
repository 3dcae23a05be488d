// The in-memory file system held to the real one: each row sets the same scene in memory and in a
// scratch directory on disk, makes the same calls on both, and the two must give the same results,
// errnos and final tree. The rows stay with what root and an ordinary user see alike.

#include "testsupport/memory_file_system.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "testsupport/files.h"
#include "testsupport/scratch_directory.h"
#include "valfile/file_calls.h"

namespace corvanel {
namespace {

using testing_support::MemoryFileSystem;
using testing_support::ScratchDirectoryTest;

// What a row may put in place before its calls.
class Scene {
 public:
  virtual ~Scene() = default;
  virtual void Directory(const char* path) = 0;
  virtual void File(const char* path, std::string_view bytes) = 0;
  virtual void Link(const char* contents, const char* link) = 0;
  virtual void HardLink(const char* existing, const char* link) = 0;
};

class MemoryScene final : public Scene {
 public:
  explicit MemoryScene(MemoryFileSystem& files) : files_(files) {}
  void Directory(const char* path) override { files_.MakeDirectory(path); }
  void File(const char* path, std::string_view bytes) override { files_.WriteFile(path, bytes); }
  void Link(const char* contents, const char* link) override { files_.MakeLink(contents, link); }
  void HardLink(const char* existing, const char* link) override {
    files_.MakeHardLink(existing, link);
  }

 private:
  MemoryFileSystem& files_;
};

class DiskScene final : public Scene {
 public:
  void Directory(const char* path) override { ASSERT_EQ(::mkdir(path, 0755), 0) << path; }
  void File(const char* path, std::string_view bytes) override {
    testing_support::WriteFile(path, bytes);
    ASSERT_EQ(::chmod(path, 0644), 0) << path;
  }
  void Link(const char* contents, const char* link) override {
    ASSERT_EQ(::symlink(contents, link), 0) << link;
  }
  void HardLink(const char* existing, const char* link) override {
    ASSERT_EQ(::link(existing, link), 0) << link;
  }
};

// The calls' results as text: a descriptor as "fd" (the numbers differ), a failure by its errno.
class Record {
 public:
  void Result(const char* what, long result) {
    const int code = errno;
    lines_.push_back(std::string(what) + " -> " +
                     (result >= 0 ? std::to_string(result) : std::strerror(code)));
  }
  void Descriptor(const char* what, int fd) {
    const int code = errno;
    lines_.push_back(std::string(what) + " -> " + (fd >= 0 ? "fd" : std::strerror(code)));
  }
  void Status(const char* what, int result, const struct stat& status) {
    if (result != 0) return Result(what, result);
    lines_.push_back(std::string(what) + " -> type " + std::to_string(status.st_mode & S_IFMT) +
                     " mode " + std::to_string(status.st_mode & 07777) + " links " +
                     std::to_string(status.st_nlink) + " size " + std::to_string(status.st_size));
  }
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  std::vector<std::string> lines_;
};

struct Row {
  std::string name;
  friend void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }
  void (*scene)(Scene&);
  void (*calls)(FileCalls&, Record&);
};

constexpr int kCreateCloseOnExec = O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC;

void Write(FileCalls& calls, Record& record, int fd, std::string_view bytes) {
  record.Result("write", calls.Write(fd, bytes.data(), bytes.size()));
}

void Fstat(FileCalls& calls, Record& record, int fd) {
  struct stat status {};
  record.Status("fstat", calls.Fstat(fd, &status), status);
}

void Lstat(FileCalls& calls, Record& record, const char* path) {
  struct stat status {};
  record.Status(path, calls.Lstat(path, &status), status);
}

void Readlink(FileCalls& calls, Record& record, const char* path) {
  char buffer[64];
  const ssize_t size = calls.Readlink(path, buffer, sizeof buffer);
  record.Result("readlink", size);
  if (size >= 0) record.Result(std::string(buffer, static_cast<std::size_t>(size)).c_str(), 0);
}

void Nothing(Scene&) {}

const std::vector<Row> kRows = {
    {"ExclusiveCreationOfATakenName", Nothing,
     [](FileCalls& calls, Record& record) {
       const int fd = calls.Open("new.val", kCreateCloseOnExec, 0666);
       record.Descriptor("create", fd);
       record.Descriptor("again", calls.Open("new.val", kCreateCloseOnExec, 0666));
       Write(calls, record, fd, "abc");
       Fstat(calls, record, fd);
       record.Result("close", calls.Close(fd));
       record.Result("close again", calls.Close(fd));
     }},
    {"MissingOrFileDirectories", [](Scene& scene) { scene.File("file", "x"); },
     [](FileCalls& calls, Record& record) {
       record.Descriptor("missing", calls.Open("no/x.val", kCreateCloseOnExec, 0666));
       record.Descriptor("file", calls.Open("file/x.val", kCreateCloseOnExec, 0666));
       record.Descriptor("empty", calls.Open("", O_RDONLY, 0));
       Lstat(calls, record, "file/");
       record.Descriptor("slash", calls.Open("new/", O_CREAT | O_WRONLY, 0666));
     }},
    {"Directories",
     [](Scene& scene) {
       scene.Directory("d");
       scene.File("f", "x");
     },
     [](FileCalls& calls, Record& record) {
       record.Descriptor("write a directory", calls.Open("d", O_WRONLY, 0));
       record.Descriptor("file as directory", calls.Open("f", O_RDONLY | O_DIRECTORY, 0));
       const int fd = calls.Open("d/", O_RDONLY | O_DIRECTORY, 0);
       record.Descriptor("directory", fd);
       record.Result("fsync", calls.Fsync(fd));
       record.Result("close", calls.Close(fd));
       record.Result("unlink a directory", calls.Unlink("d"));
       record.Descriptor("up and back", calls.Open("d/../d/./x", kCreateCloseOnExec, 0600));
     }},
    {"RenameReplacesAcrossDirectories",
     [](Scene& scene) {
       scene.File("a", "new");
       scene.Directory("d");
       scene.File("d/b", "old");
       scene.Directory("e");
     },
     [](FileCalls& calls, Record& record) {
       record.Result("rename", calls.Rename("a", "d/b"));
       Lstat(calls, record, "a");
       Lstat(calls, record, "d/b");
       record.Result("missing", calls.Rename("a", "c"));
       record.Result("into a missing directory", calls.Rename("d/b", "f/b"));
       record.Result("over a directory", calls.Rename("d/b", "e"));
     }},
    {"HardLinks",
     [](Scene& scene) {
       scene.File("a", "shared");
       scene.HardLink("a", "b");
     },
     [](FileCalls& calls, Record& record) {
       record.Result("rename onto itself", calls.Rename("a", "b"));
       Lstat(calls, record, "a");
       const int fd = calls.Open("b", O_WRONLY, 0);
       Write(calls, record, fd, "S");
       record.Result("unlink", calls.Unlink("a"));
       Fstat(calls, record, fd);
       record.Result("close", calls.Close(fd));
     }},
    {"AnOpenFileOutlivesItsName", [](Scene& scene) { scene.File("a", "old"); },
     [](FileCalls& calls, Record& record) {
       const int fd = calls.Open("a", O_WRONLY, 0);
       record.Result("unlink", calls.Unlink("a"));
       Write(calls, record, fd, "more");
       Fstat(calls, record, fd);
       record.Result("close", calls.Close(fd));
       record.Result("unlink again", calls.Unlink("a"));
     }},
    {"OffsetsTruncationAndReservation", [](Scene& scene) { scene.File("a", "0123456789"); },
     [](FileCalls& calls, Record& record) {
       const int fd = calls.Open("a", O_WRONLY, 0);
       Write(calls, record, fd, "hello");
       record.Result("ftruncate", calls.Ftruncate(fd, 2));
       Write(calls, record, fd, "X");
       Fstat(calls, record, fd);
       record.Result("posix_fallocate", calls.PosixFallocate(fd, 0, 12));
       Fstat(calls, record, fd);
       record.Result("fchmod", calls.Fchmod(fd, 04640));
       Fstat(calls, record, fd);
       record.Result("close", calls.Close(fd));
       const int reading = calls.Open("a", O_RDONLY, 0);
       record.Result("write a reading descriptor", calls.Write(reading, "x", 1));
       record.Result("ftruncate it", calls.Ftruncate(reading, 0));
       record.Result("close", calls.Close(reading));
       const int truncated = calls.Open("a", O_WRONLY | O_TRUNC, 0);
       Fstat(calls, record, truncated);
       record.Result("close", calls.Close(truncated));
     }},
    {"LinksAreFollowedByOpenOnly",
     [](Scene& scene) {
       scene.Directory("keep");
       scene.File("keep/real", "old");
       scene.Link("real", "keep/middle");
       scene.Link("keep/middle", "name");
       scene.Link("keep/new", "dangling");
       scene.Link("loop2", "loop1");
       scene.Link("loop1", "loop2");
     },
     [](FileCalls& calls, Record& record) {
       Lstat(calls, record, "name");
       Readlink(calls, record, "name");
       Readlink(calls, record, "keep/real");
       const int fd = calls.Open("name", O_WRONLY | O_TRUNC, 0);
       Write(calls, record, fd, "through");
       Fstat(calls, record, fd);
       record.Result("close", calls.Close(fd));
       record.Descriptor("loop", calls.Open("loop1", O_WRONLY, 0));
       Lstat(calls, record, "loop1/x");
       record.Descriptor("exclusive on a link", calls.Open("dangling", kCreateCloseOnExec, 0666));
       const int made = calls.Open("dangling", O_CREAT | O_WRONLY, 0666);
       record.Descriptor("through a dangling link", made);
       record.Result("close", calls.Close(made));
       Lstat(calls, record, "keep/middle/");
       record.Result("unlink a link", calls.Unlink("name"));
     }},
};

// Every entry below the working directory with what it holds.
std::map<std::string, std::string> DiskTree() {
  std::map<std::string, std::string> tree;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(".")) {
    const std::string path = entry.path().lexically_relative(".").string();
    if (entry.is_symlink()) {
      tree[path] = "-> " + std::filesystem::read_symlink(entry.path()).string();
    } else if (entry.is_directory()) {
      tree[path] = "directory";
    } else {
      tree[path] = testing_support::ReadFile(path);
    }
  }
  return tree;
}

std::map<std::string, std::string> MemoryTree(MemoryFileSystem& files) {
  std::map<std::string, std::string> tree;
  for (const std::string& path : files.Entries()) {
    struct stat status {};
    EXPECT_EQ(files.Lstat(path.c_str(), &status), 0) << path;
    if (S_ISLNK(status.st_mode)) {
      tree[path] = "-> " + files.LinkContents(path);
    } else if (S_ISDIR(status.st_mode)) {
      tree[path] = "directory";
    } else {
      tree[path] = files.Content(path).value_or("<none>");
    }
  }
  return tree;
}

class AsTheKernel : public ScratchDirectoryTest, public ::testing::WithParamInterface<Row> {};

TEST_P(AsTheKernel, TheMemoryGivesWhatTheDiskGives) {
  const Row& row = GetParam();
  DiskScene disk;
  row.scene(disk);
  Record onDisk;
  row.calls(SystemFileCalls(), onDisk);

  MemoryFileSystem files;
  MemoryScene memory(files);
  row.scene(memory);
  Record inMemory;
  row.calls(files, inMemory);

  EXPECT_EQ(inMemory.lines(), onDisk.lines());
  EXPECT_EQ(MemoryTree(files), DiskTree());
}

INSTANTIATE_TEST_SUITE_P(MemoryFileSystem, AsTheKernel, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace corvanel
