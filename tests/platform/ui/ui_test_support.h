// Building blocks for the UI tests: a fresh engine at a known screen size, and helpers
// that place elements by their screen rectangle.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen.h"

namespace engine::uitest {

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override { SetScreen(1280, 720); }
  void TearDown() override { SetScreen(1280, 720); }

  static void SetScreen(int w, int h) {
    Screen::width = w;
    Screen::height = h;
  }

  EventSystem& es() { return e.System<EventSystem>(); }

  // A root canvas at scale 1 (no scaler), with a raycaster unless told otherwise.
  GameObject* MakeCanvas(const std::string& name, int sortingOrder = 0, bool raycaster = true) {
    GameObject* go = GameObject::Create(name);
    go->AddComponent<RectTransform>();
    go->AddComponent<Canvas>()->sortingOrder = sortingOrder;
    if (raycaster) go->AddComponent<GraphicRaycaster>();
    return go;
  }

  // An element whose rectangle is r relative to its parent's lower-left corner (the
  // screen, under a scale-1 canvas).
  static GameObject* MakeRect(const std::string& name, GameObject* parent, Rect r) {
    GameObject* go = GameObject::Create(name, parent->transform());
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetAnchors(Vector2::zero, Vector2::zero);
    rt->pivot = Vector2::zero;
    rt->anchoredPosition = r.position();
    rt->sizeDelta = r.size();
    return go;
  }

  static Image* MakeImage(const std::string& name, GameObject* parent, Rect r) {
    return MakeRect(name, parent, r)->AddComponent<Image>();
  }

  // An image with a button that counts its clicks in `clicks`.
  static Button* MakeButton(const std::string& name, GameObject* parent, Rect r, int* clicks = nullptr) {
    GameObject* go = MakeRect(name, parent, r);
    go->AddComponent<Image>();
    auto* b = go->AddComponent<Button>();
    if (clicks) b->onClick.AddListener([clicks] { ++*clicks; });
    return b;
  }

  void Click(Vector2 p, int id = kMouseLeft) {
    es().PointerDown(id, p);
    es().PointerUp(id, p);
  }

  std::vector<std::string> HitNames(Vector2 p) {
    std::vector<RaycastResult> hits;
    es().RaycastAll(p, hits);
    std::vector<std::string> names;
    for (const auto& h : hits) names.push_back(h.gameObject->name);
    return names;
  }

  Engine e;
};

inline void ExpectRect(const Rect& actual, const Rect& expected, float tol = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
  EXPECT_NEAR(actual.width, expected.width, tol);
  EXPECT_NEAR(actual.height, expected.height, tol);
}

}  // namespace engine::uitest
