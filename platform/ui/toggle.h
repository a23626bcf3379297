// Toggles: a click flips isOn. A toggle's graphic (the check mark) is enabled while it is
// on. Toggles in one ToggleGroup exclude each other: turning one on turns the others off.
#pragma once

#include <vector>

#include "platform/core/binding.h"
#include "platform/ui/selectable.h"

namespace engine {

class Toggle;

class ToggleGroup : public Component {
  FS_OBJECT(ToggleGroup, Component)
  // Whether the toggle that is on may be turned off, leaving none on.
  bool allowSwitchOff = false;

  bool AnyTogglesOn() const;
  Toggle* ActiveToggle() const;
  // Turns every toggle off, whatever allowSwitchOff says.
  void SetAllTogglesOff();
  const std::vector<Ref<Toggle>>& toggles() const { return toggles_; }

 private:
  friend class Toggle;
  void Add(Toggle* t);
  void Remove(const Toggle* t);
  void TurnOthersOff(const Toggle* on);
  std::vector<Ref<Toggle>> toggles_;
};

class Toggle : public Selectable, public IPointerClickHandler {
  FS_OBJECT(Toggle, Selectable)
  ~Toggle() override;
  EventT<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  // Tells onValueChanged when the value changes. In a group that forbids switching off,
  // the toggle that is on stays on.
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);

  Graphic* graphic() const;
  void SetGraphic(Graphic* g);
  ToggleGroup* group() const;
  // Joins the group (leaving any other); a toggle that is on turns the group's others off.
  void SetGroup(ToggleGroup* g);

  void OnPointerClick(const PointerEventData& e) override;

 private:
  friend class ToggleGroup;
  // force: even the last toggle on in a group that forbids switching off.
  void Set(bool on, bool notify, bool force);
  void ShowGraphic();
  bool isOn_ = false;
  Ref<Graphic> graphic_;
  Ref<ToggleGroup> group_;
};

}  // namespace engine
