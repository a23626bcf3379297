/*
 * Exercises a PrefsStore in normal use: values are visible in memory at once, reach prefs.db at a
 * commit, a flush or on closing, and come back on the next open. ReadFromFile looks at the file
 * through a separate connection, which lets the tests tell what is saved from what is merely held
 * in memory. The last test covers PlayerPrefs, whose static calls go to the active store, or to a
 * fallback when none is set.
 */
#include "platform/prefs/prefs_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <climits>
#include <optional>
#include <string>

#include "platform/core/log.h"
#include "prefs_test_support.h"

namespace engine {
namespace {

using prefs_test::TempDir;

// Reads one value straight from the file, bypassing any store object.
std::optional<long long> ReadFromFile(const std::filesystem::path& db_path, const std::string& key) {
  // Returns nullopt for a missing key, but also when the file cannot be opened or has no prefs
  // table, so an empty result alone does not prove that the file is healthy.
  sqlite3* db = nullptr;
  std::optional<long long> out;
  if (sqlite3_open_v2(db_path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &stmt, nullptr) ==
        SQLITE_OK) {
      // Bound with an explicit length, so a key with a NUL inside is matched in full.
      sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
      if (sqlite3_step(stmt) == SQLITE_ROW) out = sqlite3_column_int64(stmt, 0);
    }
    // If the prepare failed, stmt is null and this does nothing.
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  return out;
}

class PrefsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    stderr_was_on_ = LogConfig::StderrEnabled();
    LogConfig::SetStderr(false);
  }
  void TearDown() override { LogConfig::SetStderr(stderr_was_on_); }

  TempDir dir_;
  bool stderr_was_on_ = true;
};

TEST_F(PrefsStoreTest, ValuesSurviveCloseAndReopen) {
  // Keys that would break string-built SQL, and the extremes of the range.
  const std::pair<std::string, int> cases[] = {
      {"volume", 7},
      {"min", INT_MIN},
      {"max", INT_MAX},
      {"", 3},
      {"it's; DROP TABLE prefs; --", 11},
      {"unicode \xc3\xa9\xe2\x82\xac", -5},
      {std::string("nul\0inside", 10), 12},
  };
  {
    PrefsStore store;
    ASSERT_TRUE(store.Open(dir_.path()));
    // There is no commit here: closing the store has to save what is pending.
    for (const auto& [key, value] : cases) store.SetInt(key, value);
  }
  PrefsStore reopened;
  ASSERT_TRUE(reopened.Open(dir_.path()));
  for (const auto& [key, value] : cases) {
    EXPECT_TRUE(reopened.HasKey(key)) << key;
    EXPECT_EQ(reopened.GetInt(key, 0), value) << key;
  }
  // Catches a key cut at its NUL: "nul\0inside" is 10 bytes long and must not be stored as the
  // 3-byte "nul".
  EXPECT_FALSE(reopened.HasKey("nul"));
  EXPECT_EQ(reopened.GetInt("absent", 42), 42);
}

TEST_F(PrefsStoreTest, WriteSeenAtOnceAndInFileAfterCommitFrame) {
  {
    PrefsStore store;
    ASSERT_TRUE(store.Open(dir_.path()));
    const auto file = store.path();
    EXPECT_EQ(file, dir_.path() / "prefs.db");

    store.SetInt("level", 3);
    EXPECT_EQ(store.GetInt("level", 0), 3);
    EXPECT_TRUE(store.HasKey("level"));
    EXPECT_EQ(ReadFromFile(file, "level"), std::nullopt) << "written before the frame ended";

    store.CommitFrame();
    EXPECT_EQ(store.PendingCount(), 0u);
    EXPECT_EQ(ReadFromFile(file, "level"), 3);

    store.SetInt("level", 4);
    store.SetInt("level", 5);
    // Two writes to one key count as one pending change, and only the last value is saved.
    EXPECT_EQ(store.PendingCount(), 1u);
    store.CommitFrame();
    EXPECT_EQ(ReadFromFile(file, "level"), 5);
  }
  PrefsStore second;
  ASSERT_TRUE(second.Open(dir_.path()));
  EXPECT_EQ(second.GetInt("level", 0), 5);
}

TEST_F(PrefsStoreTest, DeleteKeyRemovesFromMemoryAndFile) {
  {
    PrefsStore store;
    ASSERT_TRUE(store.Open(dir_.path()));
    store.SetInt("a", 1);
    store.SetInt("b", 2);
    store.CommitFrame();
    store.DeleteKey("a");
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_EQ(store.GetInt("a", -1), -1);
    store.CommitFrame();
    EXPECT_EQ(ReadFromFile(store.path(), "a"), std::nullopt);
    // Set again after a committed delete, then delete before it was ever committed.
    store.SetInt("c", 3);
    // This key never reached the file, so its deletion finds no row to remove. Closing the store
    // must cope with that and still save the new value of a.
    store.DeleteKey("c");
    store.SetInt("a", 10);
  }
  PrefsStore reopened;
  ASSERT_TRUE(reopened.Open(dir_.path()));
  EXPECT_EQ(reopened.GetInt("a", 0), 10);
  EXPECT_EQ(reopened.GetInt("b", 0), 2);
  EXPECT_FALSE(reopened.HasKey("c"));
}

// Open() merges the file into what memory already holds: a key set beforehand keeps its new value,
// and keys found only in the file are added.
TEST_F(PrefsStoreTest, WritesBeforeOpenAreKeptAndWinOverTheFile) {
  {
    PrefsStore store;
    ASSERT_TRUE(store.Open(dir_.path()));
    store.SetInt("shared", 1);
    store.SetInt("file_only", 2);
  }
  PrefsStore store;
  EXPECT_FALSE(store.IsOpen());
  EXPECT_TRUE(store.path().empty());
  store.SetInt("shared", 100);
  store.SetInt("memory_only", 3);
  store.CommitFrame();  // nothing to write to yet: must keep the values
  ASSERT_TRUE(store.Open(dir_.path()));
  EXPECT_EQ(store.GetInt("shared", 0), 100);
  EXPECT_EQ(store.GetInt("file_only", 0), 2);
  EXPECT_EQ(store.GetInt("memory_only", 0), 3);
  store.CommitFrame();
  EXPECT_EQ(ReadFromFile(store.path(), "shared"), 100);
  EXPECT_EQ(ReadFromFile(store.path(), "memory_only"), 3);
}

TEST_F(PrefsStoreTest, ReopenOnAnotherFolderDoesNotLeakValues) {
  TempDir other;
  PrefsStore store;
  ASSERT_TRUE(store.Open(dir_.path()));
  store.SetInt("first", 1);
  // Opening another folder first saves what is pending to the old one, then drops the old values.
  // The last check finds the value in the first file although CommitFrame() was never called.
  ASSERT_TRUE(store.Open(other.path()));
  EXPECT_FALSE(store.HasKey("first"));
  EXPECT_EQ(ReadFromFile(dir_.path() / "prefs.db", "first"), 1);
}

TEST_F(PrefsStoreTest, FailedCommitKeepsValuesLogsOnceAndRetries) {
  LogCapture log;
  PrefsStore store;
  ASSERT_TRUE(store.Open(dir_.path()));
  store.SetInt("saved", 1);
  store.CommitFrame();

  // Another connection holding the write lock makes every commit fail.
  sqlite3* blocker = nullptr;
  ASSERT_EQ(sqlite3_open(store.path().c_str(), &blocker), SQLITE_OK);
  // BEGIN IMMEDIATE takes the write lock without changing anything, so the store's commits fail
  // until the ROLLBACK below.
  ASSERT_EQ(sqlite3_exec(blocker, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

  store.SetInt("saved", 2);
  store.SetInt("new", 3);
  store.CommitFrame();
  store.Flush();
  store.CommitFrame();
  EXPECT_EQ(store.GetInt("saved", 0), 2);
  EXPECT_EQ(store.GetInt("new", 0), 3);
  // Two keys are waiting after three failed attempts, and the attempts together logged one line.
  EXPECT_EQ(store.PendingCount(), 2u);
  EXPECT_EQ(log.CountContaining("cannot save to"), 1u);

  sqlite3_exec(blocker, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(blocker);
  EXPECT_EQ(ReadFromFile(store.path(), "saved"), 1) << "what was saved before must be intact";

  // Nothing has been set again since the failure; the flush writes the values that were kept.
  store.Flush();
  EXPECT_EQ(store.PendingCount(), 0u);
  EXPECT_EQ(ReadFromFile(store.path(), "saved"), 2);
  EXPECT_EQ(ReadFromFile(store.path(), "new"), 3);
  EXPECT_EQ(log.CountContaining("works again"), 1u);
}

TEST_F(PrefsStoreTest, PlayerPrefsUsesTheActiveStoreOrTheFallback) {
  PlayerPrefs::SetInt("fallback_key", 9);
  EXPECT_EQ(PlayerPrefs::GetInt("fallback_key"), 9);
  {
    PrefsStore store;
    ASSERT_TRUE(store.Open(dir_.path()));
    // The store is registered by address, so this test also relies on its destructor to unregister
    // it.
    PrefsStore::SetActive(&store);
    EXPECT_EQ(&PrefsStore::Active(), &store);
    // The active store replaces the fallback and is not layered over it, so keys set earlier are
    // hidden until the fallback returns.
    EXPECT_FALSE(PlayerPrefs::HasKey("fallback_key"));
    EXPECT_EQ(PlayerPrefs::GetInt("missing"), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("missing", 5), 5);
    PlayerPrefs::SetInt("coins", 12);
    EXPECT_EQ(store.GetInt("coins", 0), 12);
    PlayerPrefs::Save();
    EXPECT_EQ(store.PendingCount(), 0u);
    EXPECT_EQ(ReadFromFile(store.path(), "coins"), 12);
  }
  // Destroying the active store puts the fallback back instead of leaving it dangling.
  EXPECT_TRUE(PlayerPrefs::HasKey("fallback_key"));
  // The value went to the destroyed store alone; the fallback never received a copy.
  EXPECT_FALSE(PlayerPrefs::HasKey("coins"));

  PrefsStore other;
  PrefsStore::SetActive(&other);
  // Passing null selects the fallback again, with the value set at the start of the test still in
  // it.
  PrefsStore::SetActive(nullptr);
  EXPECT_NE(&PrefsStore::Active(), &other);
  EXPECT_EQ(PlayerPrefs::GetInt("fallback_key"), 9);
}

}  // namespace
}  // namespace engine
