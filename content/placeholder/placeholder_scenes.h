// A placeholder splash and menu that exercise the runner, the UI and the preferences:
//   Splash (build index 0): a Start button (Canvas/Start) and a 5 s timer, either of which
//     loads the menu.
//   MAINMENU (build index 1): the coins label (Canvas/Coins) showing the stored CashEarned
//     (0 when absent), refreshed every frame, and a button (Canvas/AddCoins) adding 100.
#pragma once

#include <string>

#include "platform/core/mono_behaviour.h"

namespace engine {
class Text;
}

namespace content {

inline constexpr const char* kSplashScene = "TestSplash";
inline constexpr const char* kMenuScene = "TestMenu";
inline constexpr const char* kCashKey = "CashEarned";

// Loads the next scene after `delay` seconds, or at once when LoadNext is called (the
// Start button).
class SplashController : public engine::MonoBehaviour {
  FS_OBJECT(SplashController, engine::MonoBehaviour)
  std::string nextScene = kMenuScene;
  float delay = 5.0f;

  void Awake() override;
  void LoadNext();
};

// Shows an integer preference in the Text of its object.
class PrefLabel : public engine::MonoBehaviour {
  FS_OBJECT(PrefLabel, engine::MonoBehaviour)
  std::string key = kCashKey;
  int defaultValue = 0;

  void OnEnable() override { Refresh(); }
  void Update() override { Refresh(); }
  void Refresh();
};

// The menu's actions.
class MenuController : public engine::MonoBehaviour {
  FS_OBJECT(MenuController, engine::MonoBehaviour)
  // Adds to the stored coins; the sum is kept within the range of an int.
  void AddCoins(int amount);
};

void RegisterPlaceholderScenes();

}  // namespace content
