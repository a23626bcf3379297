#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// Integer preferences by string key, kept in <dir>/prefs.db (SQLite).
//
// Reads are served from memory; writes go to memory at once and reach the file
// in one transaction per frame (CommitFrame). WAL with synchronous=NORMAL: a
// crash of the process loses nothing committed; a power loss may lose the last
// commits but never corrupts the file. Flush additionally checkpoints, which
// makes everything committed so far safe against power loss too.
//
// Used from the game's main thread only.
class PrefsStore {
 public:
  PrefsStore();
  ~PrefsStore();
  PrefsStore(const PrefsStore&) = delete;
  PrefsStore& operator=(const PrefsStore&) = delete;

  // Opens (creating if needed) <dir>/prefs.db. A file that cannot be read as a
  // store is moved aside to prefs.db.corrupt-YYYYMMDD-HHMMSS and a fresh one
  // started. Returns false, and keeps working from memory, when the file cannot
  // be written. Values set before the first Open are kept and saved into the file.
  bool Open(const std::filesystem::path& dir);
  // The SQLite VFS the file is opened through at the next Open; empty: SQLite's default.
  void SetVfs(std::string name) { vfs_ = std::move(name); }
  bool IsOpen() const { return db_ != nullptr; }

  int GetInt(std::string_view key, int defaultValue) const;
  void SetInt(std::string_view key, int value);
  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);

  void Flush();
  void CommitFrame();

  // Every stored value, sorted by key (pending writes included).
  std::vector<std::pair<std::string, int>> Values() const;
  // Called inside each commit's transaction just before it is made durable; Values() then
  // is what the file holds once the commit returns. Crash tests record from it what was
  // committed, so a kill between the two can only leave the new state or the one before.
  void SetCommitObserver(std::function<void()> observer) { observer_ = std::move(observer); }

  // The backing file; empty while the store lives in memory only.
  std::filesystem::path path() const { return IsOpen() ? path_ : std::filesystem::path(); }
  // Writes not yet in the file.
  std::size_t PendingCount() const { return pending_.size(); }

  static PrefsStore& Active();
  static void SetActive(PrefsStore* store);

  static constexpr int kSchemaVersion = 1;

 private:
  struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept {
      return std::hash<std::string_view>{}(s);
    }
  };
  // A deleted key stays as a tombstone until its delete is committed.
  struct Entry {
    int value = 0;
    bool present = false;
    bool dirty = false;
  };
  using Map = std::unordered_map<std::string, Entry, StringHash, std::equal_to<>>;

  void MarkDirty(Map::value_type& entry);
  bool Commit(bool force);
  void Close();

  Map values_;
  // Map nodes never move, so pointers stay valid until the entry is erased.
  std::vector<Map::value_type*> pending_;

  std::filesystem::path path_;
  std::string vfs_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;

  std::function<void()> observer_;
  bool commit_failing_ = false;
  std::chrono::steady_clock::time_point next_retry_{};
};

// The static facade game code calls; goes to PrefsStore::Active().
struct PlayerPrefs {
  static int GetInt(std::string_view key, int defaultValue = 0);
  static void SetInt(std::string_view key, int value);
  static bool HasKey(std::string_view key);
  static void Save();
};

}  // namespace engine
