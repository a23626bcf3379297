/*
 * Steers gunners, pedestrians and followers by where the player is, draws shot streaks, and sets
 * up what the level needs: bodies on the player's forms, a navigation mesh, objects on roofs and a
 * dragon on its path. Code that reacts to the player asks PlayerTargetObject for him and does
 * nothing, or falls back to idle behaviour, when there is none. The components do not call one
 * another; they work through other components, mostly on their own object, and leave quietly when
 * one is missing. The registrations come first and expose fields and operations by name.
 */
#include "content/enemies/enemy_behaviours.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "enemies/population/create_ai.h"
#include "enemies/road/dragon_spawner.h"
#include "enemies/road/enemy_car.h"
#include "enemies/road/player_target.h"
#include "frontend/main_menu_manager.h"
#include "kits/launcher/launcher.h"
#include "kits/shooter/shooter_ai.h"
#include "kits/spline/spline_mover.h"
#include "kits/traffic/traffic_car.h"
#include "level/main_manager.h"
#include "level/progress/progress.h"
#include "platform/core/engine.h"
#include "platform/core/register.h"
#include "platform/math/mathf.h"
#include "platform/math/random.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/nav_mesh_surface.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "platform/physics/layer_mask.h"
#include "platform/time/time.h"
#include "player/damage_manager.h"
#include "player/weapon_hits.h"

namespace content {

using engine::GameObject;
using engine::Vector3;

FS_REGISTER(AimAtPlayer) { t.Op("Aim", &AimAtPlayer::Aim); }
FS_REGISTER(ShotTracer) {
  t.Field("showFor", &ShotTracer::showFor);
  t.Field("width", &ShotTracer::width);
  t.Field("colour", &ShotTracer::colour);
  // Null stands where a setter would go: both values follow from the shots drawn and are only
  // meant to be read.
  t.Property<bool>("showing", [](ShotTracer& s) { return s.showing(); }, nullptr);
  t.Property<int>("shotsTraced", [](ShotTracer& s) { return s.shotsTraced(); }, nullptr);
}
FS_REGISTER(Pedestrian) {
  t.Field("strollRadius", &Pedestrian::strollRadius);
  t.Field("fleeDistance", &Pedestrian::fleeDistance);
  t.Field("walkSpeed", &Pedestrian::walkSpeed);
  t.Field("runSpeed", &Pedestrian::runSpeed);
  t.Field("fleeing", &Pedestrian::fleeing);
}
FS_REGISTER(EnemyGunner) {
  t.Field("launcher", &EnemyGunner::launcher);
  t.Field("aim", &EnemyGunner::aim);
  t.Field("range", &EnemyGunner::range);
  t.Field("chase", &EnemyGunner::chase);
  t.Field("speed", &EnemyGunner::speed);
  t.Field("keepDistance", &EnemyGunner::keepDistance);
  t.Field("altitude", &EnemyGunner::altitude);
}
FS_REGISTER(LaserCarHitPoints) { t.Op("OnDead", &LaserCarHitPoints::OnDead); }
FS_REGISTER(FollowPlayerForm) {}
FS_REGISTER(SeaEnemySwitch) {}
FS_REGISTER(PlayerFormBodies) {}
FS_REGISTER(RoofMount) { t.Field("lift", &RoofMount::lift); }
FS_REGISTER(NavMeshBake) {
  t.Field("ground", &NavMeshBake::ground);
  t.Field("agentRadius", &NavMeshBake::agentRadius);
  t.Field("cellSize", &NavMeshBake::cellSize);
  t.Field("delay", &NavMeshBake::delay);
  t.Op("Bake", &NavMeshBake::Bake);
}
FS_REGISTER(DragonSchedule) {
  t.Field("firstDelay", &DragonSchedule::firstDelay);
  t.Field("respawnDelay", &DragonSchedule::respawnDelay);
  t.Field("current", &DragonSchedule::current);
}

// The current form wins if it is active in the hierarchy; otherwise the traffic system's reference
// stands in, and with neither the result is null. The answer can change whenever the player
// changes form, so callers that track him ask again each frame instead of keeping the pointer.
GameObject* PlayerTargetObject() {
  if (GameObject* form = road::CurrentFormObject(); form && form->activeInHierarchy()) return form;
  engine::Transform* ref = kits::traffic::TrafficSystem::reference();
  return ref ? ref->gameObject() : nullptr;
}

// ---- foot enemies -----------------------------------------------------------------

void AimAtPlayer::Start() { Aim(); }
// Aiming again on every enable gives an enemy that was switched off the form the player has now,
// not the one it last knew.
void AimAtPlayer::OnEnable() { Aim(); }

void AimAtPlayer::Aim() {
  GameObject* target = PlayerTargetObject();
  if (!target) return;
  for (auto* ai : GetComponents<kits::shooter::AICharacter>()) ai->SetCurrentTarget(target->transform(), true);
}

// ---- shot tracer --------------------------------------------------------------------

void ShotTracer::Awake() {
  auto* shooter = GetComponent<kits::shooter::AIShooter>();
  // Without a shooter no streak is made, and the empty handle makes LateUpdate and Show return
  // early.
  if (!shooter) return;
  shooter_ = shooter;
  seen_ = shooter->shotsFired();
  GameObject* g = GameObject::Create("ShotStreak", transform());
  g->layer = engine::LayerMask::kIgnoreRaycast;  // a drawing only: rays and hits pass it by
  static const std::shared_ptr<engine::Mesh> box = engine::Mesh::Box(Vector3::one);  // one for all
  g->AddComponent<engine::MeshFilter>()->mesh = box;
  // The mesh is shared, but each tracer needs its own material because the colour is a field of
  // the tracer.
  auto look = engine::Material::Create("ShotStreak", colour);
  look->lit = false;
  g->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(look);
  g->SetActive(false);
  streak_ = g;
}

void ShotTracer::OnEnable() {
  // Shots fired while switched off (or before) are not drawn late.
  if (auto* shooter = shooter_.Get()) seen_ = shooter->shotsFired();
}

void ShotTracer::OnDisable() {
  // Not left hanging in the air, nor shown again when a pooled enemy comes back.
  if (GameObject* g = streak_.Get()) g->SetActive(false);
}

void ShotTracer::Show(const Vector3& from, const Vector3& to) {
  GameObject* g = streak_.Get();
  const Vector3 along = to - from;
  const float length = along.magnitude();
  // A shot of no length has no direction to turn the streak to, and dividing by its length would
  // fail. It is neither drawn nor counted.
  if (!g || length < 1e-3f) return;
  engine::Transform* t = g->transform();
  t->SetPositionAndRotation((from + to) * 0.5f, engine::Quaternion::LookRotation(along / length));
  // The unit box sits at the midpoint and is stretched along z to span the shot. Its scale is
  // relative to the enemy's, so the enemy's scale is divided out: a 10 m shot under a parent of
  // scale 2 gets a local length of 5, which is 10 in the world.
  const Vector3 parentScale = transform()->lossyScale();
  t->SetLocalScale({width / parentScale.x, width / parentScale.y, length / parentScale.z});
  g->SetActive(true);
  until_ = static_cast<float>(engine::Time::time) + showFor;
  ++traced_;
}

bool ShotTracer::showing() const { return streak_ && streak_->activeSelf(); }

// After every Update, so a shot shows in the frame it was fired.
void ShotTracer::LateUpdate() {
  GameObject* g = streak_.Get();
  if (!g) return;
  // Compares counts, so several shots within one frame give one streak, for the last of them. A
  // new shot is checked before the expiry, so it moves the streak and restarts its time even if
  // the old one was due to vanish.
  if (auto* shooter = shooter_.Get(); shooter && shooter->shotsFired() != seen_) {
    seen_ = shooter->shotsFired();
    Show(shooter->lastShotFrom(), shooter->lastShotTo());
  } else if (g->activeSelf() && engine::Time::time >= until_) {
    g->SetActive(false);
  }
}

// Strolls are picked around this point for good, so a pedestrian who has fled drifts back once the
// player is far enough away.
void Pedestrian::Start() { home_ = transform()->position(); }

// Flight takes precedence over strolling. Both share nextStroll_: in flight it is the time of the
// next re-aim, otherwise the time of the next stroll.
void Pedestrian::Update() {
  auto* agent = GetComponent<engine::NavMeshAgent>();
  if (!agent || !agent->isActiveAndEnabled()) return;
  const Vector3 here = transform()->position();
  GameObject* player = PlayerTargetObject();
  const float now = static_cast<float>(engine::Time::time);
  if (player) {
    Vector3 away = here - player->transform()->position();
    // Height is ignored, so a player flying overhead frightens as much as one on the ground.
    away.y = 0;
    if (away.sqrMagnitude() < fleeDistance * fleeDistance) {
      // Runs straight away from him, re-aimed twice a second.
      if (!fleeing || now >= nextStroll_) {
        fleeing = true;
        agent->speed = runSpeed;
        // With the player right on top there is no direction away from him, so a fixed one is
        // used.
        const Vector3 dir = away.sqrMagnitude() > 1e-4f ? away.normalized() : Vector3::forward;
        engine::NavMeshHit hit;
        // If no walkable point lies near the spot, the old destination stays and the next try
        // comes half a second later.
        if (engine::NavMesh::SamplePosition(here + dir * 12, hit, 6)) agent->SetDestination(hit.position);
        nextStroll_ = now + 0.5f;
      }
      return;
    }
  }
  if (fleeing) {
    fleeing = false;
    // Zero is already past, so the walk home starts this frame instead of waiting for the flight's
    // timer.
    nextStroll_ = 0;
  }
  agent->speed = walkSpeed;
  if (now < nextStroll_) return;
  const engine::Vector2 r = engine::Random::Global().insideUnitCircle() * strollRadius;
  engine::NavMeshHit hit;
  if (engine::NavMesh::SamplePosition(home_ + Vector3(r.x, 0, r.y), hit, 5)) agent->SetDestination(hit.position);
  nextStroll_ = now + engine::Random::Global().Range(6.0f, 12.0f);
}

// ---- gunners ----------------------------------------------------------------------

void EnemyGunner::Awake() {
  player_weapons::InstallWeaponHits();  // their shots hurt the player's hit points
  // Fills in only what was left unset. The launcher must be found first, since the aim falls back
  // to its transform.
  if (!launcher) launcher = GetComponentInChildren<kits::launcher::Launcher>(true);
  if (!aim && launcher) aim = launcher->transform();
}

void EnemyGunner::Update() {
  GameObject* player = PlayerTargetObject();
  if (!player) return;
  // Aims a metre above the player's origin; the chase height below builds on this raised point
  // too.
  const Vector3 target = player->transform()->position() + Vector3(0, 1, 0);
  const Vector3 here = transform()->position();
  if (chase) {
    Vector3 flat = target - here;
    flat.y = 0;
    const float d = flat.magnitude();
    Vector3 want = here;
    // Closes in only when more than 2 m beyond keepDistance, and never steps past it. With
    // keepDistance 10, speed 6 and a 0.02 s frame, a gunner 15 m away moves 0.12 m; at 12 m it
    // stays put.
    if (d > keepDistance + 2) want = here + flat / d * std::min(speed * engine::Time::deltaTime, d - keepDistance);
    // Height changes at half speed, chase distance or not: with the player at 0 and an altitude of
    // 5 it settles at 6.
    want.y = engine::Mathf::MoveTowards(here.y, target.y + altitude, speed * 0.5f * engine::Time::deltaTime);
    transform()->SetPosition(want);
    // Looks at a point on its own new height, so the body turns without tilting; only the aim
    // transform pitches, below.
    if (d > 1e-3f) transform()->LookAt(Vector3(target.x, want.y, target.z));
  }
  if ((target - here).sqrMagnitude() > range * range) return;
  if (engine::Transform* a = aim.Get()) a->LookAt(target);
  // Called every frame while in range; there is no timer here, so any pause between shots is up to
  // the launcher.
  if (kits::launcher::Launcher* l = launcher.Get(); l && l->isActiveAndEnabled()) l->Launch();
}

// ---- laser car ----------------------------------------------------------------------

void LaserCarHitPoints::Update() {
  // The car and the hit points each keep a death flag. This carries the car's death to the hit
  // points, and OnDead carries it the other way; once both are set, nothing more happens here.
  auto* car = GetComponent<EnemyCar>();
  auto* hp = GetComponent<DamageManager>();
  if (!car || !hp || !car->isDead || hp->isDead) return;
  // Burnt out by lasers: the kill is counted; later shots must not count it again.
  hp->isDead = true;
  hp->HP = -1;
}

void LaserCarHitPoints::OnDead() {
  // The hit points count this kill; the car's own death must not report another.
  if (auto* car = GetComponent<EnemyCar>()) {
    car->isCalled = true;
    car->isDead = true;
  }
}

// ---- spawners -----------------------------------------------------------------------

void FollowPlayerForm::LateUpdate() {
  // Runs after the Updates, so it takes the place the player reached this frame. Only the position
  // is copied, and without a player it stays where it was.
  if (GameObject* player = PlayerTargetObject()) transform()->SetPosition(player->transform()->position());
}

void SeaEnemySwitch::Start() {
  if (auto* spawner = GetComponent<CreateAI>())
    spawner->createFlyingEnemies = MainMenuManager::modeIndex == static_cast<int>(GameMode::RocketLauncher);
}

void NavMeshBake::Start() { Invoke("Bake", delay, [this] { Bake(); }); }

void NavMeshBake::Bake() {
  // The check lets Bake run again without adding a second surface. The build goes ahead even when
  // no object has the ground's name.
  if (GameObject* g = GameObject::Find(ground); g && !g->GetComponent<engine::NavMeshSurface>())
    g->AddComponent<engine::NavMeshSurface>();
  engine::NavMeshBuildSettings s = engine::NavMesh::settings();
  s.agentRadius = agentRadius;
  s.cellSize = cellSize;
  engine::NavMesh::Build(s);
}

std::vector<GameObject*> PlayerForms(MainManager& m) {
  std::vector<GameObject*> forms = {m.Robot.Get(), m.Car.Get(), m.SpaceJet.Get()};
  for (const auto& l : m.MissileLauncherObj) forms.push_back(l.Get());
  for (const auto& l : m.SeaMissileLauncher) forms.push_back(l.Get());
  // Forms the level lacks are dropped, so callers can use every pointer without a check.
  std::erase(forms, nullptr);
  return forms;
}

void PlayerFormBodies::Start() {
  MainManager* m = MainManager::Instance.Get();
  if (!m) return;
  for (GameObject* f : PlayerForms(*m)) {
    if (!f->GetComponent<engine::Collider>()) {
      auto* box = f->AddComponent<engine::BoxCollider>();
      box->SetSize({2.2f, 1.6f, 3.6f});
      // Centred at half its height, the box reaches from the form's origin up to 1.6.
      box->SetCenter({0, 0.8f, 0});
    }
    // The droids' sensing volumes skip colliders that have no body, so a form without one would go
    // unnoticed. Kinematic and without gravity, the added body leaves movement to the form's own
    // scripts.
    if (!f->GetComponent<engine::Rigidbody>()) {
      auto* rb = f->AddComponent<engine::Rigidbody>();
      rb->SetIsKinematic(true);
      rb->SetUseGravity(false);
    }
  }
}

void RoofMount::Start() {
  // Taken once, before any move, so every root is tested against the original spot; if several
  // match, the last one visited sets the height.
  const Vector3 p = transform()->position();
  engine::Engine* e = engine::Engine::Current();
  if (!e) return;
  e->ForEachRoot([&](GameObject* root) {
    auto* box = root->GetComponent<engine::BoxCollider>();
    if (!box || root->transform()->parent()) return;
    const Vector3 c = root->transform()->position() + box->center();
    const Vector3 half = box->size() * 0.5f;
    // The spot must lie within the box seen from above, and the box must start no higher than 1.
    // Rotation and scale are not considered, so this fits roots placed straight and at scale one.
    // A box centred at height 10 and 20 tall has its roof at 20; a lift of 0.5 gives 20.5.
    if (std::abs(p.x - c.x) > half.x || std::abs(p.z - c.z) > half.z || c.y - half.y > 1) return;
    if (root->name.rfind("Building", 0) != 0) return;
    transform()->SetPosition({p.x, c.y + half.y + lift, p.z});
  });
}

// ---- dragon -------------------------------------------------------------------------

void DragonSchedule::Start() { due_ = static_cast<float>(engine::Time::time) + firstDelay; }

void DragonSchedule::Update() {
  const float now = static_cast<float>(engine::Time::time);
  if (current) {
    // Pushed on every frame while the dragon exists, so the delay counts from its disappearance:
    // gone at 100 with a delay of 30, the next comes at 130.
    due_ = now + respawnDelay;
    return;
  }
  if (now < due_) return;
  auto* spawner = GetComponent<DragonSpawner>();
  if (!spawner) return;
  spawner->SpawnDragon();
  // Set even if no dragon is picked up below; otherwise current would stay empty and another would
  // be spawned every frame.
  due_ = now + respawnDelay;
  // The new dragon is the one of ours that flies no path yet.
  for (DeadDragon* d : engine::FindObjectsOfType<DeadDragon>()) {
    if (d->dragonSpawner.Get() != spawner) continue;
    auto* mover = d->GetComponent<kits::spline::SplineMover>();
    if (!mover || mover->path) continue;
    // Loop mode and path are set before the mover starts. The path also marks the dragon as taken,
    // so a later search passes it over.
    mover->loopMode = kits::spline::LoopMode::Loop;
    mover->SetPath(spawner->waypointManager.Get());
    mover->StartMoving();
    current = d->gameObject();
  }
}

}  // namespace content
