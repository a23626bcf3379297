/*
 * Runs the player's pickups, mini guns and special powers. Triggers pay out or mount the gun by
 * the pickup's tag. The powers are split into steps registered by name: one step starts the charge
 * or the roar with its effects, and a later one hides them and deals the area damage. powerIndex,
 * set by activePowerParticles, links the charge to the impact effect that OtherSuperPower shows,
 * and fireMiniGun, set by launchWeapon, keeps the guns firing from Update.
 */
#include "player/powers_handler.h"

#include <string>

#include "frontend/presentation/particle_handler.h"
#include "kits/launcher/launcher.h"
#include "kits/tank/tank.h"
#include "kits/tween/tween.h"
#include "level/main_manager.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/sound_cue.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/register.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/ui/image.h"
#include "player/weapon_hits.h"

FS_REGISTER(PowersHandler) {
  t.Field("miniGun", &PowersHandler::miniGun);
  t.Field("playerMiniGunRight", &PowersHandler::playerMiniGunRight);
  t.Field("playerMiniGunLeft", &PowersHandler::playerMiniGunLeft);
  t.Field("superPowerOne", &PowersHandler::superPowerOne);
  t.Field("gunBar", &PowersHandler::gunBar);
  t.Field("tankFiller", &PowersHandler::tankFiller);
  t.Field("superKickParticles", &PowersHandler::superKickParticles);
  t.Field("HorsePowerEffect", &PowersHandler::HorsePowerEffect);
  t.Field("dinoBitePos", &PowersHandler::dinoBitePos);
  t.Field("dinoRoarSource", &PowersHandler::dinoRoarSource);
  t.Field("cameraTPS", &PowersHandler::cameraTPS);
  t.Field("RobotPowerParticles", &PowersHandler::RobotPowerParticles);
  t.Field("powerIndex", &PowersHandler::powerIndex);
  t.Field("isRobot", &PowersHandler::isRobot);
  t.Field("fireMiniGun", &PowersHandler::fireMiniGun);
  t.Op("activePowerParticles", &PowersHandler::activePowerParticles);
  t.Op("SuperKickCollider", &PowersHandler::SuperKickCollider);
  t.Op("OtherSuperPower", &PowersHandler::OtherSuperPower);
  t.Op("OnCompleteSuperKick", &PowersHandler::OnCompleteSuperKick);
  t.Op("DisableCamera", &PowersHandler::DisableCamera);
  t.Op("ShootSuperMissile", &PowersHandler::ShootSuperMissile);
  t.Op("DinoSuperPower", &PowersHandler::DinoSuperPower);
  t.Op("HorseSuperPower", &PowersHandler::HorseSuperPower);
  t.Op("DinoBite", &PowersHandler::DinoBite);
  t.Op("HorsePower", &PowersHandler::HorsePower);
  t.Op("launchWeapon", &PowersHandler::launchWeapon);
  t.Op("Open", &PowersHandler::Open);
  t.Op("Close", &PowersHandler::Close);
  t.Op("hideGun", &PowersHandler::hideGun);
  t.Op("RotateMiniGun", &PowersHandler::RotateMiniGun);
}

namespace {
void Show(const engine::Ref<engine::GameObject>& g, bool on) {
  if (engine::GameObject* o = g.Get()) o->SetActive(on);
}
MainManager* Level() { return MainManager::Instance.Get(); }
void LaunchAll(const engine::Ref<engine::GameObject>& gun) {
  if (engine::GameObject* g = gun.Get())
    if (auto* wc = g->GetComponent<kits::launcher::WeaponController>()) wc->Launch();
}
}  // namespace

void PowersHandler::Awake() {
  player_weapons::InstallWeaponHits();
  // On the tank the power controller carries the gun's reload indicators.
  if (auto* gun = GetComponent<kits::tank::TankGun>()) player_weapons::LinkTankGun(*gun);
}

void PowersHandler::Update() {
  if (engine::Input::GetKeyDown(engine::KeyCode::M)) RotateMiniGun();
  // Stays set until launchWeapon(false), so both guns are asked to launch in every frame in
  // between.
  if (fireMiniGun) {
    // The kits' fire rate turns a press every frame into its own rate of shots.
    LaunchAll(playerMiniGunRight);
    LaunchAll(playerMiniGunLeft);
  }
}

void PowersHandler::OnTriggerEnter(engine::Collider* other) {
  // The tags are tried in turn and the first match decides. Mini gun, diamond and coin pickups are
  // switched off once taken, so each pays once until something shows it again.
  if (!other) return;
  engine::GameObject* pickup = other->gameObject();
  MainManager* mm = Level();
  if (pickup->CompareTag("MiniGunParticle")) {
    // Open needs a miniGun to mount, while the turn of the hand guns depends on isRobot alone; a
    // pickup can do both, either or neither.
    if (miniGun) Open();
    if (isRobot) RotateMiniGun();
    pickup->SetActive(false);
  } else if (pickup->CompareTag("Diamond")) {
    // Without a level only the payment is left out; the splash, the sound and the removal still
    // happen.
    if (mm) {
      Show(mm->diamonds, true);
      mm->DiamondsEarned(5);
    }
    // The splash is started by a component on the pickup itself, so this comes before the pickup
    // is switched off.
    if (auto* splash = pickup->GetComponent<particleHandler>()) splash->CoinSplash();
    pickup->SetActive(false);
    engine::PlayUiCue("diamond");
  } else if (pickup->CompareTag("Coin")) {
    if (auto* splash = pickup->GetComponent<particleHandler>()) splash->CoinSplash();
    pickup->SetActive(false);
    engine::PlayUiCue("coin");
    if (mm) {
      Show(mm->coins, true);
      mm->CoinsEarned(100);
    }
  } else if (pickup->CompareTag("Ramps")) {
    // A ramp pays on every pass and stays where it is.
    if (mm) {
      Show(mm->coins, true);
      mm->CoinsEarned(100);
    }
  }
}

void PowersHandler::activePowerParticles(int index) {
  // Stored before it is checked, so powerIndex may be negative or past the end of a list;
  // OtherSuperPower tests it again before use.
  powerIndex = index;
  if (index < 0) {
    engine::Debug::LogError("PowersHandler: no robot power " + std::to_string(index));
    return;
  }
  const auto i = static_cast<std::size_t>(index);
  // Sounds and particles are separate lists, each with its own bounds check. A power without a
  // sound stays silent, whereas one past the end of the particle list is logged.
  if (auto* source = GetComponent<engine::AudioSource>(); source && i < powerSounds.size() && powerSounds[i])
    source->PlayOneShot(powerSounds[i]);
  if (i < RobotPowerParticles.size()) {
    if (RobotPowerParticles[i]) RobotPowerParticles[i]->SetActive(true);
  } else {
    engine::Debug::LogError("PowersHandler: no charge particles for robot power " + std::to_string(index));
  }
}

void PowersHandler::launchWeapon(bool Val) { fireMiniGun = Val; }

void PowersHandler::HideChargeParticles() {
  // Hides every power's particles, not just those of powerIndex, so a charge left over from
  // another power goes too.
  for (auto& g : RobotPowerParticles) Show(g, false);
}

void PowersHandler::SpawnImpactEffect(engine::TemplateRef effect, const engine::Vector3& at) {
  if (!effect) return;
  // Turns the effect by -90 degrees about the x axis before it is placed.
  const engine::Quaternion turned = engine::Quaternion::AngleAxis(-90, engine::Vector3::right);
  if (engine::GameObject* fx = engine::Instantiate(effect, at, turned)) engine::Destroy(fx, kImpactEffectSeconds);
}

void PowersHandler::SuperKickCollider() {
  // The charge ends where the blow lands: the particles go, and the area attack is centred on this
  // object. Unlike OtherSuperPower, no impact effect is spawned.
  HideChargeParticles();
  player_weapons::AreaAttack(transform()->position(), player_weapons::kAreaAttackRadius,
                             player_weapons::kAreaAttackDamage, gameObject());
}

void PowersHandler::OtherSuperPower() {
  player_weapons::AreaAttack(transform()->position(), player_weapons::kAreaAttackRadius,
                             player_weapons::kAreaAttackDamage, gameObject());
  HideChargeParticles();
  // A negative powerIndex becomes a huge number in this cast, which is why the sign is tested on
  // the original value below. An index past the list still deals the damage and only lacks the
  // effect.
  const auto i = static_cast<std::size_t>(powerIndex);
  if (powerIndex >= 0 && i < superKickParticles.size()) SpawnImpactEffect(superKickParticles[i], transform()->position());
}

void PowersHandler::OnCompleteSuperKick() {
  // Takes away the panel that StartRoar put up; nothing else in this class hides it.
  if (MainManager* mm = Level()) Show(mm->fadePanel, false);
}

void PowersHandler::DisableCamera() {
  // Hands the view from this object's camera to the level's. If there is no level, only the first
  // half happens.
  Show(cameraTPS, false);
  if (MainManager* mm = Level()) Show(mm->tpsCamera, true);
}

void PowersHandler::ShootSuperMissile() {
  if (auto* wc = superPowerOne.Get()) wc->Launch();
}

// The start shared by the dino's and the horse's power: animation trigger, fade panel and roar.
// The damage is not dealt here but in DinoBite and HorsePower, which have to be called separately.
void PowersHandler::StartRoar() {
  if (auto* anim = GetComponent<engine::Animator>()) anim->SetTrigger("SuperPower");
  if (MainManager* mm = Level()) Show(mm->fadePanel, true);
  if (auto* roar = dinoRoarSource.Get()) {
    // Stopped first so that a roar still playing starts again from its beginning.
    if (roar->isPlaying()) roar->Stop();
    roar->Play();
  }
}

void PowersHandler::DinoSuperPower() { StartRoar(); }

void PowersHandler::HorseSuperPower() {
  StartRoar();
  // Stays on until HorsePower switches it off at the blow.
  Show(HorsePowerEffect, true);
}

void PowersHandler::DinoBite() {
  player_weapons::AreaAttack(transform()->position(), player_weapons::kAreaAttackRadius,
                             player_weapons::kAreaAttackDamage, gameObject());
}

void PowersHandler::HorsePower() {
  Show(HorsePowerEffect, false);
  // The blow is centred on dinoBitePos if that is set and on the object itself otherwise; the
  // impact effect goes to the same point.
  const engine::Vector3 at = dinoBitePos ? dinoBitePos->position() : transform()->position();
  player_weapons::AreaAttack(at, player_weapons::kAreaAttackRadius, player_weapons::kAreaAttackDamage, gameObject());
  // Takes the first effect in the list whatever powerIndex is, so this power works without a call
  // to activePowerParticles.
  if (!superKickParticles.empty()) SpawnImpactEffect(superKickParticles[0], at);
}

// Close is given to Invoke as a string, so renaming the method means changing that string and the
// registration as well.
void PowersHandler::Open() {
  Show(gunBar, true);
  Show(miniGun, true);
  // A second pickup adds a second unmount; the first one still ends the mount.
  Invoke("Close", kMiniGunSeconds);
}

void PowersHandler::Close() {
  Show(miniGun, false);
  Show(gunBar, false);
}

void PowersHandler::hideGun() {
  Close();
  Show(gunBar, false);
}

void PowersHandler::RotateMiniGun() {
  using kits::tween::Tween;
  using kits::tween::TweenArgs;
  // Both guns get the same linear turn. With a delay of 0.1 and a time of 0.5 it ends 0.6 after
  // the call, and a gun that is not set is passed over.
  for (const auto* gun : {&playerMiniGunRight, &playerMiniGunLeft})
    if (engine::GameObject* g = gun->Get())
      Tween::RotateBy(g, TweenArgs::Hash("z", 180, "delay", 0.1, "time", 0.5, "easeType", "linear"));
}
