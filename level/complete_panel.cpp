/*
 * Each time the panel is enabled, a sequence activates its items one by one and tweens each to the
 * position and scale of the matching entry in _pos.
 */
#include "level/complete_panel.h"

#include "kits/tween/tween.h"
#include "platform/core/log.h"
#include "platform/core/register.h"

FS_REGISTER(CompletePanel) {
  t.Field("time", &CompletePanel::time);
  t.Field("objects", &CompletePanel::objects);
  t.Field("_pos", &CompletePanel::_pos);
}

void CompletePanel::OnEnable() { StartSequence(ShowItems()); }

engine::Sequence CompletePanel::ShowItems() {
  using kits::tween::Ease;
  using kits::tween::Tween;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    co_await engine::Wait(time);
    engine::GameObject* item = objects[i].Get();
    // The wait comes first, so an empty slot still takes up its interval.
    if (!item) continue;
    item->SetActive(true);
    // Without an end place the item stays active but is not tweened.
    engine::Transform* to = i < _pos.size() ? _pos[i].Get() : nullptr;
    if (!to) {
      engine::Debug::LogError("CompletePanel: item " + std::to_string(i) + " has no end place in _pos");
      continue;
    }
    Tween::MoveTo(item, to->position(), 0.5f, {.ease = Ease::EaseInOutBack});
    Tween::ScaleTo(item, to->localScale(), 0.5f, {.ease = Ease::EaseInOutBack});
  }
}
