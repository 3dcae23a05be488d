// A value file whose name is a symbolic link: the link stays, and the file at the end of its
// chain gets the new content, replaced in that file's own directory.

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <iterator>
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
using testing_support::kEarlierRunFile;
using testing_support::MemoryFileSystem;
using testing_support::WriteExample;

struct LinkCase {
  std::string name;
  friend void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }
  std::array<std::string, 3> texts;
  std::function<void(MemoryFileSystem&)> setUp;
  std::string link;      // the value file's name
  std::string resolved;  // where the chain of links ends, as the writer names it
  std::string file;      // the same file, as the test reads it
  std::set<std::string> entries;
};

class Links : public ::testing::TestWithParam<LinkCase> {};

TEST_P(Links, TheLinkStaysAndItsFileIsReplacedInItsOwnDirectory) {
  const LinkCase& c = GetParam();
  MemoryFileSystem calls;
  c.setUp(calls);
  const std::string contents = calls.LinkContents(c.link);
  ASSERT_FALSE(WriteExample(calls, c.texts));

  EXPECT_EQ(calls.Content(c.file), ExampleNormalizedFile());
  EXPECT_EQ(calls.LinkContents(c.link), contents) << "the link is still the same link";
  EXPECT_EQ(calls.Entries(), c.entries);
  const auto rename = calls.First(Call::kRename);
  ASSERT_NE(rename, calls.log().end());
  EXPECT_EQ(rename->target, c.resolved);
  const std::string_view directory = DirectoryOf(c.resolved);
  EXPECT_EQ(DirectoryOf(rename->path), directory);
  EXPECT_EQ(std::next(rename)->path, directory.empty() ? "." : directory)
      << "its directory flushed";
}

const std::array<std::string, 3> kDefault = {"1", "2", "3"};

INSTANTIATE_TEST_SUITE_P(
    ValueFile, Links,
    ::testing::Values(
        LinkCase{"RelativeLink",
                 kDefault,
                 [](MemoryFileSystem& files) {
                   files.MakeDirectory("keep");
                   files.WriteFile("keep/real.val", kEarlierRunFile);
                   files.MakeLink("keep/real.val", "dccn123.val");
                 },
                 "dccn123.val",
                 "keep/real.val",
                 "keep/real.val",
                 {"dccn123.val", "keep", "keep/real.val"}},
        // A relative link counts from the directory that holds it, not the working directory.
        LinkCase{"RelativeLinkInASubdirectory",
                 {"1/", "2", "3"},
                 [](MemoryFileSystem& files) {
                   files.MakeDirectory("dccn1");
                   files.MakeDirectory("keep");
                   files.WriteFile("keep/real.val", kEarlierRunFile);
                   files.MakeLink("../keep/real.val", "dccn1/23.val");
                 },
                 "dccn1/23.val",
                 "dccn1/../keep/real.val",
                 "keep/real.val",
                 {"dccn1", "dccn1/23.val", "keep", "keep/real.val"}},
        LinkCase{"ChainOfLinks",
                 kDefault,
                 [](MemoryFileSystem& files) {
                   files.MakeDirectory("keep");
                   files.WriteFile("keep/real.val", kEarlierRunFile);
                   files.MakeLink("real.val", "keep/middle.val");
                   files.MakeLink("keep/middle.val", "dccn123.val");
                 },
                 "dccn123.val",
                 "keep/real.val",
                 "keep/real.val",
                 {"dccn123.val", "keep", "keep/middle.val", "keep/real.val"}},
        // Nothing at the end of the link yet: the file is made there, not in place of the link.
        LinkCase{"LinkToNoFileYet",
                 kDefault,
                 [](MemoryFileSystem& files) {
                   files.MakeDirectory("keep");
                   files.MakeLink("keep/new.val", "dccn123.val");
                 },
                 "dccn123.val",
                 "keep/new.val",
                 "keep/new.val",
                 {"dccn123.val", "keep", "keep/new.val"}}),
    [](const auto& info) { return info.param.name; });

// From a subdirectory, so that a link read as relative would end somewhere else.
TEST(AbsoluteLink, IsFollowedFromTheRoot) {
  MemoryFileSystem calls;
  calls.MakeDirectory("dccn1");
  calls.MakeDirectory("keep");
  calls.WriteFile("keep/real.val", kEarlierRunFile);
  calls.MakeLink("/keep/real.val", "dccn1/23.val");
  ASSERT_FALSE(WriteExample(calls, {"1/", "2", "3"}));

  EXPECT_EQ(calls.Content("keep/real.val"), ExampleNormalizedFile());
  EXPECT_EQ(calls.LinkContents("dccn1/23.val"), "/keep/real.val");
  EXPECT_EQ(calls.Entries(),
            (std::set<std::string>{"dccn1", "dccn1/23.val", "keep", "keep/real.val"}));
}

// A chain of `links` links from the value file's name to a real file.
void MakeChain(MemoryFileSystem& files, int links) {
  files.WriteFile("real.val", kEarlierRunFile);
  std::string next = "real.val";
  for (int i = 1; i < links; ++i) {
    const std::string link = "link" + std::to_string(i);
    files.MakeLink(next, link);
    next = link;
  }
  files.MakeLink(next, "dccn123.val");
}

struct ChainCase {
  std::string name;
  friend void PrintTo(const ChainCase& c, std::ostream* os) { *os << c.name; }
  std::function<void(MemoryFileSystem&)> setUp;
  bool written;
};

class LinkChains : public ::testing::TestWithParam<ChainCase> {};

TEST_P(LinkChains, AreFollowedAsFarAsTheKernelWouldAndNoFurther) {
  const ChainCase& c = GetParam();
  MemoryFileSystem calls;
  c.setUp(calls);
  const std::set<std::string> before = calls.Entries();
  const std::optional<ValueFileError> error = WriteExample(calls);

  EXPECT_EQ(calls.Entries(), before);
  if (c.written) {
    ASSERT_FALSE(error) << error->what();
    EXPECT_EQ(calls.Content("real.val"), ExampleNormalizedFile());
  } else {
    ASSERT_TRUE(error) << "no ValueFileError";
    EXPECT_EQ(error->code(), ELOOP);
    EXPECT_STREQ(error->what(), "I/O error 40");
  }
}

INSTANTIATE_TEST_SUITE_P(
    ValueFile, LinkChains,
    ::testing::Values(
        ChainCase{"FortyLinks", [](MemoryFileSystem& files) { MakeChain(files, 40); }, true},
        ChainCase{"FortyOneLinks", [](MemoryFileSystem& files) { MakeChain(files, 41); }, false},
        ChainCase{"Loop",
                  [](MemoryFileSystem& files) {
                    files.MakeLink("other.val", "dccn123.val");
                    files.MakeLink("dccn123.val", "other.val");
                  },
                  false}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace corvanel
