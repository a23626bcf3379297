#include "frontend/settings_desktop.h"

#include "frontend/settings.h"
#include "level/main_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/register.h"
#include "platform/time/time.h"
#include "platform/ui/text.h"

FS_REGISTER(LevelPauseKey) { t.Op("PauseFromKey", &LevelPauseKey::PauseFromKey); }
FS_REGISTER(ControlsLabel) {}

namespace {
bool Shown(const engine::Ref<engine::GameObject>& g) { return g && g->activeInHierarchy(); }
}  // namespace

void LevelPauseKey::PauseFromKey() {
  MainManager* m = MainManager::Instance.Get();
  if (!m) return;
  // Play runs at time scale 1; paused, failed and the refill offer run slower or not at all.
  if (engine::Time::timeScale < 1) return;
  if (Shown(m->pausePanel) || Shown(m->CompletedPanel) || Shown(m->failedPanel) || Shown(m->LoadingDailog)) return;
  m->Pause();
}

void ControlsLabel::OnEnable() {
  if (auto* t = GetComponent<engine::Text>()) t->text = GameSettings::ControlsText();
}
