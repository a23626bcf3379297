/*
 * Holds on/off state for toggles and keeps the toggles of a group exclusive. Clicks, setters and
 * the group all end in Toggle::Set, which may refuse, then stores the state, updates the graphic,
 * turns the others off and tells listeners last. The group turns members off through that same
 * Set; only turning on reaches back into the group, so the calls do not recurse.
 */
#include "platform/ui/toggle.h"

#include <algorithm>

#include "platform/core/register.h"
#include "platform/ui/graphic.h"

namespace engine {

FS_REGISTER(ToggleGroup) {
  t.Field("allowSwitchOff", &ToggleGroup::allowSwitchOff);
  t.Op("SetAllTogglesOff", &ToggleGroup::SetAllTogglesOff);
}

FS_REGISTER(Toggle) {
  t.Property<bool>("isOn", [](Toggle& x) { return x.isOn(); }, [](Toggle& x, bool v) { x.SetIsOn(v); });
  t.Property<Graphic*>("graphic", [](Toggle& x) { return x.graphic(); }, [](Toggle& x, Graphic* g) { x.SetGraphic(g); });
  t.Op("SetIsOn", &Toggle::SetIsOn);
}

// ---- ToggleGroup ---------------------------------------------------------------------

bool ToggleGroup::AnyTogglesOn() const { return ActiveToggle() != nullptr; }

Toggle* ToggleGroup::ActiveToggle() const {
  for (const Ref<Toggle>& t : toggles_)
    if (t && t->isOn()) return t.Get();
  return nullptr;
}

void ToggleGroup::SetAllTogglesOff() {
  const auto copy = toggles_;  // listeners may change the group
  for (const Ref<Toggle>& t : copy)
    if (t) t->Set(false, true, true);
}

void ToggleGroup::Add(Toggle* t) {
  if (std::find(toggles_.begin(), toggles_.end(), Ref<Toggle>(t)) == toggles_.end()) toggles_.push_back(t);
}

void ToggleGroup::Remove(const Toggle* t) {
  // Empty references are swept out along with the toggle that leaves.
  toggles_.erase(std::remove_if(toggles_.begin(), toggles_.end(),
                                [t](const Ref<Toggle>& r) { return !r || r.Get() == t; }),
                 toggles_.end());
}

void ToggleGroup::TurnOthersOff(const Toggle* on) {
  // Set calls listeners, and one that moves a toggle between groups would change toggles_ during
  // the loop.
  const auto copy = toggles_;
  for (const Ref<Toggle>& t : copy)
    if (t && t.Get() != on) t->Set(false, true, false);
}

// ---- Toggle --------------------------------------------------------------------------

Toggle::~Toggle() {
  if (ToggleGroup* g = group_.Get()) g->Remove(this);
}

void Toggle::SetIsOn(bool on) { Set(on, true, false); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false, false); }

void Toggle::Set(bool on, bool notify, bool force) {
  ToggleGroup* g = group_.Get();
  if (!on && isOn_ && !force && g && !g->allowSwitchOff) {
    // Turning off is refused only if no other member is on; a forced call skips this test.
    const Toggle* active = nullptr;
    for (const Ref<Toggle>& t : g->toggles())
      if (t && t.Get() != this && t->isOn()) active = t.Get();
    if (!active) return;  // the group must keep one on
  }
  if (on == isOn_) return;
  // Stored before the others are turned off: each of them looks for another member that is on,
  // finds this one, and so may go off.
  isOn_ = on;
  ShowGraphic();
  if (on && g) g->TurnOthersOff(this);
  if (notify) onValueChanged.Invoke(on);
}

Graphic* Toggle::graphic() const { return graphic_.Get(); }

void Toggle::SetGraphic(Graphic* g) {
  graphic_ = g;
  ShowGraphic();
}

ToggleGroup* Toggle::group() const { return group_.Get(); }

void Toggle::SetGroup(ToggleGroup* g) {
  if (ToggleGroup* old = group_.Get()) old->Remove(this);
  // The old group is left first, so a toggle is listed in one group at a time; null just leaves.
  group_ = g;
  if (!g) return;
  g->Add(this);
  if (isOn_) g->TurnOthersOff(this);
}

void Toggle::ShowGraphic() {
  if (Graphic* g = graphic_.Get()) g->SetEnabled(isOn_);
}

void Toggle::OnPointerClick(const PointerEventData& e) {
  if (e.IsPrimary() && IsInteractable()) SetIsOn(!isOn_);
}

}  // namespace engine
