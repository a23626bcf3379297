/*
 * Gathers input events in a queue and turns them, once a frame, into the state the game reads. The
 * Queue calls only append; BeginFrame ends the last frame's edges, passes the batch through Apply,
 * works out the named axes and buttons, and last of all tells the UI about the pointers. A second
 * change of the same key or button within a batch waits for the next frame, so a quick tap is
 * still seen. Reads such as Axis and ButtonDown look at the finished state, and the Input facade
 * forwards to the current engine's system or answers neutrally without one.
 */
#include "platform/input/input.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/register.h"
#include "platform/input/navigation.h"
#include "platform/time/time.h"
#include "platform/ui/event_system.h"

namespace engine {

namespace {

// Pixels of mouse travel per unit of "Mouse X" / "Mouse Y".
constexpr float kMouseAxisPerPixel = 0.1f;
constexpr float kButtonPressPoint = 0.5f;

float MoveTowards(float current, float target, float maxDelta) {
  // Lands on the target instead of stepping past it: from 0.2 towards 1 by 0.5 gives 0.7, then 1.
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

// The identity of what an event changes, to hold back a second change in one batch.
std::string ChangeKey(const char* kind, int code) { return std::string(kind) + std::to_string(code); }

}  // namespace

InputSystem::InputSystem() {
  ResetKeyRemaps();
  ResetKeyBindings();
  // Made now, not when the first pointer arrives: a system created inside BeginFrame would
  // change the engine's system list while it is being walked.
  if (Engine* e = Engine::Current()) {
    e->System<EventSystem>();
    e->System<UINavigationSystem>();
  }
}

void InputSystem::ResetKeyBindings() {
  // BindKey appends without looking for duplicates, so the old list has to go first.
  bindings_.clear();
  BindKey(KeyCode::A, "Horizontal", -1);
  BindKey(KeyCode::D, "Horizontal", 1);
  BindKey(KeyCode::LeftArrow, "Horizontal", -1);
  BindKey(KeyCode::RightArrow, "Horizontal", 1);
  BindKey(KeyCode::S, "Vertical", -1);
  BindKey(KeyCode::W, "Vertical", 1);
  BindKey(KeyCode::DownArrow, "Vertical", -1);
  BindKey(KeyCode::UpArrow, "Vertical", 1);
  // "T" and "Space" are axis names here, separate from the keys KeyCode::T and KeyCode::Space.
  BindKey(KeyCode::E, "T", 1);
  BindKey(KeyCode::Q, "Space", 1);
  // Firing on the desktop; the left mouse button holds "Fire1" too.
  BindKey(KeyCode::F, "Fire1", 1);
  BindKey(KeyCode::LeftControl, "Fire1", 1);
}

void InputSystem::ResetKeyRemaps() {
  // remap_ is indexed by physical key: -1 means it acts as itself, 0 as nothing, and another
  // number is the logical key it stands for.
  for (auto& r : remap_) r = -1;
}

KeyCode InputSystem::PhysicalKeyFor(KeyCode logical) const {
  const int l = static_cast<int>(logical);
  if (l <= 0 || l >= kKeyCodeCount) return KeyCode::None;
  for (int p = 1; p < kKeyCodeCount; ++p)
    if (remap_[p] == l) return static_cast<KeyCode>(p);
  return remap_[l] == -1 ? logical : KeyCode::None;
}

// Example: RemapKey(F, G) makes G act as F and silences F. RemapKey(G, F) after it completes a
// swap. Passing None, or the key itself, as physical restores the default.
void InputSystem::RemapKey(KeyCode logical, KeyCode physical) {
  const int l = static_cast<int>(logical), p = static_cast<int>(physical);
  if (l <= 0 || l >= kKeyCodeCount || p < 0 || p >= kKeyCodeCount) return;
  // Whatever stood in for `logical` before stops doing so.
  for (int k = 1; k < kKeyCodeCount; ++k)
    if (remap_[k] == l) remap_[k] = -1;
  if (p == 0 || p == l) {
    // Only a silenced key gets its own role back; one that now acts as another key keeps that
    // role.
    if (remap_[l] == 0) remap_[l] = -1;
    return;
  }
  // Replaces any role the physical key had, so the logical key it served before may be left with
  // none.
  remap_[p] = static_cast<std::int16_t>(l);
  // The old key is free unless it acts as something else.
  if (remap_[l] == -1) remap_[l] = 0;
}

// The way in for real keyboards, and the only one that applies the remap; QueueKey takes logical
// keys as they are.
void InputSystem::QueueDeviceKey(KeyCode physical, bool down) {
  const int p = static_cast<int>(physical);
  if (p <= 0 || p >= kKeyCodeCount) return;
  // A key that acts as nothing still reaches a key-binding screen.
  QueueKeyEvent(remap_[p] == -1 ? p : remap_[p], p, down);
}

void InputSystem::BindKey(KeyCode k, std::string_view axis, float value) {
  // The same key may be bound to several axes, and the values of held keys on one axis are added
  // up in BeginFrame.
  bindings_.push_back({k, std::string(axis), value});
  NamedFor(axis);
}

void InputSystem::UnbindKey(KeyCode k) {
  // Removes the key from every axis it was bound to; the axes themselves remain.
  std::erase_if(bindings_, [k](const Binding& b) { return b.key == k; });
}

void InputSystem::SetAxisSmoothing(std::string_view axis, float sensitivity, float gravity, bool snap) {
  auto it = smoothing_.find(axis);
  if (it == smoothing_.end()) it = smoothing_.emplace(std::string(axis), Smoothing{}).first;
  // Sensitivity and gravity are rates per second, towards a held direction and back to 0. Negative
  // ones become 0, as a negative step would lead away from the target.
  it->second = {std::max(0.0f, sensitivity), std::max(0.0f, gravity), snap};
}

// ---- queueing ----

void InputSystem::QueueKey(KeyCode k, bool down) {
  int code = static_cast<int>(k);
  if (code <= 0 || code >= kKeyCodeCount) return;
  QueueKeyEvent(code, code, down);
}

// Does not check the range: Apply uses the logical code as an index, so callers must pass a valid
// one, or 0 for a key that acts as nothing.
void InputSystem::QueueKeyEvent(int logical, int physical, bool down) {
  QueuedEvent e;
  e.type = QueuedEvent::Type::Key;
  e.code = logical;
  e.physical = physical;
  e.down = down;
  queue_.push_back(std::move(e));
}

void InputSystem::QueueMouseButton(int button, bool down) {
  // The number indexes the button arrays in Apply.
  if (button < 0 || button > 2) return;
  QueuedEvent e;
  e.type = QueuedEvent::Type::MouseButton;
  e.code = button;
  e.down = down;
  queue_.push_back(std::move(e));
}

void InputSystem::QueueMouseMove(Vector2 position) {
  QueuedEvent e;
  e.type = QueuedEvent::Type::MouseMove;
  e.position = position;
  queue_.push_back(std::move(e));
}

void InputSystem::QueueMouseDelta(Vector2 pixels) {
  // Deltas are summed over the frame, so one NaN would spoil the whole sum.
  if (!std::isfinite(pixels.x) || !std::isfinite(pixels.y)) return;
  QueuedEvent e;
  e.type = QueuedEvent::Type::MouseDelta;
  e.position = pixels;
  queue_.push_back(std::move(e));
}

void InputSystem::SetMouseCaptureAvailable(bool on) {
  captureAvailable_ = on;
  // Turning this off frees the mouse at once; turning it on captures nothing until the next
  // suitable click.
  if (!on) captured_ = false;
}

void InputSystem::SetMouseLookAllowed(bool on) {
  lookAllowed_ = on;
  if (!on) captured_ = false;
}

void InputSystem::QueueTouch(int fingerId, TouchPhase phase, Vector2 position) {
  QueuedEvent e;
  e.type = QueuedEvent::Type::Touch;
  e.code = fingerId;
  e.phase = phase;
  e.position = position;
  queue_.push_back(std::move(e));
}

void InputSystem::QueueAxisSource(std::string_view source, std::string_view axis, float value) {
  QueuedEvent e;
  e.type = QueuedEvent::Type::Axis;
  e.source = source;
  e.name = axis;
  // A bad value becomes 0, which Apply takes as the source letting go of the axis.
  e.value = std::isfinite(value) ? value : 0.0f;
  queue_.push_back(std::move(e));
}

void InputSystem::QueueButtonSource(std::string_view source, std::string_view name, bool down) {
  QueuedEvent e;
  e.type = QueuedEvent::Type::Button;
  e.source = source;
  e.name = name;
  e.down = down;
  queue_.push_back(std::move(e));
}

// ---- the frame ----

bool InputSystem::Apply(const QueuedEvent& e, std::set<std::string>& changed) {
  // False means that the event has to wait: BeginFrame puts it back in the queue. True means that
  // it is done with, including when it changed nothing.
  switch (e.type) {
    case QueuedEvent::Type::Key: {
      // Logical code 0 comes from a key remapped to nothing: it is noted for the binding screen
      // but sets no key state.
      if (e.code <= 0) {
        if (e.down && deviceKeyDown_ == KeyCode::None) deviceKeyDown_ = static_cast<KeyCode>(e.physical);
        return true;
      }
      // Escape always gives the pointer back.
      if (e.down && (e.code == static_cast<int>(KeyCode::Escape) || e.physical == static_cast<int>(KeyCode::Escape)))
        captured_ = false;
      std::uint8_t& k = keys_[e.code];
      if (bool(k & kHeld) == e.down) return true;  // key repeat, or a stray up
      // Checked after the repeat test, so that a repeat does not use up the frame's one change.
      // Example: a down and an up in one batch show the key held this frame and released in the
      // next.
      if (!changed.insert(ChangeKey("k", e.code)).second) return false;
      k = e.down ? (kHeld | kDown) : kUp;
      // The first press of the frame wins, and it is the physical key. The mouse's fire key
      // carries physical 0, so it is not reported as a device key.
      if (e.down && deviceKeyDown_ == KeyCode::None) deviceKeyDown_ = static_cast<KeyCode>(e.physical);
      return true;
    }
    case QueuedEvent::Type::MouseButton: {
      std::uint8_t& b = mouseButtons_[e.code];
      if (bool(b & kHeld) == e.down) return true;
      if (!changed.insert(ChangeKey("m", e.code)).second) return false;
      b = e.down ? (kHeld | kDown) : kUp;
      if (e.down) {
        // A captured mouse has no pointer on screen: its buttons reach no UI and always fire.
        bool overUi = false;
        // Remembers whether the UI gets this press, before the click below may capture the mouse.
        // The release is then paired with it whatever the capture state is by that time.
        uiPressed_[e.code] = !captured_;
        if (!captured_) {
          std::vector<RaycastResult> hits;
          if (EventSystem* es = EventSystem::current()) es->RaycastAll(mouse_, hits);
          overUi = !hits.empty();
          // Mouse buttons use the pointer ids -1, -2 and -3; touches use their finger id.
          pointerEvents_.push_back({-1 - e.code, PointerEvent::Kind::Down, mouse_});
          // A click in the game view while a level is played takes the mouse for looking.
          if (!overUi && captureAvailable_ && lookAllowed_) captured_ = true;
        }
        // The left button away from the UI fires: it holds the game's fire key from the
        // next frame until it is let go.
        if (e.code == 0 && !overUi && !mouseFires_) {
          mouseFires_ = true;
          // BeginFrame has already swapped the queue out, so this lands in the next frame's batch
          // and does not disturb the loop in progress.
          QueueKeyEvent(static_cast<int>(kMouseFireKey), 0, true);
        }
      } else {
        if (uiPressed_[e.code]) pointerEvents_.push_back({-1 - e.code, PointerEvent::Kind::Up, mouse_});
        uiPressed_[e.code] = false;
        // Keyed to mouseFires_ and not to where the pointer is now, so a press begun off the UI is
        // also ended when let go over it.
        if (e.code == 0 && mouseFires_) {
          mouseFires_ = false;
          QueueKeyEvent(static_cast<int>(kMouseFireKey), 0, false);
        }
      }
      return true;
    }
    case QueuedEvent::Type::MouseMove:
      // The pointer's first reported position (entering the window) moves no view.
      if (mouseSeen_) mouseDelta_ += e.position - mouse_;
      mouseSeen_ = true;
      mouse_ = e.position;
      pointerEvents_.push_back({-1, PointerEvent::Kind::Move, mouse_});
      return true;
    case QueuedEvent::Type::MouseDelta:
      // Relative travel is kept apart from mouseDelta_, because BeginFrame scales the two
      // differently.
      lookDelta_ += e.position;
      return true;
    case QueuedEvent::Type::Touch: {
      auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == e.code; });
      const std::string id = ChangeKey("t", e.code);
      // Without this, the new touch would find the ended one still in the list and be dropped as
      // already down.
      if (changed.count(id + "end")) return false;  // a new touch of that finger waits for the next frame
      if (e.phase == TouchPhase::Began) {
        if (it != touches_.end()) return true;  // already down
        touches_.push_back({e.code, e.position, Vector2(), TouchPhase::Began});
        changed.insert(id + "begin");
        pointerEvents_.push_back({e.code, PointerEvent::Kind::Down, e.position});
        return true;
      }
      if (it == touches_.end()) return true;  // moved or ended without a touch: nothing to do
      if (e.phase == TouchPhase::Ended || e.phase == TouchPhase::Canceled) {
        // A tap that begins and ends in one batch keeps its Began phase for this frame; the end is
        // applied in the next.
        if (changed.count(id + "begin")) return false;  // seen down for a frame first
        it->deltaPosition += e.position - it->position;
        it->position = e.position;
        // The touch stays in the list with this phase for the rest of the frame; the next
        // BeginFrame removes it.
        it->phase = e.phase;
        changed.insert(id + "end");
        pointerEvents_.push_back({e.code, PointerEvent::Kind::Up, e.position});
        return true;
      }
      it->deltaPosition += e.position - it->position;
      it->position = e.position;
      // A finger that lands and moves in the same batch still reads as Began, so code waiting for
      // that phase does not miss it.
      if (it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
      pointerEvents_.push_back({e.code, PointerEvent::Kind::Move, e.position});
      return true;
    }
    case QueuedEvent::Type::Axis: {
      Named& n = NamedFor(e.name);
      // A zero removes the source instead of storing it. Axis events are not held back, so the
      // last value in a batch wins.
      if (e.value == 0) {
        auto it = n.axes.find(e.source);
        if (it != n.axes.end()) n.axes.erase(it);
      } else {
        n.axes[e.source] = e.value;
      }
      return true;
    }
    case QueuedEvent::Type::Button: {
      Named& n = NamedFor(e.name);
      // Holders are kept by source, so a name stays held until the last of its sources lets go.
      const bool holds = n.buttons.count(e.source) > 0;
      if (holds == e.down) return true;
      // The line break keeps source and name apart: "ab" with "c" must not look like "a" with
      // "bc".
      if (!changed.insert("b" + e.source + '\n' + e.name).second) return false;
      if (e.down) n.buttons.insert(e.source);
      else n.buttons.erase(n.buttons.find(e.source));
      return true;
    }
  }
  return true;
}

void InputSystem::BeginFrame() {
  // Drops the down and up marks, which last one frame, and keeps what is held.
  for (auto& k : keys_) k &= kHeld;
  for (auto& b : mouseButtons_) b &= kHeld;
  std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
  for (Touch& t : touches_) {
    // Stationary unless an event of this batch says otherwise.
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = Vector2();
  }
  pointerEvents_.clear();
  mouseDelta_ = Vector2();
  lookDelta_ = Vector2();
  deviceKeyDown_ = KeyCode::None;

  // Events held back keep their order, and so does everything after them on the same input.
  std::vector<QueuedEvent> batch;
  // Leaves queue_ empty for events held back and for the fire key that Apply queues, so the loop
  // does not touch a list that is growing.
  batch.swap(queue_);
  std::set<std::string> changed;
  std::set<std::string> blocked;
  for (QueuedEvent& e : batch) {
    std::string id;
    // These ids must tell inputs apart just as Apply does. Moves and axes get none, since Apply
    // does not refuse them.
    switch (e.type) {
      case QueuedEvent::Type::Key: id = ChangeKey("k", e.code); break;
      case QueuedEvent::Type::MouseButton: id = ChangeKey("m", e.code); break;
      case QueuedEvent::Type::Touch: id = ChangeKey("t", e.code); break;
      case QueuedEvent::Type::Button: id = "b" + e.source + '\n' + e.name; break;
      default: break;
    }
    // Example: down, up, down of one key in a batch. The first is applied and the up is held back;
    // if the second down were not held back too, it would pass for a key repeat and be lost.
    if (!id.empty() && blocked.count(id)) { queue_.push_back(std::move(e)); continue; }
    if (!Apply(e, changed)) {
      blocked.insert(id);
      queue_.push_back(std::move(e));
    }
  }

  // Keyboard and mouse contributions, then the named buttons.
  for (auto& [name, n] : named_) n.keyboardRaw = 0;
  // Contributions add up, so A and D held together give -1 + 1 = 0.
  for (const Binding& b : bindings_)
    if (Key(b.key)) NamedFor(b.axis).keyboardRaw += b.value;
  NamedFor("Fire1").mouse = (mouseButtons_[0] & kHeld) ? 1.0f : 0.0f;
  // Where the mouse can be captured for looking, a free pointer only points.
  const float lookScale = std::isfinite(mouseLookScale) ? std::clamp(mouseLookScale, 0.0f, 10.0f) : 1.0f;
  // Relative travel counts in either case, and pointer travel only where the mouse cannot be
  // captured.
  const Vector2 look = lookDelta_ * lookScale + (captureAvailable_ ? Vector2() : mouseDelta_);
  // Not clamped like the keys: 20 pixels at scale 1 give 2.
  NamedFor("Mouse X").mouse = look.x * kMouseAxisPerPixel;
  NamedFor("Mouse Y").mouse = look.y * kMouseAxisPerPixel;
  const float dt = Time::unscaledDeltaTime;
  for (auto& [name, n] : named_) {
    // Two keys for the same direction, such as A and LeftArrow, add up to -2 and are cut to -1.
    n.keyboardRaw = std::clamp(n.keyboardRaw, -1.0f, 1.0f);
    Smoothing s;
    if (auto it = smoothing_.find(name); it != smoothing_.end()) s = it->second;
    const float target = n.keyboardRaw;
    // On a reversal a snapping axis starts from 0: at 0.8 with target -1, it does not first have
    // to work off the 0.8.
    if (s.snap && target != 0 && n.keyboardSmooth != 0 && (target > 0) != (n.keyboardSmooth > 0)) n.keyboardSmooth = 0;
    // With a sensitivity of 3 and a dt of 0.02, a held key moves the axis by 0.06 a frame.
    n.keyboardSmooth = MoveTowards(n.keyboardSmooth, target, (target == 0 ? s.gravity : s.sensitivity) * dt);
    const bool was = n.held;
    // Uses the raw value, so a key works as a button at once, without waiting for the smoothing.
    n.held = !n.buttons.empty() || std::fabs(Pick(n, false)) >= kButtonPressPoint;
    n.down = n.held && !was;
    n.up = !n.held && was;
  }

  // The UI hears the pointers once the whole state of the frame is in place, so a click
  // handler reads the same keys and axes as the rest of the frame.
  if (!pointerEvents_.empty()) {
    // With no event system, the frame's pointer events go unheard; the list is cleared at the next
    // BeginFrame.
    if (EventSystem* es = EventSystem::current()) {
      for (const PointerEvent& p : pointerEvents_) {
        switch (p.kind) {
          case PointerEvent::Kind::Down: es->PointerDown(p.pointerId, p.position); break;
          case PointerEvent::Kind::Up: es->PointerUp(p.pointerId, p.position); break;
          case PointerEvent::Kind::Move:
            es->PointerMove(p.pointerId, p.position);
            // A mouse drag with another button held moves that pointer too.
            if (p.pointerId == -1)
              for (int b = 1; b < 3; ++b)
                if (mouseButtons_[b] & kHeld) es->PointerMove(-1 - b, p.position);
            break;
        }
      }
    }
  }
}

// The contribution with the largest magnitude wins and they are not added: keyboard -1 against
// stick 0.4 gives -1. On a tie the one considered first stays, beginning with the keyboard.
// Smoothing touches only the keyboard part, and a held named button counts as 1.
float InputSystem::Pick(const Named& n, bool smoothed) const {
  float best = smoothed ? n.keyboardSmooth : n.keyboardRaw;
  auto consider = [&](float v) {
    if (std::fabs(v) > std::fabs(best)) best = v;
  };
  consider(n.mouse);
  for (const auto& [src, v] : n.axes) consider(v);
  if (!n.buttons.empty()) consider(1.0f);
  return best;
}

// Creates the entry when it is missing, so writers need no declaration step. Readers use
// FindNamed, which adds nothing: an unknown name reads as 0 or not held.
InputSystem::Named& InputSystem::NamedFor(std::string_view name) {
  auto it = named_.find(name);
  if (it == named_.end()) it = named_.emplace(std::string(name), Named{}).first;
  return it->second;
}

const InputSystem::Named* InputSystem::FindNamed(std::string_view name) const {
  auto it = named_.find(name);
  return it == named_.end() ? nullptr : &it->second;
}

float InputSystem::Axis(std::string_view name) const {
  const Named* n = FindNamed(name);
  return n ? Pick(*n, true) : 0.0f;
}
float InputSystem::AxisRaw(std::string_view name) const {
  const Named* n = FindNamed(name);
  return n ? Pick(*n, false) : 0.0f;
}
bool InputSystem::Button(std::string_view name) const {
  const Named* n = FindNamed(name);
  return n && n->held;
}
bool InputSystem::ButtonDown(std::string_view name) const {
  const Named* n = FindNamed(name);
  return n && n->down;
}
bool InputSystem::ButtonUp(std::string_view name) const {
  const Named* n = FindNamed(name);
  return n && n->up;
}

// Counts keys and mouse buttons, not touches, axes or named buttons. Keys queued by a gamepad
// count as well, since they end up in keys_.
bool InputSystem::anyKey() const {
  for (auto k : keys_)
    if (k & kHeld) return true;
  for (auto b : mouseButtons_)
    if (b & kHeld) return true;
  return false;
}

bool InputSystem::anyKeyDown() const {
  for (auto k : keys_)
    if (k & kDown) return true;
  for (auto b : mouseButtons_)
    if (b & kDown) return true;
  return false;
}

// ---- the facade ----

InputSystem* Input::System() {
  Engine* e = Engine::Current();
  // Null when no engine is current; the facade's functions then return zero, false or a default,
  // or do nothing.
  return e ? &e->System<InputSystem>() : nullptr;
}

bool Input::GetKey(KeyCode k) { auto* s = System(); return s && s->Key(k); }
bool Input::GetKeyDown(KeyCode k) { auto* s = System(); return s && s->KeyDown(k); }
bool Input::GetKeyUp(KeyCode k) { auto* s = System(); return s && s->KeyUp(k); }
bool Input::anyKey() { auto* s = System(); return s && s->anyKey(); }
bool Input::anyKeyDown() { auto* s = System(); return s && s->anyKeyDown(); }

Vector3 Input::mousePosition() {
  auto* s = System();
  if (!s) return Vector3();
  Vector2 p = s->mousePosition();
  // Same x and y as the 2D position, with z left at 0.
  return Vector3(p.x, p.y, 0);
}
bool Input::GetMouseButton(int b) { auto* s = System(); return s && s->MouseButton(b); }
bool Input::GetMouseButtonDown(int b) { auto* s = System(); return s && s->MouseButtonDown(b); }
bool Input::GetMouseButtonUp(int b) { auto* s = System(); return s && s->MouseButtonUp(b); }
int Input::touchCount() { auto* s = System(); return s ? static_cast<int>(s->touches().size()) : 0; }

// The index is a place in the current list, 0 to touchCount - 1, not a finger id. Out of range, it
// logs an error and returns a default touch.
Touch Input::GetTouch(int index) {
  auto* s = System();
  if (!s || index < 0 || index >= static_cast<int>(s->touches().size())) {
    Debug::LogError("Input.GetTouch: index " + std::to_string(index) + " out of bounds");
    return Touch{};
  }
  return s->touches()[static_cast<std::size_t>(index)];
}

float Input::GetAxis(const std::string& name) { auto* s = System(); return s ? s->Axis(name) : 0.0f; }
float Input::GetAxisRaw(const std::string& name) { auto* s = System(); return s ? s->AxisRaw(name) : 0.0f; }
bool Input::GetButton(const std::string& name) { auto* s = System(); return s && s->Button(name); }
bool Input::GetButtonDown(const std::string& name) { auto* s = System(); return s && s->ButtonDown(name); }
bool Input::GetButtonUp(const std::string& name) { auto* s = System(); return s && s->ButtonUp(name); }

int Input::gamepadCount() { auto* s = System(); return s ? s->gamepadCount() : 0; }
void Input::SetGamepadCount(int n) {
  if (auto* s = System()) s->SetGamepadCount(n);
}

bool Input::mouseCaptured() { auto* s = System(); return s && s->mouseCaptured(); }
bool Input::mouseLookAllowed() { auto* s = System(); return s && s->mouseLookAllowed(); }
// Without a system the neutral answer is 1, a factor that changes nothing, and not 0.
float Input::mouseLookScale() { auto* s = System(); return s ? s->mouseLookScale : 1.0f; }
void Input::SetMouseCaptureAvailable(bool on) {
  if (auto* s = System()) s->SetMouseCaptureAvailable(on);
}

void Input::SetAxisSource(std::string_view source, std::string_view axis, float value) {
  // Queued like device input, so a read straight after this call still sees the old value until
  // the next BeginFrame.
  if (auto* s = System()) s->QueueAxisSource(source, axis, value);
}
void Input::SetButtonSource(std::string_view source, std::string_view name, bool down) {
  if (auto* s = System()) s->QueueButtonSource(source, name, down);
}

// Scripts read input through these (`expect call Input.GetAxis "Horizontal" 1`).
FS_REGISTER(Input) {
  // Scripts use these strings as the operation names, so changing one breaks the scripts that call
  // it. Facade functions left out of the list, such as GetTouch, are not registered here.
  t.StaticOp("GetKey", &Input::GetKey);
  t.StaticOp("GetKeyDown", &Input::GetKeyDown);
  t.StaticOp("GetKeyUp", &Input::GetKeyUp);
  t.StaticOp("GetMouseButton", &Input::GetMouseButton);
  t.StaticOp("GetMouseButtonDown", &Input::GetMouseButtonDown);
  t.StaticOp("GetMouseButtonUp", &Input::GetMouseButtonUp);
  t.StaticOp("touchCount", &Input::touchCount);
  t.StaticOp("mousePosition", &Input::mousePosition);
  t.StaticOp("GetAxis", &Input::GetAxis);
  t.StaticOp("GetAxisRaw", &Input::GetAxisRaw);
  t.StaticOp("GetButton", &Input::GetButton);
  t.StaticOp("GetButtonDown", &Input::GetButtonDown);
  t.StaticOp("GetButtonUp", &Input::GetButtonUp);
  t.StaticOp("gamepadCount", &Input::gamepadCount);
  t.StaticOp("SetGamepadCount", &Input::SetGamepadCount);
  t.StaticOp("mouseCaptured", &Input::mouseCaptured);
  t.StaticOp("mouseLookAllowed", &Input::mouseLookAllowed);
  t.StaticOp("mouseLookScale", &Input::mouseLookScale);
  t.StaticOp("SetMouseCaptureAvailable", &Input::SetMouseCaptureAvailable);
}

}  // namespace engine
