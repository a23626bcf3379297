// The preferences store opening whatever bytes it finds as prefs.db. It must never crash,
// must end up with a working store, and a file it cannot use must be moved aside whole.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/core/log.h"
#include "platform/prefs/prefs_store.h"

namespace fs = std::filesystem;

namespace {

[[noreturn]] void Broken(const std::string& what) {
  std::fprintf(stderr, "store_open_fuzz: %s\n", what.c_str());
  std::abort();
}

std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One folder for the whole run, emptied before every input. On tmpfs when there is one:
// the store syncs its file and folder, which on a disk costs tens of ms an input.
const fs::path& Folder() {
  static const fs::path folder = [] {
    engine::LogConfig::SetStderr(false);
    std::error_code ec;
    fs::path base = access("/dev/shm", W_OK) == 0 ? fs::path("/dev/shm") : fs::temp_directory_path(ec);
    std::string tmpl = (base / "formshift-store-fuzz-XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) Broken("mkdtemp failed");
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(Folder(), ec);
    });
    return fs::path(tmpl);
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path& dir = Folder();
  for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  {
    std::ofstream out(dir / "prefs.db", std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  {
    engine::PrefsStore store;
    if (!store.Open(dir)) Broken("Open failed on a writable folder");
    // Whatever it kept must take writes.
    store.SetInt("fuzz.check", 12345);
    store.CommitFrame();
    if (store.PendingCount() != 0) Broken("the store it opened cannot commit");
  }

  int aside = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    std::string name = entry.path().filename().string();
    if (name.rfind("prefs.db.corrupt-", 0) != 0 || name.find("-wal") != std::string::npos ||
        name.find("-shm") != std::string::npos) {
      continue;
    }
    ++aside;
    if (ReadBytes(entry.path()) != bytes) Broken("the file moved aside is not the file that was there");
  }
  if (aside > 1) Broken("one file moved aside more than once");

  engine::PrefsStore again;
  if (!again.Open(dir)) Broken("reopening failed");
  if (again.GetInt("fuzz.check", 0) != 12345) Broken("a value committed before closing was lost");
  return 0;
}
