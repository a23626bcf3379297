/*
 * Links scene events to the level controller and shows or hides objects. The trigger and collision
 * handlers fetch MainManager::Instance on each event and do nothing without it; they filter by
 * tag, then change the controller's state, panels or outcome. The remaining components act on
 * their own activation or creation and need no controller.
 */
#include "level/level_triggers.h"

#include "frontend/player_selection.h"
#include "kits/spline/spline_mover.h"
#include "level/main_manager.h"
#include "level/main_manager_internal.h"
#include "platform/core/log.h"
#include "platform/core/register.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/ui/text.h"

using level_detail::Show;
using level_detail::ShowAll;

FS_REGISTER(SeaModeStartTrigger) {
  t.Field("Ship", &SeaModeStartTrigger::Ship);
  t.Field("ActiveObjects", &SeaModeStartTrigger::ActiveObjects);
  t.Field("MissileLauncher", &SeaModeStartTrigger::MissileLauncher);
}
FS_REGISTER(MissionAssign) {
  t.Field("isCar", &MissionAssign::isCar);
  t.Field("isBus", &MissionAssign::isBus);
  t.Field("isRobot", &MissionAssign::isRobot);
  t.Field("score", &MissionAssign::score);
  t.Field("missionStatement", &MissionAssign::missionStatement);
}
// These two register no fields: they work from the collider or collision they are given and from
// MainManager::Instance.
FS_REGISTER(GetMissionScript) {}
FS_REGISTER(gameOverScript) {}
FS_REGISTER(HideObject) { t.Field("time", &HideObject::time); }
FS_REGISTER(StartGame) { t.Field("Game", &StartGame::Game); }

namespace {
// Bounds-checked lookup: with three entries, -1 and 3 both give nullptr, as does an empty
// reference. Callers can therefore pass a selection index unchecked.
template <class List>
engine::GameObject* Entry(const List& list, int i) {
  return i >= 0 && i < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(i)].Get() : nullptr;
}
}  // namespace

// ---- sea view trigger -----------------------------------------------------------------

void SeaModeStartTrigger::OnTriggerEnter(engine::Collider* other) {
  MainManager* level = MainManager::Instance.Get();
  if (!other || !level || !other->CompareTag("Player") || level->currentState != playerstate::MissileLauncher)
    return;
  // Stays 0 when the cut-scene has been shown before, so sea mode is then requested without a
  // delay.
  float delay = 0;
  if (ProgressStore::Get(ProgressStore::IsShowCutscene, 0) == 0) {
    const int r = PlayerSelection::material_Index;
    // Stored as soon as the cut-scene begins, so later arrivals skip this block.
    ProgressStore::Set(ProgressStore::IsShowCutscene, 1);
    ShowAll(ActiveObjects, true);
    // All launchers are hidden first, then the one for the selected robot is shown; the reverse
    // order would hide it again.
    ShowAll(MissileLauncher, false);
    if (engine::GameObject* shown = Entry(MissileLauncher, r)) shown->SetActive(true);
    else engine::Debug::LogError("SeaModeStartTrigger: MissileLauncher has no entry for robot " + std::to_string(r));
    Show(level->MissileLauncherCanvas, false);
    Show(level->carCamera, false);
    Show(Entry(level->MissileLauncherObj, r), false);
    if (Ship)
      if (auto* mover = Ship->GetComponent<kits::spline::SplineMover>()) mover->StartMoving();
    // Gives the ship's cut-scene its time before sea mode starts.
    delay = kCutsceneSeconds;
  }
  level->SeaModeStart(delay);
  // Once per level.
  engine::Transform* parent = transform()->parent();
  (parent ? parent->gameObject() : gameObject())->SetActive(false);
}

// ---- mission offer --------------------------------------------------------------------

void GetMissionScript::OnTriggerEnter(engine::Collider* other) {
  MainManager* level = MainManager::Instance.Get();
  if (!other || !level || !other->CompareTag("Mission")) return;
  Show(level->missionAssignPanel, true);
  auto* mission = other->GetComponent<MissionAssign>();
  // The collider may sit on a child of the marker, so the parents are searched when it has no
  // MissionAssign itself.
  if (!mission) mission = other->gameObject()->GetComponentInParent<MissionAssign>(true);
  if (!mission) {
    engine::Debug::LogError("GetMissionScript: the mission marker \"" + other->gameObject()->Path() +
                            "\" has no MissionAssign");
    return;
  }
  // The first flag set wins, in the order robot, car, bus: a marker with both isCar and isBus
  // gives car. With none set, the controller's state is left as it was.
  if (mission->isRobot) level->state = playerstate::robot;
  else if (mission->isCar) level->state = playerstate::car;
  else if (mission->isBus) level->state = playerstate::MissileLauncher;
  level->pointsToScoreMissionMode = mission->score;
  level_detail::SetText(level->missionText, mission->missionStatement);
}

// Only the panel is withdrawn; the state, target score and text written on entry remain until
// something else changes them.
void GetMissionScript::OnTriggerExit(engine::Collider* other) {
  MainManager* level = MainManager::Instance.Get();
  if (!other || !level || !other->CompareTag("Mission")) return;
  Show(level->missionAssignPanel, false);
}

// ---- game-over collider ---------------------------------------------------------------

void gameOverScript::OnCollisionEnter(const engine::Collision& c) {
  MainManager* level = MainManager::Instance.Get();
  engine::GameObject* g = c.gameObject;
  if (!level || !g) return;
  // Three independent tests: one touch can fail the level up to three times.
  if (g->CompareTag("Player")) level->LevelFailed();
  // The touched object may be an untagged part of the player, so its root and its direct parent
  // are tested too.
  if (g->transform()->root()->gameObject()->CompareTag("Player")) level->LevelFailed();
  if (engine::Transform* p = g->transform()->parent(); p && p->gameObject()->CompareTag("Player")) level->LevelFailed();
}

// ---- self-hiding notice ---------------------------------------------------------------

void HideObject::OnEnable() {
  // Drops a countdown left from an earlier show, which could otherwise hide the object too soon.
  // With time = 3, showing it again after 1 second starts a full 3 seconds.
  StopAllSequences();
  StartSequence(HideLater());
}

engine::Sequence HideObject::HideLater() {
  // Waits in real time, so a paused or slowed game does not keep the notice on screen longer.
  co_await engine::WaitRealtime(time);
  gameObject()->SetActive(false);
}

// ---- opening switch -------------------------------------------------------------------

void StartGame::Awake() { Show(Game, true); }
