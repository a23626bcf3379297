// What the store holds after the power goes off at any point, and on a full disk.
// Both run through FaultVfs, which decides what of the unsynced writes survives.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/prefs/fault_vfs.h"
#include "platform/prefs/prefs_store.h"
#include "prefs_test_support.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// SQLite logs every corruption it meets, also where the call that met it goes on.
int g_corruption_reports = 0;
std::string g_first_report;

void OnSqliteLog(void*, int code, const char* message) {
  // SQLite's extended codes carry the primary code in the low byte: SQLITE_CORRUPT_VTAB is 267,
  // and 267 & 0xff is 11, SQLITE_CORRUPT.
  int primary = code & 0xff;
  if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB) {
    // Only the first message is kept. SetUp() resets the counter but not the text, which is enough
    // because the next first report overwrites it.
    if (g_corruption_reports++ == 0) g_first_report = message;
  }
}

// Rows of `sql` joined by newlines, or "error: ..."; through its own read-only
// connection on the given VFS (the fault layer must see every access to a file it tracks).
std::string Query(const fs::path& db_path, const std::string& vfs, const char* sql) {
  sqlite3* db = nullptr;
  std::string out;
  // A failed open usually still hands back a connection, which is where the error text is read
  // from and why the close below runs on both paths.
  if (sqlite3_open_v2(db_path.c_str(), &db, SQLITE_OPEN_READONLY, vfs.empty() ? nullptr : vfs.c_str()) !=
      SQLITE_OK) {
    out = std::string("error: ") + sqlite3_errmsg(db);
  } else {
    auto row = [](void* text, int columns, char** values, char**) {
      auto& s = *static_cast<std::string*>(text);
      for (int i = 0; i < columns; ++i) {
        // The separator depends on what has been gathered so far, so an empty first value leaves
        // no blank line: rows "" and "a" come out as "a".
        if (!s.empty()) s += '\n';
        s += values[i] != nullptr ? values[i] : "NULL";
      }
      return 0;
    };
    char* msg = nullptr;
    // An error replaces any rows already gathered, so a caller comparing with "ok" never sees a
    // partial result.
    if (sqlite3_exec(db, sql, row, &out, &msg) != SQLITE_OK) out = std::string("error: ") + (msg ? msg : "");
    sqlite3_free(msg);
  }
  sqlite3_close(db);
  return out;
}

// Fixture that fails a test if SQLite logged corruption at any moment in it, even when every call
// the test made succeeded. The hook is global to the process and set once for the suite; the
// counter starts again for each test.
class PrefsFaultTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The log hook can only be set while SQLite is shut down.
    sqlite3_shutdown();
    ASSERT_EQ(sqlite3_config(SQLITE_CONFIG_LOG, OnSqliteLog, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_initialize(), SQLITE_OK);
  }
  void SetUp() override {
    g_corruption_reports = 0;
    LogConfig::SetStderr(false);  // the dying store logs its failed commits
  }
  void TearDown() override {
    LogConfig::SetStderr(true);
    EXPECT_EQ(g_corruption_reports, 0) << "SQLite reported corruption: " << g_first_report;
  }

  prefs_test::TempDir dir_;
  // Has to stay below dir_, because members are initialised in order of declaration and this one
  // reads dir_.
  fs::path db_ = dir_ / "prefs.db";
};

// --- The model: what Reboot leaves of one file -------------------------------------------

class RawFile {
 public:
  // Opens a file through the VFS methods directly, with no database on top, so a test decides on
  // every write and sync itself. The name ends in extra NULs because SQLite's file names carry a
  // list of URI parameters after the terminator, and here that list is empty. Check open_rc()
  // before calling the other methods: they use pMethods, which may be null after a failed open.
  RawFile(const FaultVfs& fault, const fs::path& path)
      : vfs_(sqlite3_vfs_find(fault.name().c_str())), name_(path.string() + std::string(2, '\0')),
        mem_(static_cast<std::size_t>(vfs_->szOsFile)) {
    rc_ = vfs_->xOpen(vfs_, name_.c_str(), file(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_MAIN_DB,
                      nullptr);
  }
  ~RawFile() {
    // The buffer starts zeroed, so pMethods is null unless xOpen set it. SQLite's rule is that a
    // file with pMethods set needs xClose, even when xOpen returned an error.
    if (file()->pMethods != nullptr) file()->pMethods->xClose(file());
  }
  int open_rc() const { return rc_; }
  int Write(char c, int size, sqlite3_int64 offset) {
    std::string bytes(static_cast<std::size_t>(size), c);
    return file()->pMethods->xWrite(file(), bytes.data(), size, offset);
  }
  int Sync() { return file()->pMethods->xSync(file(), SQLITE_SYNC_NORMAL); }
  int Truncate(sqlite3_int64 size) { return file()->pMethods->xTruncate(file(), size); }

 private:
  // The VFS states in szOsFile how many bytes its own file structure takes. The vector is never
  // resized, so the pointer stays the same for the life of the object.
  sqlite3_file* file() { return reinterpret_cast<sqlite3_file*>(mem_.data()); }
  // Declared before mem_, whose size is read from it. name_ is a member because xOpen may keep the
  // pointer until xClose.
  sqlite3_vfs* vfs_;
  std::string name_;
  std::vector<char> mem_;
  int rc_ = SQLITE_ERROR;
};

// Each run syncs 4096 bytes of A, then leaves two writes unsynced: B, which grows the file to
// 8192, and C over the first 1024 bytes. Any mix of their sectors may survive, but the synced
// bytes may only be replaced by C. The four flags collect, over all seeds, the outcomes that must
// each turn up at least once.
TEST_F(PrefsFaultTest, RebootKeepsWhatWasSyncedAndSomeOfWhatWasNot) {
  FaultVfs fault("formshift-fault-model");
  const fs::path path = dir_ / "file.bin";
  bool saw_all_lost = false, saw_all_kept = false, saw_torn = false, saw_short = false;
  for (std::uint64_t seed = 0; seed < 64; ++seed) {
    for (bool scattered : {false, true}) {
      SCOPED_TRACE("seed " + std::to_string(seed) + (scattered ? " scattered" : " in order"));
      {
        RawFile f(fault, path);
        ASSERT_EQ(f.open_rc(), SQLITE_OK);
        ASSERT_EQ(f.Write('A', 4096, 0), SQLITE_OK);
        ASSERT_EQ(f.Sync(), SQLITE_OK);
        ASSERT_EQ(f.Write('B', 4096, 4096), SQLITE_OK);
        ASSERT_EQ(f.Write('C', 1024, 0), SQLITE_OK);
      }
      // The block above has closed the file by now; Reboot() fails while one is still open.
      auto result = fault.Reboot(seed, scattered);
      ASSERT_TRUE(result.ok) << result.error;
      EXPECT_EQ(result.files_rewritten, 1);
      EXPECT_EQ(result.writes_kept + result.writes_lost, 2);

      const std::string bytes = prefs_test::ReadBytes(path);
      ASSERT_GE(bytes.size(), 4096u) << "synced bytes were cut off";
      ASSERT_LE(bytes.size(), 8192u);
      for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Each byte holds either its synced value or the one written later. Byte 500 may be A or
        // C, byte 2000 can only be A, and byte 5000 is B, or zero where a later sector landed and
        // this one did not.
        char want_old = i < 4096 ? 'A' : '\0';
        char want_new = i < 1024 ? 'C' : i < 4096 ? 'A' : 'B';
        ASSERT_TRUE(bytes[i] == want_old || bytes[i] == want_new) << "byte " << i << " is " << int(bytes[i]);
      }
      // Sectors of one write may land apart, never parts of a sector.
      for (std::size_t s = 0; s < bytes.size(); s += 512) {
        std::size_t end = std::min(s + 512, bytes.size());
        ASSERT_EQ(bytes.substr(s, end - s).find_first_not_of(bytes[s]), std::string::npos) << "sector at " << s;
      }
      bool c_landed = bytes[0] == 'C';
      saw_all_lost |= bytes.size() == 4096 && !c_landed;
      saw_all_kept |= bytes.size() == 8192 && bytes.back() == 'B' && bytes[1023] == 'C';
      // Bytes 0 and 1023 lie in the first and second 512-byte sector of the C write, so if they
      // differ, just one of the two sectors landed.
      saw_torn |= bytes[0] != bytes[1023];
      saw_short |= bytes.size() > 4096 && bytes.size() < 8192;
      fs::remove(path);
    }
  }
  EXPECT_TRUE(saw_all_lost);
  EXPECT_TRUE(saw_all_kept);
  EXPECT_TRUE(saw_torn);
  EXPECT_TRUE(saw_short);
}

TEST_F(PrefsFaultTest, OnceThePowerIsOffNothingReachesTheFile) {
  FaultVfs fault("formshift-fault-off");
  const fs::path path = dir_ / "file.bin";
  {
    RawFile f(fault, path);
    ASSERT_EQ(f.open_rc(), SQLITE_OK);
    // The write and the sync below use up the two operations. Power goes off with the third, so
    // PowerIsOff() is still false between them.
    fault.CutPowerAfter(2);
    EXPECT_EQ(f.Write('A', 512, 0), SQLITE_OK);
    EXPECT_EQ(f.Sync(), SQLITE_OK);
    EXPECT_FALSE(fault.PowerIsOff());
    EXPECT_EQ(f.Write('B', 512, 0), SQLITE_IOERR_WRITE);
    EXPECT_TRUE(fault.PowerIsOff());
    EXPECT_EQ(f.Truncate(0), SQLITE_IOERR_TRUNCATE);
    EXPECT_EQ(f.Sync(), SQLITE_IOERR_FSYNC);
    sqlite3_vfs* vfs = sqlite3_vfs_find(fault.name().c_str());
    EXPECT_EQ(vfs->xDelete(vfs, path.c_str(), 0), SQLITE_IOERR_DELETE);
    EXPECT_FALSE(fault.Reboot(1).ok) << "a reboot with a file still open";
  }
  // The file is closed now, so this reboot succeeds. It leaves the synced A and turns the power
  // back on, which the write through a new RawFile confirms.
  ASSERT_TRUE(fault.Reboot(1).ok);
  EXPECT_EQ(prefs_test::ReadBytes(path), std::string(512, 'A'));
  EXPECT_FALSE(fault.PowerIsOff());
  RawFile again(fault, path);
  EXPECT_EQ(again.Write('C', 512, 0), SQLITE_OK);
}

// --- The store across power losses ------------------------------------------------------

constexpr int kKeys = 150;  // enough rows for several b-tree pages
// The main loop makes one pass more than this; the last pass only reopens the store and checks
// what the final power loss left.
constexpr int kRounds = 200;

// Padding to three digits gives every key the same length: key 149 becomes
// "progress.level149.best_score", 28 characters, well inside the buffer.
std::string KeyName(int i) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "progress.level%03d.best_score", i);
  return buf;
}

using Snapshot = std::vector<std::optional<int>>;

// An absent key stays nullopt instead of becoming 0, so a lost deletion shows up as a difference.
Snapshot ReadBack(const PrefsStore& store) {
  Snapshot s(kKeys);
  for (int i = 0; i < kKeys; ++i) {
    if (store.HasKey(KeyName(i))) s[static_cast<std::size_t>(i)] = store.GetInt(KeyName(i), 0);
  }
  return s;
}

// Names at most the first five keys that differ, to keep a failure message short.
std::string Differences(const Snapshot& found, const Snapshot& expected) {
  std::string out;
  int shown = 0;
  for (std::size_t i = 0; i < found.size() && shown < 5; ++i) {
    if (found[i] == expected[i]) continue;
    auto text = [](const std::optional<int>& v) { return v ? std::to_string(*v) : std::string("absent"); };
    out += " " + KeyName(static_cast<int>(i)) + "=" + text(found[i]) + " (newest " + text(expected[i]) + ")";
    ++shown;
  }
  return out;
}

// Each round reopens the store, checks that it equals one of the allowed snapshots, then writes
// random frames until the power fails or the frames run out. Matching whole snapshots is what
// proves that a frame lands completely or not at all: a mix of two frames equals neither.
TEST_F(PrefsFaultTest, AfterAPowerLossAtAnyPointTheStoreHoldsOneCommittedFrame) {
  FaultVfs fault("formshift-power-loss");
  // The seed is fixed, so a failing round comes up again when the same build is rerun.
  std::mt19937_64 rng(0x5eed'f00d);
  auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto chance = [&](double p) { return std::bernoulli_distribution(p)(rng); };

  // What a reopen may find: from the newest state known to be on disk to the newest
  // commit begun (one cut short by the power may land or not).
  std::vector<Snapshot> allowed{Snapshot(kKeys)};
  // Index into allowed of the last snapshot whose commit returned with nothing pending. A reopen
  // that finds an earlier index has lost a finished commit, which is permitted until a flush and
  // counted.
  std::size_t newest_committed = 0;
  int next_value = 0;
  int rounds_lost_commits = 0, rounds_cut_in_commit = 0, rounds_cut_in_flush = 0;
  std::int64_t writes_lost = 0;

  for (int round = 0; round <= kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    auto store = std::make_unique<PrefsStore>();
    store->SetVfs(fault.name());
    {
      LogCapture log;
      ASSERT_TRUE(store->Open(dir_.path()));
      // The streamed message is evaluated only when the check fails, so front() is never called on
      // an empty list.
      ASSERT_TRUE(log.lines().empty()) << log.lines().front();
    }
    ASSERT_TRUE(prefs_test::AsideFiles(dir_.path(), "prefs.db").empty()) << "the store was moved aside";
    ASSERT_EQ(Query(db_, fault.name(), "PRAGMA integrity_check"), "ok");
    Snapshot current = ReadBack(*store);
    auto match = std::find(allowed.begin(), allowed.end(), current);
    ASSERT_TRUE(match != allowed.end()) << "not the state of any commit:" << Differences(current, allowed.back());
    if (static_cast<std::size_t>(match - allowed.begin()) < newest_committed) ++rounds_lost_commits;
    if (round == kRounds) break;

    // Whatever the reboot left is on disk now.
    allowed.assign(1, current);
    newest_committed = 0;
    // A small count can cut the first commit, a larger one a later commit or a flush. If the
    // frames use fewer operations than this, CutPower() below ends the round instead.
    fault.CutPowerAfter(uniform(0, 60));
    for (int frame = uniform(1, 6); frame > 0 && !fault.PowerIsOff(); --frame) {
      for (int n = uniform(1, 40); n > 0; --n) {
        int key = uniform(0, kKeys - 1);
        auto& slot = current[static_cast<std::size_t>(key)];
        if (slot && chance(0.15)) {
          store->DeleteKey(KeyName(key));
          slot.reset();
        } else {
          // The counter never repeats a value, so an old value that comes back cannot be mistaken
          // for a newer one.
          store->SetInt(KeyName(key), ++next_value);
          slot = next_value;
        }
      }
      // Added before the commit, because a commit interrupted by the power may still have reached
      // the disk whole.
      allowed.push_back(current);
      store->CommitFrame();
      // Anything still pending means the commit failed, which is accepted only with the power off.
      // newest_committed then stays at the frame before.
      if (store->PendingCount() != 0) {
        ASSERT_TRUE(fault.PowerIsOff()) << "a commit failed with the power on";
        ++rounds_cut_in_commit;
        break;
      }
      // With one starting snapshot and three committed frames, allowed has four entries and this
      // is 3.
      newest_committed = allowed.size() - 1;
      if (chance(0.3)) {
        store->Flush();
        // A flush that was cut short proves nothing about the disk, so the whole list of allowed
        // states stays valid.
        if (fault.PowerIsOff()) {
          ++rounds_cut_in_flush;
        } else {
          // Checkpointed with syncs: nothing older may come back.
          allowed.assign(1, current);
          newest_committed = 0;
        }
      }
    }
    // Off before the store is destroyed, since closing it would otherwise save and sync what the
    // round means to lose. The store must then be gone before Reboot(), which refuses open files.
    fault.CutPower();
    store.reset();
    auto reboot = fault.Reboot(rng(), chance(0.5));
    ASSERT_TRUE(reboot.ok) << reboot.error;
    writes_lost += reboot.writes_lost;
  }
  // Each way of losing power was met, or the rounds tested less than they claim.
  EXPECT_GT(rounds_lost_commits, kRounds / 20);
  // With 200 rounds the limits are more than 10 rounds with lost commits, more than 10 cut in a
  // commit and more than 5 cut in a flush.
  EXPECT_GT(rounds_cut_in_commit, kRounds / 20);
  EXPECT_GT(rounds_cut_in_flush, kRounds / 40);
  EXPECT_GT(writes_lost, kRounds);
}

// Cuts the power after 0, 1, 2 and so on operations of the first start, until one start and close
// complete without reaching the cut. After each cut, a second store must open the same folder
// without a log line or a file moved aside.
TEST_F(PrefsFaultTest, PowerLossWhileCreatingTheStoreLeavesNothingInTheWay) {
  FaultVfs fault("formshift-power-loss-create");
  for (int cut = 0;; ++cut) {
    SCOPED_TRACE("cut after " + std::to_string(cut) + " ops");
    ASSERT_LT(cut, 200) << "creating the store never finished";
    // Every cut gets its own folder, so each start creates the store from nothing.
    const fs::path folder = dir_ / ("cut" + std::to_string(cut));
    fault.CutPowerAfter(cut);
    bool opened = false;
    {
      PrefsStore store;
      store.SetVfs(fault.name());
      store.SetInt("coins", 7);
      opened = store.Open(folder);
      EXPECT_EQ(store.GetInt("coins", 0), 7) << "kept in memory either way";
    }
    // Read after the store has closed, so a cut during closing counts too, and before CutPower()
    // makes the answer the same for every pass.
    const bool cut_happened = fault.PowerIsOff();
    fault.CutPower();
    ASSERT_TRUE(fault.Reboot(static_cast<std::uint64_t>(cut)).ok);
    if (!cut_happened) {
      ASSERT_TRUE(opened);
      break;
    }

    PrefsStore store;
    store.SetVfs(fault.name());
    LogCapture log;
    ASSERT_TRUE(store.Open(folder));
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    EXPECT_TRUE(prefs_test::AsideFiles(folder, "prefs.db").empty());
    // The value may be missing if the cut came before it was saved, but if the key is there it
    // must be whole.
    if (store.HasKey("coins")) {
      EXPECT_EQ(store.GetInt("coins", 0), 7);
    }
  }
}

// --- A full data folder -----------------------------------------------------------------

TEST_F(PrefsFaultTest, FullDiskKeepsPlayingFromMemoryLogsOnceAndDamagesNothingSaved) {
  FaultVfs fault("formshift-disk-full");
  {
    PrefsStore store;
    store.SetVfs(fault.name());
    ASSERT_TRUE(store.Open(dir_.path()));
    store.SetInt("coins", 120);
    store.SetInt("level", 3);
    store.Flush();
    ASSERT_EQ(store.PendingCount(), 0u);

    LogCapture log;
    fault.SetFull(true);
    store.SetInt("coins", 95);
    store.SetInt("skin", 2);
    store.DeleteKey("level");
    for (int frame = 0; frame < 5; ++frame) store.CommitFrame();
    store.Flush();  // retries at once, and fails again

    EXPECT_EQ(store.GetInt("coins", 0), 95);
    EXPECT_EQ(store.GetInt("skin", 0), 2);
    EXPECT_FALSE(store.HasKey("level"));
    // Two sets and one deletion: a deletion waits to be written just as a value does.
    EXPECT_EQ(store.PendingCount(), 3u);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.CountContaining("disk is full"), 1u) << log.lines().front();
    EXPECT_EQ(Query(db_, "", "PRAGMA integrity_check"), "ok");
    // The file still shows the last successful flush, including the level key that memory has
    // already dropped.
    EXPECT_EQ(Query(db_, "", "SELECT key || '=' || value FROM prefs ORDER BY key"), "coins=120\nlevel=3");

    fault.SetFull(false);
    store.Flush();
    EXPECT_EQ(store.PendingCount(), 0u);
    EXPECT_EQ(log.CountContaining("works again"), 1u);
  }
  // Runs after the store has closed. The deletion of level was kept through the failures and
  // applied along with the two values.
  EXPECT_EQ(Query(db_, "", "SELECT key || '=' || value FROM prefs ORDER BY key"), "coins=95\nskin=2");
}

TEST_F(PrefsFaultTest, FullDiskAtFirstStartKeepsPreferencesInMemory) {
  FaultVfs fault("formshift-disk-full-start");
  fault.SetFull(true);
  PrefsStore store;
  store.SetVfs(fault.name());
  LogCapture log;
  EXPECT_FALSE(store.Open(dir_.path()));
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.CountContaining("disk is full"), 1u) << log.lines().front();
  EXPECT_FALSE(fs::exists(db_));
  EXPECT_FALSE(fs::exists(dir_ / "prefs.db.new")) << "a half-made store left behind";

  store.SetInt("coins", 5);
  store.CommitFrame();
  EXPECT_EQ(store.GetInt("coins", 0), 5);

  // The same object is opened again, so the value set after the failed open has to be carried into
  // the new file.
  fault.SetFull(false);
  ASSERT_TRUE(store.Open(dir_.path()));
  store.Flush();
  EXPECT_EQ(Query(db_, "", "SELECT key || '=' || value FROM prefs"), "coins=5");
}

TEST_F(PrefsFaultTest, UnknownVfsNameIsReportedAndTheStoreStaysInMemory) {
  PrefsStore store;
  store.SetVfs("no-such-vfs");
  LogCapture log;
  EXPECT_FALSE(store.Open(dir_.path()));
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.CountContaining("no such vfs: no-such-vfs"), 1u) << log.lines().front();
  store.SetInt("coins", 5);
  EXPECT_EQ(store.GetInt("coins", 0), 5);
}

}  // namespace
}  // namespace engine
