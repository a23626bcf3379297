/*
 * Keeps integer preferences in a map in memory, backed by an SQLite file. Open checks the file,
 * moves aside one that is not a usable store, creates a fresh one when none is there, and merges
 * the rows into values_. Reads are answered from the map; SetInt and DeleteKey change the map and
 * queue the entry in pending_, which Commit writes as one transaction. When Open fails, db_ stays
 * null and changes wait in pending_. PlayerPrefs forwards to whichever store SetActive chose, or
 * to a fallback instance.
 */
#include "platform/prefs/prefs_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <initializer_list>
#include <limits>
#include <system_error>
#include <utility>

#include "platform/core/log.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

constexpr const char* kFileName = "prefs.db";
constexpr const char* kSidecars[] = {"-wal", "-shm"};
// A frame that waits on another writer is a visible hitch; give up quickly and retry later.
constexpr int kBusyTimeoutMs = 50;
// Holds back only unforced commits after a failure; a forced commit ignores it.
constexpr auto kRetryInterval = std::chrono::seconds(1);

// Does not own the store. The destructor clears it if it still points at the dying store.
std::atomic<PrefsStore*> g_active{nullptr};

PrefsStore& Fallback() {
  // Never destroyed, so it outlives anything that reads preferences at exit.
  static PrefsStore* store = new PrefsStore();
  return *store;
}

// Appends to the file name itself: += turns "prefs.db" into "prefs.db-wal", where / would name a
// child of a folder.
fs::path WithSuffix(const fs::path& p, std::string_view suffix) {
  fs::path out = p;
  out += std::string(suffix);
  return out;
}

// Local time to the second, so two calls within one second give the same text; MoveAside adds a
// number to tell them apart.
std::string Stamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
  return buf;
}

// Keys come from the file: keep whatever they hold from breaking the log line.
std::string Printable(std::string_view s) {
  constexpr std::size_t kMax = 80;
  std::string out;
  for (char c : s.substr(0, kMax)) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed, pass the < 0x20
    // test and turn UTF-8 text into question marks.
    auto u = static_cast<unsigned char>(c);
    out += (u < 0x20 || u == 0x7f) ? '?' : c;
  }
  if (s.size() > kMax) out += "...";
  return out;
}

// Joins pieces in one allocation (and sidesteps GCC 12's false -Wrestrict on "lit" + string).
std::string Cat(std::initializer_list<std::string_view> parts) {
  std::size_t size = 0;
  for (std::string_view p : parts) size += p.size();
  std::string out;
  out.reserve(size);
  for (std::string_view p : parts) out.append(p);
  return out;
}

std::string Quote(const fs::path& p) { return Cat({"'", p.native(), "'"}); }

// Outcome of trying to use an existing file.
enum class Verdict { Ok, NotAStore, CannotUse };

// Extended result codes keep the primary code in the low byte: 267 & 0xff is 11, SQLITE_CORRUPT.
// Unlike ReadFailed, anything unrecognised here counts as CannotUse, so the file stays where it
// is.
Verdict Classify(int rc) {
  int primary = rc & 0xff;
  return (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT) ? Verdict::NotAStore
                                                                 : Verdict::CannotUse;
}

// A failure while reading the file's contents. Only trouble around the file (locks, I/O,
// permissions, space) leaves it alone; anything else is about what it holds. A damaged
// record can even come back as out of memory or too big: it claims a size SQLite will
// not allocate.
Verdict ReadFailed(sqlite3* db, int rc, std::string& reason) {
  // Copied at once, because SQLite owns the message and may overwrite it on the next call with
  // this connection.
  reason = sqlite3_errmsg(db);
  switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_READONLY:
    case SQLITE_FULL:
    case SQLITE_PROTOCOL:
    case SQLITE_NOLFS:
    case SQLITE_AUTH:
      return Verdict::CannotUse;
    case SQLITE_NOMEM:
    case SQLITE_TOOBIG:
      reason = Cat({"damaged: a record claims more than can be read (", reason, ")"});
      return Verdict::NotAStore;
    default:
      return Verdict::NotAStore;
  }
}

// Called with the parent folder, to make a rename durable. It is best effort: a folder that cannot
// be opened is skipped and no error is reported.
void Fsync(const fs::path& p) {
  int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Renames path (and its sidecars) to <path>.corrupt-<stamp>. Sidecars go first:
// a stale -wal left beside a fresh file would be replayed into it.
bool MoveAside(const fs::path& path, fs::path& aside, std::string& error) {
  fs::path base = WithSuffix(path, Cat({".corrupt-", Stamp()}));
  aside = base;
  std::error_code ec;
  // The first name has no number, the next ends in "-2". The -wal name is tested too, because an
  // earlier call may have moved only sidecars and left no file under the plain name.
  for (int n = 2; fs::exists(aside, ec) || fs::exists(WithSuffix(aside, "-wal"), ec); ++n) {
    aside = WithSuffix(base, Cat({"-", std::to_string(n)}));
  }
  for (const char* side : kSidecars) {
    fs::path from = WithSuffix(path, side);
    if (!fs::exists(from, ec)) continue;
    if (fs::file_size(from, ec) == 0 && !ec) {
      fs::remove(from, ec);  // Holds nothing worth keeping.
      continue;
    }
    // The sidecar keeps its suffix after the new base name, so the files set aside still belong
    // together as one database.
    fs::rename(from, WithSuffix(aside, side), ec);
    if (ec) {
      error = Cat({"cannot rename ", Quote(from), ": ", ec.message()});
      return false;
    }
  }
  if (fs::exists(fs::symlink_status(path, ec))) {  // a dangling link goes aside too
    fs::rename(path, aside, ec);
    if (ec) {
      error = Cat({"cannot rename ", Quote(path), ": ", ec.message()});
      return false;
    }
  }
  Fsync(path.parent_path());
  return true;
}

// Runs the statements in sql in turn and stops at the first failure. SQLite allocates msg, so it
// is copied and then released with sqlite3_free, which accepts null.
bool Exec(sqlite3* db, const char* sql, std::string& error) {
  char* msg = nullptr;
  int rc = sqlite3_exec(db, sql, nullptr, nullptr, &msg);
  if (rc != SQLITE_OK) {
    error = msg != nullptr ? msg : sqlite3_errstr(rc);
    sqlite3_free(msg);
    return false;
  }
  return true;
}

// Builds the file under a temporary name and renames it into place, so
// prefs.db is either absent or a complete store, whenever the process dies.
bool CreateFresh(const fs::path& path, const char* vfs, std::string& error) {
  fs::path tmp = WithSuffix(path, ".new");
  std::error_code ec;
  // Leftovers of an interrupted creation: an old table would make CREATE TABLE fail, and an old
  // journal could be rolled back into the new file.
  fs::remove(tmp, ec);
  fs::remove(WithSuffix(tmp, "-journal"), ec);

  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(tmp.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, vfs);
  bool ok = rc == SQLITE_OK;
  if (!ok) error = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  // DELETE journalling leaves the finished database in a single file, so one rename moves all of
  // it. The user_version written here must equal kSchemaVersion, or CheckStore would reject each
  // file just created.
  ok = ok && Exec(db,
                  "PRAGMA journal_mode=DELETE;"
                  "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) "
                  "WITHOUT ROWID;"
                  "PRAGMA user_version=1;",
                  error);
  // Runs after a failed open too, since SQLite can return a handle along with the error. Closing
  // comes before the rename so that no connection is left on the old name.
  sqlite3_close(db);
  if (ok) {
    fs::rename(tmp, path, ec);
    if (ec) {
      error = ec.message();
      ok = false;
    }
  }
  if (!ok) {
    fs::remove(tmp, ec);
    fs::remove(WithSuffix(tmp, "-journal"), ec);
    return false;
  }
  Fsync(path.parent_path());
  return true;
}

// Looks at the header before SQLite touches the file: on a file it cannot
// read SQLite would still delete a -wal lying beside it when closing.
bool HasSqliteHeader(const fs::path& path, std::string& reason) {
  // Returning true means "let SQLite try", not that the file is good; false comes with a reason
  // and makes Open move the file aside.
  constexpr std::size_t kHeaderSize = 100;
  constexpr char kMagic[] = "SQLite format 3";  // 16 bytes with the terminator
  char header[kHeaderSize] = {};
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return true;  // Let SQLite report why it cannot be opened.
  ssize_t n = ::read(fd, header, sizeof header);
  ::close(fd);
  if (n < 0) return true;
  // Only the bytes present are compared with the magic. A 5-byte file "SQLit" matches that far and
  // is reported as truncated, while "hello" is reported as not a database.
  if (n == 0) {
    reason = "empty file";
  } else if (std::memcmp(header, kMagic, std::min<std::size_t>(sizeof kMagic, static_cast<std::size_t>(n))) != 0) {
    reason = "file is not a database";
  } else if (static_cast<std::size_t>(n) < kHeaderSize) {
    reason = Cat({"truncated to ", std::to_string(n), " bytes"});
  } else if (auto write_version = static_cast<unsigned char>(header[18]); write_version > 2) {
    // SQLite would open it read-only, and the game could never save again.
    reason = Cat({"written in a newer SQLite file format (write version ", std::to_string(write_version), ")"});
  } else {
    return true;
  }
  return false;
}

// Finalizes on each return path. CheckStore and LoadValues thus leave no statement behind when
// Open calls sqlite3_close, which refuses to close a connection that still has some.
struct Statement {
  sqlite3_stmt* stmt = nullptr;
  ~Statement() { sqlite3_finalize(stmt); }
};

// Reads PRAGMA user_version, runs quick_check and checks the table.
Verdict CheckStore(sqlite3* db, std::string& reason) {
  // Opening does not read the file's contents, so locks and damage first show up in this query.
  Statement version;
  int rc = sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &version.stmt, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_step(version.stmt);
  if (rc != SQLITE_ROW) {
    return ReadFailed(db, rc, reason);
  }
  int user_version = sqlite3_column_int(version.stmt, 0);
  // Tested before quick_check so that a newer file is reported as newer, whatever the check would
  // make of it. Versions below the current one wait until after the check, so damage is reported
  // as damage.
  if (user_version > PrefsStore::kSchemaVersion) {
    reason = Cat({"written by a newer version of the game (schema ", std::to_string(user_version),
                  ", this build reads ", std::to_string(PrefsStore::kSchemaVersion), ")"});
    return Verdict::NotAStore;
  }

  Statement check;
  // The argument 1 stops at the first problem; one is enough to reject the file.
  rc = sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &check.stmt, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_step(check.stmt);
  if (rc != SQLITE_ROW) {
    return ReadFailed(db, rc, reason);
  }
  auto result = reinterpret_cast<const char*>(sqlite3_column_text(check.stmt, 0));
  if (result == nullptr || std::string_view(result) != "ok") {
    reason = std::string("damaged: ") + (result != nullptr ? result : "quick_check failed");
    return Verdict::NotAStore;
  }

  if (user_version != PrefsStore::kSchemaVersion) {
    reason = Cat({"unknown schema version ", std::to_string(user_version)});
    return Verdict::NotAStore;
  }
  Statement table;
  // Preparing is the whole test: a missing table or column fails here, so the statement is never
  // stepped.
  rc = sqlite3_prepare_v2(db, "SELECT key, value FROM prefs LIMIT 0", -1, &table.stmt, nullptr);
  if (rc != SQLITE_OK) {
    reason = std::string("wrong schema: ") + sqlite3_errmsg(db);
    // SQLITE_ERROR means the table does not fit. Other codes, such as a lock, go through Classify
    // so that a sound file is not moved aside.
    return (rc & 0xff) == SQLITE_ERROR ? Verdict::NotAStore : Classify(rc);
  }
  return Verdict::Ok;
}

using Loaded = std::vector<std::pair<std::string, int>>;

// Rows that do not hold a 32-bit integer are skipped, one log line each.
Verdict LoadValues(sqlite3* db, const fs::path& path, Loaded& out, std::string& reason) {
  Statement select;
  int rc = sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &select.stmt, nullptr);
  if (rc != SQLITE_OK) {
    return ReadFailed(db, rc, reason);
  }
  while ((rc = sqlite3_step(select.stmt)) == SQLITE_ROW) {
    auto key_ptr = reinterpret_cast<const char*>(sqlite3_column_text(select.stmt, 0));
    // The byte count is asked for after the text so that it measures the UTF-8 form. Passing the
    // length keeps keys with embedded NULs whole, and the copy is needed because the next step
    // invalidates the pointer.
    std::string key(key_ptr != nullptr ? key_ptr : "",
                    static_cast<std::size_t>(sqlite3_column_bytes(select.stmt, 0)));
    int type = sqlite3_column_type(select.stmt, 1);
    const char* problem = nullptr;
    if (sqlite3_column_type(select.stmt, 0) != SQLITE_TEXT) {
      problem = "the key is not text";
    } else if (type != SQLITE_INTEGER) {
      problem = type == SQLITE_TEXT    ? "the value is text, not an integer"
                : type == SQLITE_FLOAT ? "the value is a real number, not an integer"
                : type == SQLITE_NULL  ? "the value is empty"
                                       : "the value is binary data, not an integer";
    } else {
      // Read as 64 bits so the range can be tested before narrowing: 2147483647 is kept,
      // 2147483648 is skipped.
      sqlite3_int64 v = sqlite3_column_int64(select.stmt, 1);
      if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
        problem = "the value does not fit in 32 bits";
      } else {
        // The key is moved only on this path, which bypasses the log line below that still needs
        // it.
        out.emplace_back(std::move(key), static_cast<int>(v));
        continue;
      }
    }
    // The row is only left out of memory; it stays in the file.
    Debug::LogWarning(Cat({"prefs: ", Quote(path), ": skipped key '", Printable(key), "': ", problem}));
  }
  if (rc != SQLITE_DONE) {
    return ReadFailed(db, rc, reason);
  }
  return Verdict::Ok;
}

}  // namespace

PrefsStore::PrefsStore() = default;

PrefsStore::~PrefsStore() {
  PrefsStore* self = this;
  // Clears the pointer only if it is still this store, so one activated since is left alone. A
  // failed exchange writes the current pointer into self, hence the local copy.
  g_active.compare_exchange_strong(self, nullptr);
  // Must come before Close, which drops the connection without saving pending writes.
  Flush();
  Close();
}

void PrefsStore::Close() {
  // Statements go first, because sqlite3_close fails while any are left. Finalizing null does
  // nothing, so this also cleans up after an Open that prepared only some of them.
  for (sqlite3_stmt** s : {&upsert_, &delete_, &begin_, &commit_, &rollback_}) {
    sqlite3_finalize(*s);
    *s = nullptr;
  }
  if (db_ != nullptr) sqlite3_close(db_);
  db_ = nullptr;
  commit_failing_ = false;
}

bool PrefsStore::Open(const fs::path& dir) {
  if (IsOpen()) {
    // If this save to the old file fails, the entries stay dirty and carry over to the new one.
    Commit(true);
    Close();
  }
  // Only writes not yet saved anywhere carry over into the new file.
  for (auto it = values_.begin(); it != values_.end();) {
    // pending_ points only at dirty entries, and erasing a map node does not move the others, so
    // those pointers stay valid. Dirty tombstones are kept as well, so their deletes reach the new
    // file.
    it = it->second.dirty ? std::next(it) : values_.erase(it);
  }
  path_ = dir / kFileName;

  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec || !fs::is_directory(dir, ec)) {
    Debug::LogError(Cat({"prefs: cannot use folder ", Quote(dir), ": ",
                         ec ? ec.message() : std::string("not a folder"),
                         "; preferences are kept in memory only"}));
    return false;
  }

  const char* vfs = vfs_.empty() ? nullptr : vfs_.c_str();
  sqlite3* db = nullptr;
  Loaded loaded;
  // The first pass may move a bad file aside; the second then finds the path empty, creates a
  // store and opens it. A file rejected on the second pass leaves db null and ends in the error
  // after the loop.
  for (int attempt = 0; attempt < 2 && db == nullptr; ++attempt) {
    std::string reason;
    Verdict verdict = Verdict::Ok;
    // Not followed: a link would send the game's writes into whatever it points at.
    auto status = fs::symlink_status(path_, ec);
    if (!fs::exists(status)) {
      // An orphaned -wal/-shm must not be replayed into the new file.
      fs::path orphan;
      if ((fs::exists(WithSuffix(path_, "-wal"), ec) || fs::exists(WithSuffix(path_, "-shm"), ec)) &&
          MoveAside(path_, orphan, reason)) {
        Debug::LogWarning(Cat({"prefs: ", Quote(path_), " is missing but its -wal/-shm were left; ",
                               "moved them aside as ", Quote(orphan), " -wal/-shm"}));
      }
      if (!CreateFresh(path_, vfs, reason)) {
        Debug::LogError(Cat({"prefs: cannot create ", Quote(path_), ": ", reason,
                             "; preferences are kept in memory only"}));
        return false;
      }
    } else if (fs::is_symlink(status)) {
      verdict = Verdict::NotAStore;
      reason = "a symbolic link, which is not followed";
    } else if (!fs::is_regular_file(status)) {
      verdict = Verdict::NotAStore;
      reason = "not a regular file";
    } else if (!HasSqliteHeader(path_, reason)) {
      verdict = Verdict::NotAStore;
    }

    if (verdict == Verdict::Ok) {
      // Without SQLITE_OPEN_CREATE, a file that has vanished since the checks gives an error
      // instead of an empty database with no table.
      int rc = sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, vfs);
      // Until the file is known good, closing must leave its -wal for MoveAside.
      int persist_wal = 1;
      if (rc == SQLITE_OK) sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &persist_wal);
      if (rc != SQLITE_OK) {
        reason = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        verdict = Classify(rc);
      } else {
        // Set before the first read, which may already meet another process's lock.
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        verdict = CheckStore(db, reason);
        if (verdict == Verdict::Ok) verdict = LoadValues(db, path_, loaded, reason);
      }
      if (verdict == Verdict::Ok) {
        // The file is good, so closing may again checkpoint and delete the -wal as usual.
        persist_wal = 0;
        sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &persist_wal);
      }
      if (verdict != Verdict::Ok) {
        sqlite3_close(db);
        db = nullptr;
        // Rows read before the failure must not be merged into the store that the next pass
        // creates.
        loaded.clear();
      }
    }

    if (verdict == Verdict::NotAStore) {
      fs::path aside;
      std::string move_error;
      if (!MoveAside(path_, aside, move_error)) {
        Debug::LogError(Cat({"prefs: ", Quote(path_), " cannot be read as a preferences store (",
                             reason, ") and cannot be moved aside (", move_error,
                             "); preferences are kept in memory only"}));
        return false;
      }
      Debug::LogWarning(Cat({"prefs: ", Quote(path_), " cannot be read as a preferences store (",
                             reason, "); moved it to ", Quote(aside), " and starting from defaults"}));
    } else if (verdict == Verdict::CannotUse) {
      Debug::LogError(Cat({"prefs: cannot open ", Quote(path_), ": ", reason,
                           "; preferences are kept in memory only"}));
      return false;
    }
  }
  if (db == nullptr) {
    Debug::LogError(Cat({"prefs: cannot open ", Quote(path_), "; preferences are kept in memory only"}));
    return false;
  }

  // Writes made before Open are newer than the file.
  for (auto& [key, value] : loaded) {
    // values_ now holds only unsaved writes, so a key found there wins. With "volume" set to 3
    // beforehand and 7 in the file, 3 stays and is written by the next commit. A tombstone is
    // found too, so a deleted key does not come back. Loaded entries start clean and are not
    // queued.
    if (values_.find(key) == values_.end()) values_.emplace(std::move(key), Entry{value, true, false});
  }

  std::string error;
  // SQLite may fall back to read-only when the file cannot be written. The values merged above
  // remain readable even though Open then returns false.
  if (sqlite3_db_readonly(db, "main") == 1) {
    error = "the file is read-only";
  } else if (Exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", error)) {
    // Prepared once and reused by each commit. BEGIN IMMEDIATE takes the write lock at the start,
    // so a competing writer is noticed before any row is written.
    const std::pair<sqlite3_stmt**, const char*> statements[] = {
        {&upsert_,
         "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
         "ON CONFLICT(key) DO UPDATE SET value = excluded.value"},
        {&delete_, "DELETE FROM prefs WHERE key = ?1"},
        {&begin_, "BEGIN IMMEDIATE"},
        {&commit_, "COMMIT"},
        {&rollback_, "ROLLBACK"},
    };
    // From here Close is responsible for the connection.
    db_ = db;
    for (const auto& [stmt, sql] : statements) {
      if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(db_);
        break;
      }
    }
  }
  if (!error.empty()) {
    // A failure before db_ was assigned leaves the connection only in the local db, which Close
    // cannot see.
    if (db_ == nullptr) sqlite3_close(db);
    Close();
    Debug::LogError(Cat({"prefs: cannot write ", Quote(path_), ": ", error,
                         "; preferences are kept in memory only"}));
    return false;
  }
  return true;
}

int PrefsStore::GetInt(std::string_view key, int defaultValue) const {
  auto it = values_.find(key);
  // Finding the entry is not enough: a tombstone awaiting its commit must read as absent.
  return it != values_.end() && it->second.present ? it->second.value : defaultValue;
}

bool PrefsStore::HasKey(std::string_view key) const {
  auto it = values_.find(key);
  return it != values_.end() && it->second.present;
}

// dirty mirrors membership of pending_, so a key set many times in one frame is queued once and
// written with its last value.
void PrefsStore::MarkDirty(Map::value_type& entry) {
  if (entry.second.dirty) return;
  entry.second.dirty = true;
  pending_.push_back(&entry);
}

void PrefsStore::SetInt(std::string_view key, int value) {
  auto it = values_.find(key);
  if (it == values_.end()) {
    it = values_.emplace(std::string(key), Entry{}).first;
  } else if (it->second.present && it->second.value == value) {
    return;
  }
  it->second.value = value;
  it->second.present = true;
  MarkDirty(*it);
}

void PrefsStore::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end() || !it->second.present) return;
  // The entry stays in the map to carry the delete to Commit. If the key never reached the file,
  // the DELETE matches no row and still succeeds.
  it->second.present = false;
  MarkDirty(*it);
}

bool PrefsStore::Commit(bool force) {
  // True means nothing is left to write, and that holds without a database as well; Flush
  // therefore tests db_ itself.
  if (pending_.empty()) return true;
  if (db_ == nullptr) return false;
  auto now = std::chrono::steady_clock::now();
  // Keeps a failing file from costing the busy timeout on every frame.
  if (commit_failing_ && !force && now < next_retry_) return false;

  std::string error;
  auto run = [&](sqlite3_stmt* stmt) {
    // The error text is copied before later calls can replace it. The reset makes the statement
    // usable again, and clearing the bindings drops the pointer to the key's text.
    int rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE) error = sqlite3_errmsg(db_);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc == SQLITE_DONE;
  };
  bool ok = run(begin_);
  for (std::size_t i = 0; ok && i < pending_.size(); ++i) {
    const auto& [key, entry] = *pending_[i];
    sqlite3_stmt* stmt = entry.present ? upsert_ : delete_;
    // SQLITE_STATIC makes SQLite use the key without copying it; the map node keeps it in place
    // until run has cleared the binding.
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (entry.present) sqlite3_bind_int(stmt, 2, entry.value);
    ok = run(stmt);
  }
  // The observer must not change the store: an entry queued here would be marked clean below
  // without having been written.
  if (ok && observer_) observer_();
  ok = ok && run(commit_);
  if (!ok) {
    // Zero means a transaction is still open. A failed BEGIN opens none, and SQLite ends some
    // transactions itself on error, so ROLLBACK is run only when needed.
    if (sqlite3_get_autocommit(db_) == 0) {
      sqlite3_step(rollback_);
      sqlite3_reset(rollback_);
    }
    // Logged once per run of failures, not at each retry.
    if (!commit_failing_) {
      Debug::LogError(Cat({"prefs: cannot save to ", Quote(path_), ": ", error,
                           "; keeping changes in memory and retrying"}));
    }
    // pending_ is left as it was, so the next attempt repeats the whole batch.
    commit_failing_ = true;
    next_retry_ = now + kRetryInterval;
    return false;
  }
  if (commit_failing_) {
    Debug::Log(Cat({"prefs: saving to ", Quote(path_), " works again"}));
    commit_failing_ = false;
  }
  for (Map::value_type* p : pending_) {
    // Cleared first, because the next line may destroy the entry p points to. pending_ is emptied
    // right after the loop, before such a pointer can be used again.
    p->second.dirty = false;
    if (!p->second.present) values_.erase(values_.find(p->first));
  }
  pending_.clear();
  return true;
}

// The result can be dropped: a failure is logged by Commit, and the writes stay queued for a later
// frame.
void PrefsStore::CommitFrame() { Commit(false); }

std::vector<std::pair<std::string, int>> PrefsStore::Values() const {
  std::vector<std::pair<std::string, int>> out;
  for (const auto& [key, entry] : values_) {
    if (entry.present) out.emplace_back(key, entry.value);
  }
  // The map has no order of its own, and keys are unique, so sorting the pairs sorts by key.
  std::sort(out.begin(), out.end());
  return out;
}

void PrefsStore::Flush() {
  // Runs even with nothing pending, since commits from earlier frames may still be only in the
  // WAL. A passive checkpoint does not wait for other connections; it copies what it can.
  if (Commit(true) && db_ != nullptr) {
    // Moves the WAL into the main file with syncs: safe against power loss too.
    sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  }
}

PrefsStore& PrefsStore::Active() {
  PrefsStore* store = g_active.load(std::memory_order_acquire);
  return store != nullptr ? *store : Fallback();
}

// The caller keeps ownership, and null sends PlayerPrefs back to the fallback. Values are not
// carried from one store to the other.
void PrefsStore::SetActive(PrefsStore* store) { g_active.store(store, std::memory_order_release); }

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
  return PrefsStore::Active().GetInt(key, defaultValue);
}
void PlayerPrefs::SetInt(std::string_view key, int value) { PrefsStore::Active().SetInt(key, value); }
bool PlayerPrefs::HasKey(std::string_view key) { return PrefsStore::Active().HasKey(key); }
// Goes through Flush, so it ignores the retry interval and also checkpoints.
void PlayerPrefs::Save() { PrefsStore::Active().Flush(); }

}  // namespace engine
