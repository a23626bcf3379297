/*
 * Checks which directory DefaultDataDir() returns for an absolute, unset, empty and relative
 * XDG_DATA_HOME, and that the directory exists after the call. ScopedEnv swaps the variables in
 * and puts the old values back when its scope ends, so HOME stays fixed for the whole loop while
 * XDG_DATA_HOME changes with each case.
 */
#include "platform/prefs/data_dir.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "prefs_test_support.h"

namespace engine {
namespace {

// Sets or clears an environment variable for one test, restoring it afterwards.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = getenv(name)) old_ = old;
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(DataDirTest, PicksXdgDataHomeThenHomeAndCreatesIt) {
  prefs_test::TempDir tmp;
  const std::string xdg = (tmp / "xdg").string();
  const std::string home = (tmp / "home").string();
  struct Case {
    std::optional<std::string> xdg;
    std::filesystem::path expected;
  };
  const Case cases[] = {
      {xdg, tmp / "xdg" / "formshift"},
      {std::nullopt, tmp / "home" / ".local" / "share" / "formshift"},
      {std::string(""), tmp / "home" / ".local" / "share" / "formshift"},
      {std::string("relative/dir"), tmp / "home" / ".local" / "share" / "formshift"},
  };
  ScopedEnv home_env("HOME", home);
  for (const Case& c : cases) {
    ScopedEnv xdg_env("XDG_DATA_HOME", c.xdg);
    std::error_code ec;
    // Three of the four cases expect the same directory, so it is removed first; otherwise the one
    // left by an earlier case would satisfy the is_directory check.
    std::filesystem::remove_all(c.expected, ec);
    EXPECT_EQ(DefaultDataDir(), c.expected) << c.xdg.value_or("(unset)");
    EXPECT_TRUE(std::filesystem::is_directory(c.expected));
  }
}

}  // namespace
}  // namespace engine
