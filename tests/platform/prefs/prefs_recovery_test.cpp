// How the store copes with files it cannot use and folders it cannot write.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <random>
#include <string>

#include "platform/core/log.h"
#include "platform/prefs/prefs_store.h"
#include "prefs_test_support.h"

namespace engine {
namespace {

using prefs_test::AsideFiles;
using prefs_test::ExecSql;
using prefs_test::ReadBytes;
using prefs_test::TempDir;
using prefs_test::WriteBytes;

// Fixture with helpers for damaging a store in its own folder. They are public because the lambdas
// in the case table call them from outside the class. Stderr logging is off during a test and then
// returns to what it was.
class PrefsRecoveryTest : public ::testing::Test {
 public:
  void SetUp() override {
    stderr_was_on_ = LogConfig::StderrEnabled();
    LogConfig::SetStderr(false);
  }
  void TearDown() override { LogConfig::SetStderr(stderr_was_on_); }

  std::filesystem::path db() const { return dir_ / "prefs.db"; }

  // A real store holding `count` keys, closed cleanly.
  void MakeStore(int count) {
    // An ASSERT here only leaves MakeStore(); the calling test goes on running.
    PrefsStore store;
    ASSERT_TRUE(store.Open(dir_.path()));
    for (int i = 0; i < count; ++i) {
      // Padding makes each key at least 45 characters, so 2000 keys take up 90,000 bytes or more
      // and the file spans many pages. The values are saved when the store goes out of scope.
      store.SetInt("key-" + std::to_string(i) + std::string(40, 'x'), i);
    }
  }

  TempDir dir_;

 private:
  bool stderr_was_on_ = true;
};

// Seeded the same way on every call, so it returns the same bytes each time and a shorter result
// is the start of a longer one.
std::string RandomBytes(std::size_t n) {
  std::mt19937 rng(1234);
  std::string out(n, '\0');
  for (char& c : out) c = static_cast<char>(rng());
  return out;
}

struct UnreadableCase {
  const char* name;
  std::function<void(PrefsRecoveryTest&)> make;
  const char* reason;  // part of the log line
  bool with_wal;       // a leftover -wal beside the file must go aside with it
};

// Keeps test names readable instead of a byte dump of the case.
void PrintTo(const UnreadableCase& c, std::ostream* os) { *os << c.name; }

// Runs the one test body below for each row of the case table, with the fixture's helpers
// available to the row's make function.
class UnreadableFileTest : public PrefsRecoveryTest,
                           public ::testing::WithParamInterface<UnreadableCase> {};

// make() leaves an unusable prefs.db behind. Open() must still succeed, with the old file kept
// under another name, one log line that gives both names and the reason, and an empty store that
// saves normally.
TEST_P(UnreadableFileTest, IsMovedAsideWithDatedNameAndStoreStartsFresh) {
  const UnreadableCase& c = GetParam();
  c.make(*this);
  // Written after make(), so that no store opened there can touch it.
  if (c.with_wal) WriteBytes(dir_ / "prefs.db-wal", RandomBytes(3000));
  const std::string original = ReadBytes(db());

  LogCapture log;
  {
    PrefsStore store;
    ASSERT_TRUE(store.Open(dir_.path()));
    EXPECT_TRUE(store.IsOpen());
    // This is a key that MakeStore() writes, so finding it would mean that old content had leaked
    // into the fresh store.
    EXPECT_FALSE(store.HasKey("key-1" + std::string(40, 'x')));
    EXPECT_EQ(store.GetInt("volume", 8), 8);
    store.SetInt("volume", 2);
  }

  const auto aside = AsideFiles(dir_.path(), "prefs.db");
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(ReadBytes(aside[0]), original) << "the old file must be kept byte for byte";
  EXPECT_EQ(AsideFiles(dir_.path(), "prefs.db", "-wal").size(), c.with_wal ? 1u : 0u);

  // Has to be an ASSERT, because back() below needs at least one line.
  ASSERT_EQ(log.CountContaining("prefs.db"), 1u);
  const std::string& line = log.lines().back();
  EXPECT_NE(line.find(db().string()), std::string::npos) << line;
  EXPECT_NE(line.find(aside[0].filename().string()), std::string::npos) << line;
  EXPECT_NE(line.find(c.reason), std::string::npos) << line;

  // The fresh store is a working one.
  PrefsStore reopened;
  LogCapture quiet;
  ASSERT_TRUE(reopened.Open(dir_.path()));
  EXPECT_EQ(reopened.GetInt("volume", 0), 2);
  EXPECT_TRUE(quiet.lines().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnreadableFileTest,
    ::testing::Values(
        UnreadableCase{"RandomBytes",
                       [](PrefsRecoveryTest& t) { WriteBytes(t.db(), RandomBytes(8192)); },
                       "not a database", false},
        UnreadableCase{"RandomBytesWithLeftoverWal",
                       [](PrefsRecoveryTest& t) { WriteBytes(t.db(), RandomBytes(8192)); },
                       "not a database", true},
        UnreadableCase{"EmptyFile", [](PrefsRecoveryTest& t) { WriteBytes(t.db(), ""); },
                       "empty file", false},
        UnreadableCase{"TruncatedStore",
                       [](PrefsRecoveryTest& t) {
                         t.MakeStore(2000);
                         std::string bytes = ReadBytes(t.db());
                         ASSERT_GT(bytes.size(), 16384u);
                         // The first half keeps the file header, so the file still looks like a
                         // database, but the pages it refers to in the second half are gone.
                         WriteBytes(t.db(), bytes.substr(0, bytes.size() / 2));
                       },
                       "malformed", true},
        UnreadableCase{"TruncatedInsideHeader",
                       [](PrefsRecoveryTest& t) {
                         t.MakeStore(10);
                         // SQLite's header is 100 bytes long, so 50 bytes cut it in the middle.
                         WriteBytes(t.db(), ReadBytes(t.db()).substr(0, 50));
                       },
                       "truncated", false},
        UnreadableCase{"NewerSchemaVersion",
                       [](PrefsRecoveryTest& t) {
                         t.MakeStore(10);
                         ASSERT_EQ(ExecSql(t.db(), "PRAGMA user_version = 2"), "");
                       },
                       "newer version", false},
        UnreadableCase{"OtherDatabase",
                       [](PrefsRecoveryTest& t) {
                         // The version is 1 here, unlike the 2 that is refused as newer, so it is
                         // the missing prefs table that gives this file away.
                         ASSERT_EQ(ExecSql(t.db(), "CREATE TABLE scores(name TEXT);"
                                                   "PRAGMA user_version = 1"),
                                   "");
                       },
                       "wrong schema", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefsRecoveryTest, SecondCorruptionInTheSameSecondGetsItsOwnName) {
  WriteBytes(db(), RandomBytes(4096));
  {
    PrefsStore store;
    ASSERT_TRUE(store.Open(dir_.path()));
  }
  // The first bad file has been moved aside and a fresh store created in its place; this
  // overwrites that store. The filler differs from the first file's bytes.
  WriteBytes(db(), std::string(4096, 'z'));
  {
    PrefsStore store;
    ASSERT_TRUE(store.Open(dir_.path()));
  }
  // Whether or not the clock ticked in between, both old files are kept.
  EXPECT_EQ(AsideFiles(dir_.path(), "prefs.db").size(), 2u);
}

// A -wal file belongs to one particular database. If the one found here were applied to a newly
// created prefs.db, keys from the other store could appear, so it must be set aside unchanged.
TEST_F(PrefsRecoveryTest, JournalLeftWithoutItsFileIsMovedAsideNotReplayed) {
  MakeStore(3);
  // A real journal from another store, standing where the new file's journal would go.
  TempDir other;
  {
    PrefsStore donor;
    ASSERT_TRUE(donor.Open(other.path()));
    donor.SetInt("donor", 1);
    donor.CommitFrame();  // in the -wal until the donor closes
    // Copied while the donor is open, because closing the last connection normally folds the
    // journal into the database and deletes it.
    std::filesystem::copy_file(other / "prefs.db-wal", dir_ / "prefs.db-wal");
  }
  std::filesystem::remove(db());
  const std::string journal = ReadBytes(dir_ / "prefs.db-wal");
  ASSERT_FALSE(journal.empty());

  LogCapture log;
  PrefsStore store;
  ASSERT_TRUE(store.Open(dir_.path()));
  EXPECT_FALSE(store.HasKey("donor"));
  const auto aside = AsideFiles(dir_.path(), "prefs.db", "-wal");
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(ReadBytes(aside[0]), journal);
  EXPECT_EQ(log.CountContaining(db().string()), 1u);
}

// One bad row must not cost the player the rest: the file stays in use, good rows load, and each
// bad key reads as absent. 5000000000 is above the largest int, 2147483647, and 1.5 has no exact
// integer form.
TEST_F(PrefsRecoveryTest, ValuesOfTheWrongTypeAreSkippedOneLineEach) {
  MakeStore(0);
  ASSERT_EQ(ExecSql(db(),
                    "INSERT INTO prefs VALUES('good', 5);"
                    "INSERT INTO prefs VALUES('text', 'abc');"
                    "INSERT INTO prefs VALUES('big', 5000000000);"
                    "INSERT INTO prefs VALUES('real', 1.5);"
                    "INSERT INTO prefs VALUES('numeric text', '17');"),
            "");
  LogCapture log;
  {
    PrefsStore store;
    ASSERT_TRUE(store.Open(dir_.path()));
    EXPECT_EQ(store.GetInt("good", 0), 5);
    EXPECT_EQ(store.GetInt("numeric text", 0), 17) << "the INTEGER column stores '17' as a number";
    for (const char* key : {"text", "big", "real"}) {
      EXPECT_FALSE(store.HasKey(key)) << key;
      EXPECT_EQ(store.GetInt(key, -3), -3) << key;
      // The quotes keep the count exact: 'text' does not match inside 'numeric text', because
      // there a space stands before the word.
      EXPECT_EQ(log.CountContaining(std::string("'") + key + "'"), 1u) << key;
    }
    EXPECT_EQ(log.lines().size(), 3u);
    // Setting a skipped key replaces its bad row, so the reopened store reads 4.
    store.SetInt("text", 4);
  }
  EXPECT_TRUE(AsideFiles(dir_.path(), "prefs.db").empty());
  PrefsStore reopened;
  ASSERT_TRUE(reopened.Open(dir_.path()));
  EXPECT_EQ(reopened.GetInt("text", 0), 4);
  EXPECT_EQ(reopened.GetInt("good", 0), 5);
}

TEST_F(PrefsRecoveryTest, UnwritableFolderKeepsWorkingInMemory) {
  // A regular file standing where the folder should be.
  const auto blocked = dir_ / "data";
  WriteBytes(blocked, "not a folder");
  // Covers both ways the folder can be unusable: the path itself is a file, or one of its parents
  // is.
  for (const auto& target : {blocked, blocked / "nested"}) {
    LogCapture log;
    PrefsStore store;
    EXPECT_FALSE(store.Open(target));
    EXPECT_FALSE(store.IsOpen());
    EXPECT_TRUE(store.path().empty());
    store.SetInt("volume", 6);
    EXPECT_EQ(store.GetInt("volume", 0), 6);
    store.CommitFrame();
    store.Flush();
    EXPECT_EQ(store.GetInt("volume", 0), 6);
    ASSERT_EQ(log.lines().size(), 1u) << "one line, not one per frame";
    EXPECT_NE(log.lines()[0].find(target.string()), std::string::npos) << log.lines()[0];
    EXPECT_NE(log.lines()[0].find("memory"), std::string::npos) << log.lines()[0];
  }
  // The file standing in the way belongs to someone else and must not be moved or overwritten.
  EXPECT_EQ(ReadBytes(blocked), "not a folder");
}

TEST_F(PrefsRecoveryTest, OpenCreatesMissingFolders) {
  const auto nested = dir_ / "a" / "b";
  PrefsStore store;
  ASSERT_TRUE(store.Open(nested));
  EXPECT_TRUE(std::filesystem::is_regular_file(nested / "prefs.db"));
}

}  // namespace
}  // namespace engine
