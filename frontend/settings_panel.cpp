/*
 * Ties the settings screen's widgets to GameSettings in both directions. Refresh copies stored
 * values into the widgets without raising their change events; a change by the player reaches
 * FromWidget, which stores and applies it. Rebinding is a small state held in listeningAction:
 * Listen starts it, Update waits for a key, and StopListening ends it and must run on each way
 * out, because menu navigation is suspended meanwhile.
 */
#include "frontend/settings_panel.h"

#include <cmath>
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/register.h"
#include "platform/input/input.h"
#include "platform/input/navigation.h"
#include "platform/time/time.h"
#include "platform/ui/button.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"

FS_REGISTER(SettingsPanel) {
  t.Field("mainPage", &SettingsPanel::mainPage);
  t.Field("keysPage", &SettingsPanel::keysPage);
  t.Field("hint", &SettingsPanel::hint);
  t.Field("listeningAction", &SettingsPanel::listeningAction);
  t.Op("Open", &SettingsPanel::Open);
  t.Op("Close", &SettingsPanel::Close);
  t.Op("ShowKeys", &SettingsPanel::ShowKeys);
  t.Op("ShowSettings", &SettingsPanel::ShowSettings);
  t.Op("Listen", &SettingsPanel::Listen);
  t.Op("Defaults", &SettingsPanel::Defaults);
  t.Op("Refresh", &SettingsPanel::Refresh);
}

namespace {

constexpr int kChoices = static_cast<int>(std::size(SettingsPanel::kFrameRateChoices));

bool IsToggle(Setting s) {
  return s == Setting::Fullscreen || s == Setting::TouchControls || s == Setting::ShowFrameTime;
}

// The nearest choice at or above the stored cap.
int ChoiceFor(int fps) {
  // Zero or less is the first entry, the display's rate. A cap of 100 gives index 3 (120), and one
  // above the last choice gives the last index. The search relies on the choices being in rising
  // order.
  if (fps <= 0) return 0;
  for (int i = 1; i < kChoices; ++i)
    if (SettingsPanel::kFrameRateChoices[i] >= fps) return i;
  return kChoices - 1;
}

std::string Words(Setting s, int v) {
  if (IsToggle(s)) return v ? "ON" : "OFF";
  if (s == Setting::FrameRateCap) return v == 0 ? "DISPLAY" : std::to_string(v) + " FPS";
  return std::to_string(v) + "%";
}

// "Alpha1" reads "1" on a key cap.
std::string KeyCap(engine::KeyCode k) {
  std::string n(engine::KeyName(k));
  if (n.size() == 6 && n.rfind("Alpha", 0) == 0) return n.substr(5);
  return n;
}

void SetText(engine::Text* t, const std::string& s) {
  if (t) t->text = s;
}

}  // namespace

void SettingsPanel::Awake() {}

void SettingsPanel::Wire() {
  // Once, when first shown: the rows are filled in by then, however the panel was built.
  if (wired_ || rows.empty()) return;
  // Set before the listeners are added; OnEnable calls Wire each time the panel is shown, and a
  // second set would handle every change twice.
  wired_ = true;
  for (const Row& r : rows) {
    // The lambda holds its own copy of the row, so it does not depend on the rows vector staying
    // in place. Rows added after this point get no listener.
    if (engine::Slider* sl = r.slider.Get())
      sl->onValueChanged.AddListener([this, r](float) { FromWidget(r); });
    if (engine::Toggle* tg = r.toggle.Get())
      tg->onValueChanged.AddListener([this, r](bool) { FromWidget(r); });
  }
}

// Showing the panel starts on the settings page, even if it was hidden while on the key list.
void SettingsPanel::OnEnable() {
  Wire();
  ShowSettings();
  Refresh();
}

// Covers the panel being hidden by something other than Close, so navigation does not stay
// suspended.
void SettingsPanel::OnDisable() { StopListening(); }

void SettingsPanel::Open() {
  gameObject()->SetActive(true);
  // Brings the widgets up to date even when the panel was already active.
  Refresh();
}

void SettingsPanel::Close() {
  StopListening();
  gameObject()->SetActive(false);
}

void SettingsPanel::ShowKeys() {
  if (mainPage) mainPage->SetActive(false);
  if (keysPage) keysPage->SetActive(true);
  Refresh();
}

void SettingsPanel::ShowSettings() {
  StopListening();
  if (keysPage) keysPage->SetActive(false);
  if (mainPage) mainPage->SetActive(true);
}

void SettingsPanel::Defaults() {
  GameSettings::ResetToDefaults();
  Refresh();
}

void SettingsPanel::Refresh() {
  for (const Row& r : rows) {
    const int v = GameSettings::Get(r.setting);
    // Setting the slider silently matters for the frame-rate cap: a stored 100 puts the slider on
    // the 120 choice, and a change event would then overwrite 100 with 120.
    if (engine::Slider* sl = r.slider.Get())
      sl->SetValueWithoutNotify(static_cast<float>(r.setting == Setting::FrameRateCap ? ChoiceFor(v) : v));
    if (engine::Toggle* tg = r.toggle.Get()) tg->SetIsOnWithoutNotify(v != 0);
    SetText(r.value.Get(), Words(r.setting, v));
  }
  for (const KeyRow& k : keyRows)
    SetText(k.keyText.Get(), k.action == listeningAction ? "..." : KeyCap(GameSettings::KeyFor(k.action)));
  // While an action is waiting the hint is left alone, as Listen has just written its prompt
  // there.
  if (listeningAction < 0) SetText(hint.Get(), "PRESS A BUTTON, THEN THE NEW KEY");
}

void SettingsPanel::FromWidget(const Row& r) {
  int v = 0;
  if (engine::Slider* sl = r.slider.Get()) {
    v = static_cast<int>(std::lround(sl->value()));
    // The slider holds a position, not a rate: position 2 means 60. The clamp keeps the index
    // inside the array whatever range the slider was given.
    if (r.setting == Setting::FrameRateCap) v = kFrameRateChoices[std::clamp(v, 0, kChoices - 1)];
  }
  if (engine::Toggle* tg = r.toggle.Get()) v = tg->isOn() ? 1 : 0;
  GameSettings::Set(r.setting, v);
  // Shows the value read back after storing, so the label has the clamped number and not the raw
  // one.
  SetText(r.value.Get(), Words(r.setting, GameSettings::Get(r.setting)));
}

void SettingsPanel::Listen(int action) {
  const auto& actions = GameSettings::Actions();
  if (action < 0 || action >= static_cast<int>(actions.size())) {
    engine::Debug::LogError("SettingsPanel.Listen: no action " + std::to_string(action));
    return;
  }
  // Calling this while another action is waiting simply moves the wait to the new one.
  listeningAction = action;
  // The key that pressed the button is still down this frame: listen from the next one.
  listenFrame_ = engine::Time::frameCount;
  if (auto* nav = engine::Navigation::System()) nav->suspended = true;
  SetText(hint.Get(), std::string("PRESS A KEY FOR ") + actions[static_cast<std::size_t>(action)].label +
                          " (ESCAPE KEEPS IT)");
  Refresh();
}

// The early return makes repeated calls harmless: Close and then OnDisable may both come here. The
// action is cleared before Refresh, which needs -1 to restore the key's name and the general hint.
void SettingsPanel::StopListening() {
  if (listeningAction < 0) return;
  listeningAction = -1;
  if (auto* nav = engine::Navigation::System()) nav->suspended = false;
  Refresh();
}

void SettingsPanel::Update() {
  // If Listen ran in frame 500, keys are read from frame 501 on.
  if (listeningAction < 0 || engine::Time::frameCount <= listenFrame_) return;
  engine::InputSystem* in = engine::Input::System();
  if (!in) return;
  const engine::KeyCode k = in->deviceKeyDown();
  if (k == engine::KeyCode::None) return;
  // Escape leaves the binding as it was. A key that Bind refuses ends the wait as well, with the
  // old key kept.
  if (k != engine::KeyCode::Escape) GameSettings::Bind(listeningAction, k);
  StopListening();
}
