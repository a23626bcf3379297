// The settings screen: a slider or toggle per setting, each applied and stored as it
// changes, and a key list where pressing an action's button waits for the next key.
// Opened from the menu and from a level's pause panel; its BACK returns to where it was
// opened from.
#pragma once

#include <vector>

#include "frontend/settings.h"
#include "platform/core/mono_behaviour.h"

namespace engine {
class Button;
class Slider;
class Text;
class Toggle;
}  // namespace engine

class SettingsPanel : public engine::MonoBehaviour {
  FS_OBJECT(SettingsPanel, engine::MonoBehaviour)

  // The choices of the frame-rate slider (0: the display's refresh).
  static constexpr int kFrameRateChoices[] = {0, 30, 60, 120, 144, 240};

  struct Row {
    Setting setting = Setting::MasterVolume;
    engine::Ref<engine::Slider> slider;  // percent settings and the frame-rate choice
    engine::Ref<engine::Toggle> toggle;  // on / off settings
    engine::Ref<engine::Text> value;     // the value in words
  };
  struct KeyRow {
    int action = 0;
    engine::Ref<engine::Button> button;
    engine::Ref<engine::Text> keyText;
  };

  // Scene settings.
  engine::Ref<engine::GameObject> mainPage;  // the settings
  engine::Ref<engine::GameObject> keysPage;  // the key list
  engine::Ref<engine::Text> hint;            // "PRESS A KEY FOR ..." while listening
  std::vector<Row> rows;
  std::vector<KeyRow> keyRows;

  // Run-time: the action waiting for its key, or -1.
  int listeningAction = -1;

  void Open();
  void Close();
  void ShowKeys();
  void ShowSettings();
  void Listen(int action);
  void Defaults();
  // Widgets from the stored values.
  void Refresh();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void FromWidget(const Row& r);
  void StopListening();
  void Wire();
  int listenFrame_ = 0;
  bool wired_ = false;
};
