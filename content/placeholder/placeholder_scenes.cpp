/*
 * Builds two small UI scenes in code, a splash that leads on to a menu. Each builder makes its
 * controller first, then a canvas of labels and buttons, and ties a button to a controller method
 * through a "Class.Method" string that has to match a registered op. The coin button and the coin
 * label share nothing but the stored preference: AddCoins writes it, and PrefLabel reads it back
 * when it next refreshes.
 */
#include "content/placeholder/placeholder_scenes.h"

#include <limits>

#include "platform/core/binding.h"
#include "platform/core/log.h"
#include "platform/core/register.h"
#include "platform/prefs/prefs_store.h"
#include "platform/scenes/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace content {

using engine::Button;
using engine::GameObject;
using engine::Vector2;

FS_REGISTER(SplashController) {
  t.Field("nextScene", &SplashController::nextScene);
  t.Field("delay", &SplashController::delay);
  t.Op("LoadNext", &SplashController::LoadNext);
}

FS_REGISTER(PrefLabel) {
  t.Field("key", &PrefLabel::key);
  t.Field("defaultValue", &PrefLabel::defaultValue);
}

FS_REGISTER(MenuController) { t.Op("AddCoins", &MenuController::AddCoins); }

void SplashController::Awake() {
  // Started while the scene is built, so the timer counts from the scene's first frame.
  Invoke("LoadNext", delay);
}

void SplashController::LoadNext() {
  // The button can get here before the timer does, so the pending call is dropped first; otherwise
  // it could ask for the same scene a second time.
  CancelInvoke("LoadNext");
  engine::Debug::Log("Splash: loading " + nextScene);
  engine::SceneManager::LoadScene(nextScene);
}

void PrefLabel::Refresh() {
  if (auto* t = GetComponent<engine::Text>()) t->text = engine::ui::FormatNumber(engine::PlayerPrefs::GetInt(key, defaultValue));
}

void MenuController::AddCoins(int amount) {
  // The sum is taken in 64 bits because an int could overflow before the clamp saw it: 2147483600
  // plus 100 is 2147483700, which is then stored as 2147483647.
  const long long sum = static_cast<long long>(engine::PlayerPrefs::GetInt(kCashKey, 0)) + amount;
  const int clamped = static_cast<int>(std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
  engine::PlayerPrefs::SetInt(kCashKey, clamped);
  engine::Debug::Log("Menu: coins now " + std::to_string(clamped));
}

namespace {

GameObject* MakeCanvas() {
  GameObject* g = GameObject::Create("Canvas");
  engine::RectTransform::Of(g);
  g->AddComponent<engine::Canvas>();
  auto* scaler = g->AddComponent<engine::CanvasScaler>();
  scaler->uiScaleMode = engine::ScaleMode::ScaleWithScreenSize;
  scaler->SetReferenceResolution({1280, 720});
  scaler->SetMatchWidthOrHeight(0.5f);
  g->AddComponent<engine::GraphicRaycaster>();
  return g;
}

// An element of `size` canvas units whose centre sits at `centre`, a fraction of the parent.
GameObject* MakeElement(const std::string& name, GameObject* parent, Vector2 centre, Vector2 size) {
  GameObject* g = GameObject::Create(name, parent->transform());
  auto* rt = engine::RectTransform::Of(g);
  // Both anchors are the same point, so the element does not stretch with its parent and sizeDelta
  // is its whole size.
  rt->SetAnchors(centre, centre);
  rt->sizeDelta = size;
  return g;
}

engine::Text* MakeLabel(const std::string& name, GameObject* parent, Vector2 centre, Vector2 size,
                        const std::string& text, int fontSize) {
  GameObject* g = MakeElement(name, parent, centre, size);
  auto* t = g->AddComponent<engine::Text>();
  t->text = text;
  t->alignment = engine::TextAnchor::MiddleCenter;
  t->SetFontSize(fontSize);
  t->raycastTarget = false;  // labels never take the pointer from what is under them
  return t;
}

Button* MakeButton(const std::string& name, GameObject* parent, Vector2 centre, const std::string& label) {
  GameObject* g = MakeElement(name, parent, centre, {320, 90});
  g->AddComponent<engine::Image>()->color = engine::Color(0.2f, 0.45f, 0.85f, 1);
  auto* b = g->AddComponent<Button>();
  engine::Text* t = MakeLabel("Label", g, {0.5f, 0.5f}, {300, 80}, label, 36);
  // Stretching ties the label to the button's rectangle in place of the fixed 300 by 80 it was
  // made with.
  t->GetComponent<engine::RectTransform>()->Stretch();
  return b;
}

void BuildSplash(engine::Scene&) {
  auto* controller = GameObject::Create("Splash")->AddComponent<SplashController>();
  GameObject* canvas = MakeCanvas();
  MakeLabel("Title", canvas, {0.5f, 0.7f}, {800, 120}, "formshift", 72);
  Button* start = MakeButton("Start", canvas, {0.5f, 0.35f}, "Start");
  start->onClick.AddPersistentListener(controller, "SplashController.LoadNext");
}

void BuildMenu(engine::Scene&) {
  auto* menu = GameObject::Create("Menu")->AddComponent<MenuController>();
  GameObject* canvas = MakeCanvas();
  MakeLabel("Title", canvas, {0.5f, 0.8f}, {800, 100}, "Main menu", 56);
  engine::Text* coins = MakeLabel("Coins", canvas, {0.5f, 0.6f}, {400, 80}, "", 48);
  // The label starts empty and PrefLabel fills it, so the builder does not read the preference
  // itself.
  coins->gameObject()->AddComponent<PrefLabel>()->key = kCashKey;
  Button* add = MakeButton("AddCoins", canvas, {0.5f, 0.35f}, "Add 100");
  add->onClick.AddPersistentListener(menu, "MenuController.AddCoins", {engine::Value::Int(100)});
}

}  // namespace

void RegisterPlaceholderScenes() {
  // Both scenes pass -1, as the kit demos do, since indices 0 to 3 are taken by the game's own
  // scenes in RegisterAll.
  engine::SceneRegistry::Register(kSplashScene, -1, BuildSplash);
  engine::SceneRegistry::Register(kMenuScene, -1, BuildMenu);
}

}  // namespace content
