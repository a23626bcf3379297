/*
 * Wraps SQLite's default VFS so that tests can simulate a power cut or a full disk. Writes reach
 * the real file at once and are also logged per path beside an image of the last synced content; a
 * sync replaces that image and empties the log. Writes, truncates, syncs and deletes on named
 * files first spend an op from a shared budget, and fail once the power is off. With every handle
 * closed, Reboot rebuilds each file from its image plus a random choice of logged ops. Handles
 * share one State, whose mutex guards everything but the real VFS pointer, which is set once at
 * construction.
 */
#include "platform/prefs/fault_vfs.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <map>
#include <mutex>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace engine {

namespace {

// One logged change to a file. The data is a copy, since SQLite may reuse its buffer as soon as
// the write returns.
struct Op {
  bool truncate = false;
  std::int64_t offset = 0;  // for a truncate: the new size
  std::string data;
};

// What the disk is known to hold for one path, and what was written since.
struct Tracked {
  // The whole file as of its last sync, or as it was when first opened.
  std::string synced;
  // Kept in the order the changes were made, because Reboot replays them over synced in that
  // order.
  std::vector<Op> unsynced;
  // Counts handles from all connections to the path; Reboot refuses to run while any is left.
  int open_handles = 0;
};

}  // namespace

struct FaultVfs::State {
  sqlite3_vfs* real = nullptr;
  mutable std::mutex mutex;
  std::map<std::string, Tracked> files;
  std::int64_t ops = 0;
  std::int64_t power_left = -1;  // ops until the cut; -1: no cut armed
  bool power_off = false;
  bool full = false;

  // Counts one op; false when the power is (now) off and the op must not happen.
  bool Spend() {
    // After CutPowerAfter(2), two ops take power_left from 2 to 0, and the third finds 0 and
    // switches the power off. Refused ops are not added to the count.
    if (power_off) return false;
    if (power_left == 0) {
      power_off = true;
      return false;
    }
    if (power_left > 0) --power_left;
    ++ops;
    return true;
  }
};

namespace {

using State = FaultVfs::State;

// SQLite sees only a sqlite3_file pointer, so base must stay the first member for Cast to be
// valid. The real VFS's file object lives behind this struct in the same allocation, which SQLite
// makes and frees.
struct File {
  sqlite3_file base;
  State* state;
  std::string* path;  // null for files without a name (temporary); those pass through
  sqlite3_file* real;
};

// Rounds up to a multiple of 16 to keep the real file object aligned: a size of 40 would give (40
// + 15) & ~15 = 48.
std::size_t RealOffset() { return (sizeof(File) + 15) & ~std::size_t{15}; }

State* StateOf(sqlite3_vfs* vfs) { return static_cast<State*>(vfs->pAppData); }
File* Cast(sqlite3_file* f) { return reinterpret_cast<File*>(f); }

// The whole real file, read through its own handle.
int ReadAll(sqlite3_file* real, std::string& out) {
  sqlite3_int64 size = 0;
  int rc = real->pMethods->xFileSize(real, &size);
  if (rc != SQLITE_OK) return rc;
  out.assign(static_cast<std::size_t>(size), '\0');
  if (size == 0) return SQLITE_OK;
  rc = real->pMethods->xRead(real, out.data(), static_cast<int>(size), 0);
  // A short read is accepted: SQLite's read contract zero-fills the rest of the buffer.
  return rc == SQLITE_IOERR_SHORT_READ ? SQLITE_OK : rc;
}

// Spends no op, so connections can still be closed after a power cut, as Reboot requires.
int Close(sqlite3_file* f) {
  File* file = Cast(f);
  int rc = file->real->pMethods->xClose(file->real);
  if (file->path != nullptr) {
    std::lock_guard lock(file->state->mutex);
    // The test below lowers open_handles before it looks at unsynced, so the close is counted even
    // when logged writes keep the entry alive for Reboot.
    auto it = file->state->files.find(*file->path);
    // A file closed with nothing pending is just its bytes on disk: forget it, so a
    // later rename of the path cannot mix up two files.
    if (it != file->state->files.end() && --it->second.open_handles == 0 && it->second.unsynced.empty()) {
      file->state->files.erase(it);
    }
    delete file->path;
    file->path = nullptr;
  }
  return rc;
}

// Returns the real file's current bytes, unsynced writes included, and keeps working with the
// power off.
int Read(sqlite3_file* f, void* buf, int amount, sqlite3_int64 offset) {
  File* file = Cast(f);
  return file->real->pMethods->xRead(file->real, buf, amount, offset);
}

int Write(sqlite3_file* f, const void* buf, int amount, sqlite3_int64 offset) {
  File* file = Cast(f);
  if (file->path == nullptr) return file->real->pMethods->xWrite(file->real, buf, amount, offset);
  std::lock_guard lock(file->state->mutex);
  // Tested before Spend, so a write refused for lack of space neither counts as an op nor brings a
  // planned cut closer.
  if (file->state->full) return SQLITE_FULL;
  if (!file->state->Spend()) return SQLITE_IOERR_WRITE;
  int rc = file->real->pMethods->xWrite(file->real, buf, amount, offset);
  if (rc == SQLITE_OK) {
    // Logged only after the real write succeeded, and under the same lock, so the log has the
    // order in which the file changed.
    file->state->files[*file->path].unsynced.push_back(
        Op{false, offset, std::string(static_cast<const char*>(buf), static_cast<std::size_t>(amount))});
  }
  return rc;
}

// Not affected by the full flag, so a file can still be shrunk while writes fail.
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
  File* file = Cast(f);
  if (file->path == nullptr) return file->real->pMethods->xTruncate(file->real, size);
  std::lock_guard lock(file->state->mutex);
  if (!file->state->Spend()) return SQLITE_IOERR_TRUNCATE;
  int rc = file->real->pMethods->xTruncate(file->real, size);
  if (rc == SQLITE_OK) file->state->files[*file->path].unsynced.push_back(Op{true, size, {}});
  return rc;
}

// The real fsync is skipped: what survives is decided by Reboot, not by the disk,
// and hundreds of real syncs would make the tests slow.
int Sync(sqlite3_file* f, int flags) {
  File* file = Cast(f);
  if (file->path == nullptr) return file->real->pMethods->xSync(file->real, flags);
  std::lock_guard lock(file->state->mutex);
  if (!file->state->Spend()) return SQLITE_IOERR_FSYNC;
  Tracked& t = file->state->files[*file->path];
  // The new image is the entire real file, so a sync through one handle also makes writes from
  // other handles to this path durable.
  int rc = ReadAll(file->real, t.synced);
  if (rc == SQLITE_OK) t.unsynced.clear();
  return rc;
}

int FileSize(sqlite3_file* f, sqlite3_int64* size) {
  File* file = Cast(f);
  return file->real->pMethods->xFileSize(file->real, size);
}
int Lock(sqlite3_file* f, int level) {
  File* file = Cast(f);
  return file->real->pMethods->xLock(file->real, level);
}
int Unlock(sqlite3_file* f, int level) {
  File* file = Cast(f);
  return file->real->pMethods->xUnlock(file->real, level);
}
int CheckReservedLock(sqlite3_file* f, int* out) {
  File* file = Cast(f);
  return file->real->pMethods->xCheckReservedLock(file->real, out);
}
int FileControl(sqlite3_file* f, int op, void* arg) {
  File* file = Cast(f);
  return file->real->pMethods->xFileControl(file->real, op, arg);
}
int SectorSize(sqlite3_file* f) {
  File* file = Cast(f);
  return file->real->pMethods->xSectorSize(file->real);
}
int DeviceCharacteristics(sqlite3_file* f) {
  File* file = Cast(f);
  return file->real->pMethods->xDeviceCharacteristics(file->real);
}
// The -shm index is rebuilt from the WAL by the first connection after a reboot, so it
// needs no faults of its own.
int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
  File* file = Cast(f);
  return file->real->pMethods->xShmMap(file->real, region, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
  File* file = Cast(f);
  return file->real->pMethods->xShmLock(file->real, offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) {
  File* file = Cast(f);
  file->real->pMethods->xShmBarrier(file->real);
}
int ShmUnmap(sqlite3_file* f, int remove) {
  File* file = Cast(f);
  return file->real->pMethods->xShmUnmap(file->real, remove);
}
// No memory-mapped reads: everything goes through Read.
int Fetch(sqlite3_file*, sqlite3_int64, int, void** out) {
  *out = nullptr;
  // A null pointer with SQLITE_OK tells SQLite that no mapping is available, and it falls back to
  // xRead.
  return SQLITE_OK;
}
int Unfetch(sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; }

// Filled by position, so the order must match sqlite3_io_methods. Version 3 announces both the
// shared-memory methods that WAL needs and Fetch and Unfetch.
const sqlite3_io_methods kMethods = {
    3,         Close,        Read,     Write,   Truncate, Sync,       FileSize,
    Lock,      Unlock,       CheckReservedLock, FileControl, SectorSize, DeviceCharacteristics,
    ShmMap,    ShmLock,      ShmBarrier, ShmUnmap, Fetch, Unfetch,
};

int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* f, int flags, int* out_flags) {
  State* state = StateOf(vfs);
  File* file = Cast(f);
  // SQLite calls xClose after a failed open only if pMethods is set. Keeping it null until
  // everything is ready means Close never sees a half-built file.
  file->base.pMethods = nullptr;
  file->state = state;
  file->path = nullptr;
  file->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(f) + RealOffset());
  int rc = state->real->xOpen(state->real, name, file->real, flags, out_flags);
  if (rc != SQLITE_OK) return rc;
  if (name != nullptr) {
    file->path = new std::string(name);
    std::lock_guard lock(state->mutex);
    // An existing entry keeps its image: it may have unsynced writes, and reading the file again
    // would wrongly count them as durable.
    auto [it, fresh] = state->files.try_emplace(*file->path);
    // A file first seen now holds what it held before: durable.
    if (fresh) ReadAll(file->real, it->second.synced);
    ++it->second.open_handles;
  }
  file->base.pMethods = &kMethods;
  return SQLITE_OK;
}

int Delete(sqlite3_vfs* vfs, const char* name, int sync_dir) {
  State* state = StateOf(vfs);
  std::lock_guard lock(state->mutex);
  if (!state->Spend()) return SQLITE_IOERR_DELETE;
  int rc = state->real->xDelete(state->real, name, sync_dir);
  // A file that was already missing is treated like a deleted one, so its log cannot be applied to
  // a later file of that name. An entry with open handles stays, as Close still has to count them
  // down.
  if (rc == SQLITE_OK || rc == SQLITE_IOERR_DELETE_NOENT) {
    auto it = state->files.find(name);
    if (it != state->files.end() && it->second.open_handles == 0) state->files.erase(it);
  }
  return rc;
}

// This and the following calls must pass the real VFS, not the wrapper, since its methods expect
// their own structure.
int Access(sqlite3_vfs* vfs, const char* name, int flags, int* out) {
  sqlite3_vfs* real = StateOf(vfs)->real;
  return real->xAccess(real, name, flags, out);
}
int FullPathname(sqlite3_vfs* vfs, const char* name, int size, char* out) {
  sqlite3_vfs* real = StateOf(vfs)->real;
  return real->xFullPathname(real, name, size, out);
}
void* DlOpen(sqlite3_vfs* vfs, const char* name) {
  sqlite3_vfs* real = StateOf(vfs)->real;
  return real->xDlOpen(real, name);
}
void DlError(sqlite3_vfs* vfs, int size, char* out) {
  sqlite3_vfs* real = StateOf(vfs)->real;
  real->xDlError(real, size, out);
}
void (*DlSym(sqlite3_vfs* vfs, void* handle, const char* symbol))(void) {
  sqlite3_vfs* real = StateOf(vfs)->real;
  return real->xDlSym(real, handle, symbol);
}
void DlClose(sqlite3_vfs* vfs, void* handle) {
  sqlite3_vfs* real = StateOf(vfs)->real;
  real->xDlClose(real, handle);
}
int Randomness(sqlite3_vfs* vfs, int size, char* out) {
  sqlite3_vfs* real = StateOf(vfs)->real;
  return real->xRandomness(real, size, out);
}
int Sleep(sqlite3_vfs* vfs, int us) {
  sqlite3_vfs* real = StateOf(vfs)->real;
  return real->xSleep(real, us);
}
int CurrentTime(sqlite3_vfs* vfs, double* out) {
  sqlite3_vfs* real = StateOf(vfs)->real;
  return real->xCurrentTime(real, out);
}
int GetLastError(sqlite3_vfs* vfs, int size, char* out) {
  sqlite3_vfs* real = StateOf(vfs)->real;
  return real->xGetLastError(real, size, out);
}
int CurrentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* out) {
  sqlite3_vfs* real = StateOf(vfs)->real;
  return real->xCurrentTimeInt64(real, out);
}

void Apply(std::string& image, const Op& op, std::size_t keep_bytes) {
  if (op.truncate) {
    image.resize(static_cast<std::size_t>(op.offset));
    return;
  }
  auto offset = static_cast<std::size_t>(op.offset);
  std::size_t n = std::min(keep_bytes, op.data.size());
  // A write beyond the end fills the gap with zeros: 50 bytes at offset 200 of a 100-byte image
  // make it 250 bytes long, with 100 to 199 zero.
  if (image.size() < offset + n) image.resize(offset + n, '\0');
  std::memcpy(image.data() + offset, op.data.data(), n);
}

bool WriteFile(const std::string& path, const std::string& bytes, std::string& error) {
  // There is no O_CREAT, so a missing file is an error rather than being created anew; O_TRUNC
  // removes any tail longer than the new image.
  int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot rewrite '" + path + "': " + std::strerror(errno);
    return false;
  }
  std::size_t done = 0;
  // write may accept fewer bytes than asked, so it is repeated from where it stopped.
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) {
      error = "cannot rewrite '" + path + "': " + std::strerror(errno);
      ::close(fd);
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  return true;
}

}  // namespace

FaultVfs::FaultVfs(std::string name) : name_(std::move(name)), state_(std::make_unique<State>()) {
  state_->real = sqlite3_vfs_find(nullptr);
  if (state_->real == nullptr) throw std::runtime_error("FaultVfs: SQLite has no default VFS");
  if (sqlite3_vfs_find(name_.c_str()) != nullptr) {
    throw std::runtime_error("FaultVfs: a VFS named '" + name_ + "' is already registered");
  }
  vfs_ = std::make_unique<sqlite3_vfs>();
  sqlite3_vfs& v = *vfs_;
  // Version 2 is what makes SQLite look at xCurrentTimeInt64.
  v.iVersion = 2;
  // SQLite allocates this much per handle: the wrapper's part, then the real VFS's.
  v.szOsFile = static_cast<int>(RealOffset()) + state_->real->szOsFile;
  v.mxPathname = state_->real->mxPathname;
  // SQLite keeps this pointer, so name_ must not change or move while the VFS is registered; the
  // same holds for the state in pAppData.
  v.zName = name_.c_str();
  v.pAppData = state_.get();
  v.xOpen = Open;
  v.xDelete = Delete;
  v.xAccess = Access;
  v.xFullPathname = FullPathname;
  v.xDlOpen = DlOpen;
  v.xDlError = DlError;
  v.xDlSym = DlSym;
  v.xDlClose = DlClose;
  v.xRandomness = Randomness;
  v.xSleep = Sleep;
  v.xCurrentTime = CurrentTime;
  v.xGetLastError = GetLastError;
  v.xCurrentTimeInt64 = CurrentTimeInt64;
  int rc = sqlite3_vfs_register(vfs_.get(), 0);
  if (rc != SQLITE_OK) {
    throw std::runtime_error(std::string("FaultVfs: cannot register: ") + sqlite3_errstr(rc));
  }
}

// Must come before the members are destroyed, as SQLite holds a pointer to vfs_ until then.
FaultVfs::~FaultVfs() { sqlite3_vfs_unregister(vfs_.get()); }

// With 0 the power still reads as on until the next op is tried and fails.
void FaultVfs::CutPowerAfter(std::int64_t n) {
  std::lock_guard lock(state_->mutex);
  state_->power_left = std::max<std::int64_t>(n, 0);
}

void FaultVfs::CutPower() {
  std::lock_guard lock(state_->mutex);
  state_->power_off = true;
}

bool FaultVfs::PowerIsOff() const {
  std::lock_guard lock(state_->mutex);
  return state_->power_off;
}

std::int64_t FaultVfs::OpCount() const {
  std::lock_guard lock(state_->mutex);
  return state_->ops;
}

void FaultVfs::SetFull(bool full) {
  std::lock_guard lock(state_->mutex);
  state_->full = full;
}

FaultVfs::RebootResult FaultVfs::Reboot(std::uint64_t seed, bool scattered) {
  std::lock_guard lock(state_->mutex);
  RebootResult result;
  // All files are checked before any is touched, so this refusal changes nothing on disk.
  for (const auto& [path, t] : state_->files) {
    if (t.open_handles > 0) {
      result.error = "'" + path + "' is still open; close every connection before a reboot";
      return result;
    }
  }
  // Files are visited in path order and draw from one generator, so the same seed and the same
  // logged ops repeat the same loss with a given standard library.
  std::mt19937_64 rng(seed);
  auto chance = [&](double p) { return std::bernoulli_distribution(p)(rng); };
  for (const auto& [path, t] : state_->files) {
    struct stat st {};
    // Deleted or renamed since: the folder's own change counts as durable.
    if (t.unsynced.empty() || ::stat(path.c_str(), &st) != 0) continue;
    std::string image = t.synced;
    const std::size_t n = t.unsynced.size();
    // Both ends are possible. With 3 ops and a cut of 1, op 0 survives, op 1 is lost or torn, and
    // op 2 is lost; a cut of 3 keeps them all.
    const std::size_t cut = std::uniform_int_distribution<std::size_t>(0, n)(rng);
    for (std::size_t i = 0; i < n; ++i) {
      const Op& op = t.unsynced[i];
      std::size_t keep = op.data.size();
      bool whole = scattered ? chance(0.5) : i < cut;
      if (!scattered && i == cut && !op.truncate && chance(0.5)) {
        // The write at the cut reached the disk in part: whole 512-byte sectors of it.
        keep = std::uniform_int_distribution<std::size_t>(0, op.data.size() / 512)(rng) * 512;
        // A 4096-byte write draws 0 to 8 sectors: 3 keeps 1536 bytes and counts as lost, while 0
        // or 8 falls through and the write is dropped entirely. Writes under 512 bytes are
        // therefore never torn.
        if (keep > 0 && keep < op.data.size()) {
          Apply(image, op, keep);
          ++result.writes_lost;
          continue;
        }
      }
      if (whole) {
        Apply(image, op, keep);
        ++result.writes_kept;
      } else {
        ++result.writes_lost;
      }
    }
    // Nor may the file's new length have reached the disk.
    if (image.size() > t.synced.size() && chance(0.5)) {
      // The length never drops below the synced size: with 4096 synced and 12288 written, it ends
      // up between those two, inclusive.
      image.resize(std::uniform_int_distribution<std::size_t>(t.synced.size(), image.size())(rng));
    }
    // A failure here leaves the log and the power state as they were, but files handled earlier in
    // the loop are already rewritten.
    if (!WriteFile(path, image, result.error)) return result;
    ++result.files_rewritten;
  }
  // With no entries left, the next Open of each path takes the rewritten bytes as its durable
  // image. The op count and the full flag carry on across the reboot.
  state_->files.clear();
  state_->power_off = false;
  state_->power_left = -1;
  result.ok = true;
  return result;
}

}  // namespace engine
