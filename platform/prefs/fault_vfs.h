#pragma once

#include <cstdint>
#include <memory>
#include <string>

struct sqlite3_vfs;

namespace engine {

// A SQLite VFS for tests of what survives a power loss or a full disk. It wraps the
// default VFS and registers under its own name (never as the default), so a
// connection opts in by naming it.
//
// Every write goes straight to the real file, as it would reach the OS page cache;
// beside that the layer remembers what each file held at its last sync. Cutting
// the power stops all further writes, syncs, truncates and deletes (they fail, as
// on a machine that is gone). Reboot then rewrites each file the way a disk might
// hold it afterwards: what was synced, plus a random part of the writes since, and
// often a length cut at a random byte between the synced size and the written one.
//
// File creation, deletion and renames are taken as durable at once: the store
// syncs its folder itself after renames, which this layer does not see (nor does it
// stop file operations made outside SQLite once the power is off).
//
// Must outlive every connection opened through it.
class FaultVfs {
 public:
  explicit FaultVfs(std::string name = "formshift-fault");
  ~FaultVfs();
  FaultVfs(const FaultVfs&) = delete;
  FaultVfs& operator=(const FaultVfs&) = delete;

  const std::string& name() const { return name_; }

  // The power goes off at the (n+1)-th write, truncate, sync or delete from now: that
  // one and every one after it fail with SQLITE_IOERR and change nothing.
  void CutPowerAfter(std::int64_t n);
  void CutPower();
  bool PowerIsOff() const;

  // Writes, truncates, syncs and deletes done since the layer was made.
  std::int64_t OpCount() const;

  // While full, every write fails with SQLITE_FULL (and changes nothing).
  void SetFull(bool full);

  struct RebootResult {
    bool ok = false;
    std::string error;              // why not, when !ok
    int files_rewritten = 0;        // files that had writes not yet synced
    std::int64_t writes_lost = 0;   // unsynced writes dropped or cut short
    std::int64_t writes_kept = 0;   // unsynced writes that survived whole
  };
  // Applies the loss to every file and turns the power back on; from then on the
  // files as they are count as synced. Every connection through this VFS must be
  // closed first. scattered: each unsynced write survives or not on its own (a disk
  // that reorders its cache); otherwise writes survive up to a random point and the
  // one there may be cut short.
  RebootResult Reboot(std::uint64_t seed, bool scattered = false);

  struct State;

 private:
  std::string name_;
  std::unique_ptr<sqlite3_vfs> vfs_;
  std::unique_ptr<State> state_;
};

}  // namespace engine
