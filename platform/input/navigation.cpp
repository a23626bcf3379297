/*
 * Lets keys and gamepads operate the UI through one focused widget. Each frame the input state
 * becomes at most one action, tried in the order cancel, submit, move. Candidates for the focus
 * must be hit by a raycast at their own centre, so widgets covered by a dialog drop out. The
 * remembered widget and whether its focus is showing are separate state: a pointer press hides the
 * focus without forgetting the widget. Shortcut components press their own button from a key,
 * using the same reachability test.
 */
#include "platform/input/navigation.h"

#include <cmath>
#include <vector>

#include "platform/ads/ad_service.h"
#include "platform/core/game_object.h"
#include "platform/core/register.h"
#include "platform/input/input.h"
#include "platform/time/time.h"
#include "platform/ui/button.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"

namespace engine {

namespace {

constexpr float kAxisPress = 0.5f;

// False, with `out` untouched, when there is no rect or it is empty. Callers looping over
// Collect's result ignore the return value because Reachable has already required it to be true.
bool Centre(const Selectable* s, Vector2& out) {
  auto* rt = s->GetComponent<RectTransform>();
  if (!rt) return false;
  const Rect r = rt->GetWorldRect();
  if (r.width <= 0 || r.height <= 0) return false;
  out = r.center();
  return true;
}

float Area(const Selectable* s) {
  auto* rt = s->GetComponent<RectTransform>();
  if (!rt) return 0;
  const Rect r = rt->GetWorldRect();
  return r.width * r.height;
}

// The walk starts at `g` itself, so an object counts as being under itself.
bool IsUnder(const GameObject* g, const GameObject* root) {
  for (const Transform* t = g->transform(); t; t = t->parent())
    if (t->gameObject() == root) return true;
  return false;
}

Vector2 DirVector(NavDirection d) {
  switch (d) {
    case NavDirection::Up: return {0, 1};
    case NavDirection::Down: return {0, -1};
    case NavDirection::Left: return {-1, 0};
    case NavDirection::Right: return {1, 0};
  }
  return {0, 0};
}

}  // namespace

Selectable* UINavigationSystem::focused() const { return focus_.Get(); }

// Keeps the highlight on one widget at a time by clearing the old one first. Null drops the focus
// and also marks navigation as not showing.
void UINavigationSystem::SetFocus(Selectable* s) {
  if (Selectable* old = focus_.Get(); old && old != s) old->SetNavigationFocus(false);
  focus_ = s;
  active_ = s != nullptr;
  if (s) s->SetNavigationFocus(true);
}

// The first raycast hit at the centre must be the widget or one of its descendants, so a button's
// own label does not block it but a panel in front does. Without an event system nothing is
// reachable.
bool UINavigationSystem::Reachable(const Selectable* s) const {
  if (!s || !s->IsInteractable()) return false;
  if (s->GetComponentInParent<NavigationIgnore>()) return false;
  Vector2 c;
  if (!Centre(s, c)) return false;
  EventSystem* es = EventSystem::current();
  if (!es) return false;
  thread_local std::vector<RaycastResult> hits;
  es->RaycastAll(c, hits);
  if (hits.empty()) return false;
  const GameObject* top = hits.front().gameObject.Get();
  return top && IsUnder(top, s->gameObject());
}

void UINavigationSystem::Collect(std::vector<Selectable*>& out) const {
  out.clear();
  for (Selectable* s : FindObjectsOfType<Selectable>())
    if (Reachable(s)) out.push_back(s);
}

bool UINavigationSystem::AnyReachable() const {
  for (Selectable* s : FindObjectsOfType<Selectable>())
    if (Reachable(s)) return true;
  return false;
}

// A reachable DefaultFocus widget wins outright; otherwise size and position decide. Null when
// nothing is reachable, which makes SetFocus clear the focus.
Selectable* UINavigationSystem::PickDefault() const {
  std::vector<Selectable*> all;
  Collect(all);
  Selectable* best = nullptr;
  float bestArea = -1;
  Vector2 bestC;
  for (Selectable* s : all) {
    if (s->GetComponent<DefaultFocus>()) return s;
    Vector2 c;
    Centre(s, c);
    const float a = Area(s);
    // The largest is the screen's main action; among equals the higher, then the left one.
    if (!best || a > bestArea + 0.5f ||
        (std::fabs(a - bestArea) <= 0.5f && (c.y > bestC.y + 0.5f || (std::fabs(c.y - bestC.y) <= 0.5f && c.x < bestC.x)))) {
      best = s;
      bestArea = a;
      bestC = c;
    }
  }
  return best;
}

// True means the press was used up and the focus must stay. Up and down are refused, so they can
// still leave a slider.
bool UINavigationSystem::NudgeSlider(NavDirection d) {
  if (d != NavDirection::Left && d != NavDirection::Right) return false;
  auto* slider = dynamic_cast<Slider*>(focus_.Get());
  if (!slider) return false;
  float span = slider->maxValue() - slider->minValue();
  float delta = span * step;
  // A whole-number slider must move by at least 1: a range of 3 with a step of 0.1 gives 0.3,
  // which rounds to 0 and is raised to 1. copysign keeps the sign of the span.
  if (slider->wholeNumbers()) delta = std::copysign(std::max(1.0f, std::round(std::fabs(delta))), span);
  const bool reversed = slider->direction() == SliderDirection::RightToLeft;
  // On a right-to-left slider the test flips, so Right subtracts and the handle still follows the
  // key.
  slider->SetValue(slider->value() + ((d == NavDirection::Right) != reversed ? delta : -delta));
  return true;
}

void UINavigationSystem::Move(NavDirection d) {
  Selectable* cur = focus_.Get();
  if (!cur || !Reachable(cur)) {
    SetFocus(PickDefault());
    return;
  }
  if (!active_) {  // the first key after the mouse shows where the focus is
    SetFocus(cur);
    return;
  }
  if (NudgeSlider(d)) return;
  Vector2 from;
  Centre(cur, from);
  const Vector2 dir = DirVector(d);
  std::vector<Selectable*> all;
  Collect(all);
  Selectable* best = nullptr;
  float bestScore = 0;
  for (Selectable* s : all) {
    if (s == cur) continue;
    Vector2 c;
    Centre(s, c);
    const Vector2 v = c - from;
    // `along` is the distance in the pressed direction and `across` the sideways offset. Pressing
    // Right from (0, 0), a widget at (100, 0) scores 100 and one at (50, 40) scores 50 + 2 * 40 =
    // 130, so the first is chosen.
    const float along = v.x * dir.x + v.y * dir.y;
    // Drops widgets behind or level with the current one.
    if (along <= 1.0f) continue;
    const float across = std::fabs(v.x * dir.y - v.y * dir.x);
    // Straight ahead beats a nearer widget far off to the side.
    const float score = along + 2.0f * across;
    if (!best || score < bestScore) {
      best = s;
      bestScore = score;
    }
  }
  // With no candidate the focus stays put; it does not wrap around.
  if (best) SetFocus(best);
}

void UINavigationSystem::Submit() {
  Selectable* cur = focus_.Get();
  if (!cur || !Reachable(cur) || !active_) {
    // The first press only shows where the focus is: nothing is pressed unseen.
    SetFocus(cur && Reachable(cur) ? cur : PickDefault());
    return;
  }
  // Other widgets, such as sliders, ignore a submit.
  if (auto* b = dynamic_cast<Button*>(cur)) b->Press();
  else if (auto* t = dynamic_cast<Toggle*>(cur)) t->SetIsOn(!t->isOn());
}

void UINavigationSystem::Cancel() { Cancel(false); }

// Runs only the first match: a covering ad, then a reachable back button, then an enabled
// CancelAction. A CancelAction need not be reachable, but for a gamepad's back it must have
// fromGamepadBack set.
void UINavigationSystem::Cancel(bool gamepadBack) {
  // A full-screen ad over the game is closed first, as a phone's back button closes it: a
  // window has no other way out of one without a touch.
  if (AdService::IsCovered()) {
    AdService::Close();
    return;
  }
  std::vector<Selectable*> all;
  Collect(all);
  for (Selectable* s : all)
    if (s->GetComponent<BackButton>())
      if (auto* b = dynamic_cast<Button*>(s)) {
        b->Press();
        return;
      }
  for (CancelAction* a : FindObjectsOfType<CancelAction>())
    if (a->isActiveAndEnabled() && (!gamepadBack || a->fromGamepadBack)) {
      a->onCancel.Invoke();
      return;
    }
}

// Reads pointer events and key states already applied for this frame, so it has to run after the
// input system's own BeginFrame.
void UINavigationSystem::BeginFrame() {
  InputSystem* in = Input::System();
  if (!in || suspended) return;
  // The mouse or a finger takes over: the focus stops showing until a key is used again.
  for (const PointerEvent& p : in->pointerEvents())
    if (p.kind == PointerEvent::Kind::Down) {
      active_ = false;
      if (Selectable* s = focus_.Get()) s->SetNavigationFocus(false);
    }

  // The widget that had the focus went away (its screen closed): the new screen's default.
  if (active_ && !Reachable(focus_.Get())) SetFocus(PickDefault());

  // Going back or pressing is keyboard use too: whatever screen it opens shows its focus.
  if (in->KeyDown(KeyCode::Escape) || in->ButtonDown("Pause")) {
    // With this set, the reachability check above picks a default on a later frame if the cancel
    // closes the focused widget's screen.
    active_ = true;
    Cancel(false);
    return;
  }
  if (in->ButtonDown("Cancel")) {
    active_ = true;
    Cancel(true);
    return;
  }
  if (in->KeyDown(KeyCode::Return) || in->KeyDown(KeyCode::KeypadEnter) || in->ButtonDown("Submit")) {
    Submit();
    return;
  }

  // Arrow keys and the sticks through their axes, repeating while held.
  const float h = in->AxisRaw("Horizontal"), v = in->AxisRaw("Vertical");
  int dir = -1;
  if (std::fabs(h) >= kAxisPress || std::fabs(v) >= kAxisPress) {
    // An exact diagonal goes to the vertical axis: 0.7 and 0.7 moves up.
    if (std::fabs(h) > std::fabs(v)) dir = static_cast<int>(h > 0 ? NavDirection::Right : NavDirection::Left);
    else dir = static_cast<int>(v > 0 ? NavDirection::Up : NavDirection::Down);
  }
  const double now = static_cast<double>(Time::unscaledTimeNs) * 1e-9;
  if (dir < 0) {
    // Forgetting the direction lets the next press of the same one move at once instead of waiting
    // for the repeat delay.
    heldDir_ = -1;
    return;
  }
  // A new direction moves immediately and restarts the delay. With a repeatDelay of 0.4 and a
  // repeatInterval of 0.1, holding it moves at 0, then from 0.4 on about every 0.1 seconds, at
  // most once a frame.
  if (dir != heldDir_) {
    heldDir_ = dir;
    heldSince_ = lastRepeat_ = now;
    Move(static_cast<NavDirection>(dir));
  } else if (now - heldSince_ >= repeatDelay && now - lastRepeat_ >= repeatInterval) {
    lastRepeat_ = now;
    Move(static_cast<NavDirection>(dir));
  }
}

void ButtonShortcut::Update() {
  const bool pressed = (!inputButton.empty() && Input::GetButtonDown(inputButton)) ||
                       (key != KeyCode::None && Input::GetKeyDown(key));
  if (!pressed) return;
  auto* b = GetComponent<Button>();
  if (!b) return;
  // A dialog in front takes the keys: a HUD button under it is not pressed blind.
  if (const UINavigationSystem* nav = Navigation::System(); nav && !nav->Reachable(b) && nav->AnyReachable()) return;
  // Also reached when no widget at all is reachable, so a shortcut still works on a screen without
  // navigable widgets.
  b->Press();
}

// ---- facade ----

UINavigationSystem* Navigation::System() {
  Engine* e = Engine::Current();
  return e ? &e->System<UINavigationSystem>() : nullptr;
}

// Empty both without an engine and without a focus. A focus hidden by a pointer press is still
// reported.
std::string Navigation::focusedPath() {
  UINavigationSystem* n = System();
  Selectable* s = n ? n->focused() : nullptr;
  return s ? s->gameObject()->Path() : std::string();
}
void Navigation::Move(NavDirection d) {
  if (auto* n = System()) n->Move(d);
}
void Navigation::Submit() {
  if (auto* n = System()) n->Submit();
}
void Navigation::Cancel() {
  if (auto* n = System()) n->Cancel();
}

FS_REGISTER(Navigation) {
  t.StaticOp("focusedPath", &Navigation::focusedPath);
  t.StaticOp("Move", &Navigation::Move);
  t.StaticOp("Submit", &Navigation::Submit);
  t.StaticOp("Cancel", &Navigation::Cancel);
}

FS_REGISTER(ButtonShortcut) {
  t.Field("inputButton", &ButtonShortcut::inputButton);
  t.Field("key", &ButtonShortcut::key);
}

// These three carry no fields: navigation only checks whether they are present.
FS_REGISTER(NavigationIgnore) {}
FS_REGISTER(BackButton) {}
FS_REGISTER(DefaultFocus) {}
FS_REGISTER(CancelAction) { t.Field("fromGamepadBack", &CancelAction::fromGamepadBack); }

}  // namespace engine
