/*
 * Turns the command line into an Options value and holds the help text. ParseOptions walks the
 * arguments once, splits off a value given with "=", and lets small lambdas fetch and check values
 * while strict parsers read the numbers. The first problem ends the walk with false and a message
 * in error, and out may then be partly filled. A repeated option overwrites its earlier value, and
 * conflicts between options are checked after the walk, so their order does not matter.
 */
#include "app/runner/options.h"

#include <charconv>
#include <cmath>

namespace app {

namespace {

// Succeeds when the entire string is one number that fits T. from_chars takes no leading space or
// plus sign and reports overflow, and the end check refuses "12x". A minus sign passes for signed
// types, so callers check the range. After a failure out may still have changed: "12x" leaves 12
// in it.
template <class T>
bool ParseWhole(const std::string& s, T& out) {
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

bool ParseSeconds(const std::string& s, double& out) {
  // The first character must be a digit or a point, because from_chars would also accept "inf",
  // "nan" and a minus sign. ".5" and "5e3" pass.
  if (s.empty() || !((s[0] >= '0' && s[0] <= '9') || s[0] == '.')) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

// Splits at the first x: "1280x720" gives 1280 and 720, while "1280x720x2" fails because "720x2"
// is not a whole number. An empty side fails as well.
bool ParseSize(const std::string& s, int& w, int& h) {
  std::size_t x = s.find('x');
  if (x == std::string::npos) return false;
  return ParseWhole(s.substr(0, x), w) && ParseWhole(s.substr(x + 1), h) && w > 0 && h > 0 && w <= 16384 &&
         h <= 16384;
}

}  // namespace

// Written by hand: an option, limit or default changed in the code has to be changed here too.
std::string Usage() {
  return "usage: formshift [options]\n"
         "  --headless          run without a window (without it, a window opens when there\n"
         "                      is a display: DISPLAY, WAYLAND_DISPLAY or SDL_VIDEODRIVER set;\n"
         "                      elsewhere the run says so and goes on headless)\n"
         "  --frames N          stop after N frames\n"
         "  --seconds S         stop after S seconds of game time (frames of --dt)\n"
         "  --seed N            seed the global random generator\n"
         "  --dt S              the frame time of headless runs (default 1/60)\n"
         "  --data-dir DIR      where the preferences and formshift.log are kept\n"
         "                      (default $XDG_DATA_HOME/formshift or ~/.local/share/formshift)\n"
         "  --scene NAME        the start scene (default: build index 0)\n"
         "  --script FILE       run an automation script; the run ends after its last line\n"
         "                      (--frames / --seconds then limit the run: reaching it fails)\n"
         "  --demo              play the self-running demo: splash, menu, robot choice and a level\n"
         "                      of every mode, one summary line per level; exit code 0 when\n"
         "                      every mode reached its end and the pilot won career, rocket\n"
         "                      launcher, shooter and armed car\n"
         "  --demo-idle         the demo with a pilot that leaves the controls alone in the\n"
         "                      levels: it loses, and the demo says so (exit code 1)\n"
         "  --window-size WxH   the window size, also the screen size headless (default 1280x720)\n"
         "  --help              this text\n"
         "  --version           the version\n"
         "A headless run without --script, --demo, --frames or --seconds stops when the game\n"
         "quits, or after 10 seconds of game time.\n"
         "Exit codes: 0 done, 1 a script check failed (or the demo did not play every mode\n"
         "to its end, or did not win), 2 a bad option or script line.\n";
}

bool ParseOptions(const std::vector<std::string>& args, Options& out, std::string& error) {
  // Clears what an earlier call may have left in out.
  out = Options{};
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string opt = args[i];
    std::string value;
    bool hasValue = false;
    // Splits at the first "=", so "--data-dir=/a=b" keeps "/a=b" as its value. Arguments without
    // the leading "--" are not split.
    if (std::size_t eq = opt.find('='); opt.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = opt.substr(eq + 1);
      opt = opt.substr(0, eq);
      hasValue = true;
    }
    // Tests hasValue and not the text, so "--demo=" is refused as well.
    auto flag = [&](bool& f) {
      if (hasValue) {
        error = opt + " takes no value";
        return false;
      }
      f = true;
      return true;
    };
    // Moves the loop's own index, so the value is not read again as an option. The next argument
    // is taken whatever it looks like: "--scene --demo" asks for a scene named "--demo". An empty
    // value from "--scene=" passes here and is caught by the option's own check.
    auto need = [&]() {
      if (hasValue) return true;
      if (i + 1 >= args.size()) {
        error = opt + " needs a value";
        return false;
      }
      value = args[++i];
      return true;
    };
    // Returns false so that a caller can report and leave in one statement.
    auto bad = [&](const char* what) {
      error = opt + ": '" + value + "' is not " + what;
      return false;
    };
    if (opt == "--headless") {
      if (!flag(out.headless)) return false;
    } else if (opt == "--help" || opt == "-h") {
      if (!flag(out.help)) return false;
    } else if (opt == "--version") {
      if (!flag(out.version)) return false;
    } else if (opt == "--demo") {
      if (!flag(out.demo)) return false;
    } else if (opt == "--demo-idle") {
      if (!flag(out.demoIdle)) return false;
      // Sets demo too, so the check against --script below covers both options.
      out.demo = true;
    } else if (opt == "--frames") {
      std::int64_t n = 0;
      if (!need()) return false;
      if (!ParseWhole(value, n) || n < 0) return bad("a whole number of frames (0 or more)");
      out.frames = n;
    } else if (opt == "--seconds") {
      double s = 0;
      if (!need()) return false;
      if (!ParseSeconds(value, s) || s < 0) return bad("a number of seconds (0 or more)");
      out.seconds = s;
    } else if (opt == "--seed") {
      std::uint64_t s = 0;
      if (!need()) return false;
      // The type is unsigned, so from_chars itself refuses a minus sign.
      if (!ParseWhole(value, s)) return bad("a whole number, 0 or more");
      out.seed = s;
    } else if (opt == "--dt") {
      double s = 0;
      if (!need()) return false;
      // A frame time of 0 would keep game time from moving on.
      if (!ParseSeconds(value, s) || s <= 0 || s > 1) return bad("a frame time in seconds (above 0, at most 1)");
      out.dt = s;
    } else if (opt == "--data-dir") {
      if (!need()) return false;
      if (value.empty()) return bad("a folder");
      out.dataDir = value;
    } else if (opt == "--scene") {
      if (!need()) return false;
      if (value.empty()) return bad("a scene name");
      out.scene = value;
    } else if (opt == "--script") {
      if (!need()) return false;
      if (value.empty()) return bad("a file");
      out.script = value;
    } else if (opt == "--window-size") {
      if (!need()) return false;
      if (!ParseSize(value, out.width, out.height)) return bad("a size WxH (1 to 16384 each, like 1280x720)");
    } else {
      // Quotes the argument as typed, including a value that was split off.
      error = "unknown option '" + args[i] + "'";
      return false;
    }
  }
  if (out.demo && !out.script.empty()) {
    error = std::string(out.demoIdle ? "--demo-idle" : "--demo") + " and --script cannot be used together";
    return false;
  }
  return true;
}

}  // namespace app
