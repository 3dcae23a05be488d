// A value file that cannot be written: the message the user sees, and that the old file survives
// a failure at any step, with nothing left beside it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "testsupport/example_files.h"
#include "testsupport/files.h"
#include "testsupport/memory_file_system.h"
#include "testsupport/scratch_directory.h"
#include "valfile/value_file.h"

namespace corvanel {
namespace {

using testing_support::Call;
using testing_support::ExampleNormalizedFile;
using testing_support::LoggedCall;
using testing_support::MemoryFileSystem;
using testing_support::ReadFile;
using testing_support::ScratchDirectoryTest;
using testing_support::WriteExample;
using testing_support::WriteFile;

const std::string kLongerOldBytes = "C1  an earlier run's file, longer than the new one ...\r\n";

class Failing : public ::testing::Test {
 protected:
  // Every failure path closes what it opened, once: a descriptor left open or closed twice shows.
  void TearDown() override {
    EXPECT_EQ(files.OpenDescriptors(), 0u) << "a descriptor left open";
    EXPECT_EQ(files.BadDescriptors(), 0) << "a descriptor used after it was closed";
  }

  MemoryFileSystem files;
};

// The order of the calls is what makes the replacement safe: every byte is flushed before the
// rename, and the directory after it.
TEST_F(Failing, CallsComeInTheOrderThatKeepsTheOldFileUntilTheNewOneIsOnDisk) {
  using enum Call;
  for (const bool existing : {true, false}) {
    SCOPED_TRACE(existing ? "replacing a file" : "a new file");
    MemoryFileSystem calls;
    if (existing) calls.WriteFile("dccn123.val", kLongerOldBytes);
    ASSERT_FALSE(WriteExample(calls));

    const std::vector<Call> expected =
        existing ? std::vector<Call>{kLstat, kOpen,  kFstat, kClose,  kOpen, kFchmod, kWrite,
                                     kWrite, kFsync, kClose, kRename, kOpen, kFsync,  kClose}
                 : std::vector<Call>{kLstat, kOpen,   kOpen, kWrite, kWrite, kFsync,
                                     kClose, kRename, kOpen, kFsync, kClose};
    ASSERT_EQ(calls.Kinds(), expected);
    const auto& log = calls.log();
    const LoggedCall& temporary = log[existing ? 4 : 2];
    const LoggedCall& rename = log[existing ? 10 : 7];
    EXPECT_EQ(log[0].path, "dccn123.val");
    EXPECT_EQ(log[1].path, "dccn123.val");
    EXPECT_EQ(temporary.path.find('/'), std::string::npos) << "beside the target";
    EXPECT_NE(temporary.path, "dccn123.val");
    EXPECT_EQ(rename.path, temporary.path);
    EXPECT_EQ(rename.target, "dccn123.val");
    EXPECT_EQ(log[existing ? 11 : 8].path, ".");
    EXPECT_EQ(calls.Content("dccn123.val"), ExampleNormalizedFile());
    EXPECT_EQ(calls.Entries(), std::set<std::string>{"dccn123.val"});
    EXPECT_EQ(calls.OpenDescriptors(), 0u);
  }
}

struct StepCase {
  std::string name;
  friend void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }
  bool existing;  // a file of the target's name is there before
  Call call;
  int nth;           // which call of that kind fails, counted from 1
  bool afterRename;  // the new file already stands when the step fails
};

class FailedStep : public Failing, public ::testing::WithParamInterface<StepCase> {};

TEST_P(FailedStep, RaisesAndLeavesTheOldFileAndNoTemporary) {
  const StepCase& c = GetParam();
  if (c.existing) files.WriteFile("dccn123.val", kLongerOldBytes);
  files.Fail(c.call, c.nth, EIO);

  const std::optional<ValueFileError> error = WriteExample(files);
  ASSERT_TRUE(error) << "no ValueFileError";
  EXPECT_EQ(error->code(), EIO);
  EXPECT_STREQ(error->what(), "I/O error 5");
  if (c.afterRename) {
    EXPECT_EQ(files.Entries(), std::set<std::string>{"dccn123.val"});
    EXPECT_EQ(files.Content("dccn123.val"), ExampleNormalizedFile());
  } else if (c.existing) {
    EXPECT_EQ(files.Entries(), std::set<std::string>{"dccn123.val"});
    EXPECT_EQ(files.Content("dccn123.val"), kLongerOldBytes);
  } else {
    EXPECT_EQ(files.Entries(), std::set<std::string>{});
  }
}

INSTANTIATE_TEST_SUITE_P(
    ValueFile, FailedStep,
    ::testing::Values(StepCase{"ReplacingLstat", true, Call::kLstat, 1, false},
                      StepCase{"ReplacingProbeOpen", true, Call::kOpen, 1, false},
                      StepCase{"ReplacingProbeFstat", true, Call::kFstat, 1, false},
                      StepCase{"ReplacingProbeClose", true, Call::kClose, 1, false},
                      StepCase{"ReplacingTemporaryOpen", true, Call::kOpen, 2, false},
                      StepCase{"ReplacingFchmod", true, Call::kFchmod, 1, false},
                      StepCase{"ReplacingFirstBlock", true, Call::kWrite, 1, false},
                      StepCase{"ReplacingLastBlock", true, Call::kWrite, 2, false},
                      StepCase{"ReplacingFsync", true, Call::kFsync, 1, false},
                      StepCase{"ReplacingClose", true, Call::kClose, 2, false},
                      StepCase{"ReplacingRename", true, Call::kRename, 1, false},
                      StepCase{"ReplacingDirectoryOpen", true, Call::kOpen, 3, true},
                      StepCase{"ReplacingDirectoryFsync", true, Call::kFsync, 2, true},
                      StepCase{"ReplacingDirectoryClose", true, Call::kClose, 3, true},
                      StepCase{"NewLstat", false, Call::kLstat, 1, false},
                      StepCase{"NewProbeOpen", false, Call::kOpen, 1, false},
                      StepCase{"NewTemporaryOpen", false, Call::kOpen, 2, false},
                      StepCase{"NewFirstBlock", false, Call::kWrite, 1, false},
                      StepCase{"NewLastBlock", false, Call::kWrite, 2, false},
                      StepCase{"NewFsync", false, Call::kFsync, 1, false},
                      StepCase{"NewClose", false, Call::kClose, 1, false},
                      StepCase{"NewRename", false, Call::kRename, 1, false},
                      StepCase{"NewDirectoryOpen", false, Call::kOpen, 3, true},
                      StepCase{"NewDirectoryFsync", false, Call::kFsync, 2, true},
                      StepCase{"NewDirectoryClose", false, Call::kClose, 2, true}),
    [](const auto& info) { return info.param.name; });

struct ErrnoCase {
  std::string name;
  friend void PrintTo(const ErrnoCase& c, std::ostream* os) { *os << c.name; }
  int code;
  std::string message;
};

class ErrnoMessages : public Failing, public ::testing::WithParamInterface<ErrnoCase> {};

// The mapping does not depend on which call failed; the fresh file's creation stands for all.
TEST_P(ErrnoMessages, EachCodeShowsItsMessage) {
  const ErrnoCase& c = GetParam();
  files.Fail(Call::kOpen, 2, c.code);

  const std::optional<ValueFileError> error = WriteExample(files);
  ASSERT_TRUE(error) << "no ValueFileError";
  EXPECT_EQ(error->code(), c.code);
  EXPECT_STREQ(error->what(), c.message.c_str());
  EXPECT_EQ(files.Entries(), std::set<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(ValueFile, ErrnoMessages,
                         ::testing::Values(ErrnoCase{"ENOENT", ENOENT, "Invalid filename"},
                                           ErrnoCase{"ENOTDIR", ENOTDIR, "Invalid filename"},
                                           ErrnoCase{"EACCES", EACCES, "File access denied"},
                                           ErrnoCase{"EPERM", EPERM, "File access denied"},
                                           ErrnoCase{"EISDIR", EISDIR, "File access denied"},
                                           ErrnoCase{"EROFS", EROFS, "File access denied"},
                                           ErrnoCase{"EMFILE", EMFILE, "Too many open files"},
                                           ErrnoCase{"ENFILE", ENFILE, "Too many open files"},
                                           ErrnoCase{"ENOSPC", ENOSPC, "I/O error 28"},
                                           ErrnoCase{"ENAMETOOLONG", ENAMETOOLONG, "I/O error 36"},
                                           ErrnoCase{"EDQUOT", EDQUOT, "I/O error 122"},
                                           ErrnoCase{"EIO", EIO, "I/O error 5"}),
                         [](const auto& info) { return info.param.name; });

// A read-only file must be refused, not replaced: nothing is made beside it and it keeps its
// bytes and bits.
class ReadOnlyTargetInMemory : public Failing {
 protected:
  void ExpectRefused() {
    const std::optional<ValueFileError> error = WriteExample(files);
    ASSERT_TRUE(error) << "no ValueFileError";
    EXPECT_EQ(error->code(), EACCES);
    EXPECT_STREQ(error->what(), "File access denied");
    EXPECT_EQ(files.Kinds(), (std::vector<Call>{Call::kLstat, Call::kOpen}));
    EXPECT_EQ(files.Entries(), std::set<std::string>{"dccn123.val"});
    EXPECT_EQ(files.Content("dccn123.val"), kLongerOldBytes);
    EXPECT_EQ(files.ModeOf("dccn123.val"), 0444u);
  }
};

// The kernel's own verdict, on the real file system; its calls are not logged there, so the
// staged cases below hold the order.
class ReadOnlyTarget : public ScratchDirectoryTest {};

TEST_F(ReadOnlyTarget, IsRefusedByTheKernel) {
  if (::geteuid() == 0) {
    GTEST_SKIP() << "running as root, which may write a read-only file; "
                    "ReadOnlyTargetInMemory.IsRefusedWhenTheKernelSaysEACCES stands in for it";
  }
  WriteFile("dccn123.val", kLongerOldBytes);
  ASSERT_EQ(::chmod("dccn123.val", 0444), 0);

  const std::optional<ValueFileError> error = WriteExample(SystemFileCalls());
  ASSERT_TRUE(error) << "no ValueFileError";
  EXPECT_EQ(error->code(), EACCES);
  EXPECT_STREQ(error->what(), "File access denied");
  EXPECT_EQ(Entries(), std::set<std::string>{"dccn123.val"});
  EXPECT_EQ(ReadFile("dccn123.val"), kLongerOldBytes);
  EXPECT_EQ(ModeOf("dccn123.val"), 0444u);
}

// What the kernel tells an ordinary user, staged so that the check also runs as root.
TEST_F(ReadOnlyTargetInMemory, IsRefusedWhenTheKernelSaysEACCES) {
  files.WriteFile("dccn123.val", kLongerOldBytes, 0444);
  files.Fail(Call::kOpen, 1, EACCES);
  ExpectRefused();
}

// The same verdict from the memory's own access rules, with no fault injected.
TEST_F(ReadOnlyTargetInMemory, IsRefusedForItsPermissionBits) {
  files.WriteFile("dccn123.val", kLongerOldBytes, 0444);
  ExpectRefused();
}

struct RecoveredCase {
  std::string name;
  friend void PrintTo(const RecoveredCase& c, std::ostream* os) { *os << c.name; }
  void (*script)(MemoryFileSystem&);
};

class RecoveredCall : public Failing, public ::testing::WithParamInterface<RecoveredCase> {};

TEST_P(RecoveredCall, TheFileIsStillComplete) {
  GetParam().script(files);

  ASSERT_FALSE(WriteExample(files));
  EXPECT_EQ(files.Content("dccn123.val"), ExampleNormalizedFile());
  EXPECT_EQ(files.Entries(), std::set<std::string>{"dccn123.val"});
}

INSTANTIATE_TEST_SUITE_P(
    ValueFile, RecoveredCall,
    ::testing::Values(
        RecoveredCase{"ShortWrites", [](MemoryFileSystem& calls) { calls.CapWrites(50); }},
        RecoveredCase{"OneByteWrites", [](MemoryFileSystem& calls) { calls.CapWrites(1); }},
        RecoveredCase{"InterruptedWrite",
                      [](MemoryFileSystem& calls) { calls.Fail(Call::kWrite, 1, EINTR); }},
        // A file system with nothing to flush for a directory says EINVAL.
        RecoveredCase{"DirectoryFsyncUnsupported",
                      [](MemoryFileSystem& calls) { calls.Fail(Call::kFsync, 2, EINVAL); }},
        // A leftover of a crashed run holds the first temporary names.
        RecoveredCase{"TemporaryNamesTaken",
                      [](MemoryFileSystem& calls) { calls.Fail(Call::kOpen, 2, EEXIST, 3); }},
        RecoveredCase{"TemporaryNamesTakenByFiles",
                      [](MemoryFileSystem& calls) { calls.TakeTemporaryNames(3); }}),
    [](const auto& info) { return info.param.name; });

TEST_F(Failing, TemporaryNamesAreNewOnEachTryAndTheTriesEnd) {
  MemoryFileSystem& calls = files;
  calls.TakeTemporaryNames(1'000'000);

  const std::optional<ValueFileError> error = WriteExample(calls);
  ASSERT_TRUE(error) << "no ValueFileError";
  EXPECT_EQ(error->code(), EEXIST);
  EXPECT_STREQ(error->what(), "I/O error 17");
  std::set<std::string> tried;
  for (const LoggedCall& entry : calls.log()) {
    if (entry.call == Call::kOpen) tried.insert(entry.path);
  }
  EXPECT_GT(tried.size(), 2u);
  // The name looked up once, then opens only, each try under a new name.
  EXPECT_EQ(calls.Kinds().front(), Call::kLstat);
  EXPECT_EQ(tried.size(), calls.log().size() - 1) << "each try a new name, and nothing but opens";
  EXPECT_EQ(calls.Entries(), std::set<std::string>{});
}

// Bytes of every value, NUL, CR and LF among them, over several blocks and ending mid-block: what a
// plot, a table or a netlist hands ReplaceFile, which neither reads nor changes them.
std::string ArbitraryBytes() {
  std::string bytes;
  for (int j = 0; j < 700; ++j) bytes.push_back(static_cast<char>(j * 37 % 256));
  return bytes;
}

struct SceneCase {
  std::string name;
  friend void PrintTo(const SceneCase& c, std::ostream* os) { *os << c.name; }
  bool existing;     // an old file is there
  bool throughLink;  // the path is a link to the old file in another directory
};

class EveryStepFails : public ::testing::TestWithParam<SceneCase> {
 protected:
  static constexpr const char* kPath = "energy.svg";

  // The file the path ends at, and the scene around it.
  static std::string Set(MemoryFileSystem& files, const SceneCase& c) {
    std::string target = c.throughLink ? "keep/energy.svg" : kPath;
    if (c.throughLink) {
      files.MakeDirectory("keep");
      files.MakeLink(target, kPath);
    }
    if (c.existing) files.WriteFile(target, kLongerOldBytes);
    return target;
  }
};

// Each call of a clean replacement fails in turn: the error is raised with its errno; before the
// rename the old file (or none) stands, after it the whole new one; nothing is left beside it and
// every descriptor is closed.
TEST_P(EveryStepFails, OldOrWholeNewFileAndNothingBeside) {
  const SceneCase& c = GetParam();
  const std::string bytes = ArbitraryBytes();
  MemoryFileSystem clean;
  const std::string target = Set(clean, c);
  const std::set<std::string> before = clean.Entries();
  ReplaceFile(kPath, bytes, clean);
  ASSERT_EQ(clean.Content(target), bytes);
  const std::vector<Call> steps = clean.Kinds();
  const auto rename = std::find(steps.begin(), steps.end(), Call::kRename);
  ASSERT_NE(rename, steps.end());
  const auto renamedAt = static_cast<std::size_t>(rename - steps.begin()) + 1;

  for (std::size_t n = 1; n <= steps.size(); ++n) {
    SCOPED_TRACE("call " + std::to_string(n) + " of " + std::to_string(steps.size()));
    MemoryFileSystem files;
    Set(files, c);
    files.FailCall(static_cast<int>(n), EIO);
    try {
      ReplaceFile(kPath, bytes, files);
      ADD_FAILURE() << "no ValueFileError";
    } catch (const ValueFileError& error) {
      EXPECT_EQ(error.code(), EIO);
    }
    if (n > renamedAt) {
      EXPECT_EQ(files.Content(target), bytes);
      EXPECT_EQ(files.Entries(), clean.Entries());
    } else {
      EXPECT_EQ(files.Content(target),
                c.existing ? std::optional<std::string>(kLongerOldBytes) : std::nullopt);
      EXPECT_EQ(files.Entries(), before);
    }
    EXPECT_EQ(files.OpenDescriptors(), 0u);
    EXPECT_EQ(files.BadDescriptors(), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(AnyFile, EveryStepFails,
                         ::testing::Values(SceneCase{"New", false, false},
                                           SceneCase{"Replacing", true, false},
                                           SceneCase{"ReplacingThroughALink", true, true}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace corvanel
