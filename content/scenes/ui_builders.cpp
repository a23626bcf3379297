#include "content/scenes/ui_builders.h"

#include "platform/core/binding.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace content::build {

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

engine::Button* MakeButton(const std::string& name, GameObject* parent, engine::Vector2 centre, engine::Vector2 size,
                           const std::string& label, engine::Color color) {
  GameObject* g = MakeElement(name, parent, centre, size);
  g->AddComponent<engine::Image>()->color = color;
  auto* b = g->AddComponent<engine::Button>();
  if (!label.empty()) {
    engine::Text* t = MakeLabel("Label", g, {0.5f, 0.5f}, size, label, size.y >= 70 ? 30 : 22);
    t->GetComponent<engine::RectTransform>()->Stretch();
  }
  return b;
}

void Bind(engine::Button* button, engine::Object* target, const std::string& operation, std::vector<engine::Value> args) {
  button->onClick.AddPersistentListener(target, operation, std::move(args));
}

}  // namespace content::build
