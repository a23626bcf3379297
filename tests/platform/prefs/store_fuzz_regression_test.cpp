// Files that fuzzing Open turned up and the store once left in place, playing from memory
// for good: every tests/fuzz_corpus/store_open/regress-* must now be moved aside whole,
// and the fresh store must take writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/prefs/prefs_store.h"
#include "prefs_test_support.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> RegressionFiles() {
  const fs::path corpus = fs::path(__FILE__).parent_path().parent_path().parent_path() / "fuzz_corpus" / "store_open";
  std::vector<fs::path> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(corpus, ec)) {
    if (e.path().filename().string().rfind("regress-", 0) == 0) out.push_back(e.path());
  }
  return out;
}

TEST(StoreFuzzRegression, FoundFilesAreMovedAsideWholeAndTheStoreWorks) {
  const auto files = RegressionFiles();
  ASSERT_FALSE(files.empty()) << "no regress-* files beside " << __FILE__;
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.filename().string());
    prefs_test::TempDir dir;
    const std::string bytes = prefs_test::ReadBytes(file);
    prefs_test::WriteBytes(dir / "prefs.db", bytes);

    LogConfig::SetStderr(false);
    LogCapture log;
    PrefsStore store;
    const bool opened = store.Open(dir.path());
    LogConfig::SetStderr(true);
    EXPECT_TRUE(opened) << "left in place, playing from memory";
    EXPECT_EQ(log.CountContaining("cannot be read as a preferences store"), 1u)
        << (log.lines().empty() ? std::string("nothing logged") : log.lines().front());

    auto aside = prefs_test::AsideFiles(dir.path(), "prefs.db");
    EXPECT_EQ(aside.size(), 1u);
    for (const fs::path& a : aside) EXPECT_EQ(prefs_test::ReadBytes(a), bytes) << "what was there is kept as it was";

    store.SetInt("coins", 3);
    store.CommitFrame();
    EXPECT_EQ(store.PendingCount(), 0u);
  }
}

}  // namespace
}  // namespace engine
