// Runs an automation script against the running engine. The runner owns the frame loop;
// the interpreter asks it for frames.
#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

#include "app/script/script.h"
#include "app/script/status.h"
#include "platform/input/gamepad.h"

namespace engine {
class LogCapture;
}

namespace app::script {

enum class FrameResult { Ran, Quit, Limit };

struct Host {
  // Runs n frames; stops early when the game quits or the run's frame limit is reached.
  std::function<FrameResult(int n)> runFrames;
  double dt = 1.0 / 60;
  std::ostream* out = nullptr;  // print and dump
  std::ostream* err = nullptr;  // failures and bad lines
  const engine::LogCapture* log = nullptr;  // every line logged since the run began
  std::string frameLimitText;   // for the message when the limit is reached
};

class Interpreter {
 public:
  Interpreter(const Script& script, Host host);
  // Runs to the end: 0 when every line passed, 1 on a failed check, 2 on a bad line.
  int Run();
  // One line, for tests; lines run in order share the state (the log position).
  Status Execute(const Line& line);

 private:
  Status Wait(const Line& l);
  Status Frames(int n);
  Status Load(const Line& l);
  Status Tap(const Line& l);
  Status Call(const Line& l, bool expectResult);
  Status Key(const Line& l);
  Status Axis(const Line& l);
  Status Pointer(const Line& l);
  Status Pad(const Line& l);
  Status Pref(const Line& l);
  Status PrintPref(const Line& l);
  Status Set(const Line& l);
  Status Expect(const Line& l);
  Status ExpectField(const Line& l);
  Status Dump(const Line& l);
  Status Screenshot(const Line& l);
  Status Ads(const Line& l);
  Status App(const Line& l);
  Status ExpectReport(const Line& l);

  const Script& script_;
  Host host_;
  std::size_t logCursor_ = 0;
  std::size_t reportCursor_ = 0;  // analytics reports after the last matched one
  bool quit_ = false;  // the game quit while the last line ran
  std::optional<engine::Gamepad> pad_;  // the script's gamepad, while plugged in
};

}  // namespace app::script
