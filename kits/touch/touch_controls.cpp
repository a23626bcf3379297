/*
 * Turns fingers on screen controls into the named axes and buttons that game code reads through
 * Input, and fits those controls to the screen. Stick, look area and button each follow one finger
 * at a time, publish under a source name of their own, and let go when disabled. OnScreenControls
 * collects the pressable elements once in Start. Each LateUpdate it shows or hides the canvas and
 * compares a signature of what the layout depends on; a difference triggers Relayout, which
 * measures at base size, packs with Place and writes the result back.
 */
#include "kits/touch/touch_controls.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/register.h"
#include "platform/input/input.h"
#include "platform/render/text/font_atlas.h"
#include "platform/render/text/text_layout.h"
#include "platform/ui/screen.h"
#include "platform/ui/text.h"
#include "platform/ui/image.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"

namespace kits::touch {

using namespace engine;

TouchSettings DefaultTouchSettings() { return TouchSettings{}; }

namespace {

// The instance id keeps controls apart when they feed the same axis, so one returning to zero does
// not wipe out another's value.
std::string SourceFor(const Object* o) { return "touch#" + std::to_string(o->GetInstanceID()); }

// The caller holds the warned flag, so each control reports once. The names are checked afresh on
// each call, so a control starts working once they are filled in.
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

// Gives the radius in screen pixels. A radius of 0 means half the rectangle's shorter side: 200 by
// 160 gives 80, and 160 pixels at a scale of 2.
float TouchJoystick::RadiusPixels() const {
  const UiFrame frame = UiFrame::Of(gameObject());
  float r = radius;
  if (!(r >= 0)) {  // negative or NaN
    if (!warnedRadius_) {
      warnedRadius_ = true;
      Debug::LogError("TouchJoystick on '" + gameObject()->Path() + "': radius must be 0 or more, got " +
                      std::to_string(radius) + "; using half the rectangle");
    }
    // An unusable radius takes the same path as 0.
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
  // A floating stick centres on the touch and so starts at rest. A fixed one measures from its
  // rectangle's centre, so a press off centre deflects it at once.
  centre_ = floating ? e.position : RectTransform::Of(gameObject())->GetWorldRect().center();
  Follow(e.position);
}

void TouchJoystick::OnDrag(const PointerEventData& e) {
  if (finger_.has && e.pointerId == finger_.id) Follow(e.position);
}

void TouchJoystick::OnPointerUp(const PointerEventData& e) {
  // Lifting some other finger must not release the stick.
  if (!finger_.has || e.pointerId != finger_.id) return;
  finger_ = {};
  Feed(Vector2::zero);
}

void TouchJoystick::OnDisable() {
  // A finger lifted while the stick is hidden is never reported: let go now.
  finger_ = {};
  // A stick already at rest has nothing to take back, so the axes are left alone.
  if (value_ != Vector2::zero) Feed(Vector2::zero);
}

// With a radius of 80 pixels, a finger 40 to the right gives (0.5, 0); beyond the radius the
// length stays 1. A zero radius gives no deflection instead of a division by zero.
void TouchJoystick::Follow(Vector2 screen) {
  const float rp = RadiusPixels();
  Vector2 v = rp > 0 ? (screen - centre_) / rp : Vector2::zero;
  v = Vector2::ClampMagnitude(v, 1);
  // Capped at 0.95 so that a full push still gets through. Infinite or NaN settings count as no
  // dead zone.
  const float dz = std::isfinite(deadZone) ? std::clamp(deadZone, 0.0f, 0.95f) : 0.0f;
  // The rest is not rescaled: with a dead zone of 0.2 the value jumps from 0 to 0.2 at its rim.
  if (v.magnitude() < dz) v = Vector2::zero;
  Feed(v);
}

// Every change of the stick passes through here, so value_, the handle and the axes stay in step.
// The handle moves even when the axis names are unusable.
void TouchJoystick::Feed(Vector2 v) {
  value_ = v;
  if (RectTransform* h = handle.Get()) {
    const float scale = std::fabs(UiFrame::Of(gameObject()).scale.x);
    // RadiusPixels is in screen pixels but anchoredPosition is in canvas units, hence the division
    // by the scale.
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
  // A mouse that could not be captured drags like a finger. As on the stick, the first pointer
  // keeps the area.
  if (!finger_.has) finger_ = {true, e.pointerId};
}

void TouchLookArea::OnDrag(const PointerEventData& e) {
  // Several drag events in one frame add up; Update sends the sum.
  if (finger_.has && e.pointerId == finger_.id) pending_ += e.delta;
}

void TouchLookArea::OnPointerUp(const PointerEventData& e) {
  // What is still pending stays, so the last bit of movement before the lift is sent by the next
  // Update.
  if (finger_.has && e.pointerId == finger_.id) finger_ = {};
}

void TouchLookArea::Update() {
  // Called after the frame's pointers: what was dragged since the last frame is sent once.
  Vector2 v = pending_ * (std::isfinite(sensitivity) ? sensitivity : 0.0f);
  pending_ = Vector2::zero;
  // An unchanged value needs no resending. After a drag stops the sum is 0, which differs from the
  // last value, so a single zero goes out and the view stops turning.
  if (v.x == sent_.x && v.y == sent_.y) return;
  sent_ = v;
  if (!NamesUsable(this, "TouchLookArea", horizontalAxis, verticalAxis, warned_)) return;
  Input::SetAxisSource(source_, horizontalAxis, v.x);
  Input::SetAxisSource(source_, verticalAxis, v.y);
}

void TouchLookArea::OnDisable() {
  finger_ = {};
  pending_ = Vector2::zero;
  // Update does not run while disabled, so the closing zero has to be sent from here.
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
  // Each entry point reads the state before its change and hands it to Changed, which compares.
  // Pressing twice therefore sends one press.
  const bool was = isPressed();
  heldByCode_ = true;
  Changed(was);
}

void TouchButton::Release() {
  const bool was = isPressed();
  // Clears the code's hold alone; a finger on the button stays recorded in finger_.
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

// Drops both holds, so a button hidden while pressed still sends its release and onUp.
void TouchButton::OnDisable() {
  const bool was = isPressed();
  finger_ = {};
  heldByCode_ = false;
  Changed(was);
}

void TouchButton::Changed(bool was) {
  const bool now = isPressed();
  // Press, Release, the pointer handlers and OnDisable all end here; nothing goes out unless the
  // pressed state really flipped.
  if (now == was) return;
  if (buttonName.empty() && axisName.empty()) {
    if (!warned_) {
      warned_ = true;
      Debug::LogError("TouchButton on '" + gameObject()->Path() + "': it has neither a button name nor an axis name");
    }
  } else {
    // Both names may be set, and then one press feeds a button and an axis together.
    if (!buttonName.empty()) Input::SetButtonSource(source_, buttonName, now);
    if (!axisName.empty()) Input::SetAxisSource(source_, axisName, now ? axisValue : 0.0f);
  }
  // The events fire even without any name, so a button can be used through them alone. Input is
  // set first, before the listeners are called.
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
  // Anchors and pivot all sit at the lower left corner, so the rectangle's position and size apply
  // directly, measured from the parent's corner.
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
  // Otherwise the handle would catch the finger in place of the stick beneath it.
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

FS_REGISTER(TouchControlGroup) { t.Namespace("kits.touch"); }

FS_REGISTER(OnScreenControls) {
  t.Field("showWith", &OnScreenControls::showWith);
  t.Field("keepClear", &OnScreenControls::keepClear);
  t.Field("edgeMargin", &OnScreenControls::edgeMargin);
  t.Field("gap", &OnScreenControls::gap);
  t.Field("minFontSize", &OnScreenControls::minFontSize);
  t.Property<bool>("showsNow", [](OnScreenControls& c) { return c.ShowsNow(); }, nullptr);
  t.Property<float>("appliedScale", [](OnScreenControls& c) { return c.appliedScale(); }, nullptr);
  t.Op("Relayout", &OnScreenControls::Relayout);
  t.Static("shown", &OnScreenControls::shown);
  t.Static("scale", &OnScreenControls::scale);
  t.StaticOp("Visible", &OnScreenControls::Visible);
}

namespace {
// Both values are static and shared by all instances, so a static reset has to put them back to
// their defaults.
[[maybe_unused]] const bool kResetRegistered = [] {
  RegisterStaticReset([] {
    OnScreenControls::shown = true;
    OnScreenControls::scale = 1;
  });
  return true;
}();
}  // namespace

// One connected gamepad is enough to hide the touch controls.
bool OnScreenControls::Visible() { return shown && Input::gamepadCount() == 0; }

bool OnScreenControls::ShowsNow() const {
  if (!Visible()) return false;
  // An empty list sets no condition. Otherwise one active object suffices; null entries are
  // skipped, so a list holding nothing else hides the controls.
  if (showWith.empty()) return true;
  for (const auto& g : showWith)
    if (g && g->activeInHierarchy()) return true;
  return false;
}

namespace {
// Anything a finger presses is sized: the kit's controls, UI buttons, and other kits' controls
// (pedals, wheels) that take pointers.
bool Pressable(GameObject* g) {
  // Tested first: a look area takes pointers too and would match below, but it is a surface to
  // drag on, not something to size.
  if (g->GetComponent<TouchLookArea>()) return false;
  if (g->GetComponent<engine::Selectable>()) return true;
  // Matching by interface finds controls of other kits without knowing their types.
  for (Component* c : g->components())
    if (dynamic_cast<IPointerDownHandler*>(c)) return true;
  return false;
}

// The label's width on one line at `px` pixels; without the font, a fair guess from its length.
float TextWidth(const std::string& text, int px) {
  FontAtlas& font = FontAtlas::Default();
  if (font.loaded()) {
    TextStyle style;
    style.pixelSize = px;
    style.wrap = false;
    // Kept between calls because Place measures labels many times while it searches for a size.
    thread_local TextLayout layout;
    // The huge rectangle, with wrapping off, keeps the text on one line.
    LayoutText(font, text, Rect{0, 0, 1e6f, 1e6f}, style, layout);
    return layout.width;
  }
  std::size_t n = 0;
  for (std::size_t i = 0; i < text.size();) {
    // Steps over a whole character, so accented letters count once although they take several
    // bytes.
    DecodeUtf8(text, i);
    ++n;
  }
  // Ten characters at 20 pixels come to 124.
  return 0.62f * static_cast<float>(px) * static_cast<float>(n);
}

Rect Union(const Rect& a, const Rect& b) {
  return Rect::MinMaxRect(std::min(a.xMin(), b.xMin()), std::min(a.yMin(), b.yMin()), std::max(a.xMax(), b.xMax()),
                          std::max(a.yMax(), b.yMax()));
}

// How far `a` and `b` (with `gap` between them) overlap on each axis; both positive: they do.
Vector2 Overlap(const Rect& a, const Rect& b, float gap) {
  // With a gap of 8, spans 0..100 and 90..150 give 100 - 90 + 8 = 18; if the second starts at 120
  // the result is -12, and they are clear of each other.
  return {std::min(a.xMax(), b.xMax()) - std::max(a.xMin(), b.xMin()) + gap,
          std::min(a.yMax(), b.yMax()) - std::max(a.yMin(), b.yMin()) + gap};
}

// What a keep-clear object covers on screen: its own rectangle and everything drawn under it,
// shown or not and at its resting size, so the controls keep still while parts of the HUD
// come and go or pop.
bool Covered(GameObject* g, Rect& out) {
  // `out` is written only when something was found, so callers must check the result first.
  RectTransform* root = RectTransform::Of(g);
  const Vector2 was = root->localScale();
  const bool popped = was != Vector2::one;
  // The rectangles are read at scale 1 and the old scale goes back before returning, so the
  // visible object ends up unchanged.
  if (popped) root->SetLocalScale(Vector2::one);
  bool any = false;
  std::vector<Transform*> stack{g->transform()};
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    for (int i = 0; i < t->childCount(); ++i) stack.push_back(t->GetChild(i));
    GameObject* o = t->gameObject();
    // The root counts even when it draws nothing itself; below it, only drawn elements do.
    if (o != g && !o->GetComponent<Graphic>()) continue;
    const RectTransform* rt = o->GetComponent<RectTransform>();
    if (!rt) continue;
    const Rect r = rt->GetWorldRect();
    // An empty rectangle would still stretch the union out to its position.
    if (r.width <= 0 || r.height <= 0) continue;
    out = any ? Union(out, r) : r;
    any = true;
  }
  if (popped) root->SetLocalScale(was);
  return any;
}
}  // namespace

// Walks the tree once, so controls added later are not sized. A group is taken as one item and its
// contents are not visited separately.
void OnScreenControls::Start() {
  std::vector<Transform*> stack{transform()};
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    GameObject* g = t->gameObject();
    const bool group = g != gameObject() && g->GetComponent<TouchControlGroup>() != nullptr;
    if (group || (g != gameObject() && Pressable(g))) {
      // What lies under a control grows with it already.
      auto* rt = RectTransform::Of(g);
      // Records the size and place as designed. Each Relayout starts from these, not from its own
      // last result.
      Sized z{rt, rt->localScale(), rt->anchoredPosition, {}, group};
      // Hidden labels are included, since they may show later.
      for (Text* txt : g->GetComponentsInChildren<Text>(true)) z.labels.push_back({txt, txt->fontSize()});
      sized_.push_back(std::move(z));
      continue;
    }
    for (int i = 0; i < t->childCount(); ++i) stack.push_back(t->GetChild(i));
  }
  // Until now sized_ is incomplete, and Relayout returns without doing anything.
  started_ = true;
}

// One control as it is being packed, in screen pixels.
struct OnScreenControls::Placement {
  // Points into sized_, which must not grow or shrink while placements exist.
  Sized* z = nullptr;
  Rect base;             // at its own size
  Vector2 pivot;         // on screen, at its own size
  Vector2 hold;          // the point a change of size keeps in place: the side it sits against
  std::vector<float> labelWidths;  // each label's rectangle at its own size
  // Per axis, because a long label may widen a control without making it taller.
  Vector2 scale;         // chosen
  std::vector<int> fonts;
  Rect r;                // chosen
  Vector2 grown;         // r's corner once sized, before it is moved: the pivot stays put
};

// Flattens what the layout depends on into numbers. A new setting that Place or Relayout reads
// must be added here too, or changing it will not trigger a new layout.
std::vector<double> OnScreenControls::Signature() const {
  std::vector<double> out;
  const auto* canvas = GetComponent<Canvas>();
  // Clamped as in Relayout, so going from 5 to 6 changes nothing: both count as 4.
  out.push_back(std::clamp(std::isfinite(scale) ? scale : 1.0f, 0.25f, 4.0f));
  out.push_back(Screen::width);
  out.push_back(Screen::height);
  out.push_back(canvas ? canvas->scaleFactor() : 1.0f);
  out.push_back(edgeMargin);
  out.push_back(gap);
  out.push_back(minFontSize);
  for (const Sized& z : sized_) {
    const RectTransform* rt = z.rect.Get();
    // Hidden controls take no part in the packing, so showing or hiding one calls for a new
    // layout.
    out.push_back(rt && rt->gameObject()->activeInHierarchy() ? 1 : 0);
    // Texts go in as the low 32 bits of their hash, which a double holds exactly.
    for (const Label& l : z.labels)
      if (const Text* t = l.text.Get()) out.push_back(static_cast<double>(std::hash<std::string>{}(t->text) & 0xffffffffu));
  }
  // Keep-clear objects enter by the area they cover, so moving or resizing one is noticed.
  for (const auto& k : keepClear) {
    Rect r;
    if (GameObject* g = k.Get(); g && Covered(g, r)) {
      out.insert(out.end(), {r.x, r.y, r.width, r.height});
    }
  }
  return out;
}

// Tries one scale and reports whether all items fit. It writes to the placements, not to the
// transforms, and overwrites the previous attempt, so the caller can repeat it with smaller
// scales.
bool OnScreenControls::Place(float s, std::vector<Placement>& items, const std::vector<Rect>& clear) const {
  const auto* canvas = GetComponent<Canvas>();
  // Canvas units to screen pixels; margin, gap and padding are all converted with it.
  const float k = canvas && canvas->scaleFactor() > 0 ? canvas->scaleFactor() : 1.0f;
  const float minFont = std::max(1.0f, std::isfinite(minFontSize) ? minFontSize : 12.0f);
  const float pad = 4 * k;  // between a label's ends and its control's sides
  for (Placement& p : items) {
    p.scale = Vector2(s, s);
    p.fonts.clear();
    for (std::size_t i = 0; i < p.z->labels.size(); ++i) {
      const Text* t = p.z->labels[i].text.Get();
      const float width = p.labelWidths[i];
      // A 24 point label at scale 0.5 gets 12; a 16 point one would get 8 and is raised to the
      // floor. Rounding up keeps a fractional floor such as 12.5 from being undercut.
      int f = static_cast<int>(std::ceil(std::max(minFont, std::round(static_cast<float>(p.z->labels[i].baseFont) * s))));
      if (t && !t->text.empty() && width > 0) {
        auto need = [&](int font) { return TextWidth(t->text, std::max(1, static_cast<int>(std::lround(font * k)))) + 2 * pad; };
        // Smaller type first, down to the floor; then a wider control.
        while (f > minFont && need(f) > width * p.scale.x) --f;
        // Example: a label rectangle of 100 pixels at scale 0.5 offers 50. If the smallest type
        // needs 70, the x scale becomes 0.7 while the height stays at half.
        p.scale.x = std::max(p.scale.x, need(f) / width);
      }
      p.fonts.push_back(f);
    }
    const Vector2 a = p.pivot + Vector2::Scale(p.base.min() - p.pivot, p.scale);
    const Vector2 b = p.pivot + Vector2::Scale(p.base.max() - p.pivot, p.scale);
    p.r = Rect::MinMaxRect(a.x, a.y, b.x, b.y);
    // Taken before any move, so that Relayout can read the total displacement as the difference
    // from the final corner.
    p.grown = p.r.min();
    // The transform sizes about its pivot; moved so the held side stays where it was.
    const Vector2 shift = Vector2::Scale(p.hold - p.pivot, Vector2::one - p.scale);
    // Example: pivot at 100, held left side at 50, scale 0.5. Scaling puts the side at 75; the
    // shift of (50 - 100) * 0.5 = -25 brings it back to 50.
    p.r.x += shift.x;
    p.r.y += shift.y;
  }

  const float W = static_cast<float>(Screen::width), H = static_cast<float>(Screen::height);
  const float m = std::max(0.0f, std::isfinite(edgeMargin) ? edgeMargin : 0.0f) * k;
  const float g = std::max(0.0f, std::isfinite(gap) ? gap : 0.0f) * k;
  auto clampInto = [&](Rect& r) {
    // A control wider than the free space is pinned to the lower margin. That case must be split
    // off, because std::clamp needs its low bound not to exceed its high one.
    r.x = r.width > W - 2 * m ? m : std::clamp(r.x, m, W - m - r.width);
    r.y = r.height > H - 2 * m ? m : std::clamp(r.y, m, H - m - r.height);
  };
  // How far `r` may move along an axis (0 x, 1 y) in a direction before the margin stops it.
  auto room = [&](const Rect& r, int axis, float dir) {
    if (axis == 0) return std::max(0.0f, dir < 0 ? r.xMin() - m : W - m - r.xMax());
    return std::max(0.0f, dir < 0 ? r.yMin() - m : H - m - r.yMax());
  };
  auto move = [](Rect& r, int axis, float d) { (axis == 0 ? r.x : r.y) += d; };
  for (Placement& p : items) clampInto(p.r);

  // Push overlapping pairs apart along the axis that needs the least, each taking half of it
  // where it has the room; a fixed rectangle (the HUD) leaves all of it to the control.
  constexpr float kEps = 0.01f;
  // One push can cause a new overlap, so rounds repeat until nothing moves. The limit ends cases
  // where items keep pushing each other back and forth.
  for (int round = 0; round < 400; ++round) {
    bool moved = false;
    auto separate = [&](Rect& a, Rect* b, const Rect& fixed) {
      const Rect& other = b ? *b : fixed;
      const Vector2 o = Overlap(a, other, g);
      // Overlaps up to a hundredth of a pixel count as apart, or rounding errors would keep the
      // rounds going.
      if (o.x <= kEps || o.y <= kEps) return;
      // An overlap of 10 across and 40 down is resolved sideways; the other axis is tried only if
      // there is no room.
      const int first = o.x <= o.y ? 0 : 1;
      for (int axis : {first, 1 - first}) {
        const float need = axis == 0 ? o.x : o.y;
        const float ca = axis == 0 ? a.center().x : a.center().y;
        const float cb = axis == 0 ? other.center().x : other.center().y;
        // Moves away from the other's centre. For equal centres the choice is fixed, so two
        // stacked controls part in opposite directions instead of staying together.
        const float dir = ca < cb || (ca == cb && b) ? -1.0f : 1.0f;
        const float ra = room(a, axis, dir), rb = b ? room(*b, axis, -dir) : 0.0f;
        if (ra + rb + kEps < need) continue;  // no way out along this axis
        float da = b ? std::min(need * 0.5f, ra) : std::min(need, ra);
        const float db = b ? std::min(need - da, rb) : 0.0f;
        // Takes up what the other could not: needing 20 with rooms of 30 and 5, the first shares
        // are 10 and 5, and this raises the 10 to 15.
        da = std::min(ra, need - db);
        move(a, axis, dir * da);
        if (b) move(*b, axis, -dir * db);
        moved = true;
        return;
      }
    };
    for (std::size_t i = 0; i < items.size(); ++i) {
      for (std::size_t j = i + 1; j < items.size(); ++j) separate(items[i].r, &items[j].r, Rect{});
      for (const Rect& c : clear) separate(items[i].r, nullptr, c);
    }
    if (!moved) break;
  }

  for (std::size_t i = 0; i < items.size(); ++i) {
    const Rect& r = items[i].r;
    // The rounds may have ended with overlaps left, so the outcome is checked on its own.
    if (r.xMin() < m - kEps || r.xMax() > W - m + kEps || r.yMin() < m - kEps || r.yMax() > H - m + kEps) return false;
    auto apart = [&](const Rect& o) {
      // Checked without the gap: controls that just touch still fit, the gap being a goal of the
      // pushing and not a condition.
      const Vector2 v = Overlap(r, o, 0);
      return v.x <= kEps || v.y <= kEps;
    };
    for (std::size_t j = i + 1; j < items.size(); ++j)
      if (!apart(items[j].r)) return false;
    for (const Rect& c : clear)
      if (!apart(c)) return false;
  }
  return true;
}

void OnScreenControls::Relayout() {
  if (!started_) return;
  const float wanted = std::clamp(std::isfinite(scale) ? scale : 1.0f, 0.25f, 4.0f);
  // Everything back at its own size and place, to be measured.
  for (Sized& z : sized_)
    if (RectTransform* rt = z.rect.Get()) {
      // Without this reset, each layout would measure the last one's result and the scales would
      // multiply.
      rt->SetLocalScale(z.base);
      rt->anchoredPosition = z.baseAnchored;
    }
  std::vector<Placement> items;
  std::vector<Placement> hidden;
  for (Sized& z : sized_) {
    RectTransform* rt = z.rect.Get();
    if (!rt) continue;
    Placement p;
    p.z = &z;
    // Read after the reset above, so the rectangle and pivot are those of the original design.
    const UiFrame f = UiFrame::Of(rt->gameObject());
    p.base = f.WorldRect();
    if (z.group) {
      // A group is as large as what is drawn under it (it may fill the canvas itself).
      bool any = false;
      for (Graphic* gr : rt->gameObject()->GetComponentsInChildren<Graphic>(true)) {
        const Rect r = gr->GetWorldRect();
        if (r.width <= 0 || r.height <= 0) continue;
        // The first drawn rectangle replaces the group's own and later ones extend it. A group
        // that draws nothing keeps its own rectangle.
        p.base = any ? Union(p.base, r) : r;
        any = true;
      }
    }
    p.pivot = f.pivot;
    // A control near an edge keeps to it as it shrinks or grows; one in the middle keeps its centre.
    auto side = [](float lo, float hi, float extent) {
      // Decided by thirds: on a 1920 wide screen, a centre below 640 holds the left side and one
      // above 1280 the right.
      const float c = (lo + hi) / 2;
      return c < extent / 3 ? lo : c > extent * 2 / 3 ? hi : c;
    };
    p.hold = Vector2(side(p.base.xMin(), p.base.xMax(), static_cast<float>(Screen::width)),
                     side(p.base.yMin(), p.base.yMax(), static_cast<float>(Screen::height)));
    for (const Label& l : z.labels) {
      const Text* t = l.text.Get();
      // A lost label still adds an entry, so that widths and labels share the same index; Place
      // skips a width of 0.
      p.labelWidths.push_back(t ? t->GetWorldRect().width : 0.0f);
    }
    (rt->gameObject()->activeInHierarchy() ? items : hidden).push_back(std::move(p));
  }
  std::vector<Rect> clear;
  for (const auto& kc : keepClear) {
    Rect r;
    if (GameObject* g = kc.Get(); g && Covered(g, r)) clear.push_back(r);
  }

  // The wanted size if everything fits; else a little smaller until it does. At or under
  // their own size the controls fit as they were laid out.
  float s = wanted;
  while (!Place(s, items, clear) && s > std::min(wanted, 1.0f) + 1e-4f) s = std::max(std::min(wanted, 1.0f), s * 0.95f);
  // Hidden controls get the same scale but are packed without regard to the visible ones or the
  // HUD. Whether they fit is ignored here.
  Place(s, hidden, {});  // placed again when they show
  // A wanted 1.5 is tried as 1.5, 1.425, 1.354 and so on, down to 1. A wanted 0.8 gets a single
  // try and is used even if it does not fit.
  applied_ = s;

  for (std::vector<Placement>* list : {&items, &hidden})
    for (Placement& p : *list) {
      RectTransform* rt = p.z->rect.Get();
      rt->SetLocalScale(Vector2::Scale(p.z->base, p.scale));
      // The difference holds every move since sizing: the held side's shift, the margin clamp and
      // the pushes.
      const Vector2 to = p.pivot + (p.r.min() - p.grown);
      const Vector2 ps = rt->transform()->parent() ? UiFrame::Of(rt->transform()->parent()->gameObject()).scale : Vector2::one;
      const Vector2 d = to - p.pivot;
      // Turns pixels into the parent's units: 30 pixels under a scale of 1.5 are 20. A parent
      // scaled to zero gets no offset instead of a division by zero.
      rt->anchoredPosition = p.z->baseAnchored + Vector2(ps.x != 0 ? d.x / ps.x : 0.0f, ps.y != 0 ? d.y / ps.y : 0.0f);
      for (std::size_t i = 0; i < p.z->labels.size() && i < p.fonts.size(); ++i)
        if (Text* t = p.z->labels[i].text.Get()) t->SetFontSize(p.fonts[i]);
    }
}

void OnScreenControls::LateUpdate() {
  if (auto* c = GetComponent<Canvas>()) {
    const bool v = ShowsNow();
    // Switches the canvas and not the object, so this component keeps running and can bring the
    // controls back.
    if (c->enabled() != v) c->SetEnabled(v);
  }
  std::vector<double> sig = Signature();
  // Packing is the costly part, so frames in which nothing relevant changed stop here.
  if (sig == signature_) return;
  signature_ = std::move(sig);
  Relayout();
}

}  // namespace kits::touch
