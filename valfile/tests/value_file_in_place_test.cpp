// A value file that must stay the same file: hard-linked, owned by another user, or in a
// directory that refuses the new file beside it. It is written over in place, its new length
// reserved before a byte of the old content is touched.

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
#include "testsupport/memory_file_system.h"
#include "valfile/value_file.h"

namespace corvanel {
namespace {

using testing_support::Call;
using testing_support::ExampleNormalizedFile;
using testing_support::MemoryFileSystem;
using testing_support::WriteExample;

// Longer than the new file, so that a missing cut shows.
const std::string kLongOldBytes(1000, 'z');

class InPlace : public ::testing::Test {
 protected:
  // The target with the old bytes and a second name for the same file.
  void MakeHardLinkedTarget() {
    files.WriteFile("dccn123.val", kLongOldBytes);
    files.MakeHardLink("dccn123.val", "other.val");
    inode_ = files.InodeOf("dccn123.val");
  }
  void ExpectSameFile() { EXPECT_EQ(files.InodeOf("dccn123.val"), inode_) << "renamed over"; }

  MemoryFileSystem files;
  ino_t inode_ = 0;
};

const std::vector<Call> kInPlaceCalls = {
    Call::kLstat, Call::kOpen,  Call::kFstat,     Call::kClose, Call::kOpen, Call::kPosixFallocate,
    Call::kWrite, Call::kWrite, Call::kFtruncate, Call::kFsync, Call::kClose};

TEST_F(InPlace, EveryNameOfAHardLinkedFileShowsTheNewContent) {
  MakeHardLinkedTarget();
  MemoryFileSystem& calls = files;
  ASSERT_FALSE(WriteExample(calls));

  EXPECT_EQ(files.Content("dccn123.val"), ExampleNormalizedFile());
  EXPECT_EQ(files.Content("other.val"), ExampleNormalizedFile());
  ExpectSameFile();
  EXPECT_EQ(files.Entries(), (std::set<std::string>{"dccn123.val", "other.val"}));
  EXPECT_EQ(calls.Kinds(), kInPlaceCalls);
  EXPECT_EQ(calls.log()[5].size, ExampleNormalizedFile().size()) << "the whole new length";
  EXPECT_EQ(calls.log()[8].size, ExampleNormalizedFile().size()) << "cut to the new length";
}

struct OwnerCase {
  std::string name;
  friend void PrintTo(const OwnerCase& c, std::ostream* os) { *os << c.name; }
  mode_t mode;  // the other owner's file, as this user finds it
  bool written;
};

class AnotherOwner : public InPlace, public ::testing::WithParamInterface<OwnerCase> {};

// A file of another owner who lets this user write it keeps its owner and bits; one who does
// not is refused, and nothing is made beside it.
TEST_P(AnotherOwner, KeepsItsOwnerAndBitsOrRefuses) {
  const OwnerCase& c = GetParam();
  files.WriteFile("dccn123.val", kLongOldBytes, c.mode);
  const uid_t other = ::geteuid() + 1;
  files.SetOwner("dccn123.val", other);
  const ino_t inode = files.InodeOf("dccn123.val");

  const std::optional<ValueFileError> error = WriteExample(files);
  if (c.written) {
    ASSERT_FALSE(error) << error->what();
    EXPECT_EQ(files.Content("dccn123.val"), ExampleNormalizedFile());
    EXPECT_EQ(files.Kinds(), kInPlaceCalls);
  } else {
    ASSERT_TRUE(error) << "no ValueFileError";
    EXPECT_EQ(error->code(), EACCES);
    EXPECT_STREQ(error->what(), "File access denied");
    EXPECT_EQ(files.Content("dccn123.val"), kLongOldBytes);
  }
  EXPECT_EQ(files.InodeOf("dccn123.val"), inode);
  EXPECT_EQ(files.OwnerOf("dccn123.val"), other);
  EXPECT_EQ(files.ModeOf("dccn123.val"), c.mode);
  EXPECT_EQ(files.Entries(), std::set<std::string>{"dccn123.val"});
}

INSTANTIATE_TEST_SUITE_P(ValueFile, AnotherOwner,
                         ::testing::Values(OwnerCase{"WritableByOthers", 0646, true},
                                           OwnerCase{"ReadOnlyForOthers", 0644, false}),
                         [](const auto& info) { return info.param.name; });

struct RefusalCase {
  std::string name;
  friend void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }
  bool existing;
  int code;             // what the temporary file's creation says
  std::string message;  // empty: written in place
};

class TemporaryRefused : public InPlace, public ::testing::WithParamInterface<RefusalCase> {};

// Only a directory that refuses new files sends an existing file to be written in place; any
// other failure, or a file still to be made, ends the write as before.
TEST_P(TemporaryRefused, WritesAnExistingFileInPlaceOnlyWhenTheDirectoryRefuses) {
  const RefusalCase& c = GetParam();
  if (c.existing) files.WriteFile("dccn123.val", kLongOldBytes);
  files.Fail(Call::kOpen, 2, c.code);

  const std::optional<ValueFileError> error = WriteExample(files);
  if (c.message.empty()) {
    ASSERT_FALSE(error) << error->what();
    EXPECT_EQ(files.Content("dccn123.val"), ExampleNormalizedFile());
  } else {
    ASSERT_TRUE(error) << "no ValueFileError";
    EXPECT_EQ(error->code(), c.code);
    EXPECT_STREQ(error->what(), c.message.c_str());
    if (c.existing) {
      EXPECT_EQ(files.Content("dccn123.val"), kLongOldBytes);
    }
  }
  EXPECT_EQ(files.Entries(),
            c.existing ? std::set<std::string>{"dccn123.val"} : std::set<std::string>{});
}

// A directory that really refuses new entries, rather than one staged call: the temporary file
// cannot be made, and the existing file is written over in place.
TEST_F(InPlace, ADirectoryThatRefusesNewFilesGetsTheFileWrittenInPlace) {
  files.MakeDirectory("keep");
  files.WriteFile("keep/dccn123.val", kLongOldBytes);
  files.MakeLink("keep/dccn123.val", "dccn123.val");
  files.RefuseNewEntries("keep");
  const ino_t inode = files.InodeOf("keep/dccn123.val");

  ASSERT_FALSE(WriteExample(files));
  EXPECT_EQ(files.Content("keep/dccn123.val"), ExampleNormalizedFile());
  EXPECT_EQ(files.InodeOf("keep/dccn123.val"), inode);
  EXPECT_EQ(files.Entries(), (std::set<std::string>{"dccn123.val", "keep", "keep/dccn123.val"}));
}

INSTANTIATE_TEST_SUITE_P(
    ValueFile, TemporaryRefused,
    ::testing::Values(RefusalCase{"AccessDenied", true, EACCES, ""},
                      RefusalCase{"NotPermitted", true, EPERM, ""},
                      RefusalCase{"NoOldFile", false, EACCES, "File access denied"},
                      RefusalCase{"DiskFull", true, ENOSPC, "I/O error 28"},
                      RefusalCase{"ReadOnlyFileSystem", true, EROFS, "File access denied"}),
    [](const auto& info) { return info.param.name; });

struct InPlaceStep {
  std::string name;
  friend void PrintTo(const InPlaceStep& c, std::ostream* os) { *os << c.name; }
  Call call;
  int nth;
  int code;
  std::string message;
  bool oldIntact;  // failed before a byte of the old content was written
};

class FailedInPlaceStep : public InPlace, public ::testing::WithParamInterface<InPlaceStep> {};

TEST_P(FailedInPlaceStep, RaisesItsErrorAndLeavesNoOtherFile) {
  const InPlaceStep& c = GetParam();
  MakeHardLinkedTarget();
  files.Fail(c.call, c.nth, c.code);

  const std::optional<ValueFileError> error = WriteExample(files);
  ASSERT_TRUE(error) << "no ValueFileError";
  EXPECT_EQ(error->code(), c.code);
  EXPECT_STREQ(error->what(), c.message.c_str());
  ExpectSameFile();
  EXPECT_EQ(files.Entries(), (std::set<std::string>{"dccn123.val", "other.val"}));
  if (c.oldIntact) {
    EXPECT_EQ(files.Content("other.val"), kLongOldBytes);
    const std::vector<Call> kinds = files.Kinds();
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), Call::kWrite), 0);
  }
  EXPECT_EQ(files.OpenDescriptors(), 0u) << "a descriptor left open";
  EXPECT_EQ(files.BadDescriptors(), 0) << "a descriptor used after it was closed";
}

INSTANTIATE_TEST_SUITE_P(
    ValueFile, FailedInPlaceStep,
    ::testing::Values(
        InPlaceStep{"Open", Call::kOpen, 2, EACCES, "File access denied", true},
        // The full disk is found while the old content is still whole.
        InPlaceStep{"NoRoom", Call::kPosixFallocate, 1, ENOSPC, "I/O error 28", true},
        InPlaceStep{"NoQuota", Call::kPosixFallocate, 1, EDQUOT, "I/O error 122", true},
        InPlaceStep{"FileTooLarge", Call::kPosixFallocate, 1, EFBIG, "I/O error 27", true},
        InPlaceStep{"FirstBlock", Call::kWrite, 1, EIO, "I/O error 5", false},
        InPlaceStep{"Ftruncate", Call::kFtruncate, 1, EIO, "I/O error 5", false},
        InPlaceStep{"Fsync", Call::kFsync, 1, EIO, "I/O error 5", false},
        InPlaceStep{"Close", Call::kClose, 2, EIO, "I/O error 5", false}),
    [](const auto& info) { return info.param.name; });

class ReservationUnsupported : public InPlace, public ::testing::WithParamInterface<int> {};

// A file system that cannot reserve space still gets its file, written without the reservation.
TEST_P(ReservationUnsupported, TheFileIsWrittenAnyway) {
  MakeHardLinkedTarget();
  files.Fail(Call::kPosixFallocate, 1, GetParam());

  ASSERT_FALSE(WriteExample(files));
  EXPECT_EQ(files.Content("other.val"), ExampleNormalizedFile());
  ExpectSameFile();
}

INSTANTIATE_TEST_SUITE_P(ValueFile, ReservationUnsupported, ::testing::Values(EOPNOTSUPP, EINVAL),
                         [](const auto& info) {
                           return info.param == EINVAL ? "EINVAL" : "EOPNOTSUPP";
                         });

}  // namespace
}  // namespace corvanel
