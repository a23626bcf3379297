// The player's settings: volumes, window, frame pacing, render scale, on-screen controls,
// the frame-time display and key bindings. Each lives in the preferences store under a key
// of its own starting "settings." (none of the game's progress keys), is read and applied
// when the game starts, and is applied again whenever it changes. A stored value out of
// range is clamped, written back and logged: "settings: settings.masterVolume = 250 is
// out of range 0..100; using 100".
#pragma once

#include <string>
#include <vector>

#include "platform/core/mono_behaviour.h"
#include "platform/input/key_code.h"

namespace engine {
class GameObject;
}

enum class Setting {
  MasterVolume,       // percent
  MusicVolume,        // percent
  EffectsVolume,      // percent
  Fullscreen,         // 0 windowed, 1 fullscreen
  FrameRateCap,       // frames a second; 0 the display's refresh
  RenderScale,        // percent of the window's pixels the 3D view is drawn at
  TouchControls,      // 0 hidden, 1 shown (a connected gamepad hides them anyway)
  TouchControlsSize,  // percent
  ShowFrameTime,      // 0 / 1
  Count
};

struct SettingInfo {
  const char* key;
  int defaultValue;
  int min;
  int max;
  const char* description;
};

// A rebindable action: the key the game reads for it, and which keyboard key does it.
struct KeyAction {
  const char* name;  // "settings.key." + name holds the keyboard key's code
  engine::KeyCode gameKey;
  const char* label;
};

class GameSettings : public engine::MonoBehaviour {
  FS_OBJECT(GameSettings, engine::MonoBehaviour)

  static const SettingInfo& Info(Setting s);
  static const std::vector<KeyAction>& Actions();

  static int Get(Setting s);
  // Clamped to the setting's range, stored and applied.
  static void Set(Setting s, int value);
  static void ResetToDefaults();

  // The keyboard key that does action `i` now.
  static engine::KeyCode KeyFor(int action);
  // Binds the action to a key; an action that had that key takes this one's old key, so
  // every action keeps a key. Escape (always back / pause) and None are refused.
  static bool Bind(int action, engine::KeyCode key);

  // Reads every setting (clamping bad values) and applies them all: at start-up, and in
  // tests after the store changed behind the game's back.
  static void Load();
  static void ApplyAll();

  // The desktop controls as lines of "keys: what", from the current bindings.
  static std::string ControlsText();

  // By store key, for scripts (`call GameSettings.SetValue "settings.musicVolume" 40`);
  // an unknown key is logged and ignored (-1 read).
  static int GetValue(const std::string& key);
  static void SetValue(const std::string& key, int value);
  // By action name and key name (`call GameSettings.BindKeyByName ToCar G`).
  static bool BindKeyByName(const std::string& action, const std::string& key);
  static std::string KeyNameFor(const std::string& action);

  void Awake() override;
  // F11 and Alt+Enter switch the window by hand: the setting follows, so the next start
  // opens the same way.
  void Update() override;

 private:
  static void Apply(Setting s);
  static void ApplyKeys();
};

// The object that keeps the settings applied for the whole run.
engine::GameObject* BuildGameSettings();
