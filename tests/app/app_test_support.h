// Shared pieces of the app tests: registered test types with overloads, records,
// enumerations, lists and references, and a harness that runs script text in-process.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/script/interpreter.h"
#include "app/script/script.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/mono_behaviour.h"
#include "platform/core/register.h"
#include "platform/app/application.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/screen.h"

namespace apptest {

enum class Blast { Bullet = 0, Explosion = 1, Fall = 2 };
// Repeats the names and numbers of the enumerators above; change both lists together.
FS_ENUM(Blast, {"Bullet", 0}, {"Explosion", 1}, {"Fall", 2})

struct Pack {
  int amount = 0;
  engine::Ref<engine::GameObject> from;
  // Declaring the two-argument constructor removes the implicit default one, so it is asked for
  // explicitly.
  Pack() = default;
  Pack(int a, engine::GameObject* f) : amount(a), from(f) {}
};
FS_RECORD(Pack)

struct Info {
  Blast type = Blast::Bullet;
  int amount = 0;
  Info() = default;
  Info(Blast t, int a) : type(t), amount(a) {}
};
FS_RECORD(Info)

class Bot : public engine::MonoBehaviour {
  // The overloads differ in what they leave in hp, last or said, so a test can tell which one a
  // call reached.
  FS_OBJECT(Bot, engine::MonoBehaviour)
  int hp = 100;
  float speed = 1.5f;
  std::vector<int> points{10, 20, 30};
  Blast last = Blast::Bullet;
  // Holds a plain int but is registered as a Blast through FieldAsEnum, unlike last, which has the
  // enum type itself.
  int modeAsInt = 0;
  engine::Ref<engine::GameObject> follow;
  engine::Ref<Bot> buddy;
  std::vector<engine::Ref<engine::GameObject>> waypoints;
  engine::TemplateRef prefab = nullptr;
  engine::Vector3 home;
  std::string said;
  // One value for the process, shared by every Bot.
  static inline int level = 1;

  void Hit(int d) { hp -= d; said = "int"; }
  // Doubling makes the choice of overload show in hp too: from 100, Hit(5) leaves 95 and Hit(5.0f)
  // leaves 90. The cast drops any fraction.
  void Hit(float d) { hp -= static_cast<int>(d * 2); said = "float"; }
  void Take(const Pack& p) { hp -= p.amount; said = p.from ? p.from->name : "none"; }
  void Take(const Info& i) { hp -= i.amount; last = i.type; said = "info"; }
  void Aim(engine::GameObject* g) { said = g ? g->name : "none"; }
  void Aim(Bot* b) { said = b ? b->name() : "none"; }
  // For two ints, this overload and the next each match one argument exactly and convert the
  // other, so C++ itself finds the call ambiguous.
  void Push(int, float) { said = "int,float"; }
  void Push(float, int) { said = "float,int"; }
  void Say(const std::string& s) { said = s; }
  int Twice(int x) const { return 2 * x; }
  static int Sum(int a, int b) { return a + b; }
};

// Names each line logged; for `expect log`.
class Talker : public engine::MonoBehaviour {
  FS_OBJECT(Talker, engine::MonoBehaviour)
  void Talk(const std::string& s);
};

// Runs script text against the current engine, a frame of `dt` at a time.
class ScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Screen::width = 1280;
    engine::Screen::height = 720;
    engine::PrefsStore::SetActive(&prefs);
  }
  // The active store is a member of this fixture, so the global pointer is cleared before the
  // member is destroyed.
  void TearDown() override { engine::PrefsStore::SetActive(nullptr); }

  struct Result {
    int code = 0;
    std::string out, err;
  };

  // A parse failure returns code 2 with the reason in err and runs nothing. The engine, the log
  // and framesRun belong to the fixture, so a second Run in one test carries on from the first.
  Result Run(const std::string& text, double dt = 1.0 / 60) {
    Result r;
    std::ostringstream out, err;
    app::script::Script script;
    std::string why;
    if (!app::script::ParseScript(text, "t.fs", script, why)) {
      r.code = 2;
      r.err = why;
      return r;
    }
    app::script::Host host;
    host.dt = dt;
    host.out = &out;
    host.err = &err;
    host.log = &log;
    host.frameLimitText = "limit reached";
    host.runFrames = [this, dt](int n) {
      for (int i = 0; i < n; ++i) {
        // Checked before each frame, and a negative limit means none. With frameLimit 3, asking
        // for 5 frames runs three and returns Limit, while asking for exactly 3 returns Ran.
        if (frameLimit >= 0 && framesRun >= frameLimit) return app::script::FrameResult::Limit;
        e.Frame(dt);
        ++framesRun;
        // Tested after the count, so the frame in which the quit was requested is included in
        // framesRun.
        if (engine::Application::quitRequested()) return app::script::FrameResult::Quit;
      }
      return app::script::FrameResult::Ran;
    };
    app::script::Interpreter interp(script, host);
    r.code = interp.Run();
    r.out = out.str();
    r.err = err.str();
    return r;
  }

  engine::Engine e;
  // Members are built in declaration order, so e must stay above this reference.
  engine::InputSystem& input = e.System<engine::InputSystem>();
  engine::LogCapture log;
  engine::PrefsStore prefs;  // in memory: nothing reaches a file
  int framesRun = 0;
  int frameLimit = -1;
};

}  // namespace apptest
