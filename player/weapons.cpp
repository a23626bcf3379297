/*
 * Turns button, key and particle events into shots and damage. The mech passes its triggers on to
 * launcher controllers, whose projectiles use the hit rules installed in Awake. The laser keeps a
 * firing flag that Update turns into one ray per frame, while the particle weapon and the fire
 * breath do their damage in collision callbacks.
 */
#include "player/weapons.h"

#include "kits/launcher/launcher.h"
#include "platform/audio/sound_cue.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/register.h"
#include "platform/input/input.h"
#include "platform/particles/particle_system.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "player/damage_manager.h"
#include "player/weapon_hits.h"

FS_REGISTER(MechShooting) {
  t.Field("Misileweapon", &MechShooting::Misileweapon);
  t.Field("MiniGun", &MechShooting::MiniGun);
  t.Op("miniGunFire", &MechShooting::miniGunFire);
  t.Op("rocketLaunch", &MechShooting::rocketLaunch);
}
FS_REGISTER(LaserScript) {
  t.Field("laser", &LaserScript::laser);
  t.Field("effect", &LaserScript::effect);
  t.Field("gofire", &LaserScript::gofire);
  t.Op("fire", &LaserScript::fire);
  t.Op("NoFire", &LaserScript::NoFire);
}
FS_REGISTER(PlayerParticleCollision) {}
FS_REGISTER(FireBreath) {
  t.Field("particles", &FireBreath::particles);
  t.Op("Activate", &FireBreath::Activate);
}

// ---- mech --------------------------------------------------------------------------

void MechShooting::Awake() { player_weapons::InstallWeaponHits(); }

void MechShooting::miniGunFire() {
  for (auto& wc : MiniGun)
    if (wc) wc->Launch();
}

void MechShooting::rocketLaunch() {
  for (auto& wc : Misileweapon)
    if (wc) wc->Launch();
  // One cue for the whole salvo, however many launchers fire.
  if (!Misileweapon.empty()) engine::PlayCue(gameObject(), "rocket");
}

// ---- laser -------------------------------------------------------------------------

void LaserScript::fire() {
  // Tested before the flag is set, so repeated calls while firing do not restart the sound.
  if (!gofire) engine::PlayCue(gameObject(), "laser");
  gofire = true;
  if (laser) laser->SetActive(true);
}

void LaserScript::NoFire() {
  gofire = false;
  if (laser) laser->SetActive(false);
}

void LaserScript::Update() {
  using engine::Input;
  using engine::KeyCode;
  // The key only shows and hides the beam; damage depends on gofire, which the key leaves alone.
  if (Input::GetKey(KeyCode::U) && laser) laser->SetActive(true);
  if (Input::GetKeyUp(KeyCode::U) && laser) laser->SetActive(false);
  if (!gofire) return;
  engine::RaycastHit hit;
  const engine::Vector3 origin = transform()->position() + engine::Vector3(0, kRaise, 0);
  // Only the first collider on the ray counts, so an obstacle in front of a car shields it.
  if (!engine::Physics::Raycast(origin, transform()->forward(), hit, kRange) || !hit.collider) return;
  engine::GameObject* target = hit.collider->gameObject();
  // Every frame on a car is another point of damage.
  if (!player_weapons::DamageEnemyCar(target, kDamagePerFrame)) return;
  // Parented to the struck object, the effect moves along with it. One is spawned per frame of
  // contact and lives 1 s, so at 60 frames a second about 60 exist at once.
  if (effect)
    if (engine::GameObject* fx = engine::Instantiate(effect, hit.point, engine::Quaternion::identity, target->transform()))
      engine::Destroy(fx, kEffectSeconds);
}

// ---- particle weapon ---------------------------------------------------------------

void PlayerParticleCollision::OnParticleCollision(engine::GameObject* other) {
  // The tag must be on the struck object itself, although the car may be found on one of its
  // parents.
  if (!other || !other->CompareTag("Enemy")) return;
  player_weapons::DamageEnemyCar(other, kDamage);
  engine::Debug::Log("the player is hitting by particles");
}

// ---- fire breath -------------------------------------------------------------------

void FireBreath::Start() {
  if (!particles) particles = GetComponent<engine::ParticleSystem>();
  // Emission starts at zero, so nothing is breathed until Activate(true).
  Activate(false);
}

void FireBreath::Activate(bool value) {
  if (engine::ParticleSystem* ps = particles.Get()) ps->emission.rateOverTime = value ? kEmissionRate : 0;
}

void FireBreath::OnParticleCollision(engine::GameObject* other) {
  if (!other) return;
  // Applied on each collision callback, and only to hit points on the struck object itself; its
  // parents are not searched.
  if (auto* dm = other->GetComponent<DamageManager>()) dm->ApplyDamage(kDamage);
}
