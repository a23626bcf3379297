// One confirmation dialog for four purposes (rate, more games, privacy policy, exit). Each
// opening rewrites its texts and the run-time handlers of its yes and no buttons, so an
// answer always acts for the purpose shown. The dialog is the first child of this object.
// While enabled it also takes the window's close button, which asks through the same
// exit question.
#pragma once

#include <string>

#include "platform/core/mono_behaviour.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

class PopUpManager : public engine::MonoBehaviour {
  FS_OBJECT(PopUpManager, engine::MonoBehaviour)
  engine::Ref<engine::Button> rateButton;
  engine::Ref<engine::Button> moreButton;
  engine::Ref<engine::Button> exitButton;
  engine::Ref<engine::Button> privacyButton;
  engine::Ref<engine::Button> yes;
  engine::Ref<engine::Button> no;
  engine::Ref<engine::Text> heading;
  engine::Ref<engine::Text> description;
  std::string moreGamesLink;
  std::string privacyPolicyLink;
  // The store's details page of an app, followed by this app's identifier when rating.
  std::string storeDetailsLink = "market://details?id=";

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void onMainButtonClicked(std::string val);
  void UpdatePopUpStatus(std::string val);

  // The window's close button: the first press asks through the exit dialog, like the
  // EXIT button; a press while that question is shown quits.
  bool OnWindowClose();

 private:
  void ShowDialog(bool on);
  bool DialogShown() const;
  void OpenAndClose(const std::string& address);
  std::string purpose_;  // what the dialog asks about ("Exit", "Rate", ...)
};
