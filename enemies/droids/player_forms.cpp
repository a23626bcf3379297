/*
 * Maps the level controller's current state to the form object the droids aim at. On false, out is
 * left untouched, so the caller's initial value survives.
 */
#include "enemies/droids/player_forms.h"

#include <cstddef>

#include "frontend/player_selection.h"
#include "level/main_manager.h"

namespace Varnel::Brawlbots {

bool CurrentPlayerForm(engine::GameObject*& out) {
  MainManager* mm = MainManager::Instance.Get();
  if (!mm) return false;
  switch (mm->currentState) {
    case playerstate::robot: out = mm->Robot.Get(); return true;
    case playerstate::car: out = mm->Car.Get(); return true;
    case playerstate::MissileLauncher: {
      const int i = PlayerSelection::material_Index;
      // With three launchers, an index of 3 or -1 gives null instead of reading outside the list.
      out = i >= 0 && static_cast<std::size_t>(i) < mm->MissileLauncherObj.size() ? mm->MissileLauncherObj[i].Get()
                                                                                 : nullptr;
      return true;
    }
    case playerstate::Jet: out = mm->SpaceJet.Get(); return true;
    default: return false;
  }
}

}  // namespace Varnel::Brawlbots
