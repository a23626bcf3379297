// The settings screen, and the desktop controls the menu and the levels add to their
// layouts (see settings_scene.h).
#include "content/scenes/settings_scene.h"

#include <algorithm>
#include <string>
#include <vector>

#include "content/robots/robot_kit.h"
#include "content/scenes/ui_builders.h"
#include "frontend/pop_up_manager.h"
#include "frontend/settings.h"
#include "frontend/settings_desktop.h"
#include "frontend/settings_panel.h"
#include "kits/touch/touch_controls.h"
#include "level/main_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/input/navigation.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"

namespace content {

namespace {

using namespace build;
using engine::Color;
using engine::GameObject;
using engine::Value;
using engine::Vector2;

const Color kTrack{0.18f, 0.22f, 0.32f, 1};

// A horizontal slider: the track catches the pointer, the fill and the handle follow.
engine::Slider* MakeSlider(const std::string& name, GameObject* parent, Vector2 centre, Vector2 size, float lo, float hi) {
  GameObject* g = MakeElement(name, parent, centre, size);
  g->AddComponent<engine::Image>()->color = kTrack;
  auto* s = g->AddComponent<engine::Slider>();
  GameObject* fill = MakeElement("Fill", g, {0, 0.5f}, {0, 0});
  auto* fillImage = fill->AddComponent<engine::Image>();
  fillImage->color = kButton;
  fillImage->raycastTarget = false;
  // The handle slides in an area inset by half its width, so that at either end it stays
  // over the track; the pointer is measured across the same area.
  constexpr float kHandleWidth = 24;
  GameObject* area = MakeFill("HandleArea", g);
  engine::RectTransform::Of(area)->Stretch({kHandleWidth / 2, 0}, {-kHandleWidth / 2, 0});
  GameObject* handle = MakeElement("Handle", area, {0, 0.5f}, {kHandleWidth, 12});
  handle->AddComponent<engine::Image>()->color = kGold;
  s->SetTargetGraphic(handle->GetComponent<engine::Image>());
  s->SetFillRect(engine::RectTransform::Of(fill));
  s->SetHandleRect(engine::RectTransform::Of(handle));
  s->SetMinValue(lo);
  s->SetMaxValue(hi);
  s->SetWholeNumbers(true);
  return s;
}

engine::Toggle* MakeToggle(const std::string& name, GameObject* parent, Vector2 centre) {
  GameObject* g = MakeElement(name, parent, centre, {56, 40});
  g->AddComponent<engine::Image>()->color = kTrack;
  auto* t = g->AddComponent<engine::Toggle>();
  engine::Image* check = MakeImage("Check", g, {0.5f, 0.5f}, {36, 24}, kYes);
  check->raycastTarget = false;
  t->SetGraphic(check);
  return t;
}

struct RowDef {
  Setting setting;
  const char* label;
};

}  // namespace

SettingsPanel* BuildSettingsPanel(GameObject* parent) {
  // Opaque: over the pause panel, its buttons and the controls table would show through.
  GameObject* root = MakePanel("SettingsPanel", parent, Color{kPanel.r, kPanel.g, kPanel.b, 1});
  auto* panel = root->AddComponent<SettingsPanel>();
  MakeLabel("Title", root, {0.5f, 0.92f}, {800, 70}, "SETTINGS", 46, kGold);

  // ---- the settings ----
  GameObject* page = MakeFill("Settings", root);
  panel->mainPage = page;
  const std::vector<RowDef> rows = {
      {Setting::MasterVolume, "MASTER VOLUME"},   {Setting::MusicVolume, "MUSIC VOLUME"},
      {Setting::EffectsVolume, "EFFECTS VOLUME"}, {Setting::RenderScale, "RENDER SCALE"},
      {Setting::FrameRateCap, "FRAME-RATE CAP"},  {Setting::TouchControlsSize, "ON-SCREEN CONTROLS SIZE"},
      {Setting::Fullscreen, "FULLSCREEN"},        {Setting::TouchControls, "ON-SCREEN CONTROLS"},
      {Setting::ShowFrameTime, "SHOW FRAME TIME"},
  };
  float y = 0.81f;
  for (const RowDef& d : rows) {
    const std::string name(GameSettings::Info(d.setting).key + std::string("settings.").size());
    GameObject* row = MakeElement(name, page, {0.5f, y}, {1000, 48});
    MakeLabel("Label", row, {0.2f, 0.5f}, {400, 44}, d.label, 24)->alignment = engine::TextAnchor::MiddleLeft;
    SettingsPanel::Row r;
    r.setting = d.setting;
    if (d.setting == Setting::Fullscreen || d.setting == Setting::TouchControls || d.setting == Setting::ShowFrameTime) {
      r.toggle = MakeToggle("Toggle", row, {0.5f, 0.5f});
    } else if (d.setting == Setting::FrameRateCap) {
      r.slider = MakeSlider("Slider", row, {0.6f, 0.5f}, {360, 28}, 0,
                            static_cast<float>(std::size(SettingsPanel::kFrameRateChoices) - 1));
    } else {
      const SettingInfo& info = GameSettings::Info(d.setting);
      r.slider = MakeSlider("Slider", row, {0.6f, 0.5f}, {360, 28}, static_cast<float>(info.min), static_cast<float>(info.max));
    }
    r.value = MakeLabel("Value", row, {0.9f, 0.5f}, {180, 44}, "", 24, kGold);
    if (d.setting == Setting::MasterVolume) r.slider->gameObject()->AddComponent<engine::DefaultFocus>();
    panel->rows.push_back(r);
    y -= 0.075f;
  }
  Bind(MakeButton("Keys", page, {0.3f, 0.1f}, {240, 64}, "KEYS"), panel, "SettingsPanel.ShowKeys");
  Bind(MakeButton("Defaults", page, {0.5f, 0.1f}, {240, 64}, "DEFAULTS"), panel, "SettingsPanel.Defaults");
  engine::Button* back = MakeButton("Back", page, {0.7f, 0.1f}, {240, 64}, "BACK", kNo);
  Bind(back, panel, "SettingsPanel.Close");
  back->gameObject()->AddComponent<engine::BackButton>();

  // ---- the keys ----
  GameObject* keys = MakeFill("KeysPage", root);
  panel->keysPage = keys;
  const auto& actions = GameSettings::Actions();
  const int perColumn = static_cast<int>((actions.size() + 1) / 2);
  // The rows share the page above the hint: closer together as actions are added.
  const float step = std::min(0.063f, 0.58f / static_cast<float>(std::max(1, perColumn - 1)));
  const float rowHeight = std::min(42.0f, step * 720 - 4);
  for (int a = 0; a < static_cast<int>(actions.size()); ++a) {
    const float x = a < perColumn ? 0.27f : 0.73f;
    const float ky = 0.83f - step * static_cast<float>(a % perColumn);
    GameObject* row = MakeElement(actions[static_cast<std::size_t>(a)].name, keys, {x, ky}, {560, rowHeight});
    std::string label = actions[static_cast<std::size_t>(a)].label;
    for (char& c : label) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    MakeLabel("Label", row, {0.33f, 0.5f}, {370, rowHeight}, label, 20)->alignment = engine::TextAnchor::MiddleLeft;
    engine::Button* b = MakeButton("Key", row, {0.83f, 0.5f}, {180, rowHeight - 2}, "");
    engine::Text* keyText = MakeLabel("Label", b->gameObject(), {0.5f, 0.5f}, {180, rowHeight - 2}, "", 22);
    Bind(b, panel, "SettingsPanel.Listen", {Value::Int(a)});
    panel->keyRows.push_back({a, b, keyText});
  }
  panel->hint = MakeLabel("Hint", keys, {0.5f, 0.17f}, {1000, 40}, "", 22, kGold);
  engine::Button* keysBack = MakeButton("Back", keys, {0.5f, 0.08f}, {240, 64}, "BACK", kNo);
  Bind(keysBack, panel, "SettingsPanel.ShowSettings");
  keysBack->gameObject()->AddComponent<engine::BackButton>();
  keys->SetActive(false);

  root->SetActive(false);
  return panel;
}

void AddMenuDesktopControls(GameObject* canvas, engine::Button* exitButton) {
  // What Escape and B press, and where the focus starts, by the buttons' roles in the screens.
  for (engine::Button* b : canvas->GetComponentsInChildren<engine::Button>(true)) {
    const std::string& n = b->gameObject()->name;
    if (n == "Back" || n == "No" || n == "Close" || n == "Ok") b->gameObject()->AddComponent<engine::BackButton>();
    if (n == "Play" || n == "No" || n == "Select" || n == "PlayLevel") b->gameObject()->AddComponent<engine::DefaultFocus>();
  }
  GameObject* screen = canvas->transform()->Find("MainMenu") ? canvas->transform()->Find("MainMenu")->gameObject() : canvas;
  SettingsPanel* settings = BuildSettingsPanel(canvas);
  Bind(MakeButton("Settings", screen, {0.92f, 0.66f}, {170, 56}, "SETTINGS"), settings, "SettingsPanel.Open");
  // Escape on the main screen asks before quitting, through the exit dialog.
  if (exitButton) {
    auto* cancel = GameObject::Create("DesktopCancel")->AddComponent<engine::CancelAction>();
    cancel->onCancel.AddPersistentListener(exitButton, "Button.Press");
  }
}

namespace {

// The window's close button in a level: the exit question of the menu's dialog, over the
// pause panel. NO (or Escape) leaves the game paused; YES or a second close quits.
void BuildQuitQuestion() {
  GameObject* canvas = MakeCanvas("QuitCanvas", 25);
  auto* popUp = MakeFill("QuitQuestion", canvas)->AddComponent<PopUpManager>();
  GameObject* dialog = MakePanel("Dialog", popUp->gameObject(), engine::Color(0, 0, 0, 0.65f));
  GameObject* box = MakeElement("Box", dialog, {0.5f, 0.5f}, {700, 360});
  box->AddComponent<engine::Image>()->color = kDialog;
  popUp->heading = MakeLabel("Heading", box, {0.5f, 0.84f}, {640, 60}, "", 36, kGold);
  popUp->description = MakeLabel("Text", box, {0.5f, 0.55f}, {640, 120}, "", 26);
  popUp->description->wrap = true;
  popUp->yes = MakeButton("Yes", box, {0.3f, 0.16f}, {220, 64}, "YES", kYes);
  popUp->no = MakeButton("No", box, {0.7f, 0.16f}, {220, 64}, "NO", kNo);
  popUp->no->gameObject()->AddComponent<engine::BackButton>();
  popUp->no->gameObject()->AddComponent<engine::DefaultFocus>();
  dialog->SetActive(false);
}

}  // namespace

void AddLevelDesktopControls(MainManager& m) {
  BuildQuitQuestion();
  // The HUD is for fingers and the mouse: arrows and WASD drive instead of moving a focus.
  for (GameObject* hud : {m.GeneralCanvas.Get(), m.robotCanvas.Get(), m.carCanvas.Get(), m.SpaceShipCanvas.Get(),
                          m.MissileLauncherCanvas.Get(), m.SeaMissileCanvas.Get()})
    if (hud) hud->AddComponent<engine::NavigationIgnore>();
  // The forms' on-screen controls give way to a gamepad and follow the size setting.
  for (GameObject* form : {m.robotCanvas.Get(), m.carCanvas.Get(), m.SpaceShipCanvas.Get(), m.MissileLauncherCanvas.Get(),
                           m.SeaMissileCanvas.Get()})
    if (form && !form->GetComponent<kits::touch::OnScreenControls>()) form->AddComponent<kits::touch::OnScreenControls>();
  // Fire (the mouse's left button, F, Left Ctrl, the pad's X) for a fire button that has no
  // key of its own yet; the robot's controls come with theirs.
  std::vector<GameObject*> keyed;
  for (auto* k : engine::FindObjectsOfType<robots::KeyToButton>(true))
    if (GameObject* b = k->button.Get()) keyed.push_back(b);
  for (GameObject* form : {m.robotCanvas.Get(), m.carCanvas.Get(), m.SpaceShipCanvas.Get(), m.MissileLauncherCanvas.Get(),
                           m.SeaMissileCanvas.Get()}) {
    if (!form) continue;
    for (engine::Button* b : form->GetComponentsInChildren<engine::Button>(true)) {
      GameObject* g = b->gameObject();
      if (g->name != "Fire" || std::find(keyed.begin(), keyed.end(), g) != keyed.end()) continue;
      g->AddComponent<engine::ButtonShortcut>()->inputButton = "Fire1";
    }
  }

  // The space ship has no key of the game's own: its buttons on the robot's and the ship's
  // canvases take the bindable one.
  engine::KeyCode shipKey = engine::KeyCode::None;
  for (const KeyAction& a : GameSettings::Actions())
    if (std::string(a.name) == "ToSpaceShip") shipKey = a.gameKey;
  auto shipShortcut = [&](GameObject* canvas, const char* path) {
    if (!canvas) return;
    engine::Transform* t = canvas->transform()->Find(path);
    if (!t || !t->GetComponent<engine::Button>()) return;
    t->gameObject()->AddComponent<engine::ButtonShortcut>()->key = shipKey;
  };
  shipShortcut(m.robotCanvas.Get(), "Panel/Buttons/SpaceShip");
  shipShortcut(m.SpaceShipCanvas.Get(), "ToRobot");

  GameObject* levelObject = m.gameObject();
  auto* pauseKey = levelObject->AddComponent<LevelPauseKey>();
  auto* cancel = levelObject->AddComponent<engine::CancelAction>();
  cancel->fromGamepadBack = false;  // B fires in play; Escape and Start pause
  cancel->onCancel.AddPersistentListener(pauseKey, "LevelPauseKey.PauseFromKey");
  levelObject->AddComponent<MouseLook>();

  auto role = [](GameObject* panel, const char* button, bool back, bool first) {
    if (!panel) return;
    engine::Transform* t = panel->transform()->Find(button);
    if (!t) return;
    if (back) t->gameObject()->AddComponent<engine::BackButton>();
    if (first) t->gameObject()->AddComponent<engine::DefaultFocus>();
  };
  GameObject* pause = m.pausePanel.Get();
  role(pause, "Resume", true, true);
  role(m.CompletedPanel.Get(), "Next", false, true);
  role(m.CompletedPanel.Get(), "Home", true, false);
  role(m.failedPanel.Get(), "Restart", false, true);
  role(m.failedPanel.Get(), "Home", true, false);
  role(m.missionAssignPanel.Get(), "Accept", false, true);
  role(m.missionAssignPanel.Get(), "Deny", true, false);

  if (pause && pause->transform()->parent()) {
    SettingsPanel* settings = BuildSettingsPanel(pause->transform()->parent()->gameObject());
    Bind(MakeButton("Settings", pause, {0.5f, 0.16f}, {200, 64}, "SETTINGS"), settings, "SettingsPanel.Open");
    GameObject* box = MakeImage("Controls", pause, {0.8f, 0.45f}, {470, 420}, kDialog)->gameObject();
    box->GetComponent<engine::Image>()->raycastTarget = false;
    MakeLabel("Heading", box, {0.5f, 0.93f}, {440, 34}, "CONTROLS", 22, kGold);
    engine::Text* table = MakeLabel("Table", box, {0.5f, 0.45f}, {440, 340}, "", 17);
    table->wrap = true;
    table->alignment = engine::TextAnchor::UpperLeft;
    table->gameObject()->AddComponent<ControlsLabel>();
  }
  if (engine::AudioSource* music = m.mainAudioSource.Get()) music->channel = engine::AudioChannel::Music;
}

}  // namespace content
