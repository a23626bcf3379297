#include "frontend/settings_desktop.h"

#include "frontend/settings.h"
#include "level/main_manager.h"
#include "platform/ads/ad_service.h"
#include "platform/app/application.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/register.h"
#include "platform/input/input.h"
#include "platform/input/navigation.h"
#include "platform/time/time.h"
#include "platform/ui/text.h"
#include "player/sensitivity_handler.h"

FS_REGISTER(LevelPauseKey) { t.Op("PauseFromKey", &LevelPauseKey::PauseFromKey); }
FS_REGISTER(MouseLook) { t.StaticOp("Playing", &MouseLook::Playing); }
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

bool MouseLook::Playing() {
  MainManager* m = MainManager::Instance.Get();
  if (!m || !m->isActiveAndEnabled()) return false;
  if (engine::Time::timeScale < 1 || engine::Application::isPaused() || engine::AdService::IsCovered()) return false;
  if (Shown(m->pausePanel) || Shown(m->CompletedPanel) || Shown(m->failedPanel) || Shown(m->LoadingDailog)) return false;
  // Any other dialog (a mission offer, the settings, a refill offer) has a button to reach.
  const engine::UINavigationSystem* nav = engine::Navigation::System();
  return !nav || !nav->AnyReachable();
}

void MouseLook::Update() {
  engine::InputSystem* in = engine::Input::System();
  if (!in) return;
  in->mouseLookScale = SensitivityHandler::rotationVal / 4;
  // The check walks the UI: only where a capture or a pad's d-pad needs it.
  const bool playing = (in->mouseCaptureAvailable() || in->gamepadCount() > 0) && Playing();
  in->levelInPlay = playing;
  in->SetMouseLookAllowed(in->mouseCaptureAvailable() && playing);
}

void MouseLook::OnDisable() {
  if (engine::InputSystem* in = engine::Input::System()) {
    in->SetMouseLookAllowed(false);
    in->levelInPlay = false;
    in->mouseLookScale = 1;
  }
}
