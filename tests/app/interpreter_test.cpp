// Running scripts: frame counting of waits, overload choice and its errors, records,
// fields and list entries, input lines, taps through the UI's pointer path, the log
// cursor, messages with line numbers and the exit codes.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/app/application.h"
#include "platform/core/template.h"
#include "platform/time/time.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "tests/app/app_test_support.h"

using namespace engine;

namespace {

// Runs short scripts through the base fixture's Run and checks the exit code, the error text, the
// printed output and the objects the script touched. Across the tests, code 0 means the script
// ended well, 1 that a check or the state of the game failed it, and 2 that a line was wrong in
// itself. SetUp builds a small arena with a Bot, a Wall and a Talker, and UI tests add buttons to
// a canvas made on demand. Objects, static values and framesRun carry over from one Run to the
// next within a test, so later runs often rely on what earlier ones left behind.
class Interp : public apptest::ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    arena = GameObject::Create("Arena");
    bot = GameObject::Create("Bot", arena->transform())->AddComponent<apptest::Bot>();
    wall = GameObject::Create("Wall", arena->transform());
    GameObject::Create("Talker")->AddComponent<apptest::Talker>();
    // level is static and outlives the Bot, so it is put back here;
    // StaticCallsResultsAndProcessWideValues leaves it at 7.
    apptest::Bot::level = 1;
  }

  // A root canvas (scale 1) with a button at `r` that counts clicks.
  Button* MakeButton(const std::string& name, Rect r) {
    // The first button of a test makes the canvas and later ones share it, so that they are
    // siblings and can cover each other.
    if (!canvas) {
      canvas = GameObject::Create("Canvas");
      RectTransform::Of(canvas);
      canvas->AddComponent<Canvas>();
      canvas->AddComponent<GraphicRaycaster>();
    }
    GameObject* g = GameObject::Create(name, canvas->transform());
    auto* rt = RectTransform::Of(g);
    // With the anchors and the pivot at (0, 0), position and size are plain canvas coordinates:
    // {100, 100, 200, 100} covers x 100 to 300 and y 100 to 200.
    rt->SetAnchors({0, 0}, {0, 0});
    rt->pivot = {0, 0};
    rt->anchoredPosition = r.position();
    rt->sizeDelta = r.size();
    g->AddComponent<Image>();
    auto* b = g->AddComponent<Button>();
    // The listener captures the fixture, so the button must not be clicked after the fixture is
    // gone. All buttons add to the same count.
    b->onClick.AddListener([this] { ++clicks; });
    return b;
  }

  GameObject* arena = nullptr;
  GameObject* wall = nullptr;
  GameObject* canvas = nullptr;
  apptest::Bot* bot = nullptr;
  int clicks = 0;
};

TEST_F(Interp, WaitRunsWholeFramesOfTheFixedStepWhateverTheTimeScale) {
  // A wait is rounded up to whole frames: 1 second at 0.3 is 3.33 frames and runs 4, 0.01 at 1/60
  // is 0.6 and runs 1, and 0 runs none.
  struct Case { const char* wait; double dt; int frames; } cases[] = {
      {"5", 1.0 / 60, 300}, {"0.01", 1.0 / 60, 1}, {"0", 1.0 / 60, 0}, {"0.3", 0.1, 3}, {"1", 0.3, 4},
  };
  for (const auto& c : cases) {
    framesRun = 0;
    // If waits counted scaled time, a scale of 0.25 would turn the 300 frames of "wait 5" into
    // 1200.
    Time::timeScale = 0.25f;
    EXPECT_EQ(Run(std::string("wait ") + c.wait, c.dt).code, 0);
    EXPECT_EQ(framesRun, c.frames) << "wait " << c.wait << " at dt " << c.dt;
  }
  framesRun = 0;
  EXPECT_EQ(Run("frames 7").code, 0);
  EXPECT_EQ(framesRun, 7);
  // A negative time and a fraction of a frame are bad lines, not values to be rounded or clamped.
  EXPECT_EQ(Run("wait -1").code, 2);
  EXPECT_EQ(Run("frames 1.5").code, 2);
}

TEST_F(Interp, OverloadsByCountThenLiteralKind) {
  // The number of arguments is matched first, then how each is written: 5 picks the int overload
  // and 5.0 the float one. Items of a record may be parted by blanks or by commas, as the two Pack
  // lines show.
  struct Case { const char* line; const char* said; } cases[] = {
      {"call Arena/Bot Bot.Hit 5", "int"},
      {"call Arena/Bot Bot.Hit 5.0", "float"},
      {"call @Bot Bot.Push 1 2.0", "int,float"},
      {"call @Bot Bot.Push 1.0 2", "float,int"},
      {"call @Bot Bot.Take Pack(3 Arena/Wall)", "Wall"},
      {"call @Bot Bot.Take Pack(3, none)", "none"},
      {"call @Bot Bot.Take Info(Explosion 3)", "info"},
      {"call @Bot Bot.Say \"two words\"", "two words"},
  };
  for (const auto& c : cases) {
    // Cleared for each case, so that a call which never reaches the Bot cannot pass on the text of
    // the one before.
    bot->said.clear();
    auto r = Run(c.line);
    EXPECT_EQ(r.code, 0) << c.line << ": " << r.err;
    EXPECT_EQ(bot->said, c.said) << c.line;
  }
  // Only the Info line carries Explosion, so this shows that the name inside the record was read
  // as an enum value.
  EXPECT_EQ(bot->last, apptest::Blast::Explosion);
}

TEST_F(Interp, UnknownAndAmbiguousCallsNameTheCandidates) {
  // Push 1 1 is ambiguous because each overload takes one argument exactly and widens the other
  // from int to float, so neither is better. Aim is ambiguous although the Wall carries no Bot:
  // the path is weighed as written, without looking at the object it names.
  struct Case { const char* line; const char* message; } cases[] = {
      {"call @Bot Bot.Aim Arena/Wall",
       "t.fs:1: bad line: ambiguous call Bot.Aim(Arena/Wall); candidates: Bot.Aim(GameObject), Bot.Aim(Bot)"},
      {"call @Bot Bot.Push 1 1", "ambiguous call Bot.Push(1 1); candidates: Bot.Push(int, float), Bot.Push(float, int)"},
      {"call @Bot Bot.Hit 1 2", "no overload of Bot.Hit takes 2 argument(s); candidates: Bot.Hit(int), Bot.Hit(float)"},
      {"call @Bot Bot.Hit true", "no overload of Bot.Hit accepts (true); candidates: Bot.Hit(int), Bot.Hit(float)"},
      {"call @Bot Bot.Take Pack(1 2 3)", "no overload of Bot.Take accepts (Pack(1 2 3))"},
      {"call @Bot Bot.Fly", "Bot has no operation 'Fly' (operations: Bot.Hit(int)"},
      {"call Bot.Fly", "Bot has no operation 'Fly'"},
      {"call Bot.Hit 5", "Bot.Hit belongs to each object: write call TARGET Bot.Hit ..."},
      {"call @Bot Nope.Hit 5", "unknown type 'Nope'"},
  };
  for (const auto& c : cases) {
    auto r = Run(c.line);
    EXPECT_EQ(r.code, 2) << c.line;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.line << " gave: " << r.err;
  }
  auto r = Run("call Arena/Wall Bot.Hit 5");
  EXPECT_EQ(r.code, 1) << "the object is there but has no Bot: the state is wrong, not the line";
  EXPECT_NE(r.err.find("Arena/Wall has no Bot"), std::string::npos) << r.err;
}

TEST_F(Interp, StaticCallsResultsAndProcessWideValues) {
  auto r = Run(
      "expect call Bot.Sum 2 3 5\n"
      "expect call Application.isPaused false\n"
      "expect call @Bot Bot.Twice 21 42\n"
      "set Bot.level 7\n"
      "expect field Test.Arena.Bot.level 7\n"
      "expect field Bot.level 8\n");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("t.fs:6: failed: Bot.level: expected 8, found 7 (expect field Bot.level 8)"), std::string::npos) << r.err;
  // The failed check only read the value, so the 7 set by the script is still there.
  EXPECT_EQ(apptest::Bot::level, 7);
  r = Run("expect call Bot.Sum 2 3 6");
  EXPECT_NE(r.err.find("failed: Bot.Sum returned 5, expected 6"), std::string::npos) << r.err;
  EXPECT_EQ(Run("expect call @Bot Bot.Hit 1 0").code, 2) << "a void operation has no result to compare";
  EXPECT_EQ(Run("expect field Bot.hp 100").code, 2) << "an object's field needs a target";
}

TEST_F(Interp, FieldsListEntriesReferencesAndTheirErrors) {
  // The lines build on each other: each set is read back by an expect below it. 3.00001 passes for
  // a speed of 3 through the tolerance for floats, and modeAsInt is an int that takes the enum
  // name Fall and reads as 2. The rename comes last because Arena/Bot no longer resolves after it.
  auto r = Run(
      "set @Bot Bot.points[2] 99\n"
      "expect field @Bot Bot.points [10, 20, 99]\n"
      "expect field @Bot Bot.points[1] 20\n"
      "set @Bot Bot.speed 3\n"
      "expect field @Bot Bot.speed 3.00001\n"
      "set @Bot Bot.modeAsInt Fall\n"
      "expect field @Bot Bot.modeAsInt 2\n"
      "set @Bot Bot.last 1\n"
      "expect field @Bot Bot.last Explosion\n"
      "set @Bot Bot.home (1, 2.5, -3)\n"
      "expect field @Bot Bot.home (1, 2.5, -3)\n"
      "set @Bot Bot.follow Arena/Wall\n"
      "expect field @Bot Bot.follow @Bot.follow\n"
      "set @Bot Bot.buddy @Bot\n"
      "expect field @Bot Bot.buddy Arena/Bot\n"
      "set @Bot Bot.follow none\n"
      "expect field @Bot Bot.follow none\n"
      "set Arena/Bot GameObject.name \"Robo\"\n"
      "expect field Arena/Robo GameObject.activeInHierarchy true\n");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(bot->points, (std::vector<int>{10, 20, 99}));
  // The script gave an object as the target, and the field ends up holding the Bot component on
  // it.
  EXPECT_EQ(bot->buddy.Get(), bot);

  // These run on the state the script above left, hence speed 3 and points[1] still 20. A line
  // that cannot work for the field's type gives 2, while one that depends on the present state
  // gives 1: points[5] would be fine on a longer list. They find the Bot by @Bot, which does not
  // depend on its new name.
  struct Case { const char* line; int code; const char* message; } cases[] = {
      {"set @Bot Bot.twiceHp 3", 2, "Bot.twiceHp is read-only"},
      {"set @Bot Bot.prefab x", 2, "a template field cannot be set by a script"},
      {"expect field @Bot Bot.prefab x", 2, "a template field cannot be compared by a script"},
      {"set @Bot Bot.hp 2.5", 2, "'2.5' (a float) cannot be read as int"},
      {"set @Bot Bot.last Boom", 2, "(names: Bullet, Explosion, Fall)"},
      {"set @Bot Bot.nope 1", 2, "Bot has no field 'nope' (fields: hp, speed"},
      {"set @Bot Bot.hp[0] 1", 2, "Bot.hp is not a list"},
      {"set @Bot Bot.points[5] 1", 1, "the list has 3 entries, no [5]"},
      {"expect field @Bot Bot.points[1] 21", 1, "Bot.points[1]: expected 21, found 20"},
      {"set @Bot Bot.follow Arena/Door", 1, "Arena has no child 'Door'"},
      {"expect field @Bot Bot.speed 3.1", 1, "Bot.speed: expected 3.1, found 3"},
  };
  for (const auto& c : cases) {
    auto rr = Run(c.line);
    EXPECT_EQ(rr.code, c.code) << c.line;
    EXPECT_NE(rr.err.find(c.message), std::string::npos) << c.line << " gave: " << rr.err;
  }
}

TEST_F(Interp, KeysAxesAndPointersGoThroughTheInputQueue) {
  // A key press is queued, so GetKey is still false until a frame has run. The first frame shows
  // the key going down and the second shows it released, whereas "down" keeps Escape held through
  // three frames. An axis that was never set, here "T", reads 0.
  auto r = Run(
      "key T press\n"
      "expect call Input.GetKey T false\n"
      "frames 1\n"
      "expect call Input.GetKeyDown T true\n"
      "frames 1\n"
      "expect call Input.GetKey T false\n"
      "expect call Input.GetKeyUp T true\n"
      "axis Horizontal -0.5\n"
      "axis \"Mouse X\" 2\n"
      "frames 1\n"
      "expect call Input.GetAxis \"Horizontal\" -0.5\n"
      "expect call Input.GetAxisRaw \"Mouse X\" 2\n"
      "expect call Input.GetAxis \"T\" 0\n"
      "key Escape down\n"
      "frames 3\n"
      "expect call Input.GetKey Escape true\n");
  EXPECT_EQ(r.code, 0) << r.err;
  // Both an unknown key name and an unknown action make the line bad.
  EXPECT_EQ(Run("key Spacebar press").code, 2);
  EXPECT_EQ(Run("key T hold").code, 2);

  MakeButton("Go", {100, 100, 200, 100});
  // Press and release fall in separate frames, and both points lie inside the button, so the small
  // move between them still counts as a click.
  r = Run("pointer 150 150 down\nframes 1\npointer 160 150 up\nframes 1\n");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(clicks, 1) << "the mouse path reaches the UI";
}

TEST_F(Interp, TapsPressAndReleaseThroughTheUi) {
  MakeButton("Go", {100, 100, 200, 100});
  // Hidden is switched off after it is built, which leaves it in the hierarchy: the tap finds the
  // object and then refuses it.
  Button* hidden = MakeButton("Hidden", {400, 100, 100, 100});
  hidden->gameObject()->SetActive(false);
  MakeButton("Under", {600, 100, 100, 100});
  // The overlay covers x 550 to 850 and y 50 to 350, which takes in the middle of Under at (650,
  // 150). It is created after the buttons, so as a later sibling it lies on top of them.
  GameObject* overlay = GameObject::Create("Overlay", canvas->transform());
  auto* rt = RectTransform::Of(overlay);
  rt->SetAnchors({0, 0}, {0, 0});
  rt->pivot = {0, 0};
  rt->anchoredPosition = {550, 50};
  rt->sizeDelta = {300, 300};
  overlay->AddComponent<Image>();
  GameObject* label = GameObject::Create("Label", canvas->transform());
  label->AddComponent<Text>()->raycastTarget = false;  // catches nothing: the tap falls through
  // The label keeps its default rect, and its tap point (640, 360) is just beyond the overlay's
  // edge at y = 350. Move or enlarge the overlay and the tap would be reported as covered instead.
  RectTransform::Of(label);

  // Reset so that the count below is that of the tap alone.
  framesRun = 0;
  auto r = Run("tap Canvas/Go\n");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(framesRun, 2) << "one frame between press and release, and one to deliver the release";

  // Hidden, covered and uncaught targets are states of the scene and give 1. The Wall could never
  // be tapped, so that line is bad and gives 2.
  struct Case { const char* line; int code; const char* message; } cases[] = {
      {"tap Canvas/Hidden", 1, "cannot tap Canvas/Hidden: it is hidden"},
      {"tap Canvas/Under", 1, "cannot tap Canvas/Under: it is covered at (650, 150) by Canvas/Overlay"},
      {"tap Canvas/Label", 1, "nothing at (640, 360) catches the pointer"},
      {"tap Arena/Wall", 2, "Arena/Wall is a 3D object, not a UI element"},
  };
  for (const auto& c : cases) {
    auto rr = Run(c.line);
    EXPECT_EQ(rr.code, c.code) << c.line;
    EXPECT_NE(rr.err.find(c.message), std::string::npos) << c.line << " gave: " << rr.err;
  }
  // The count is still that of the first tap: a refused tap clicks nothing, not even the button
  // under the overlay.
  EXPECT_EQ(clicks, 1);
}

TEST_F(Interp, ExpectLogMatchesWholeLinesOnceEach) {
  auto r = Run(
      "call @Talker Talker.Talk \"hello\"\n"
      "call @Talker Talker.Talk \"hello\"\n"
      "expect log \"hello\"\n"
      "expect log \"hello\"\n"
      "expect log \"hello\"\n");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("t.fs:5: failed: expected the log line \"hello\", found none"), std::string::npos) << r.err;
  EXPECT_EQ(Run("call @Talker Talker.Talk \"hi there\"\nexpect log \"hi\"\n").code, 1)
      << "a part of a line is no match";
}

TEST_F(Interp, ChecksOfSceneTextShownEnabledTimeScaleAndPages) {
  GameObject* label = GameObject::Create("Label");
  label->AddComponent<Text>()->text = "Coins: 5";
  // The scale, the label and the opened page are set from C++, so the script's checks are shown to
  // read the engine's own state.
  Time::timeScale = 0.5f;
  Application::OpenURL("https://example.org/a");
  // Only the last line is meant to fail. Its number, 11, shows that the ten before it passed,
  // among them the checks made before and after SetActive and the change of enabled.
  auto r = Run(
      "expect scene Untitled\n"
      "expect text Label \"Coins: 5\"\n"
      "expect shown Arena/Wall true\n"
      "call Arena/Wall GameObject.SetActive false\n"
      "expect shown Arena/Wall false\n"
      "expect enabled Arena/Bot Bot true\n"
      "set Arena/Bot Bot.enabled false\n"
      "expect enabled Arena/Bot Bot false\n"
      "expect timescale 0.5\n"
      "expect opened \"https://example.org/a\"\n"
      "expect opened \"https://example.org/b\"\n");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("t.fs:11: failed: expected \"https://example.org/b\" to have been opened; opened: "
                       "\"https://example.org/a\""),
            std::string::npos)
      << r.err;
  // Each failed check ends its own run, so these wrong expectations need runs of their own; the
  // label and the scene are unchanged between them.
  EXPECT_NE(Run("expect text Label \"Coins: 6\"").err.find("Label: expected text \"Coins: 6\", found \"Coins: 5\""),
            std::string::npos);
  EXPECT_NE(Run("expect scene Menu").err.find("expected scene Menu, found Untitled"), std::string::npos);
}

TEST_F(Interp, PrefsPrintAndDump) {
  // A quote in a name would end the JSON string early if the dump wrote it as it is.
  wall->name = "Wall \"7\"";
  // Printing a missing pref writes "absent" and is no failure, so the whole script still gives 0.
  auto r = Run(
      "pref set Cash 42\n"
      "expect pref Cash 42\n"
      "print pref Cash\n"
      "print pref Missing\n"
      "expect pref Missing absent\n"
      "dump @Bot\n"
      "dump\n");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("Cash=42\nMissing absent\n"), std::string::npos) << r.out;
  // The raw string fixes the order of the fields as well as their values, so adding or moving a
  // Bot field before "last" changes the expected text.
  EXPECT_NE(r.out.find(R"("type":"Bot","fields":{"enabled":true,"hp":100,"speed":1.5,"points":[10,20,30],"last":"Bullet")"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find(R"({"path":"Arena/Wall \"7\"")"), std::string::npos) << "names are escaped";
  EXPECT_NE(r.out.find(R"({"scene":"Untitled","roots":[{"path":"Arena")"), std::string::npos) << r.out;
  // A pref takes a whole number that fits its type: 1.5 is refused, and so is 99999999999, far
  // above the 2147483647 a 32-bit int can hold. Neither touches the stored 42, which the next
  // check finds.
  EXPECT_EQ(Run("pref set Cash 1.5").code, 2);
  EXPECT_EQ(Run("pref set Cash 99999999999").code, 2);
  EXPECT_NE(Run("expect pref Cash 41").err.find("Cash: expected 41, found 42"), std::string::npos);
}

TEST_F(Interp, QuitEndsTheRunAndAFrameLimitFailsIt) {
  framesRun = 0;
  // No scene is called Nowhere, so the last line would fail the run if it were reached.
  auto r = Run("frames 2\nquit\nexpect scene Nowhere\n");
  EXPECT_EQ(r.code, 0) << "lines after quit do not run";
  EXPECT_EQ(framesRun, 2);

  r = Run("call Application.Quit\nframes 5\nexpect scene Nowhere\n");
  EXPECT_EQ(r.code, 1) << "the game quit before the script's checks ran";
  EXPECT_NE(r.err.find("t.fs:2: failed: the game quit during this line; 1 later line(s) were not run"), std::string::npos)
      << r.err;
  // The quit request is process-wide and outlasts the run, so it is cleared before the next script
  // and again after it.
  Application::ResetRunState();
  EXPECT_EQ(Run("call Application.Quit\nwait 1\n").code, 0) << "quitting in the last line is the end";
  Application::ResetRunState();

  frameLimit = framesRun + 3;
  r = Run("frames 2\nwait 1\n");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("t.fs:2: failed: limit reached (wait 1)"), std::string::npos) << r.err;
}

TEST_F(Interp, LoadAndScreenshot) {
  // The scene's builder makes Fresh, so finding it shows that the builder ran and not just that
  // the name changed.
  SceneRegistry::Register("InterpScene", -1, [](Scene&) { GameObject::Create("Fresh"); });
  // The check follows load directly, with no frames line between, so load must have finished the
  // switch before the next line runs.
  auto r = Run("load InterpScene\nexpect scene InterpScene\nexpect shown Fresh true\nscreenshot shot.png\n");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(log.Contains("screenshot shot.png: not taken, nothing is drawn in a headless run"));
  EXPECT_FALSE(std::filesystem::exists("shot.png"));
  // A misspelt scene is a bad line, and the error lists the scenes there are.
  r = Run("load Nowhere\n");
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("no scene 'Nowhere' (scenes: "), std::string::npos) << r.err;
}

}  // namespace
