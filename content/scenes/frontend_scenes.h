// The front end's scenes: the splash (build index 0) with the first-run consent panel, and
// the menu ("MAINMENU", build index 1).
#pragma once

#include <optional>
#include <string>

#include "platform/core/mono_behaviour.h"
#include "platform/math/color.h"

class MainMenuManager;

namespace engine {
class Image;
class Scene;
}  // namespace engine

namespace content {

// The maker's privacy-policy page, linked from the consent panel and the menu's dialog.
inline constexpr const char* kPrivacyPolicyLink = "https://example.org/formshift/privacy-policy";

void BuildSplash(engine::Scene& scene);
void BuildMainMenu(engine::Scene& scene);

// The menu's way into survival play: the survival button opens the unlock offer while
// survival is locked and the category buttons once it is open; a category button selects
// the category and, if it is open, starts survival.
class SurvivalMenu : public engine::MonoBehaviour {
  FS_OBJECT(SurvivalMenu, engine::MonoBehaviour)
  engine::Ref<MainMenuManager> menu;

  void OpenSurvival();
  void PickCategory(int index);
};

// How an entry that is bought before use (a mode, a category) shows it: while the saved
// `unlockKey` is not 1 its face is greyed and its lock mark (padlock and price) shown.
class LockedLook : public engine::MonoBehaviour {
  FS_OBJECT(LockedLook, engine::MonoBehaviour)
  std::string unlockKey;
  engine::Ref<engine::GameObject> lockMark;
  engine::Ref<engine::Image> face;
  engine::Color openColor;
  engine::Color lockedColor;

  bool IsLocked() const;
  void OnEnable() override;
  void LateUpdate() override;

 private:
  void Refresh();
  std::optional<bool> shownLocked_;
};

// The menu's free-video offer. The reward component lives for the whole run and is not
// part of this scene, so the menu hands it its offer panel and its buttons go through it.
class RewardOffer : public engine::MonoBehaviour {
  FS_OBJECT(RewardOffer, engine::MonoBehaviour)
  engine::Ref<engine::GameObject> WatchVideoPannel;

  void Start() override;

  void Open();   // shows the offer
  void Watch();  // the alternating video: gems, then coins
  void Close();
};

// Nudges a UI element to and fro along x (a pointer that says "tap here"), in unscaled
// time so it moves in a paused menu too.
class PointerNudge : public engine::MonoBehaviour {
  FS_OBJECT(PointerNudge, engine::MonoBehaviour)
  float distance = 14;  // canvas units each way
  float period = 0.9f;  // seconds per swing

  void OnEnable() override;
  void Update() override;

 private:
  float home_ = 0;
  float time_ = 0;
  bool placed_ = false;
};

}  // namespace content
