/*
 * Copies one form's health into the player's other forms and keeps the health display in step.
 * damageReceived starts from the kit health of the flagged form, damageReceivedTraffic from the
 * hit points of this object's DamageManager; both resolve the forms if needed, write the values
 * and refresh the display last. A form that is absent or lacks a component is skipped.
 * PlayedHealthDisplay works apart from this and compares the shown health with the played
 * character's own each frame.
 */
#include "player/health_manager.h"

#include <array>

#include "frontend/main_menu_manager.h"
#include "frontend/player_selection.h"
#include "kits/shooter/shooter_ai.h"
#include "kits/shooter/shooter_hud.h"
#include "kits/shooter/third_person_controller.h"
#include "level/main_manager.h"
#include "platform/core/log.h"
#include "platform/core/register.h"
#include "player/damage_manager.h"
#include "player/sensitivity_handler.h"

FS_REGISTER(HealthManager) {
  using H = HealthManager;
  t.Field("thirdPerson", &H::thirdPerson);
  t.Field("MissleLauncher", &H::MissleLauncher);
  t.Field("car", &H::car);
  t.Field("spaceship", &H::spaceship);
  t.Field("isThirdPerson", &H::isThirdPerson);
  t.Field("isMissileLauncher", &H::isMissileLauncher);
  t.Field("isCar", &H::isCar);
  t.Field("isSpaceship", &H::isSpaceship);
  t.Field("hud", &H::hud);
  t.Op("damageReceived", &H::damageReceived);
  t.Op("damageReceivedTraffic", &H::damageReceivedTraffic);
}

FS_REGISTER(PlayedHealthDisplay) { t.Field("hud", &PlayedHealthDisplay::hud); }

namespace {
using kits::shooter::ShooterCharacter;
using kits::shooter::ThirdPersonController;

// The vehicles' stand-alone character: the kit's plain character, not a walking or AI one.
ShooterCharacter* StandAlone(engine::GameObject* g) {
  if (!g) return nullptr;
  for (ShooterCharacter* c : g->GetComponents<ShooterCharacter>())
    if (!dynamic_cast<ThirdPersonController*>(c) && !dynamic_cast<kits::shooter::AICharacter*>(c)) return c;
  return nullptr;
}

// A missing form and a form without a DamageManager both give null, so callers need a single test.
DamageManager* HitPoints(const engine::Ref<engine::GameObject>& g) {
  return g ? g->GetComponent<DamageManager>() : nullptr;
}

void SetHP(const engine::Ref<engine::GameObject>& g, int hp) {
  // Written straight into HP and not through ApplyDamage, so a copy is never taken for a hit: no
  // sound, no death, no further mirroring from there.
  if (DamageManager* d = HitPoints(g)) d->HP = hp;
}

void SetKit(const engine::Ref<engine::GameObject>& g, float h) {
  if (ShooterCharacter* c = HealthManager::KitHealthOf(g.Get())) c->SetHealth(h);
}

int Trunc(float h) { return static_cast<int>(h); }  // toward zero
}  // namespace

ShooterCharacter* HealthManager::KitHealthOf(engine::GameObject* form) {
  if (!form) return nullptr;
  // The walking controller wins over a stand-alone character if an object carries both.
  if (auto* body = form->GetComponent<ThirdPersonController>()) return body;
  return StandAlone(form);
}

void HealthManager::Start() { ResolveForms(); }

void HealthManager::ResolveForms() {
  // Set before anything can fail, so a missing level is logged once and not looked up again on
  // every hit.
  resolved_ = true;
  MainManager* level = MainManager::Instance.Get();
  if (!level) {
    engine::Debug::LogError("HealthManager: no level controller; the forms are not mirrored");
    return;
  }
  thirdPerson = level->Robot;
  car = level->Car;
  spaceship = level->SpaceJet;
  // The game mode chooses the list of launchers, and the selected robot's index chooses the
  // launcher in it.
  const bool rocketMode = MainMenuManager::modeIndex == static_cast<int>(GameMode::RocketLauncher);
  const auto& launchers = rocketMode ? level->SeaMissileLauncher : level->MissileLauncherObj;
  const int r = PlayerSelection::material_Index;
  // An index outside the list leaves the launcher null; the copies then pass over it and still
  // reach the other forms.
  if (r >= 0 && r < static_cast<int>(launchers.size())) {
    MissleLauncher = launchers[static_cast<std::size_t>(r)];
  } else {
    MissleLauncher = nullptr;
    engine::Debug::LogError("HealthManager: the level has no missile launcher for robot " + std::to_string(r));
  }
}

void HealthManager::damageReceived() {
  // A form hit in the frame it is first shown has not run yet.
  if (!resolved_) ResolveForms();
  // The source is the first flag set, in this order.
  const engine::Ref<engine::GameObject>* source = isMissileLauncher ? &MissleLauncher
                                                  : isCar           ? &car
                                                  : isThirdPerson   ? &thirdPerson
                                                  : isSpaceship     ? &spaceship
                                                                    : nullptr;
  // With no flag set there is nothing to copy from.
  if (!source) return;
  ShooterCharacter* kit = KitHealthOf(source->Get());
  if (!kit) {
    engine::Debug::LogError("HealthManager: the source form has no kit health");
    return;
  }
  // Hit points are whole and kit health may have a fraction. At 57.9, every form's HP becomes 57
  // (n), while kit health is copied either as 57.9 (h) or as 57.0 (t), depending on the source and
  // the target.
  const float h = kit->currentHealth();
  const int n = Trunc(h);
  const float t = static_cast<float>(n);
  for (const auto* form : {&thirdPerson, &car, &MissleLauncher, &spaceship}) SetHP(*form, n);
  // The source is told apart by the address of the member, not by the object it refers to. From
  // the launcher, only the robot receives the fraction.
  if (source == &MissleLauncher) {
    SetKit(thirdPerson, h);
    SetKit(car, t);
    SetKit(spaceship, t);
  } else if (source == &car) {
    // From the car, all three others receive the fraction.
    SetKit(thirdPerson, h);
    SetKit(MissleLauncher, h);
    SetKit(spaceship, h);
  } else if (source == &thirdPerson) {
    // From the robot, and from the spaceship below, the others receive the whole number. The
    // source's own kit health is not written in any of these branches.
    SetKit(car, t);
    SetKit(MissleLauncher, t);
    SetKit(spaceship, t);
  } else {
    SetKit(thirdPerson, t);
    SetKit(car, t);
    SetKit(MissleLauncher, t);
  }
  RefreshHud();
}

void HealthManager::damageReceivedTraffic() {
  if (!resolved_) ResolveForms();
  DamageManager* own = GetComponent<DamageManager>();
  if (!own) {
    engine::Debug::LogError("HealthManager: \"" + gameObject()->name + "\" has no DamageManager to mirror");
    return;
  }
  // For a hit this is the value after it: DamageManager::Hit subtracts before it calls here. A car
  // hit for 30 at 100 arrives with 70, which goes into its own kit health and then into the other
  // forms.
  const int n = own->HP;
  // The other forms take the values of `from`: its hit points, and as kit health its kit
  // health (or, from the launcher, its hit points).
  auto spread = [&](const engine::Ref<engine::GameObject>& from, bool kitFromHitPoints) {
    DamageManager* d = HitPoints(from);
    ShooterCharacter* k = KitHealthOf(from.Get());
    for (const auto* form : {&thirdPerson, &car, &MissleLauncher, &spaceship}) {
      // The source keeps its own values; its kit health was set just before this call.
      if (form->Get() == from.Get()) continue;
      if (d) SetHP(*form, d->HP);
      // Otherwise the kit health is read back from the source, so the others get what its kit
      // holds after SetHealth, which is why SetKit on the source has to come first.
      if (kitFromHitPoints && d) SetKit(*form, static_cast<float>(d->HP));
      else if (!kitFromHitPoints && k) SetKit(*form, k->currentHealth());
    }
  };
  // The kind of character on this object picks the branch, and the flag then picks the form; if
  // the two do not match, nothing is copied.
  if (StandAlone(gameObject())) {
    if (isCar) {
      SetKit(car, static_cast<float>(n));
      spread(car, false);
    }
    if (isSpaceship) {
      SetKit(spaceship, static_cast<float>(n));
      spread(spaceship, false);
    }
    if (isMissileLauncher) {
      SetKit(MissleLauncher, static_cast<float>(n));
      spread(MissleLauncher, true);
    }
  } else if (GetComponent<ThirdPersonController>()) {
    if (isThirdPerson) {
      SetKit(thirdPerson, static_cast<float>(n));
      // The robot hands on n directly, both as hit points and as kit health, without reading its
      // kit back.
      for (const auto* form : {&car, &MissleLauncher, &spaceship}) {
        SetHP(*form, n);
        SetKit(*form, static_cast<float>(n));
      }
    }
  } else {
    // An object with neither kind of character copies nothing and leaves the display alone.
    return;
  }
  // Last, because the display reads the robot's kit health, which the copies above may just have
  // changed.
  RefreshHud();
}

// The display always shows the robot's health, whichever form was the source.
void HealthManager::RefreshHud() {
  kits::shooter::ShooterHud* display = hud.Get();
  if (!display) return;
  if (auto* body = thirdPerson ? thirdPerson->GetComponent<ThirdPersonController>() : nullptr) display->Refresh(body);
}

void PlayedHealthDisplay::LateUpdate() {
  kits::shooter::ShooterHud* display = hud.Get();
  MainManager* level = MainManager::Instance.Get();
  // Without a display or a level the frame is skipped, and whatever was shown stays.
  if (!display || !level) return;
  engine::GameObject* played = SensitivityHandler::PlayedForm();
  // Only the shooter's character lives outside the mirrors; with it away, the robot is shown.
  engine::GameObject* shown = played && played == level->vBotShooter.Get() ? played : level->Robot.Get();
  // KitHealthOf accepts null, so a level whose robot is unset ends at the test below.
  ShooterCharacter* kit = HealthManager::KitHealthOf(shown);
  if (!kit) return;
  // Rewritten only on a change, so a steady frame formats nothing.
  if (kit != display->character.Get() || kit->currentHealth() != display->shownHealth()) display->Refresh(kit);
}
