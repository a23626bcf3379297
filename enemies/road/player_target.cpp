#include "enemies/road/player_target.h"

#include "enemies/droids/player_forms.h"
#include "platform/core/game_object.h"

namespace road {

engine::GameObject* CurrentFormObject() {
  engine::GameObject* form = nullptr;
  if (!Varnel::Brawlbots::CurrentPlayerForm(form)) return nullptr;
  return form;
}

engine::GameObject* FollowForm(engine::Ref<engine::GameObject>& watched) {
  engine::GameObject* g = watched.Get();
  if (!g || !g->activeInHierarchy()) {
    if (engine::GameObject* form = CurrentFormObject()) watched = form;
  }
  return watched.Get();
}

}  // namespace road
