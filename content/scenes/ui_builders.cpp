#include "content/scenes/ui_builders.h"

#include <algorithm>

#include "platform/core/binding.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace content::build {

using engine::Color;
using engine::GameObject;

GameObject* MakeCanvas(const std::string& name, int sortingOrder) {
  GameObject* g = GameObject::Create(name);
  engine::RectTransform::Of(g);
  g->AddComponent<engine::Canvas>()->sortingOrder = sortingOrder;
  auto* scaler = g->AddComponent<engine::CanvasScaler>();
  scaler->uiScaleMode = engine::ScaleMode::ScaleWithScreenSize;
  scaler->SetReferenceResolution({1280, 720});
  scaler->SetMatchWidthOrHeight(0.5f);
  g->AddComponent<engine::GraphicRaycaster>();
  return g;
}

GameObject* MakeElement(const std::string& name, GameObject* parent, engine::Vector2 centre, engine::Vector2 size) {
  GameObject* g = GameObject::Create(name, parent->transform());
  auto* rt = engine::RectTransform::Of(g);
  rt->SetAnchors(centre, centre);
  rt->sizeDelta = size;
  return g;
}

GameObject* MakeFill(const std::string& name, GameObject* parent) {
  GameObject* g = GameObject::Create(name, parent->transform());
  engine::RectTransform::Of(g)->Stretch();
  return g;
}

GameObject* MakePanel(const std::string& name, GameObject* parent, engine::Color color) {
  GameObject* g = MakeFill(name, parent);
  g->AddComponent<engine::Image>()->color = color;
  return g;
}

engine::Image* MakeImage(const std::string& name, GameObject* parent, engine::Vector2 centre, engine::Vector2 size,
                         engine::Color color) {
  auto* img = MakeElement(name, parent, centre, size)->AddComponent<engine::Image>();
  img->color = color;
  return img;
}

engine::Text* MakeLabel(const std::string& name, GameObject* parent, engine::Vector2 centre, engine::Vector2 size,
                        const std::string& text, int fontSize, engine::Color color) {
  auto* t = MakeElement(name, parent, centre, size)->AddComponent<engine::Text>();
  t->text = text;
  t->alignment = engine::TextAnchor::MiddleCenter;
  t->SetFontSize(fontSize);
  t->color = color;
  t->raycastTarget = false;  // labels never take a tap from what is under them
  return t;
}

namespace {

// A thin strip along the top (y 1) or bottom (y 0) of a button, drawn over its face.
void Edge(GameObject* button, const std::string& name, float y, float inset, engine::Color color) {
  GameObject* g = GameObject::Create(name, button->transform());
  auto* rt = engine::RectTransform::Of(g);
  rt->SetAnchors({0, y}, {1, y});
  rt->pivot = {0.5f, y};
  rt->sizeDelta = {-2 * inset, 3};
  auto* img = g->AddComponent<engine::Image>();
  img->color = color;
  img->raycastTarget = false;
}

}  // namespace

engine::Button* MakeButton(const std::string& name, GameObject* parent, engine::Vector2 centre, engine::Vector2 size,
                           const std::string& label, engine::Color color) {
  GameObject* g = MakeElement(name, parent, centre, size);
  auto* face = g->AddComponent<engine::Image>();
  face->color = color;
  face->sprite = "rounded";
  auto* b = g->AddComponent<engine::Button>();
  b->colors.highlightedColor = Color{1.12f, 1.12f, 1.12f, 1};
  b->colors.pressedColor = Color{0.62f, 0.62f, 0.62f, 1};
  b->colors.pressedScale = 0.94f;
  if (!label.empty()) {
    engine::Text* t = MakeLabel("Label", g, {0.5f, 0.5f}, size, label, size.y >= 70 ? 30 : 22);
    t->GetComponent<engine::RectTransform>()->Stretch();
  }
  // After the label, which callers find as the first child. The edges stop where the
  // corners start rounding (a quarter of the shorter side).
  const float inset = std::min(size.x, size.y) * 0.25f;
  Edge(g, "TopEdge", 1.0f, inset, Color{1, 1, 1, 0.28f});
  Edge(g, "BottomEdge", 0.0f, inset, Color{0, 0, 0, 0.30f});
  return b;
}

GameObject* MakeCoinIcon(const std::string& name, GameObject* parent, engine::Vector2 centre, float size) {
  // A darker rim: the face is a smaller disc of the bright gold on a deeper one.
  engine::Image* disc = MakeImage(name, parent, centre, {size, size}, Color{0.80f, 0.55f, 0.08f, 1});
  disc->sprite = "circle";
  disc->raycastTarget = false;
  engine::Image* face = MakeImage("Face", disc->gameObject(), {0.5f, 0.5f}, {size * 0.74f, size * 0.74f}, kGold);
  face->sprite = "circle";
  face->raycastTarget = false;
  engine::Image* shine = MakeImage("Shine", disc->gameObject(), {0.38f, 0.64f}, {size * 0.22f, size * 0.22f},
                                   Color{1, 0.96f, 0.75f, 1});
  shine->sprite = "circle";
  shine->raycastTarget = false;
  return disc->gameObject();
}

GameObject* MakeDiamondIcon(const std::string& name, GameObject* parent, engine::Vector2 centre, float size) {
  engine::Image* gem = MakeImage(name, parent, centre, {size * 0.82f, size}, Color{0.20f, 0.55f, 0.95f, 1});
  gem->sprite = "diamond";
  gem->raycastTarget = false;
  // A lighter facet on the upper half catches the light.
  engine::Image* facet = MakeImage("Facet", gem->gameObject(), {0.5f, 0.6f}, {size * 0.5f, size * 0.6f}, kDiamond);
  facet->sprite = "diamond";
  facet->raycastTarget = false;
  return gem->gameObject();
}

engine::Text* MakeBalance(const std::string& name, GameObject* parent, engine::Vector2 centre, const std::string& text,
                          bool diamonds, int fontSize) {
  constexpr float kWidth = 220, kIcon = 34;
  engine::Text* t = MakeLabel(name, parent, centre, {kWidth, 60}, text, fontSize);
  t->alignment = engine::TextAnchor::MiddleLeft;
  // Left of the label's own rectangle, so the number can grow to the right.
  const engine::Vector2 at{-(kIcon * 0.5f + 8) / kWidth, 0.5f};
  if (diamonds) MakeDiamondIcon("Icon", t->gameObject(), at, kIcon);
  else MakeCoinIcon("Icon", t->gameObject(), at, kIcon);
  return t;
}

void Bind(engine::Button* button, engine::Object* target, const std::string& operation, std::vector<engine::Value> args) {
  button->onClick.AddPersistentListener(target, operation, std::move(args));
}

}  // namespace content::build
