// The player's settings: each under its own "settings." key, applied when changed from the
// settings screen, read back and applied after a restart, bad stored values clamped with
// a log line naming them; key rebinding through the screen's key list.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "content/scenes/settings_scene.h"
#include "content/scenes/ui_builders.h"
#include "frontend/settings.h"
#include "frontend/settings_panel.h"
#include "kits/touch/touch_controls.h"
#include "platform/app/application.h"
#include "platform/audio/audio_listener.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/input/navigation.h"
#include "platform/prefs/prefs_store.h"
#include "platform/render/render_system.h"
#include "platform/ui/canvas.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"
#include "tests/game/frontend/frontend_test_support.h"

namespace {

using engine::GameObject;
using engine::KeyCode;

// What each setting drives, read back as a number.
float Applied(Setting s) {
  // Percentages come back as fractions, so a stored 40 reads as 0.4, while the frame rate cap
  // comes back as it is. -1 means there is nothing to read, and the widget test skips the
  // comparison for a row that expects it. Two of the cases go through the current engine, so one
  // must be running.
  switch (s) {
    case Setting::MasterVolume: return engine::AudioListener::masterVolume;
    case Setting::MusicVolume: return engine::AudioListener::musicVolume;
    case Setting::EffectsVolume: return engine::AudioListener::effectsVolume;
    case Setting::Fullscreen: return -1;  // no window headless
    case Setting::FrameRateCap: return static_cast<float>(engine::Application::targetFrameRate);
    case Setting::RenderScale: return engine::Engine::Current()->System<engine::RenderSystem>().renderScale;
    case Setting::TouchControls: return kits::touch::OnScreenControls::shown ? 1.0f : 0.0f;
    case Setting::TouchControlsSize: return kits::touch::OnScreenControls::scale;
    case Setting::ShowFrameTime: return engine::Engine::Current()->System<engine::RenderSystem>().showFrameTime ? 1.0f : 0.0f;
    case Setting::Count: break;
  }
  return -1;
}

// Adds to the common fixture a settings panel on a canvas of its own, already open and one frame
// old. Tests with a panel drive its widgets or key list and look for the result in the stored
// preferences and the engine; the others call GameSettings directly.
class SettingsTest : public fetest::FrontendTest {
 protected:
  void TearDown() override {
    // The cap is a static that outlives the test, so a 30 or 120 left here would carry over into
    // the next one.
    engine::Application::targetFrameRate = 0;
    FrontendTest::TearDown();
  }
  SettingsPanel* BuildPanel() {
    GameObject* canvas = content::build::MakeCanvas("Canvas");
    SettingsPanel* p = content::BuildSettingsPanel(canvas);
    p->Open();
    e.Frame(fetest::kFrame);
    return p;
  }
};

TEST_F(SettingsTest, EachWidgetStoresItsSettingUnderItsOwnKeyAndAppliesIt) {
  SettingsPanel* p = BuildPanel();
  struct Case {
    Setting setting;
    float widget;  // slider value or toggle
    int stored;
    float applied;
  };
  // The widget's number is not always the stored one. Volumes and scales store their slider value,
  // so 150 is stored as 150 and applied as 1.5, but the cap's slider holds a position in a list: 2
  // picks the third choice, stored and applied as 60.
  const Case cases[] = {
      {Setting::MasterVolume, 40, 40, 0.4f},     {Setting::MusicVolume, 25, 25, 0.25f},
      {Setting::EffectsVolume, 0, 0, 0.0f},      {Setting::FrameRateCap, 2, 60, 60},  // the third choice
      {Setting::RenderScale, 70, 70, 0.7f},      {Setting::TouchControls, 0, 0, 0},
      {Setting::TouchControlsSize, 150, 150, 1.5f}, {Setting::ShowFrameTime, 1, 1, 1},
      {Setting::Fullscreen, 1, 1, -1},
  };
  for (const Case& c : cases) {
    // Rows are found by their setting, so the order of the panel does not matter here.
    const SettingsPanel::Row* row = nullptr;
    for (const auto& r : p->rows)
      if (r.setting == c.setting) row = &r;
    ASSERT_NE(row, nullptr) << GameSettings::Info(c.setting).key;
    // A row has a slider or a toggle, and the missing one gives null. These setters notify, which
    // is how the change reaches the store; SetValueWithoutNotify would leave it unsaved.
    if (engine::Slider* s = row->slider.Get()) s->SetValue(c.widget);
    if (engine::Toggle* t = row->toggle.Get()) t->SetIsOn(c.widget != 0);
    const char* key = GameSettings::Info(c.setting).key;
    // Finding the prefix at position 0 makes this a starts-with test.
    EXPECT_EQ(std::string(key).rfind("settings.", 0), 0u);
    EXPECT_EQ(Pref(key), c.stored) << key;
    if (c.applied >= 0) {
      EXPECT_FLOAT_EQ(Applied(c.setting), c.applied) << key;
    }
  }
  // No progress key was written or changed on the way.
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("CashEarned"));
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("LevelsCompleted0"));
}

TEST_F(SettingsTest, SettingsSurviveARestartAndApplyAtStartUp) {
  // The process id keeps test runs at the same time out of each other's folder, and the removal
  // below clears leftovers of an earlier run.
  const auto dir = std::filesystem::temp_directory_path() / ("fs_settings_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  {
    // This store stands for the first run. It is flushed and then destroyed at the closing brace,
    // so the second store can get the values only from the disk.
    engine::PrefsStore disk;
    disk.Open(dir);
    engine::PrefsStore::SetActive(&disk);
    GameSettings::Set(Setting::MusicVolume, 30);
    GameSettings::Set(Setting::FrameRateCap, 120);
    GameSettings::Set(Setting::RenderScale, 60);
    GameSettings::Bind(8, KeyCode::G);  // ToCar
    disk.Flush();
    // The fixture's store is made active again before the local one goes out of scope, so the
    // active pointer does not outlive its store.
    engine::PrefsStore::SetActive(&store);
  }
  // A new run: fresh statics, then the start-up object reads the store.
  engine::AudioListener::musicVolume = 1;
  engine::Application::targetFrameRate = 0;
  engine::Engine::Current()->System<engine::RenderSystem>().renderScale = 1;
  // Key bindings live on in the input system as remaps, so they need a reset of their own, or the
  // G checked below could be left over from the first run.
  engine::Input::System()->ResetKeyRemaps();
  engine::PrefsStore disk;
  disk.Open(dir);
  engine::PrefsStore::SetActive(&disk);
  BuildGameSettings();
  e.Frame(fetest::kFrame);
  EXPECT_FLOAT_EQ(engine::AudioListener::musicVolume, 0.3f);
  EXPECT_EQ(engine::Application::targetFrameRate, 120);
  EXPECT_FLOAT_EQ(engine::Engine::Current()->System<engine::RenderSystem>().renderScale, 0.6f);
  // The game goes on asking for T, the car's default key, and the remap says which physical key
  // answers for it: G.
  EXPECT_EQ(engine::Input::System()->PhysicalKeyFor(KeyCode::T), KeyCode::G);
  // As above, the local store must stop being the active one before it is destroyed.
  engine::PrefsStore::SetActive(&store);
  std::filesystem::remove_all(dir);
}

TEST_F(SettingsTest, BadStoredValuesAreClampedWrittenBackAndLogged) {
  struct Case {
    const char* key;
    int stored;
    int fixed;
    const char* line;
  };
  // Numbers go to the nearest allowed value, 250 to 100 and -5 to 0. The cap has a floor of its
  // own: 10 becomes 30 although the printed range starts at 0. A bad key falls back to the
  // action's default, and 't' is refused for ToLauncher because ToCar already holds it.
  const Case cases[] = {
      {"settings.masterVolume", 250, 100, "settings: settings.masterVolume = 250 is out of range 0..100; using 100"},
      {"settings.musicVolume", -5, 0, "settings: settings.musicVolume = -5 is out of range 0..100; using 0"},
      {"settings.frameRateCap", 10, 30, "settings: settings.frameRateCap = 10 is out of range 0..240; using 30"},
      {"settings.renderScale", 5, 50, "settings: settings.renderScale = 5 is out of range 50..100; using 50"},
      {"settings.fullscreen", 7, 1, "settings: settings.fullscreen = 7 is out of range 0..1; using 1"},
      {"settings.key.Fire", 9999, 'f', "settings: settings.key.Fire = 9999 is not a key that can be bound; using F"},
      {"settings.key.Jump", 27, ' ', "settings: settings.key.Jump = 27 is not a key that can be bound; using Space"},
      {"settings.key.ToLauncher", 't', 'y',
       "settings: settings.key.ToLauncher = 116 is already bound to another action; using Y"},
  };
  // The bad values are all stored first and repaired by a single Load. ToCar is left out on
  // purpose, as its default T causes the clash for ToLauncher.
  for (const Case& c : cases) SetPref(c.key, c.stored);
  GameSettings::Load();
  for (const Case& c : cases) {
    EXPECT_EQ(Pref(c.key), c.fixed) << c.key;
    EXPECT_TRUE(log.Contains(c.line)) << c.line;
  }
  // The corrected values must also reach the engine, not just the store: 100 is applied as 1.0.
  EXPECT_FLOAT_EQ(engine::AudioListener::masterVolume, 1.0f);
  EXPECT_EQ(engine::Application::targetFrameRate, 30);
}

TEST_F(SettingsTest, TheKeyListBindsTheNextKeyAndSwapsAKeyAlreadyInUse) {
  SettingsPanel* p = BuildPanel();
  engine::InputSystem* in = engine::Input::System();
  p->ShowKeys();
  // These are positions in the action table, and the check below stops the test if ToCar has
  // moved.
  const int toCar = 8, toLauncher = 9;
  ASSERT_EQ(std::string(GameSettings::Actions()[toCar].name), "ToCar");
  // Enter on the action's button, through navigation.
  engine::Navigation::System()->SetFocus(p->keyRows[toCar].button.Get());
  in->QueueDeviceKey(KeyCode::Return, true);
  e.Frame(fetest::kFrame);
  EXPECT_EQ(p->listeningAction, toCar);
  // Return is still held down in this second frame, which is when it could be mistaken for the
  // chosen key.
  e.Frame(fetest::kFrame);
  EXPECT_EQ(p->listeningAction, toCar) << "the Enter that pressed the button is not taken as the key";
  EXPECT_EQ(p->keyRows[toCar].keyText->text, "...");
  in->QueueDeviceKey(KeyCode::Return, false);
  // Y is the launcher's key at this point, so choosing it for the car forces a swap: the car goes
  // from T to Y and the launcher from Y to T. No key ends up serving both.
  in->QueueDeviceKey(KeyCode::Y, true);
  e.Frame(fetest::kFrame);
  // -1 means that no action is waiting for a key.
  EXPECT_EQ(p->listeningAction, -1);
  EXPECT_EQ(GameSettings::KeyFor(toCar), KeyCode::Y);
  EXPECT_EQ(GameSettings::KeyFor(toLauncher), KeyCode::T) << "the launcher takes the car's old key";
  EXPECT_EQ(Pref("settings.key.ToCar"), static_cast<int>(KeyCode::Y));
  EXPECT_EQ(p->keyRows[toCar].keyText->text, "Y");
  EXPECT_NE(GameSettings::ControlsText().find("Y / T / K: car / missile launcher / space ship"), std::string::npos)
      << "the pause panel's table follows the bindings";
  // GetKeyDown reports the moment a key goes down, so Y, held since it was chosen, has to be
  // released and pressed afresh.
  in->QueueDeviceKey(KeyCode::Y, false);
  e.Frame(fetest::kFrame);
  in->QueueDeviceKey(KeyCode::Y, true);
  e.Frame(fetest::kFrame);
  EXPECT_TRUE(engine::Input::GetKeyDown(KeyCode::T)) << "the keyboard's Y is the game's T now";
  in->QueueDeviceKey(KeyCode::Y, false);

  // Escape keeps the key, and navigation is back afterwards.
  p->Listen(toCar);
  e.Frame(fetest::kFrame);
  // Navigation is off while the panel listens, so the awaited key does not also move the focus or
  // press a button.
  EXPECT_TRUE(engine::Navigation::System()->suspended);
  in->QueueDeviceKey(KeyCode::Escape, true);
  e.Frame(fetest::kFrame);
  // Escape ends the listening without being taken as the key, and the earlier binding stays.
  EXPECT_EQ(GameSettings::KeyFor(toCar), KeyCode::Y);
  EXPECT_FALSE(engine::Navigation::System()->suspended);
  EXPECT_TRUE(p->gameObject()->activeInHierarchy()) << "that Escape did not also close the screen";
}

// At either end of its range a slider's handle stays over its track, and a press at the
// handle's centre reads back the value it shows.
TEST_F(SettingsTest, SliderHandlesStayOverTheirTracks) {
  SettingsPanel* p = BuildPanel();
  // Counted so that the test cannot pass by finding no sliders to check.
  int sliders = 0;
  for (const auto& row : p->rows) {
    engine::Slider* s = row.slider.Get();
    if (!s) continue;
    ++sliders;
    SCOPED_TRACE(GameSettings::Info(row.setting).key);
    for (float v : {s->minValue(), s->maxValue()}) {
      // The handle is moved without notifying, so the settings behind the sliders are not stored
      // or applied on the way.
      s->SetValueWithoutNotify(v);
      const engine::Rect track = engine::UiFrame::Of(s->gameObject()).WorldRect();
      const engine::Rect handle = engine::UiFrame::Of(s->handleRect()->gameObject()).WorldRect();
      EXPECT_GE(handle.xMin(), track.xMin() - 0.01f) << "at " << v;
      EXPECT_LE(handle.xMax(), track.xMax() + 0.01f) << "at " << v;
      const float end = v == s->minValue() ? track.xMin() : track.xMax();
      // Flush means that the handle's centre lies half its width inside the end: a handle 20 wide
      // has its centre 10 from the end of the track.
      EXPECT_NEAR(std::abs(handle.center().x - end), handle.width / 2, 0.01f) << "at " << v << ": flush with the end";
    }
    // The middle is rounded because settings are stored as whole numbers. For the render scale, 50
    // to 100 gives 75.
    const float mid = std::round((s->minValue() + s->maxValue()) / 2);
    s->SetValueWithoutNotify(mid);
    const engine::Vector2 at = engine::UiFrame::Of(s->handleRect()->gameObject()).WorldRect().center();
    // The slider goes back to its minimum once the handle's place is noted, so the press has to
    // work out the value from its position and cannot pass on the old one.
    s->SetValueWithoutNotify(s->minValue());
    engine::PointerEventData press;
    press.position = at;
    s->OnPointerDown(press);
    EXPECT_FLOAT_EQ(s->value(), mid);
  }
  EXPECT_GE(sliders, 5);
}

TEST_F(SettingsTest, AGamepadOrTheSettingHidesTheOnScreenControls) {
  GameObject* canvas = GameObject::Create("Controls");
  auto* c = canvas->AddComponent<engine::Canvas>();
  canvas->AddComponent<kits::touch::OnScreenControls>();
  e.Frame(fetest::kFrame);
  // The canvas component is what gets switched, not the object. OnScreenControls sits on that same
  // object and has to keep running to bring the controls back.
  EXPECT_TRUE(c->enabled());
  engine::Input::SetGamepadCount(1);
  // Changes are noticed on the next frame, so a frame runs before each check.
  e.Frame(fetest::kFrame);
  EXPECT_FALSE(c->enabled()) << "a connected pad wins";
  engine::Input::SetGamepadCount(0);
  e.Frame(fetest::kFrame);
  EXPECT_TRUE(c->enabled()) << "pulled out, the controls come back";
  // No pad is connected any more, so this time the setting alone must hide the controls.
  GameSettings::Set(Setting::TouchControls, 0);
  e.Frame(fetest::kFrame);
  EXPECT_FALSE(c->enabled());
}

}  // namespace
