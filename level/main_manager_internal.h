// Small helpers shared by the level controller's source files.
#pragma once

#include <string>

#include "platform/core/game_object.h"
#include "platform/ui/text.h"

namespace level_detail {

inline void Show(engine::GameObject* g, bool on) {
  if (g) g->SetActive(on);
}
inline void Show(const engine::Ref<engine::GameObject>& g, bool on) { Show(g.Get(), on); }
template <class List>
void ShowAll(const List& list, bool on) {
  for (const auto& g : list) Show(g, on);
}
inline void SetText(const engine::Ref<engine::Text>& t, const std::string& s) {
  if (engine::Text* label = t.Get()) label->text = s;
}
inline std::string Num(int v) { return engine::ui::FormatNumber(v); }

// The first child of the first child of `g` (the robot canvas's action buttons), or null.
inline engine::GameObject* FirstGrandchild(engine::GameObject* g) {
  if (!g || g->transform()->childCount() == 0) return nullptr;
  engine::Transform* c = g->transform()->GetChild(0);
  if (c->childCount() == 0) return nullptr;
  return c->GetChild(0)->gameObject();
}

}  // namespace level_detail
