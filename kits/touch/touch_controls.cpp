#include "kits/touch/touch_controls.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/register.h"
#include "platform/input/input.h"
#include "platform/ui/image.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"

namespace kits::touch {

using namespace engine;

TouchSettings DefaultTouchSettings() { return TouchSettings{}; }

namespace {

std::string SourceFor(const Object* o) { return "touch#" + std::to_string(o->GetInstanceID()); }

bool NamesUsable(const Component* c, const char* type, const std::string& a, const std::string& b, bool& warned) {
  if (!a.empty() && !b.empty()) return true;
  if (!warned) {
    warned = true;
    Debug::LogError(std::string(type) + " on '" + c->gameObject()->Path() + "': its axis names must not be empty (" +
                    "horizontal '" + a + "', vertical '" + b + "')");
  }
  return false;
}

}  // namespace

// ---- TouchJoystick ------------------------------------------------------------------

TouchJoystick::TouchJoystick() : source_(SourceFor(this)) { Apply(DefaultTouchSettings()); }

void TouchJoystick::Apply(const TouchSettings& s) {
  radius = s.joystickRadius;
  deadZone = s.joystickDeadZone;
  floating = s.joystickFloating;
}

float TouchJoystick::RadiusPixels() const {
  const UiFrame frame = UiFrame::Of(gameObject());
  float r = radius;
  if (!(r >= 0)) {  // negative or NaN
    if (!warnedRadius_) {
      warnedRadius_ = true;
      Debug::LogError("TouchJoystick on '" + gameObject()->Path() + "': radius must be 0 or more, got " +
                      std::to_string(radius) + "; using half the rectangle");
    }
    r = 0;
  }
  if (r == 0) {
    const Rect own = RectTransform::Of(gameObject())->rect();
    r = 0.5f * std::min(own.width, own.height);
  }
  return r * std::fabs(frame.scale.x);
}

void TouchJoystick::OnPointerDown(const PointerEventData& e) {
  if (finger_.has) return;  // a second finger does not take over
  finger_ = {true, e.pointerId};
  centre_ = floating ? e.position : RectTransform::Of(gameObject())->GetWorldRect().center();
  Follow(e.position);
}

void TouchJoystick::OnDrag(const PointerEventData& e) {
  if (finger_.has && e.pointerId == finger_.id) Follow(e.position);
}

void TouchJoystick::OnPointerUp(const PointerEventData& e) {
  if (!finger_.has || e.pointerId != finger_.id) return;
  finger_ = {};
  Feed(Vector2::zero);
}

void TouchJoystick::OnDisable() {
  // A finger lifted while the stick is hidden is never reported: let go now.
  finger_ = {};
  if (value_ != Vector2::zero) Feed(Vector2::zero);
}

void TouchJoystick::Follow(Vector2 screen) {
  const float rp = RadiusPixels();
  Vector2 v = rp > 0 ? (screen - centre_) / rp : Vector2::zero;
  v = Vector2::ClampMagnitude(v, 1);
  const float dz = std::isfinite(deadZone) ? std::clamp(deadZone, 0.0f, 0.95f) : 0.0f;
  if (v.magnitude() < dz) v = Vector2::zero;
  Feed(v);
}

void TouchJoystick::Feed(Vector2 v) {
  value_ = v;
  if (RectTransform* h = handle.Get()) {
    const float scale = std::fabs(UiFrame::Of(gameObject()).scale.x);
    h->anchoredPosition = scale > 0 ? v * (RadiusPixels() / scale) : Vector2::zero;
  }
  if (!NamesUsable(this, "TouchJoystick", horizontalAxis, verticalAxis, warnedNames_)) return;
  Input::SetAxisSource(source_, horizontalAxis, v.x);
  Input::SetAxisSource(source_, verticalAxis, v.y);
}

FS_REGISTER(TouchJoystick) {
  t.Namespace("kits.touch");
  t.Field("horizontalAxis", &TouchJoystick::horizontalAxis);
  t.Field("verticalAxis", &TouchJoystick::verticalAxis);
  t.Field("radius", &TouchJoystick::radius);
  t.Field("deadZone", &TouchJoystick::deadZone);
  t.Field("floating", &TouchJoystick::floating);
  t.Field("handle", &TouchJoystick::handle);
  t.Property<Vector2>("value", [](TouchJoystick& j) { return j.value(); }, nullptr);
  t.Property<bool>("held", [](TouchJoystick& j) { return j.held(); }, nullptr);
}

// ---- TouchLookArea ------------------------------------------------------------------

TouchLookArea::TouchLookArea() : source_(SourceFor(this)) { Apply(DefaultTouchSettings()); }

void TouchLookArea::Apply(const TouchSettings& s) { sensitivity = s.lookSensitivity; }

void TouchLookArea::OnPointerDown(const PointerEventData& e) {
  // A mouse where the window can capture it looks as it does over the open view: the area
  // takes it for looking instead of following drags.
  if (e.pointerId < 0)
    if (InputSystem* in = Input::System(); in && in->CaptureMouse()) return;
  if (!finger_.has) finger_ = {true, e.pointerId};
}

void TouchLookArea::OnDrag(const PointerEventData& e) {
  if (finger_.has && e.pointerId == finger_.id) pending_ += e.delta;
}

void TouchLookArea::OnPointerUp(const PointerEventData& e) {
  if (finger_.has && e.pointerId == finger_.id) finger_ = {};
}

void TouchLookArea::Update() {
  // Called after the frame's pointers: what was dragged since the last frame is sent once.
  Vector2 v = pending_ * (std::isfinite(sensitivity) ? sensitivity : 0.0f);
  pending_ = Vector2::zero;
  if (v.x == sent_.x && v.y == sent_.y) return;
  sent_ = v;
  if (!NamesUsable(this, "TouchLookArea", horizontalAxis, verticalAxis, warned_)) return;
  Input::SetAxisSource(source_, horizontalAxis, v.x);
  Input::SetAxisSource(source_, verticalAxis, v.y);
}

void TouchLookArea::OnDisable() {
  finger_ = {};
  pending_ = Vector2::zero;
  if (sent_.x != 0 || sent_.y != 0) {
    sent_ = Vector2::zero;
    Input::SetAxisSource(source_, horizontalAxis, 0);
    Input::SetAxisSource(source_, verticalAxis, 0);
  }
}

FS_REGISTER(TouchLookArea) {
  t.Namespace("kits.touch");
  t.Field("horizontalAxis", &TouchLookArea::horizontalAxis);
  t.Field("verticalAxis", &TouchLookArea::verticalAxis);
  t.Field("sensitivity", &TouchLookArea::sensitivity);
  t.Property<bool>("held", [](TouchLookArea& a) { return a.held(); }, nullptr);
}

// ---- TouchButton --------------------------------------------------------------------

TouchButton::TouchButton() : source_(SourceFor(this)) {}

void TouchButton::Press() {
  const bool was = isPressed();
  heldByCode_ = true;
  Changed(was);
}

void TouchButton::Release() {
  const bool was = isPressed();
  heldByCode_ = false;
  Changed(was);
}

void TouchButton::OnPointerDown(const PointerEventData& e) {
  if (finger_.has) return;
  const bool was = isPressed();
  finger_ = {true, e.pointerId};
  Changed(was);
}

void TouchButton::OnPointerUp(const PointerEventData& e) {
  if (!finger_.has || e.pointerId != finger_.id) return;
  const bool was = isPressed();
  finger_ = {};
  Changed(was);
}

void TouchButton::OnDisable() {
  const bool was = isPressed();
  finger_ = {};
  heldByCode_ = false;
  Changed(was);
}

void TouchButton::Changed(bool was) {
  const bool now = isPressed();
  if (now == was) return;
  if (buttonName.empty() && axisName.empty()) {
    if (!warned_) {
      warned_ = true;
      Debug::LogError("TouchButton on '" + gameObject()->Path() + "': it has neither a button name nor an axis name");
    }
  } else {
    if (!buttonName.empty()) Input::SetButtonSource(source_, buttonName, now);
    if (!axisName.empty()) Input::SetAxisSource(source_, axisName, now ? axisValue : 0.0f);
  }
  if (now) onDown.Invoke();
  else onUp.Invoke();
}

FS_REGISTER(TouchButton) {
  t.Namespace("kits.touch");
  t.Field("buttonName", &TouchButton::buttonName);
  t.Field("axisName", &TouchButton::axisName);
  t.Field("axisValue", &TouchButton::axisValue);
  t.Property<bool>("isPressed", [](TouchButton& b) { return b.isPressed(); }, nullptr);
  t.Op("Press", &TouchButton::Press);
  t.Op("Release", &TouchButton::Release);
}

// ---- builders -----------------------------------------------------------------------

namespace {

GameObject* Element(Transform* parent, const std::string& name, Rect r, Color c) {
  GameObject* go = GameObject::Create(name, parent);
  auto* rt = go->AddComponent<RectTransform>();
  rt->SetAnchors(Vector2::zero, Vector2::zero);
  rt->pivot = Vector2::zero;
  rt->anchoredPosition = r.position();
  rt->sizeDelta = r.size();
  go->AddComponent<Image>()->color = c;
  return go;
}

}  // namespace

TouchJoystick* CreateJoystick(Transform* parent, const std::string& name, Rect rect, const TouchSettings& s) {
  GameObject* go = Element(parent, name, rect, Color(1, 1, 1, 0.25f));
  go->GetComponent<Image>()->sprite = "circle";
  GameObject* knob = GameObject::Create("Handle", go->transform());
  auto* krt = knob->AddComponent<RectTransform>();
  krt->sizeDelta = rect.size() * 0.4f;
  auto* img = knob->AddComponent<Image>();
  img->sprite = "circle";
  img->color = Color(1, 1, 1, 0.6f);
  img->raycastTarget = false;
  auto* j = go->AddComponent<TouchJoystick>();
  j->Apply(s);
  j->handle = krt;
  return j;
}

TouchLookArea* CreateLookArea(Transform* parent, const std::string& name, Rect rect, const TouchSettings& s) {
  GameObject* go = Element(parent, name, rect, Color(1, 1, 1, 0));  // invisible, still hit
  auto* a = go->AddComponent<TouchLookArea>();
  a->Apply(s);
  return a;
}

TouchButton* CreateButton(Transform* parent, const std::string& name, const std::string& buttonName, Rect rect) {
  GameObject* go = Element(parent, name, rect, Color(1, 1, 1, 0.4f));
  auto* b = go->AddComponent<TouchButton>();
  b->buttonName = buttonName;
  return b;
}

// ---- OnScreenControls ----------------------------------------------------------------

FS_REGISTER(OnScreenControls) {
  t.Field("showWith", &OnScreenControls::showWith);
  t.Property<bool>("showsNow", [](OnScreenControls& c) { return c.ShowsNow(); }, nullptr);
  t.Static("shown", &OnScreenControls::shown);
  t.Static("scale", &OnScreenControls::scale);
  t.StaticOp("Visible", &OnScreenControls::Visible);
}

namespace {
[[maybe_unused]] const bool kResetRegistered = [] {
  RegisterStaticReset([] {
    OnScreenControls::shown = true;
    OnScreenControls::scale = 1;
  });
  return true;
}();
}  // namespace

bool OnScreenControls::Visible() { return shown && Input::gamepadCount() == 0; }

bool OnScreenControls::ShowsNow() const {
  if (!Visible()) return false;
  if (showWith.empty()) return true;
  for (const auto& g : showWith)
    if (g && g->activeInHierarchy()) return true;
  return false;
}

namespace {
// Anything a finger presses is sized: the kit's controls, UI buttons, and other kits' controls
// (pedals, wheels) that take pointers.
bool Pressable(GameObject* g) {
  if (g->GetComponent<TouchLookArea>()) return false;
  if (g->GetComponent<engine::Selectable>()) return true;
  for (Component* c : g->components())
    if (dynamic_cast<IPointerDownHandler*>(c)) return true;
  return false;
}
}  // namespace

void OnScreenControls::Start() {
  std::vector<Transform*> stack{transform()};
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    for (int i = 0; i < t->childCount(); ++i) stack.push_back(t->GetChild(i));
    GameObject* g = t->gameObject();
    if (g == gameObject()) continue;
    if (Pressable(g)) {
      auto* rt = RectTransform::Of(g);
      sized_.push_back({rt, rt->localScale()});
    }
  }
}

void OnScreenControls::LateUpdate() {
  if (auto* c = GetComponent<Canvas>()) {
    const bool v = ShowsNow();
    if (c->enabled() != v) c->SetEnabled(v);
  }
  const float s = std::clamp(std::isfinite(scale) ? scale : 1.0f, 0.25f, 4.0f);
  if (s == applied_) return;
  applied_ = s;
  for (Sized& z : sized_)
    if (RectTransform* rt = z.rect.Get()) rt->SetLocalScale(z.base * s);
}

}  // namespace kits::touch
