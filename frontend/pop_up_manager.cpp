/*
 * Runs a yes/no dialog by passing short strings through one method. An opener sends a value such
 * as "Rate" to onMainButtonClicked, which fills the dialog from kPurposes and shows it; the yes or
 * no button then sends "RateYes" or "RateNo" back into the same method, which acts or hides the
 * dialog. Start wires the openers, while the answers are wired again at each opening. The close
 * handler is set on enable and cleared on disable or destroy.
 */
#include "frontend/pop_up_manager.h"

#include <array>

#include "level/main_manager.h"
#include "platform/app/application.h"
#include "platform/core/register.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

FS_REGISTER(PopUpManager) {
  t.Field("rateButton", &PopUpManager::rateButton);
  t.Field("moreButton", &PopUpManager::moreButton);
  t.Field("exitButton", &PopUpManager::exitButton);
  t.Field("privacyButton", &PopUpManager::privacyButton);
  t.Field("yes", &PopUpManager::yes);
  t.Field("no", &PopUpManager::no);
  t.Field("heading", &PopUpManager::heading);
  t.Field("description", &PopUpManager::description);
  t.Field("moreGamesLink", &PopUpManager::moreGamesLink);
  t.Field("privacyPolicyLink", &PopUpManager::privacyPolicyLink);
  t.Field("storeDetailsLink", &PopUpManager::storeDetailsLink);
  t.Op("onMainButtonClicked", &PopUpManager::onMainButtonClicked);
  t.Op("UpdatePopUpStatus", &PopUpManager::UpdatePopUpStatus);
  t.Op("OnWindowClose", &PopUpManager::OnWindowClose);
}

namespace {

struct Purpose {
  const char* val;
  const char* heading;
  const char* description;
  const char* yes;
  const char* no;
};

// The yes and no strings must match the branches in onMainButtonClicked letter for letter. A new
// row opens the dialog by itself, but its answers do nothing until branches for them are added
// there.
constexpr std::array<Purpose, 4> kPurposes{{
    {"Rate", "RATE US", "DO YOU WANT TO RATE THIS GAME?", "RateYes", "RateNo"},
    {"More", "MORE GAMES", "DO YOU WANT TO VISIT OUR MORE GAMES", "MoreYes", "MoreNo"},
    {"Privacy", "PRIVACY POLICY", "DO YOU WANT TO VISIT OUR PRIVACY POLICY?", "PrivacyYes", "PrivacyNo"},
    {"Exit", "EXIT GAME", "DO YOU WANT TO QUIT THE GAME?", "ExitYes", "ExitNo"},
}};

// Matches the whole text, case included, so "RateYes" does not find "Rate". The pointer refers to
// the constant table and stays valid for the whole run; null means the value opens no dialog.
const Purpose* Find(const std::string& val) {
  for (const Purpose& p : kPurposes)
    if (val == p.val) return &p;
  return nullptr;
}

}  // namespace

void PopUpManager::Start() {
  // Listeners hold a Ref instead of a bare `this` and check it when they run, because a button may
  // outlive this object.
  engine::Ref<PopUpManager> self(this);
  const std::pair<engine::Button*, const char*> openers[] = {
      {rateButton.Get(), "Rate"}, {moreButton.Get(), "More"}, {exitButton.Get(), "Exit"}, {privacyButton.Get(), "Privacy"}};
  for (const auto& [button, val] : openers) {
    if (!button) continue;
    // An own string for the listener to capture by value; a structured binding itself cannot be
    // captured in C++17.
    const std::string v = val;
    button->onClick.AddListener([self, v] {
      if (PopUpManager* p = self.Get()) p->onMainButtonClicked(v);
    });
  }
}

void PopUpManager::OnEnable() {
  engine::Ref<PopUpManager> self(this);
  engine::Application::SetCloseHandler(this, [self] {
    PopUpManager* p = self.Get();
    // If the manager is gone the answer is false, which lets the window close instead of blocking
    // it.
    return p && p->OnWindowClose();
  });
}

void PopUpManager::OnDisable() { engine::Application::ClearCloseHandler(this); }
void PopUpManager::OnDestroy() { engine::Application::ClearCloseHandler(this); }

// True keeps the window open, false lets it close. The first press shows the exit question and
// returns true; a second press finds it shown and returns false. If the "Rate" dialog is open, a
// press turns it into the exit question and does not quit yet.
bool PopUpManager::OnWindowClose() {
  if (DialogShown() && purpose_ == "Exit") {  // asked already: quit
    engine::PlayerPrefs::Save();
    return false;
  }
  // In a level the question comes over the pause panel: play must not go on behind it.
  if (MainManager* level = MainManager::Instance.Get(); level && level->isActiveAndEnabled()) level->PauseForQuestion();
  onMainButtonClicked("Exit");
  return DialogShown();  // a scene without the dialog cannot ask
}

bool PopUpManager::DialogShown() const {
  // Tests the state in the hierarchy, so a dialog under a hidden parent does not count as shown.
  return transform()->childCount() > 0 && transform()->GetChild(0)->gameObject()->activeInHierarchy();
}

void PopUpManager::ShowDialog(bool on) {
  if (transform()->childCount() > 0) transform()->GetChild(0)->gameObject()->SetActive(on);
}

void PopUpManager::OpenAndClose(const std::string& address) {
  engine::Application::OpenURL(address);
  ShowDialog(false);
  // A further click on yes cannot open the address again; UpdatePopUpStatus adds the handler back
  // at the next opening.
  if (yes) yes->onClick.RemoveAllListeners();
}

void PopUpManager::onMainButtonClicked(std::string val) {
  if (Find(val)) {
    // Texts and handlers are set before the dialog appears, so it never shows the previous
    // purpose.
    UpdatePopUpStatus(val);
    ShowDialog(true);
  } else if (val == "RateYes") {
    OpenAndClose(storeDetailsLink + engine::Application::identifier);
  } else if (val == "MoreYes") {
    OpenAndClose(moreGamesLink);
  } else if (val == "PrivacyYes") {
    OpenAndClose(privacyPolicyLink);
  } else if (val == "ExitYes") {
    engine::PlayerPrefs::Save();  // the run may end before the store's own shutdown
    engine::Application::Quit();
  } else if (val == "RateNo" || val == "MoreNo" || val == "PrivacyNo" || val == "ExitNo") {
    ShowDialog(false);
  }
}

void PopUpManager::UpdatePopUpStatus(std::string val) {
  const Purpose* p = Find(val);
  // An unknown value leaves texts, handlers and purpose_ as they were.
  if (!p) return;
  purpose_ = p->val;
  if (heading) heading->text = p->heading;
  if (description) description->text = p->description;
  // Scene-bound handlers (sounds and the like) stay; only the previous purpose's go.
  engine::Ref<PopUpManager> self(this);
  const std::string yesVal = p->yes, noVal = p->no;
  if (yes) {
    // Without this, opening "Rate" and then "Exit" would leave two handlers on yes, and one click
    // would run both RateYes and ExitYes.
    yes->onClick.RemoveAllListeners();
    yes->onClick.AddListener([self, yesVal] {
      if (PopUpManager* m = self.Get()) m->onMainButtonClicked(yesVal);
    });
  }
  if (no) {
    no->onClick.RemoveAllListeners();
    no->onClick.AddListener([self, noVal] {
      if (PopUpManager* m = self.Get()) m->onMainButtonClicked(noVal);
    });
  }
}
