// The outside edges: web addresses handed to the opener, and paths the game reads or writes
// that someone else may have put a link, a folder, a pipe or a device at.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "app/script/script.h"
#include "platform/app/application.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs_store.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class OutsideEdges : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "formshift-edges-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  fs::path dir;
};

// The opener gets the address as its one argument, never through a shell: characters a
// shell would act on reach it unchanged and run nothing.
TEST_F(OutsideEdges, AnAddressReachesTheOpenerAsOneArgument) {
  const fs::path bin = dir / "bin";
  fs::create_directories(bin);
  const fs::path record = dir / "argv";
  {
    std::ofstream s(bin / "xdg-open");
    s << "#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; } > '" << record.string() << ".tmp'\n"
      << "mv '" << record.string() << ".tmp' '" << record.string() << "'\n";
  }
  fs::permissions(bin / "xdg-open", fs::perms::owner_all);
  const char* oldPath = getenv("PATH");
  const std::string saved = oldPath ? oldPath : "";
  setenv("PATH", (bin.string() + ":" + saved).c_str(), 1);
  const bool wasHeadless = Application::isHeadless;
  Application::isHeadless = false;

  const fs::path victim = dir / "victim";
  const std::string address = "https://example.com/a;touch${IFS}" + victim.string() + "&b=$(id)|`id`'\"";
  const bool opened = Application::OpenURL(address);
  // Refused, never launched.
  EXPECT_FALSE(Application::OpenURL("file:///etc/passwd"));
  EXPECT_FALSE(Application::OpenURL("--help"));

  for (int i = 0; i < 500 && !fs::exists(record); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  Application::isHeadless = wasHeadless;
  setenv("PATH", saved.c_str(), 1);

  ASSERT_TRUE(opened);
  ASSERT_TRUE(fs::exists(record)) << "the opener did not run";
  EXPECT_EQ(Read(record), "1\n" + address + "\n");
  EXPECT_FALSE(fs::exists(victim));
}

// A link at the store's path is not followed: the file it points at stays as it was, the
// link is kept aside, and the game plays on a fresh store.
TEST_F(OutsideEdges, TheStoreDoesNotFollowALinkAtItsPath) {
  const fs::path elsewhere = dir / "elsewhere.db";
  {
    PrefsStore other;
    ASSERT_TRUE(other.Open(dir / "other"));
    other.SetInt("CashEarned", 7);
    other.Flush();
  }
  fs::rename(dir / "other" / "prefs.db", elsewhere);
  const std::string before = Read(elsewhere);
  fs::create_directories(dir / "data");
  fs::create_symlink(elsewhere, dir / "data" / "prefs.db");
  fs::create_directories(dir / "data2");
  fs::create_symlink(dir / "nothing-here", dir / "data2" / "prefs.db");  // dangling

  for (const char* folder : {"data", "data2"}) {
    SCOPED_TRACE(folder);
    LogCapture log;
    PrefsStore store;
    ASSERT_TRUE(store.Open(dir / folder));
    EXPECT_EQ(store.GetInt("CashEarned", 0), 0);
    store.SetInt("CashEarned", 99);
    store.Flush();
    EXPECT_EQ(log.CountContaining("a symbolic link, which is not followed"), 1u);
    EXPECT_FALSE(fs::is_symlink(fs::symlink_status(dir / folder / "prefs.db")));
  }
  EXPECT_EQ(Read(elsewhere), before);
  bool keptAside = false;
  for (const auto& e : fs::directory_iterator(dir / "data"))
    keptAside |= e.path().filename().string().rfind("prefs.db.corrupt", 0) == 0 && fs::is_symlink(e.symlink_status());
  EXPECT_TRUE(keptAside);
}

// Nor does the log: lines meant for formshift.log never land in a file a link points at.
TEST_F(OutsideEdges, TheLogDoesNotFollowALinkAtItsPath) {
  const fs::path target = dir / "target.txt";
  std::ofstream(target) << "keep\n";
  fs::create_symlink(target, dir / "formshift.log");
  {
    LogCapture capture;
    EXPECT_FALSE(LogConfig::OpenFile(dir / "formshift.log"));
    Debug::Log("a line for the log file");
    LogConfig::CloseFile();
  }
  EXPECT_EQ(Read(target), "keep\n");
}

// A script path is read only when it is a regular file: a folder would run as an empty
// script that passes; a pipe or a device would hang the run or never end.
TEST_F(OutsideEdges, AScriptPathThatIsNoRegularFileIsRefused) {
  fs::create_directories(dir / "folder.fs");
  ASSERT_EQ(mkfifo((dir / "pipe.fs").c_str(), 0600), 0);
  std::ofstream(dir / "real.fs") << "wait 1\n";
  fs::create_symlink(dir / "real.fs", dir / "link.fs");
  struct Case {
    fs::path path;
    bool loads;
    const char* says;
  };
  const std::vector<Case> cases = {
      {dir / "folder.fs", false, "is not a regular file"},
      {dir / "pipe.fs", false, "is not a regular file"},
      {"/dev/zero", false, "is not a regular file"},
      {dir / "missing.fs", false, "cannot read the script"},
      {dir / "real.fs", true, ""},
      {dir / "link.fs", true, ""},  // a link the player made to a script file is still that file
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string());
    app::script::Script s;
    std::string error;
    EXPECT_EQ(app::script::LoadScript(c.path, s, error), c.loads) << error;
    if (!c.loads) {
      EXPECT_NE(error.find(c.says), std::string::npos) << error;
      EXPECT_NE(error.find(c.path.string()), std::string::npos) << error;
    }
  }
}

}  // namespace
