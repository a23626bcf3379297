/*
 * Keeps settings and key bindings in the preferences store and pushes them into audio, window,
 * rendering, touch controls and input. The store is the only state: Get and KeyFor read it afresh
 * on each call, and Apply and ApplyKeys work from what they return, so a value must be stored
 * before it is applied. Load repairs stored values first and then applies everything. Changes made
 * later go through Set, Bind or ResetToDefaults, while Update copies the window's own state back
 * into the store.
 */
#include "frontend/settings.h"

#include <algorithm>
#include <array>

#include "kits/touch/touch_controls.h"
#include "platform/app/application.h"
#include "platform/audio/audio_listener.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/register.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs_store.h"
#include "platform/render/render_system.h"
#include "platform/render/window.h"

using engine::KeyCode;

namespace {

// Info indexes this table with the enum's value, so the rows must stay in the order of Setting.
// The array's size comes from Setting::Count, and a missing row would be zero-filled, leaving a
// null key.
constexpr std::array<SettingInfo, static_cast<int>(Setting::Count)> kSettings = {{
    {"settings.masterVolume", 100, 0, 100, "everything heard, in percent"},
    {"settings.musicVolume", 80, 0, 100, "the music, in percent of the master volume"},
    {"settings.effectsVolume", 100, 0, 100, "sound effects, in percent of the master volume"},
    {"settings.fullscreen", 0, 0, 1, "1 fullscreen, 0 a window"},
    {"settings.frameRateCap", 0, 0, 240, "frames a second at most; 0 the display's refresh (30 at least otherwise)"},
    {"settings.renderScale", 100, 50, 100, "percent of the window's pixels the 3D view is drawn at"},
    {"settings.touchControls", 1, 0, 1, "1 shows the on-screen controls (a gamepad hides them)"},
    {"settings.touchControlsSize", 100, 50, 200, "size of the on-screen controls, in percent"},
    {"settings.showFrameTime", 0, 0, 1, "1 shows the frame time at the top left, under the health bars"},
}};

// The keys the game reads, and what they do; rebinding moves the action to another key.
const std::vector<KeyAction> kActions = {
    {"MoveForward", KeyCode::W, "move / accelerate"},
    {"MoveBack", KeyCode::S, "back / brake"},
    {"MoveLeft", KeyCode::A, "left"},
    {"MoveRight", KeyCode::D, "right"},
    {"Jump", KeyCode::Space, "jump / handbrake / rockets"},
    {"Fire", KeyCode::F, "fire"},
    {"FlyUp", KeyCode::E, "fly up"},
    {"FlyDown", KeyCode::Q, "fly down"},
    {"ToCar", KeyCode::T, "robot <-> car"},
    {"ToLauncher", KeyCode::Y, "robot <-> missile launcher"},
    {"ToSpaceShip", KeyCode::K, "robot <-> space ship"},
    {"Reload", KeyCode::R, "reload"},
    {"Laser", KeyCode::U, "laser (hold)"},
    {"MiniGun", KeyCode::G, "minigun (hold)"},
    {"TurnMiniGun", KeyCode::M, "turn the minigun"},
    {"Power1", KeyCode::Alpha1, "super power 1"},
    {"Power2", KeyCode::Alpha2, "super power 2"},
    {"Power3", KeyCode::Alpha3, "super power 3"},
    {"Power4", KeyCode::Alpha4, "super power 4"},
    {"Power5", KeyCode::Alpha5, "super power 5"},
    {"NextWeapon", KeyCode::X, "next weapon"},
    {"PreviousWeapon", KeyCode::Z, "previous weapon"},
    {"LauncherPower", KeyCode::H, "launcher power"},
    {"LauncherPower2", KeyCode::J, "launcher second power"},
    {"Nitro", KeyCode::N, "nitro / boost (hold)"},
};

// Indexes without a range check, so callers must pass a valid action index. The stored key is
// built from the action's name: renaming an action in the table orphans the binding a player has
// saved, while reordering the rows does not.
std::string KeyPref(int action) { return std::string("settings.key.") + kActions[static_cast<std::size_t>(action)].name; }

// Limits a value to the table's range, then lifts a frame-rate cap of 1 to 29 up to 30. Zero stays
// zero because it means no fixed cap. For the cap, -5 gives 0, 12 gives 30 and 300 gives 240.
int Clamp(Setting s, int v) {
  const SettingInfo& i = GameSettings::Info(s);
  v = std::clamp(v, i.min, i.max);
  if (s == Setting::FrameRateCap && v > 0 && v < 30) v = 30;
  return v;
}

// Escape is refused because it is kept for back and pause. The name test also turns away codes
// that the key table names "None".
bool Usable(KeyCode k) {
  return k != KeyCode::None && k != KeyCode::Escape && engine::KeyName(k) != "None";
}

// An exact, case-sensitive match on the full store key, prefix included; -1 when there is none.
int FindSetting(const std::string& key) {
  for (int i = 0; i < static_cast<int>(Setting::Count); ++i)
    if (key == kSettings[static_cast<std::size_t>(i)].key) return i;
  return -1;
}

// Matches the action's name, not its label, case included. The result is an index into kActions,
// or -1, which KeyFor and Bind both accept and refuse.
int FindAction(const std::string& name) {
  for (std::size_t i = 0; i < kActions.size(); ++i)
    if (name == kActions[i].name) return static_cast<int>(i);
  return -1;
}

}  // namespace

const SettingInfo& GameSettings::Info(Setting s) { return kSettings[static_cast<std::size_t>(s)]; }
const std::vector<KeyAction>& GameSettings::Actions() { return kActions; }

// Clamps on reading too, so a caller gets a value in range even if the store was changed after
// Load. The stored number itself is left as it is.
int GameSettings::Get(Setting s) {
  const SettingInfo& i = Info(s);
  return Clamp(s, engine::PlayerPrefs::GetInt(i.key, i.defaultValue));
}

void GameSettings::Set(Setting s, int value) {
  // Stored first: Apply takes no value and reads it back through Get.
  engine::PlayerPrefs::SetInt(Info(s).key, Clamp(s, value));
  Apply(s);
}

void GameSettings::ResetToDefaults() {
  for (int i = 0; i < static_cast<int>(Setting::Count); ++i) Set(static_cast<Setting>(i), kSettings[static_cast<std::size_t>(i)].defaultValue);
  // Writes the default keys straight to the store. Going through Bind would swap keys between
  // actions halfway through and rebuild the remaps for each one; here a single ApplyKeys at the
  // end is enough.
  for (std::size_t a = 0; a < kActions.size(); ++a)
    engine::PlayerPrefs::SetInt(KeyPref(static_cast<int>(a)), static_cast<int>(kActions[a].gameKey));
  ApplyKeys();
}

// An index out of range gives None. A stored code that cannot be bound gives the action's default
// key, without changing the store.
KeyCode GameSettings::KeyFor(int action) {
  if (action < 0 || action >= static_cast<int>(kActions.size())) return KeyCode::None;
  const KeyCode def = kActions[static_cast<std::size_t>(action)].gameKey;
  const auto k = static_cast<KeyCode>(engine::PlayerPrefs::GetInt(KeyPref(action), static_cast<int>(def)));
  return Usable(k) ? k : def;
}

bool GameSettings::Bind(int action, KeyCode key) {
  if (action < 0 || action >= static_cast<int>(kActions.size())) return false;
  if (!Usable(key)) {
    engine::Debug::LogWarning(std::string("settings: ") + std::string(engine::KeyName(key)) + " cannot be bound to " +
                              kActions[static_cast<std::size_t>(action)].name);
    return false;
  }
  // The old key has to be read before anything is written, since it is what the other action
  // receives. With the defaults, binding ToCar (T) to G gives T to MiniGun, which had G, and then
  // G to ToCar. If the action already has the key, no other default binding is touched and the
  // same code is stored again.
  const KeyCode old = KeyFor(action);
  for (int other = 0; other < static_cast<int>(kActions.size()); ++other)
    if (other != action && KeyFor(other) == key) engine::PlayerPrefs::SetInt(KeyPref(other), static_cast<int>(old));
  engine::PlayerPrefs::SetInt(KeyPref(action), static_cast<int>(key));
  ApplyKeys();
  return true;
}

// Repairs the store in two passes, first the settings and then the keys, and applies the result
// once at the end. Values that were fine are not rewritten.
void GameSettings::Load() {
  for (int i = 0; i < static_cast<int>(Setting::Count); ++i) {
    const auto s = static_cast<Setting>(i);
    const SettingInfo& info = Info(s);
    // A setting never saved stays absent from the store, so it keeps following the table's
    // default.
    if (!engine::PlayerPrefs::HasKey(info.key)) continue;
    const int stored = engine::PlayerPrefs::GetInt(info.key, info.defaultValue);
    const int fixed = Clamp(s, stored);
    if (fixed != stored) {
      engine::Debug::LogWarning("settings: " + std::string(info.key) + " = " + std::to_string(stored) +
                                " is out of range " + std::to_string(info.min) + ".." + std::to_string(info.max) +
                                "; using " + std::to_string(fixed));
      engine::PlayerPrefs::SetInt(info.key, fixed);
    }
  }
  // Two actions on one key, or a key that is no key: that action goes back to its own.
  std::vector<KeyCode> seen;
  // Table order decides who keeps a contested key: an action is checked against the keys of those
  // before it. If Jump is stored as W while MoveForward has W, Jump goes back to Space.
  for (int a = 0; a < static_cast<int>(kActions.size()); ++a) {
    const std::string key = KeyPref(a);
    if (!engine::PlayerPrefs::HasKey(key)) {
      // An action with no stored key still uses its default, so that key counts as taken for the
      // actions after it.
      seen.push_back(kActions[static_cast<std::size_t>(a)].gameKey);
      continue;
    }
    const int stored = engine::PlayerPrefs::GetInt(key, 0);
    const auto k = static_cast<KeyCode>(stored);
    // The number is range-checked before Usable looks up its name, so a code outside the key table
    // is not passed on.
    const bool bad = stored <= 0 || stored >= engine::kKeyCodeCount || !Usable(k);
    const bool taken = std::find(seen.begin(), seen.end(), k) != seen.end();
    if (bad || taken) {
      const KeyCode def = kActions[static_cast<std::size_t>(a)].gameKey;
      engine::Debug::LogWarning("settings: " + key + " = " + std::to_string(stored) + " is " +
                                (bad ? "not a key that can be bound" : "already bound to another action") + "; using " +
                                std::string(engine::KeyName(def)));
      engine::PlayerPrefs::SetInt(key, static_cast<int>(def));
      seen.push_back(def);
    } else {
      seen.push_back(k);
    }
  }
  // Comes after both passes, so the rest of the game receives the repaired values.
  ApplyAll();
}

void GameSettings::ApplyAll() {
  for (int i = 0; i < static_cast<int>(Setting::Count); ++i) Apply(static_cast<Setting>(i));
  ApplyKeys();
}

// Sends one stored setting to the system that uses it. The fraction is worked out for each setting
// but used only by the percent ones: a music volume of 80 becomes 0.8. The switches and the
// frame-rate cap read the whole number again.
void GameSettings::Apply(Setting s) {
  const float pct = static_cast<float>(Get(s)) / 100.0f;
  switch (s) {
    case Setting::MasterVolume: engine::AudioListener::masterVolume = pct; break;
    case Setting::MusicVolume: engine::AudioListener::musicVolume = pct; break;
    case Setting::EffectsVolume: engine::AudioListener::effectsVolume = pct; break;
    case Setting::Fullscreen:
      // The window is asked to change only when its state differs from the setting, so applying
      // everything again does not repeat the switch. With no window the setting just stays stored.
      if (engine::Window* w = engine::Window::Current(); w && w->fullscreen() != (Get(s) == 1)) w->SetFullscreen(Get(s) == 1);
      break;
    case Setting::FrameRateCap: engine::Application::targetFrameRate = Get(s); break;
    case Setting::RenderScale:
      // Without a running engine there is nothing to receive the value; it stays in the store for
      // a later Apply.
      if (engine::Engine* e = engine::Engine::Current()) e->System<engine::RenderSystem>().renderScale = pct;
      break;
    case Setting::TouchControls: kits::touch::OnScreenControls::shown = Get(s) == 1; break;
    case Setting::TouchControlsSize: kits::touch::OnScreenControls::scale = pct; break;
    case Setting::ShowFrameTime:
      if (engine::Engine* e = engine::Engine::Current()) e->System<engine::RenderSystem>().showFrameTime = Get(s) == 1;
      break;
    case Setting::Count: break;
  }
}

// Rebuilds the remaps from nothing, as the loop skips actions that are on their own key: without
// the reset, an action put back to its default would keep its old remap. After ToCar and MiniGun
// swap keys, the loop makes two calls, T to G and G to T.
void GameSettings::ApplyKeys() {
  engine::InputSystem* in = engine::Input::System();
  if (!in) return;
  in->ResetKeyRemaps();
  for (int a = 0; a < static_cast<int>(kActions.size()); ++a) {
    const KeyCode k = KeyFor(a);
    if (k != kActions[static_cast<std::size_t>(a)].gameKey) in->RemapKey(kActions[static_cast<std::size_t>(a)].gameKey, k);
  }
}

std::string GameSettings::ControlsText() {
  // The names passed in must match kActions exactly. A misspelt one gives index -1, for which
  // KeyFor returns None, and the text would show that key's name.
  auto key = [](const char* action) {
    std::string n(engine::KeyName(KeyFor(FindAction(action))));
    // The length test limits this to "Alpha" and one more character.
    return n.size() == 6 && n.rfind("Alpha", 0) == 0 ? n.substr(5) : n;  // "Alpha1" reads "1"
  };
  std::string s;
  s += key("MoveForward") + " " + key("MoveLeft") + " " + key("MoveBack") + " " + key("MoveRight") +
       " or arrows: move, steer\n";
  s += "mouse: look (click into the game), left button: fire\n";
  s += key("Fire") + ": fire    " + key("Jump") + ": jump, handbrake, rockets\n";
  s += key("FlyUp") + " / " + key("FlyDown") + ": fly up / down    " + key("Nitro") + ": nitro, boost\n";
  s += key("ToCar") + " / " + key("ToLauncher") + " / " + key("ToSpaceShip") + ": car / missile launcher / space ship\n";
  s += key("Power1") + " to " + key("Power5") + ": super powers    " + key("LauncherPower") + " / " +
       key("LauncherPower2") + ": launcher powers\n";
  s += key("Reload") + " " + key("Laser") + " " + key("MiniGun") + " " + key("TurnMiniGun") +
       ": reload, laser, minigun, turn it\n";
  s += key("PreviousWeapon") + " / " + key("NextWeapon") + ": previous / next weapon\n";
  s += "Escape: pause    F11: fullscreen\n";
  s += "pad: sticks move / look, A jump, X fire, Y power 1\n";
  s += "pad: B laser, d-pad powers 2 to 5 (and weapons), Start pause\n";
  s += "pad: RB / LB / Back: car / launcher / ship\n";
  s += "pad: triggers fly, LT also turns the minigun\n";
  s += "pad: stick presses reload / minigun\n";
  s += "pad in menus: d-pad moves, A presses, B back";
  return s;
}

int GameSettings::GetValue(const std::string& key) {
  const int i = FindSetting(key);
  // The -1 cannot be mistaken for a value, as no setting's range goes below 0.
  if (i < 0) {
    engine::Debug::LogError("settings: no setting '" + key + "'");
    return -1;
  }
  return Get(static_cast<Setting>(i));
}

void GameSettings::SetValue(const std::string& key, int value) {
  const int i = FindSetting(key);
  if (i < 0) {
    engine::Debug::LogError("settings: no setting '" + key + "'");
    return;
  }
  Set(static_cast<Setting>(i), value);
}

bool GameSettings::BindKeyByName(const std::string& action, const std::string& key) {
  const int a = FindAction(action);
  KeyCode k = KeyCode::None;
  // The action is checked first, so the key name is parsed only for a known action. A key that
  // parses can still be refused by Bind, which then logs its own warning.
  if (a < 0 || !engine::ParseKeyName(key, k)) {
    engine::Debug::LogError("settings: cannot bind '" + action + "' to '" + key + "'");
    return false;
  }
  return Bind(a, k);
}

std::string GameSettings::KeyNameFor(const std::string& action) {
  const int a = FindAction(action);
  // An unknown action gives an empty string and, unlike GetValue, logs nothing.
  return a < 0 ? std::string() : std::string(engine::KeyName(KeyFor(a)));
}

void GameSettings::Awake() { Load(); }

void GameSettings::Update() {
  engine::Window* w = engine::Window::Current();
  if (!w) return;
  const int now = w->fullscreen() ? 1 : 0;
  // Writes the store directly, since Set would also apply a state the window already has. The
  // comparison keeps this to one write per change instead of one per frame.
  if (now != Get(Setting::Fullscreen)) engine::PlayerPrefs::SetInt(Info(Setting::Fullscreen).key, now);
}

FS_REGISTER(GameSettings) {
  t.StaticOp("GetValue", &GameSettings::GetValue);
  t.StaticOp("SetValue", &GameSettings::SetValue);
  t.StaticOp("BindKeyByName", &GameSettings::BindKeyByName);
  t.StaticOp("KeyNameFor", &GameSettings::KeyNameFor);
  t.StaticOp("ControlsText", &GameSettings::ControlsText);
  t.StaticOp("Load", &GameSettings::Load);
  t.StaticOp("ResetToDefaults", &GameSettings::ResetToDefaults);
}

engine::GameObject* BuildGameSettings() {
  engine::GameObject* g = engine::GameObject::Create("GameSettings");
  // Load runs from this component's Awake, so adding it is what brings the stored settings into
  // effect.
  g->AddComponent<GameSettings>();
  return g;
}
