// The command line: every option in both spellings, and each bad value named.
#include <gtest/gtest.h>

#include "app/runner/options.h"

using app::Options;
using app::ParseOptions;

namespace {

// Feeds argument lists to ParseOptions and checks the fields it fills or the message it gives. A
// value may follow its option as the next word or after "=", and both forms must lead to the same
// result. The second test goes through the refusals, where the message has to name the option and
// the value given.
TEST(Options, ReadsEveryOption) {
  Options o;
  std::string err;
  // The seed is 2^64 - 1, the largest unsigned 64-bit number, so reading it through a signed type
  // or a double would lose it.
  ASSERT_TRUE(ParseOptions({"--headless", "--frames", "12", "--seconds=2.5", "--seed", "18446744073709551615",
                            "--dt", "0.02", "--data-dir=/tmp/x", "--scene", "MAINMENU", "--script", "a.fs",
                            "--window-size", "800x600"},
                           o, err))
      << err;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(*o.frames, 12);
  EXPECT_DOUBLE_EQ(*o.seconds, 2.5);
  EXPECT_EQ(*o.seed, 18446744073709551615ull);
  EXPECT_DOUBLE_EQ(o.dt, 0.02);
  EXPECT_EQ(o.dataDir, "/tmp/x");
  EXPECT_EQ(o.scene, "MAINMENU");
  EXPECT_EQ(o.script, "a.fs");
  EXPECT_EQ(o.width, 800);
  EXPECT_EQ(o.height, 600);
  EXPECT_FALSE(o.demo);

  ASSERT_TRUE(ParseOptions({"--demo", "--headless"}, o, err)) << err;
  EXPECT_TRUE(o.demo);
  EXPECT_FALSE(o.demoIdle);
  ASSERT_TRUE(ParseOptions({"--demo-idle"}, o, err)) << err;
  EXPECT_TRUE(o.demo);  // the demo, with its hands off the level's controls
  EXPECT_TRUE(o.demoIdle);

  // The same Options is parsed into again, so each call must start from the defaults: demo,
  // headless and frames from the calls before must not linger.
  ASSERT_TRUE(ParseOptions({}, o, err));
  EXPECT_FALSE(o.demo);
  EXPECT_FALSE(o.headless);
  EXPECT_FALSE(o.frames);
  EXPECT_DOUBLE_EQ(o.dt, 1.0 / 60);
  EXPECT_EQ(o.width, 1280);
  EXPECT_EQ(o.height, 720);
}

TEST(Options, NamesWhatIsWrong) {
  // The word after an option is taken as its value even if it starts with a dash, so "--frames -1"
  // is refused for the number and not for a missing value. "nan" is refused although common number
  // parsers accept it, and a frame time of 2 is too long just as 0 is too short.
  struct Case { std::vector<std::string> args; const char* message; } cases[] = {
      {{"--fast"}, "unknown option '--fast'"},
      {{"headless"}, "unknown option 'headless'"},
      {{"--frames"}, "--frames needs a value"},
      {{"--frames", "-1"}, "--frames: '-1' is not a whole number of frames"},
      {{"--frames", "3x"}, "--frames: '3x' is not"},
      {{"--seconds", "nan"}, "--seconds: 'nan' is not"},
      {{"--dt", "0"}, "--dt: '0' is not a frame time"},
      {{"--dt", "2"}, "--dt: '2' is not"},
      {{"--seed", "-4"}, "--seed: '-4' is not"},
      {{"--window-size", "1280"}, "--window-size: '1280' is not a size WxH"},
      {{"--window-size", "0x720"}, "--window-size: '0x720'"},
      {{"--window-size=1280x720x3"}, "--window-size: '1280x720x3'"},
      {{"--data-dir="}, "--data-dir: '' is not a folder"},
      {{"--headless=yes"}, "--headless takes no value"},
      {{"--demo=1"}, "--demo takes no value"},
      {{"--demo", "--script", "a.fs"}, "--demo and --script cannot be used together"},
      {{"--demo-idle", "--script", "a.fs"}, "--demo-idle and --script cannot be used together"},
      {{"--demo-idle=1"}, "--demo-idle takes no value"},
  };
  for (const auto& c : cases) {
    Options o;
    std::string err;
    EXPECT_FALSE(ParseOptions(c.args, o, err)) << c.args[0];
    EXPECT_NE(err.find(c.message), std::string::npos) << c.args[0] << " gave: " << err;
  }
  EXPECT_NE(app::Usage().find("--window-size WxH"), std::string::npos);
  EXPECT_NE(app::Usage().find("--demo"), std::string::npos);
}

}  // namespace
