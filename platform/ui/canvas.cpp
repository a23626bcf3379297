/*
 * Flattens the shown UI trees into one list of graphics, back to front, and works out how many
 * pixels a canvas unit takes. Canvases enter a shared list in OnEnable and leave it in OnDisable.
 * CollectDrawList picks the root canvases from that list, sorts them and walks each tree, passing
 * down a frame that starts from the root's scale factor. Nested canvases are reached by that walk,
 * not through the list. The CanvasScaler setters check their input so that the scale computation
 * can divide by it and take logarithms.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/register.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen.h"
#include "platform/ui/ui_log.h"

namespace engine {

FS_REGISTER(Canvas) {
  t.Field("renderMode", &Canvas::renderMode);
  t.Field("sortingOrder", &Canvas::sortingOrder);
  t.Property<float>("scaleFactor", [](Canvas& c) { return c.scaleFactor(); }, nullptr);
}

FS_REGISTER(CanvasScaler) {
  t.Field("uiScaleMode", &CanvasScaler::uiScaleMode);
  t.Field("screenMatchMode", &CanvasScaler::screenMatchMode);
  // Exposed as properties instead of fields so that writes pass through the checking setters.
  t.Property<Vector2>("referenceResolution", [](CanvasScaler& s) { return s.referenceResolution(); },
                      [](CanvasScaler& s, Vector2 v) { s.SetReferenceResolution(v); });
  t.Property<float>("matchWidthOrHeight", [](CanvasScaler& s) { return s.matchWidthOrHeight(); },
                    [](CanvasScaler& s, float v) { s.SetMatchWidthOrHeight(v); });
  t.Property<float>("scaleFactor", [](CanvasScaler& s) { return s.scaleFactor(); },
                    [](CanvasScaler& s, float v) { s.SetScaleFactor(v); });
}

FS_REGISTER(GraphicRaycaster) {}

namespace {

// Shown canvases; pruned of the ones gone when read.
std::vector<Ref<Canvas>>& ShownCanvases() {
  static std::vector<Ref<Canvas>> list;
  return list;
}

// Position in the hierarchy: the root's place among the loaded roots, then the sibling
// index at each level down.
std::vector<int> HierarchyKey(const GameObject* go) {
  // Built from the leaf up, then reversed. For child 0 of child 1 of the third root, the pushes
  // are 0, 1, 2 and the key is {2, 1, 0}. Vectors compare element by element, which gives
  // hierarchy order. A root that is not found gets -1 and sorts first.
  std::vector<int> key;
  const Transform* t = go->transform();
  for (; t->parent(); t = t->parent()) key.push_back(t->GetSiblingIndex());
  int index = 0, found = -1;
  if (Engine* e = Engine::Current()) {
    const GameObject* root = t->gameObject();
    e->ForEachRoot([&](GameObject* r) {
      if (r == root) found = index;
      ++index;
    });
  }
  key.push_back(found);
  std::reverse(key.begin(), key.end());
  return key;
}

void Walk(GameObject* go, UiFrame frame, bool raycast, Canvas* root, std::vector<CanvasDrawItem>& out) {
  if (!go->activeInHierarchy()) return;
  // The root's frame is already the whole screen, so its own RectTransform is not applied.
  if (go != root->gameObject()) {
    if (const Canvas* nested = go->GetComponent<Canvas>()) {
      if (!nested->enabled()) return;
      // A nested raycaster overrides the inherited setting for its subtree, in both directions.
      // raycast and frame are passed by value, so siblings do not see the change.
      if (const auto* r = go->GetComponent<GraphicRaycaster>()) raycast = r->enabled();
    }
    if (const RectTransform* rt = go->GetComponent<RectTransform>()) frame = frame.Child(*rt);
  }
  const Rect world = frame.WorldRect();
  for (Component* c : go->components())
    if (auto* g = dynamic_cast<Graphic*>(c); g && g->isActiveAndEnabled())
      out.push_back({g, root, world, raycast && g->raycastTarget});
  for (Transform* child : go->transform()->children()) Walk(child->gameObject(), frame, raycast, root, out);
}

}  // namespace

// ---- Canvas ------------------------------------------------------------------------

bool Canvas::isRootCanvas() const {
  // Disabled canvases count too, so a canvas inside a disabled one is not a root and is not drawn.
  for (const Transform* t = transform()->parent(); t; t = t->parent())
    if (t->gameObject()->GetComponent<Canvas>()) return false;
  return true;
}

Canvas* Canvas::rootCanvas() const {
  Canvas* top = const_cast<Canvas*>(this);
  for (const Transform* t = transform()->parent(); t; t = t->parent())
    if (Canvas* c = t->gameObject()->GetComponent<Canvas>()) top = c;
  return top;
}

float Canvas::scaleFactor() const {
  const Canvas* root = rootCanvas();
  // Only the root's scaler is read; one on a nested canvas has no say here.
  const CanvasScaler* s = root->GetComponent<CanvasScaler>();
  return s && s->enabled() ? s->ScaleFactorFor(Screen::width, Screen::height) : 1.0f;
}

RectTransform* Canvas::rectTransform() const { return GetComponent<RectTransform>(); }

void Canvas::OnEnable() {
  auto& list = ShownCanvases();
  if (std::find(list.begin(), list.end(), Ref<Canvas>(this)) == list.end()) list.push_back(this);
}

void Canvas::OnDisable() {
  auto& list = ShownCanvases();
  list.erase(std::remove(list.begin(), list.end(), Ref<Canvas>(this)), list.end());
}

void Canvas::CollectDrawList(std::vector<CanvasDrawItem>& out) {
  out.clear();
  auto& list = ShownCanvases();
  // Must come before the loop below, which dereferences every entry.
  list.erase(std::remove_if(list.begin(), list.end(), [](const Ref<Canvas>& c) { return !c; }), list.end());

  struct Root { Canvas* canvas; std::vector<int> key; };
  std::vector<Root> roots;
  for (const Ref<Canvas>& r : list)
    if (r->isActiveAndEnabled() && r->isRootCanvas()) roots.push_back({r.Get(), {}});
  // Hierarchy keys cost a walk over the loaded roots: only ties need them.
  for (Root& a : roots)
    for (const Root& b : roots)
      if (&a != &b && a.canvas->sortingOrder == b.canvas->sortingOrder) {
        a.key = HierarchyKey(a.canvas->gameObject());
        break;
      }
  std::sort(roots.begin(), roots.end(), [](const Root& a, const Root& b) {
    if (a.canvas->sortingOrder != b.canvas->sortingOrder) return a.canvas->sortingOrder < b.canvas->sortingOrder;
    // Reached only on equal sortingOrder, where both keys have been filled in.
    return a.key < b.key;
  });
  for (const Root& r : roots) {
    const auto* raycaster = r.canvas->GetComponent<GraphicRaycaster>();
    Walk(r.canvas->gameObject(), UiFrame::ForScreen(r.canvas->scaleFactor()), raycaster && raycaster->enabled(),
         r.canvas, out);
  }
}

// ---- CanvasScaler ------------------------------------------------------------------

void CanvasScaler::SetReferenceResolution(Vector2 r) {
  // Written as !(x > 0) so that NaN fails as well. A zero side would become a divisor in
  // ScaleFactorFor.
  if (!(r.x > 0.0f && r.y > 0.0f) || !std::isfinite(r.x) || !std::isfinite(r.y)) {
    Debug::LogError(ui::Describe(this) + ": referenceResolution must be positive on both axes, got (" +
                    ui::Num(r.x) + ", " + ui::Num(r.y) + "); kept (" +
                    ui::Num(referenceResolution_.x) + ", " + ui::Num(referenceResolution_.y) + ")");
    return;
  }
  referenceResolution_ = r;
}

void CanvasScaler::SetMatchWidthOrHeight(float m) {
  // Tested first, because NaN compares false with both bounds and would slip past the clamp.
  if (std::isnan(m)) {
    Debug::LogError(ui::Describe(this) + ": matchWidthOrHeight must be a number from 0 to 1, got nan");
    return;
  }
  if (m < 0.0f || m > 1.0f) {
    Debug::LogWarning(ui::Describe(this) + ": matchWidthOrHeight " + ui::Num(m) + " is outside 0..1; clamped");
    m = Mathf::Clamp01(m);
  }
  match_ = m;
}

void CanvasScaler::SetScaleFactor(float s) {
  if (!(s > 0.0f) || !std::isfinite(s)) {
    Debug::LogError(ui::Describe(this) + ": scaleFactor must be positive, got " + ui::Num(s));
    return;
  }
  scaleFactor_ = s;
}

float CanvasScaler::ScaleFactorFor(int screenWidth, int screenHeight) const {
  if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor_;
  if (screenWidth <= 0 || screenHeight <= 0) return 1.0f;
  const float rw = static_cast<float>(screenWidth) / referenceResolution_.x;
  const float rh = static_cast<float>(screenHeight) / referenceResolution_.y;
  switch (screenMatchMode) {
    case ScreenMatchMode::Expand: return std::min(rw, rh);
    case ScreenMatchMode::Shrink: return std::max(rw, rh);
    case ScreenMatchMode::MatchWidthOrHeight: break;
  }
  // With a 1280x720 reference and a 2560x720 screen, rw is 2 and rh is 1. A match of 0.5 gives
  // 2^0.5, about 1.41, where Expand gives 1 and Shrink 2. The size check above keeps log2 away
  // from zero.
  return std::exp2(Mathf::LerpUnclamped(std::log2(rw), std::log2(rh), match_));
}

}  // namespace engine
