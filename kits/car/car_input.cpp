/*
 * Turns touches on UI pedals and steering wheels into state that other code polls. Each control
 * adds itself to a file-wide list when enabled and takes itself out when disabled; Active() hands
 * out the entries that are active at that moment as plain pointers. Pointer events change a
 * control's flags and angle, and the wheel's Update then springs the angle back and applies it as
 * a rotation. The switch at the end compares the settings with two objects each frame and shows
 * one of them.
 */
#include "kits/car/car_input.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/register.h"
#include "platform/math/mathf.h"
#include "platform/time/time.h"
#include "platform/ui/rect_transform.h"

namespace kits::car {

using namespace engine;

namespace {
std::vector<Ref<CarPedal>> g_pedals;
std::vector<Ref<CarSteeringWheel>> g_wheels;
// The comma expression runs the registration during static initialisation; the lists are defined
// above it, so they already exist by then.
const bool g_reset = (RegisterStaticReset([] {
                        g_pedals.clear();
                        g_wheels.clear();
                      }),
                      true);

template <class T>
void AddLive(std::vector<Ref<T>>& list, T* item) {
  // The search keeps each control in the list once, even if it is added again.
  for (auto& r : list)
    if (r == item) return;
  list.push_back(item);
}
template <class T>
void RemoveLive(std::vector<Ref<T>>& list, T* item) {
  // Null references go out along with the item, so dead entries do not pile up.
  std::erase_if(list, [&](const Ref<T>& r) { return !r || r == item; });
}
template <class T>
const std::vector<T*>& LiveOf(std::vector<Ref<T>>& list) {
  // A static in a template exists once per T, so asking for the wheels leaves the pedals' list
  // untouched.
  static std::vector<T*> out;  // kept: its capacity serves every later frame
  std::erase_if(list, [](const Ref<T>& r) { return !r; });
  out.clear();
  for (auto& r : list)
    if (r->isActiveAndEnabled()) out.push_back(r.Get());
  return out;
}
}  // namespace

// ---- CarPedal ----------------------------------------------------------------------

void CarPedal::OnPointerDown(const PointerEventData& e) {
  fingerDown_ = true;
  // Only the latest finger is remembered: with finger 1 and then finger 2 down, lifting 1 leaves
  // the pedal pressed.
  pointerId_ = e.pointerId;
}

void CarPedal::OnPointerUp(const PointerEventData& e) {
  if (e.pointerId == pointerId_) fingerDown_ = false;
}

void CarPedal::OnEnable() { AddLive(g_pedals, this); }

// Ends the finger's hold only; a Press() from code lasts through hiding until Release() or
// SetPressed(false).
void CarPedal::OnDisable() {
  // A finger lifted while the pedal was hidden never reports its release.
  fingerDown_ = false;
  RemoveLive(g_pedals, this);
}

const std::vector<CarPedal*>& CarPedal::Active() { return LiveOf(g_pedals); }

FS_REGISTER(CarPedal) {
  t.Namespace("kits.car");
  t.Field("kind", &CarPedal::kind);
  // Reads finger or code, but writes the code's hold alone: set to false under a finger, it still
  // reads true.
  t.Property<bool>("isPressed", [](CarPedal& p) { return p.isPressed(); },
                   [](CarPedal& p, bool on) { p.SetPressed(on); });
  t.Op("Press", &CarPedal::Press);
  t.Op("Release", &CarPedal::Release);
  t.Op("SetPressed", &CarPedal::SetPressed);
}

// ---- CarSteeringWheel --------------------------------------------------------------

float CarSteeringWheel::PointerAngle(Vector2 screen) const {
  // The centre is subtracted straight from the pointer position, so both must be in the same
  // coordinates. With y upwards, a pointer above the centre gives -90 and one to its right gives
  // 0: moving from top to right adds 90.
  Rect r = RectTransform::Of(gameObject())->GetWorldRect();
  Vector2 c = r.center();
  // Clockwise on screen is a turn to the right.
  return -Mathf::Atan2(screen.y - c.y, screen.x - c.x) * Mathf::Rad2Deg;
}

void CarSteeringWheel::Hold(float a) {
  // Keeps Update from springing the wheel back until Let() or another release clears it.
  held_ = true;
  angle_ = Mathf::Clamp(a, -maxAngle, maxAngle);
}

void CarSteeringWheel::Let() { held_ = false; }

void CarSteeringWheel::OnPointerDown(const PointerEventData& e) {
  held_ = true;
  // Stores just the starting point; angle_ stays, so the wheel does not jump to wherever it is
  // grabbed.
  lastPointerAngle_ = PointerAngle(e.position);
}

void CarSteeringWheel::OnDrag(const PointerEventData& e) {
  if (!held_) return;
  float a = PointerAngle(e.position);
  // DeltaAngle takes the short way round: from 170 to -170 it adds 20, not -340. Summing these
  // steps lets the wheel turn beyond 180 degrees, up to maxAngle.
  angle_ = Mathf::Clamp(angle_ + Mathf::DeltaAngle(lastPointerAngle_, a), -maxAngle, maxAngle);
  // Moves on even while angle_ is clamped, so turning the finger back at full lock moves the wheel
  // at once.
  lastPointerAngle_ = a;
}

void CarSteeringWheel::OnPointerUp(const PointerEventData&) { held_ = false; }

void CarSteeringWheel::Update() {
  // At 400 degrees per second a full 200 degrees takes half a second; MoveTowards stops at 0
  // without overshooting.
  if (!held_) angle_ = Mathf::MoveTowards(angle_, 0, returnSpeed * Time::deltaTime);
  // Negated because a positive Z rotation turns counter-clockwise, while angle_ is positive to the
  // right.
  transform()->SetLocalEulerAngles(Vector3(0, 0, -angle_));
}

void CarSteeringWheel::OnEnable() { AddLive(g_wheels, this); }

void CarSteeringWheel::OnDisable() {
  held_ = false;
  // The spring in Update does not run while disabled, so the wheel is straightened here.
  angle_ = 0;
  RemoveLive(g_wheels, this);
}

const std::vector<CarSteeringWheel*>& CarSteeringWheel::Active() { return LiveOf(g_wheels); }

FS_REGISTER(CarSteeringWheel) {
  t.Namespace("kits.car");
  t.Field("maxAngle", &CarSteeringWheel::maxAngle);
  t.Field("returnSpeed", &CarSteeringWheel::returnSpeed);
  t.Property<float>("value", [](CarSteeringWheel& w) { return w.value(); }, nullptr);
  t.Op("Hold", &CarSteeringWheel::Hold);
  t.Op("Let", &CarSteeringWheel::Let);
}

// ---- MobileControlSwitch -----------------------------------------------------------

void MobileControlSwitch::Refresh() {
  CarKitSettings* s = settings ? settings.Get() : CarKitSettings::Instance();
  // Without settings both objects keep the state they have; the next Update looks again.
  if (!s) return;
  bool wheel = s->useSteeringWheel();
  // SetActive is called only on a difference, since this runs every frame.
  if (GameObject* g = steeringWheel.Get(); g && g->activeSelf() != wheel) g->SetActive(wheel);
  if (GameObject* g = touchButtons.Get(); g && g->activeSelf() == wheel) g->SetActive(!wheel);
}

FS_REGISTER(MobileControlSwitch) {
  t.Namespace("kits.car");
  t.Field("steeringWheel", &MobileControlSwitch::steeringWheel);
  t.Field("touchButtons", &MobileControlSwitch::touchButtons);
  t.Field("settings", &MobileControlSwitch::settings);
  t.Op("Refresh", &MobileControlSwitch::Refresh);
}

}  // namespace kits::car
