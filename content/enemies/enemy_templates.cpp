// Every spawned object carries its Despawner (which count it belongs to) and the hit points
// the player's weapons hurt: enemies are marked so their death counts as a kill, traffic so
// it counts as a destroyed car. Sensing volumes sit on the layer rays ignore.
#include "content/enemies/enemy_templates.h"

#include <memory>
#include <string>
#include <vector>

#include "content/art/effects.h"
#include "content/art/enemy_art.h"
#include "content/art/people_art.h"
#include "content/enemies/enemy_behaviours.h"
#include "enemies/population/despawner.h"
#include "enemies/population/way_point_enemies.h"
#include "enemies/road/dragon_spawner.h"
#include "enemies/road/enemy_car.h"
#include "enemies/road/follow_player_by_police_car.h"
#include "enemies/road/robot_enemy_ai.h"
#include "enemies/road/scene_utilities.h"
#include "kits/launcher/launcher.h"
#include "kits/launcher/projectile.h"
#include "kits/shooter/shooter_ai.h"
#include "kits/shooter/shooter_builder.h"
#include "kits/spline/spline_mover.h"
#include "kits/traffic/traffic_car.h"
#include "platform/animation/animator.h"
#include "platform/animation/animator_controller.h"
#include "content/audio/sound_bank.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/math/color.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/particles/particle_system.h"
#include "platform/physics/collider.h"
#include "platform/physics/layer_mask.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "player/damage_manager.h"
#include "player/weapon_hits.h"

namespace content {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Templates;
using engine::Vector3;

constexpr int kSensorLayer = engine::LayerMask::kIgnoreRaycast;

// Each piece of a model goes through here. A part has a mesh and its own material but no collider,
// so resizing one changes the look and not what can be hit; that comes from the colliders the
// callers add. The renderer is returned because callers pass it on as the object's body, or reach
// the new object through it to hang more on it.
engine::MeshRenderer* Part(const std::string& name, GameObject* parent, const std::shared_ptr<engine::Mesh>& mesh,
                           Vector3 at, Color c) {
  GameObject* g = GameObject::Create(name, parent->transform());
  g->transform()->SetLocalPosition(at);
  g->AddComponent<engine::MeshFilter>()->mesh = mesh;
  auto* r = g->AddComponent<engine::MeshRenderer>();
  r->SetSharedMaterial(engine::Material::Create(name, c));
  return r;
}

// A 3D source playing the sound bank's clip; Clip logs a missing name and the source then
// stays silent rather than playing a made-up clip.
engine::AudioSource* Sound(GameObject* g, const std::string& clip, bool loop) {
  auto* s = g->AddComponent<engine::AudioSource>();
  // Sources start silent by default; the police car switches this back on for its siren after the
  // call.
  s->playOnAwake = false;
  s->loop = loop;
  s->spatialBlend = 1;
  s->minDistance = 5;
  s->maxDistance = 150;
  s->clip = audio::Clip(clip);
  return s;
}

// Ties the object to the population bookkeeping: its root, the renderer that stands for its body,
// and its kind. The three flags are independent, and the police officer passes false for all of
// them. The component is returned so a caller can adjust it, as the path enemies do with their
// clear distance.
Despawner* Despawn(GameObject* root, engine::Renderer* body, bool human, bool vehicle, bool flying) {
  auto* d = root->AddComponent<Despawner>();
  d->myRoot = root;
  d->myBody = body;
  d->human = human;
  d->vehicle = vehicle;
  d->flyingEnemy = flying;
  return d;
}

// Enemy and traffic car are set as opposites here, so a caller that wants something else must
// change the result. The pedestrian clears the traffic flag and so counts as neither, while the
// police car keeps it and adds its own police flag.
DamageManager* HitPoints(GameObject* g, int hp, bool enemy) {
  auto* dm = g->AddComponent<DamageManager>();
  dm->HP = hp;
  dm->isEnemy = enemy;
  dm->isTrafficCar = !enemy;
  return dm;
}

// `damage` is per projectile; the hit takes it once for each of the three hit-point lookups.
kits::launcher::Launcher* Gun(GameObject* parent, const std::string& name, Vector3 at, const char* shot, float rate,
                              int damage) {
  // The launcher sits on its own child, so it can be placed at the muzzle and turns with whatever
  // parent carries it.
  GameObject* g = GameObject::Create(name, parent->transform());
  g->transform()->SetLocalPosition(at);
  auto* l = g->AddComponent<kits::launcher::Launcher>();
  l->projectile = Templates::Find(shot);
  l->fireRate = rate;
  l->damage = damage;
  l->spread = 2;
  // With the magazine this large and filled at the start, the gun does not run dry in play, and no
  // reload needs handling.
  l->magazineSize = 1000000;
  l->ammo = l->magazineSize;
  // The owner is the topmost object at the moment of this call, so the parent must already hang
  // under the enemy. For a turret attached to a car this gives the car; called before the turret
  // was attached, it would give the turret alone.
  l->owner = parent->transform()->root()->gameObject();
  return l;
}

// ---- shots and effects --------------------------------------------------------------

GameObject* Shot(const char* name, float speed, int damage, float size, Color c) {
  // Builds the projectile a launcher copies: its flight values, what it does on a hit, and a small
  // ball to see it by. The name also labels the material.
  GameObject* g = GameObject::Create(name);
  auto* p = g->AddComponent<kits::launcher::Projectile>();
  p->speed = speed;
  p->damage = damage;
  p->lifetime = 2.5f;
  // Enemy fire hurts the player only: a traffic car caught in it must not count for him.
  p->onHit = [](kits::launcher::Projectile& shot, const kits::launcher::ProjectileHit& hit) {
    // A hit that reports no object is ignored. The tag is read from the object reported and its
    // parents are not searched, so a player form has to carry the tag on the object that gets hit.
    if (hit.gameObject && hit.gameObject->CompareTag("Player")) player_weapons::ProjectileHitStep(shot, hit);
  };
  // Eight by six segments are enough for a ball of 0.08 or 0.2 that is seen in flight, and many
  // can be in the air at once.
  g->AddComponent<engine::MeshFilter>()->mesh = engine::Mesh::Sphere(size, 8, 6);
  auto look = engine::Material::Create(name, c);
  // Unlit, so a shot keeps its full colour in shadow and at night.
  look->lit = false;
  g->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(look);
  return g;
}

// A short blue puff that plays once. Continuous emission is zero, so the particles come from the
// burst alone, and the cap of 48 leaves room for its 40.
GameObject* SpawnEffect() {
  GameObject* g = GameObject::Create(kSpawnEffect);
  auto* ps = g->AddComponent<engine::ParticleSystem>();
  ps->main.loop = false;
  ps->main.duration = 0.5f;
  ps->main.startLifetime = 0.8f;
  ps->main.startSpeed = engine::ParticleRange(1.0f, 3.0f);
  ps->main.startSize = 0.4f;
  ps->main.startColor = Color{0.4f, 0.8f, 1.0f, 1};
  ps->main.maxParticles = 48;
  ps->emission.rateOverTime = 0;
  ps->emission.bursts.push_back({0, 40, 1, 0.1f});
  return g;
}

// ---- road vehicles ----------------------------------------------------------------

struct CarLook {
  // Callers may give the two colours alone and get the default size below. The police and shooting
  // cars do so, but repeat 1.8 by 1.2 by 4.2 when they dress the car, so a change to the default
  // must be made there too.
  Color body, cabin;
  Vector3 size{1.8f, 1.2f, 4.2f};
};

// A car body: root with a kinematic body and a box tagged as a vehicle, and its shell.
engine::MeshRenderer* CarBody(GameObject* g, const CarLook& look) {
  // Kinematic and without gravity, because scripts move the car; the body is there so that other
  // things can collide with it.
  auto* rb = g->AddComponent<engine::Rigidbody>();
  rb->SetMass(1200);
  rb->SetIsKinematic(true);
  rb->SetUseGravity(false);
  auto* box = g->AddComponent<engine::BoxCollider>();
  box->SetSize(look.size);
  // Raised by half its height, so the car's origin lies at road level. A height of 1.2 puts the
  // box between 0 and 1.2.
  box->SetCenter({0, look.size.y * 0.5f, 0});
  engine::MeshRenderer* shell = Part("Body", g, engine::Mesh::Box(look.size), {0, look.size.y * 0.5f, 0}, look.body);
  // The cabin scales with the body and sinks slightly into it, so no gap shows. For a height of
  // 1.2 it is 0.72 tall and centred at 1.44, running from 1.08 to 1.8, which overlaps the body by
  // 0.12. It lies mostly above the collider.
  Part("Cabin", g, engine::Mesh::Box({look.size.x * 0.9f, look.size.y * 0.6f, look.size.z * 0.45f}),
       {0, look.size.y * 1.2f, -0.2f}, look.cabin);
  return shell;
}

// The civilian cars differ only in look, speed and whether they call the police. That last flag
// goes into the hit points and also picks the taxi look.
GameObject* TrafficCarTemplate(const char* name, const CarLook& look, float speed, bool callsPolice) {
  GameObject* g = GameObject::Create(name);
  g->tag = "Vehicle";
  engine::MeshRenderer* shell = CarBody(g, look);
  auto* t = g->AddComponent<kits::traffic::TrafficCar>();
  t->speed = speed;
  HitPoints(g, 100, false)->enablePolice = callsPolice;
  Despawn(g, shell, false, true, false);
  // The taxi choice comes first, whatever the size. Otherwise height decides: the van's 1.8 is
  // above 1.5 and gets the van look, and the sedan's 1.2 does not.
  art::DressRoadCar(g, shell, look.size,
                    callsPolice ? art::RoadCar::Taxi : look.size.y > 1.5f ? art::RoadCar::Van : art::RoadCar::Sedan);
  return g;
}

// The police car drives as traffic until its pursuit takes over; reaching the player, it
// stops and its officer (an AI shooter) steps out and fights on his own.
GameObject* PoliceCar() {
  // Three stages share this one object: the car in traffic, the car in pursuit, and the officer on
  // foot. Everything for the later stages is built now and left switched off, and the pursuit
  // component is handed references to the pieces it needs.
  GameObject* g = GameObject::Create(kPoliceCar);
  g->tag = "Vehicle";
  // The wreck is the first child, shown when the car is destroyed.
  GameObject* wreck = GameObject::Create("Wreck", g->transform());
  // Made before CarBody adds its own children, which would otherwise take the first place. It is
  // switched off before the fire effects are attached, so they join an inactive object.
  wreck->SetActive(false);
  Part("Burnt", wreck, engine::Mesh::Box({1.8f, 0.8f, 4.2f}), {0, 0.4f, 0}, Color{0.1f, 0.1f, 0.1f, 1});
  art::AddFireball(wreck, 5);
  art::AddBurning(wreck, 1.6f);
  engine::MeshRenderer* shell = CarBody(g, {Color{0.1f, 0.15f, 0.5f, 1}, Color{0.95f, 0.95f, 0.95f, 1}});
  Part("LightBar", g, engine::Mesh::Box({1.2f, 0.15f, 0.3f}), {0, 2.15f, -0.2f}, Color{0.9f, 0.1f, 0.1f, 1});
  auto* traffic = g->AddComponent<kits::traffic::TrafficCar>();
  traffic->isPolice = true;
  traffic->speed = 14;
  auto* agent = g->AddComponent<engine::NavMeshAgent>();
  agent->speed = 13;
  agent->acceleration = 10;
  agent->radius = 1.2f;
  agent->stoppingDistance = 3;
  // The agent starts disabled because the traffic component moves the car first; with both
  // running, two movers would write to the same transform.
  agent->SetEnabled(false);
  // Passing false makes it a traffic car, and the next line adds the police flag, so the car
  // carries both.
  auto* hp = HitPoints(g, 150, false);
  hp->isPolice = true;
  Despawn(g, shell, false, true, false);

  // The door object is a hinge. Its panel is 1.1 long and set back by 0.55, so it reaches from the
  // pivot to 1.1 behind it, and turning this object swings the panel about its front edge.
  GameObject* door = GameObject::Create("DriverDoor", g->transform());
  door->transform()->SetLocalPosition({-0.9f, 0.6f, 0.4f});
  Part("Panel", door, engine::Mesh::Box({0.08f, 0.8f, 1.1f}), {0, 0, -0.55f}, Color{0.1f, 0.15f, 0.5f, 1});
  // A marker on the ground beside the driver's door, 1.3 out from the car's side at -0.9, which
  // the pursuit component receives as the handle position.
  GameObject* handle = GameObject::Create("HandlePos", g->transform());
  handle->transform()->SetLocalPosition({-2.2f, 0.05f, 0.4f});

  kits::shooter::ShooterSettings s = kits::shooter::DefaultShooterSettings();
  s.ai.shotDamage = 6;
  s.ai.fireRate = 1.5f;
  // Built at the origin and then attached without keeping its world pose, so the local position
  // set next places him in the driver's seat wherever the car stands.
  GameObject* officer = kits::shooter::CreateAIShooter("Officer", Vector3::zero, s);
  officer->transform()->SetParent(g->transform(), false);
  officer->transform()->SetLocalPosition({-0.4f, 0.3f, 0.2f});
  auto* figure = officer->GetComponentInChildren<engine::MeshRenderer>(true);
  art::DressPerson(officer, figure, s.ai.capsuleHeight, art::Person::Officer, art::NextPersonSeed());
  officer->AddComponent<AimAtPlayer>();
  officer->AddComponent<ShotTracer>()->colour = kPoliceShotColour;
  HitPoints(officer, 80, true);
  // Out of the car he is on his own: he goes once far off and out of sight, and the
  // level's end clears him with the traffic. He takes no population slot.
  Despawn(officer, figure, false, false, false);
  // Sitting in the car he does nothing and blocks nothing.
  for (engine::MonoBehaviour* b : officer->GetComponents<engine::MonoBehaviour>()) b->SetEnabled(false);
  // The agent and the collider are fetched by type because the loop above reaches just the script
  // components. Both steps must come after all components have been added to the officer, since
  // one added later would start enabled while he still sits in the car.
  if (auto* a = officer->GetComponent<engine::NavMeshAgent>()) a->SetEnabled(false);
  if (auto* c = officer->GetComponent<engine::Collider>()) c->SetEnabled(false);

  GameObject* pursuit = GameObject::Create("Pursuit", g->transform());
  // The sphere is 7 in radius and surrounds the whole car, so on an ordinary layer it would catch
  // rays meant for the car or for things near it.
  pursuit->layer = kSensorLayer;
  auto* sphere = pursuit->AddComponent<engine::SphereCollider>();
  sphere->SetRadius(7);
  sphere->SetIsTrigger(true);
  auto* f = pursuit->AddComponent<FollowPlayerByPoliceCar>();
  f->PoliceCar = g;
  // The source sits on the car itself, not on the sensor child, and the pursuit component keeps
  // the reference so it can control the siren.
  f->siren = Sound(g, "siren", true);
  f->siren->playOnAwake = true;
  f->door = door->transform();
  f->newDriver = officer->transform();
  f->handleTriggerPos = handle->transform();
  if (auto* a = officer->GetComponent<engine::NavMeshAgent>()) f->driverComponents.emplace_back(a);
  f->meshRenders.emplace_back(shell);
  art::DressRoadCar(g, shell, {1.8f, 1.2f, 4.2f}, art::RoadCar::Police);
  return g;
}

// Hunts the player on the navigation mesh and burns him with its laser within 20 m. The
// player's projectiles hurt it through its hit points, his lasers through its own health.
GameObject* LaserCar() {
  // Unlike the road cars, this one has its origin in the middle of the body and is lifted off the
  // road by its agent, so heights here are measured from mid-body.
  GameObject* g = GameObject::Create(kLaserCar);
  g->tag = "Enemy";
  const CarLook look{Color{0.15f, 0.15f, 0.18f, 1}, Color{0.8f, 0.1f, 0.6f, 1}, {1.9f, 1.0f, 4.0f}};
  auto* rb = g->AddComponent<engine::Rigidbody>();
  rb->SetIsKinematic(true);
  rb->SetUseGravity(false);
  // The box is 1.0 tall and its centre works out at 0.05, so it runs from -0.45 to 0.55 around the
  // origin.
  auto* box = g->AddComponent<engine::BoxCollider>();
  box->SetSize(look.size);
  // The body's floor sits just above the beam, which leaves half a metre below the middle.
  box->SetCenter({0, -0.45f + look.size.y * 0.5f, 0});
  engine::MeshRenderer* shell = nullptr;
  // Loose panels: they fall off when the car is destroyed.
  const struct { const char* name; Vector3 at, size; Color c; } panels[] = {
      {"Hull", {0, -0.1f, 0}, {1.9f, 0.8f, 4.0f}, look.body},
      {"Canopy", {0, 0.5f, -0.3f}, {1.5f, 0.5f, 1.8f}, look.cabin},
      {"Emitter", {0, 0.1f, 2.1f}, {0.4f, 0.3f, 0.4f}, Color{1, 0.2f, 0.9f, 1}}};
  for (const auto& p : panels) {
    engine::MeshRenderer* r = Part(p.name, g, engine::Mesh::Box(p.size), p.at, p.c);
    // The first panel, the hull, stands for the whole car in the Despawner, so the order of the
    // table matters.
    if (!shell) shell = r;
    // Each panel has its own body, kinematic for now so that it stays with the car; it can fall
    // once that is switched off.
    auto* pb = r->gameObject()->AddComponent<engine::Rigidbody>();
    pb->SetIsKinematic(true);
    pb->SetMass(80);
  }
  // The beam is 40 long and centred at 22, so it starts at 2, the hull's front face, and ends at
  // 42. Changing its length means moving its centre too.
  GameObject* laser = Part("Laser", g, engine::Mesh::Box({0.08f, 0.08f, 40}), {0, -0.45f, 22}, Color{1, 0.1f, 0.8f, 1})
                          ->gameObject();
  laser->SetActive(false);
  art::AddBeam(laser, Color{1, 0.15f, 0.85f, 1}, 0.14f, 40);
  auto* agent = g->AddComponent<engine::NavMeshAgent>();
  agent->speed = 9;
  agent->acceleration = 8;
  agent->radius = 1.2f;
  // The beam hangs 0.45 below the origin, so an offset of 1.0 leaves it at 0.55 above the road.
  agent->baseOffset = 1.0f;  // the beam leaves half a metre above the road
  // It halts at 12, well inside the 20 m at which the laser burns, so the player must move some
  // way before he is out of reach.
  agent->stoppingDistance = 12;
  auto* car = g->AddComponent<EnemyCar>();
  car->laser = laser;
  Sound(g, "explosion", false);  // the wreck blowing up
  HitPoints(g, 100, true);
  g->AddComponent<LaserCarHitPoints>();
  Despawn(g, shell, false, true, false);
  art::DressLaserCar(g);
  return g;
}

// Drives as traffic with a gun turret on its roof; only one is ever on the roads.
GameObject* ShootingCar() {
  GameObject* g = GameObject::Create(kShootingCar);
  g->tag = "Vehicle";
  engine::MeshRenderer* shell = CarBody(g, {Color{0.35f, 0.3f, 0.1f, 1}, Color{0.2f, 0.2f, 0.2f, 1}});
  auto* t = g->AddComponent<kits::traffic::TrafficCar>();
  t->isShootingCar = true;
  t->speed = 12;
  // The turret is its own object, so it can turn towards the player while the car keeps to its
  // lane.
  GameObject* turret = Part("Turret", g, engine::Mesh::Box({0.6f, 0.4f, 0.6f}), {0, 2.2f, 0}, Color{0.2f, 0.2f, 0.2f, 1})
                           ->gameObject();
  Part("Barrel", turret, engine::Mesh::Box({0.12f, 0.12f, 1.0f}), {0, 0, 0.6f}, Color{0.1f, 0.1f, 0.1f, 1});
  // The barrel ends at 1.1 and the muzzle sits at 1.2, so shots appear just in front of it.
  Gun(turret, "Muzzle", {0, 0, 1.2f}, kEnemyBullet, 2, 2);
  // The gunner sits on the car but turns the turret. Its launcher is left empty, so it takes the
  // first one under the car, the muzzle made above; a second gun would make that choice depend on
  // order.
  auto* gunner = g->AddComponent<EnemyGunner>();
  gunner->aim = turret->transform();
  gunner->range = 45;
  // Passing true makes it an enemy although it is tagged and driven like traffic, so destroying it
  // is a kill and not a destroyed car.
  HitPoints(g, 150, true);
  Despawn(g, shell, false, true, false);
  art::DressRoadCar(g, shell, {1.8f, 1.2f, 4.2f}, art::RoadCar::Gunner);
  return g;
}

// ---- on foot --------------------------------------------------------------------------

GameObject* PedestrianTemplate(const char* name, Color shirt, float walk, art::Person look) {
  GameObject* g = GameObject::Create(name);
  g->tag = "Pedestrian";
  auto* rb = g->AddComponent<engine::Rigidbody>();
  rb->SetIsKinematic(true);
  auto* capsule = g->AddComponent<engine::CapsuleCollider>();
  capsule->SetRadius(0.3f);
  capsule->SetHeight(1.75f);
  // Half of the 1.75 height, so the feet rest at the origin, which the agent keeps on the ground.
  capsule->SetCenter({0, 0.875f, 0});
  engine::MeshRenderer* body = Part("Body", g, engine::Mesh::Capsule(0.3f, 1.75f), {0, 0.875f, 0}, shirt);
  Part("Head", g, engine::Mesh::Sphere(0.16f, 10, 8), {0, 1.6f, 0}, Color{0.85f, 0.7f, 0.55f, 1});
  auto* agent = g->AddComponent<engine::NavMeshAgent>();
  agent->radius = 0.3f;
  agent->height = 1.75f;
  agent->speed = walk;
  auto* p = g->AddComponent<Pedestrian>();
  // The walking pace goes to the agent and to the behaviour, so the component's own default of 1.5
  // does not replace the pace chosen for this kind.
  p->walkSpeed = walk;
  HitPoints(g, 20, false)->isTrafficCar = false;  // hurt like anything, counted as nothing
  Despawn(g, body, true, false, false);
  art::DressPerson(g, body, 1.75f, look, art::NextPersonSeed());
  return g;
}

// The shooter kit supplies the body and the fighting AI; this adds what the level needs on top:
// targeting, hit points, population bookkeeping and the figure's look.
GameObject* FootEnemy(const char* name, bool melee, int hp, const kits::shooter::ShooterSettings& s,
                      art::Person look, Color shotColour = kSoldierShotColour) {
  GameObject* g = melee ? kits::shooter::CreateAIMelee(name, Vector3::zero, s)
                        : kits::shooter::CreateAIShooter(name, Vector3::zero, s);
  g->tag = "Enemy";
  g->AddComponent<AimAtPlayer>();
  // A brawler fires no shots, so it gets no tracer and the colour argument goes unused.
  if (!melee) g->AddComponent<ShotTracer>()->colour = shotColour;
  // The kit AI has a health value of its own in the settings. Each registration passes the same
  // number to both, such as 60 and 60 for the foot soldier; change them together.
  HitPoints(g, hp, true);
  auto* figure = g->GetComponentInChildren<engine::MeshRenderer>(true);
  Despawn(g, figure, true, false, false);
  art::DressPerson(g, figure, s.ai.capsuleHeight, look, art::NextPersonSeed());
  return g;
}

// One damage and one rate fill both the shooting and the melee fields, so the same helper serves
// soldiers and brawlers.
kits::shooter::ShooterSettings FootSettings(float health, float speed, float damage, float rate) {
  kits::shooter::ShooterSettings s = kits::shooter::DefaultShooterSettings();
  s.ai.maxHealth = health;
  s.ai.moveSpeed = speed;
  s.ai.shotDamage = damage;
  s.ai.meleeDamage = damage;
  s.ai.fireRate = rate;
  s.ai.attackRate = rate;
  // Sight reaches 20 further than shooting, which leaves a stretch where he has noticed the player
  // but must still come closer.
  s.ai.sightRange = 45;
  s.ai.shootRange = 25;
  return s;
}

// Runs at the player and, within 20 m, stands and shoots: the shooting animation's events
// fire the left and right hand guns in turn.
GameObject* WalkingRobot() {
  GameObject* g = GameObject::Create(kWalkingRobot);
  g->tag = "Enemy";
  // This body is not kinematic, unlike those of the other enemies built here, so its rotation is
  // frozen to keep the robot from tipping over when something pushes it.
  auto* rb = g->AddComponent<engine::Rigidbody>();
  rb->SetUseGravity(false);
  rb->SetFreezeRotation(true);
  rb->SetMass(300);
  auto* capsule = g->AddComponent<engine::CapsuleCollider>();
  capsule->SetRadius(0.6f);
  capsule->SetHeight(2.6f);
  capsule->SetCenter({0, 1.3f, 0});
  engine::MeshRenderer* body =
      Part("Torso", g, engine::Mesh::Box({1.2f, 1.2f, 0.7f}), {0, 1.7f, 0}, Color{0.45f, 0.45f, 0.5f, 1});
  Part("Head", g, engine::Mesh::Box({0.5f, 0.4f, 0.5f}), {0, 2.5f, 0}, Color{0.8f, 0.2f, 0.1f, 1});
  for (float x : {-0.3f, 0.3f}) Part("Leg", g, engine::Mesh::Box({0.3f, 1.1f, 0.3f}), {x, 0.55f, 0}, Color{0.3f, 0.3f, 0.35f, 1});
  auto* agent = g->AddComponent<engine::NavMeshAgent>();
  agent->radius = 0.6f;
  agent->height = 2.6f;
  agent->speed = 4;
  agent->stoppingDistance = 2;

  // The looping clip is what times the guns. Events at 0.3 and 0.9 in a length of 1.2 give a shot
  // every 0.6 s, also across the loop, where 0.9 is followed by 1.5. The events find their methods
  // by name, so renaming either method means changing its string here.
  auto clip = std::make_shared<engine::AnimationClip>("Shoot", 1.2f, true);
  clip->AddEvent(0.3f, "RobotEnemyAI.ShootHandGunLeft");
  clip->AddEvent(0.9f, "RobotEnemyAI.ShootHandGunRight");
  auto c = std::make_shared<engine::AnimatorController>();
  c->AddParameter("run", engine::AnimatorParameterType::Bool);
  c->AddParameter("shoot", engine::AnimatorParameterType::Bool);
  engine::AnimatorControllerLayer& base = c->baseLayer();
  engine::AnimatorState& idle = base.AddState("Idle");
  engine::AnimatorState& run = base.AddState("Run");
  engine::AnimatorState& shoot = base.AddState("Shoot", clip);
  base.defaultState = "Idle";
  // Idle is just the starting state. Once the robot has left it, it switches between Run and
  // Shoot, and neither has a transition back.
  idle.AddTransition("Run").If("run");
  idle.AddTransition("Shoot").If("shoot");
  run.AddTransition("Shoot").If("shoot");
  shoot.AddTransition("Run").If("run");
  g->AddComponent<engine::Animator>()->SetController(c);

  auto* ai = g->AddComponent<RobotEnemyAI>();
  const float side[] = {-0.8f, 0.8f};  // 0 left, 1 right
  for (int i = 0; i < 2; ++i) {
    kits::launcher::Launcher* l = Gun(g, i ? "RightGun" : "LeftGun", {side[i], 1.7f, 0.6f}, kEnemyBullet, 1.5f, 2);
    Part("Barrel", l->gameObject(), engine::Mesh::Box({0.15f, 0.15f, 0.6f}), {0, 0, 0}, Color{0.1f, 0.1f, 0.1f, 1});
    // The left gun is made first, so the positions in this list match the side table: 0 is left
    // and 1 is right.
    ai->handGuns.emplace_back(l->gameObject());
  }
  HitPoints(g, 200, true);
  Despawn(g, body, true, false, false);
  art::DressWalkingRobot(g, body, 2.6f);
  return g;
}

// ---- flying, sea and sky ------------------------------------------------------------

GameObject* FlyingDrone() {
  GameObject* g = GameObject::Create(kFlyingDrone);
  g->tag = "Enemy";
  auto* rb = g->AddComponent<engine::Rigidbody>();
  rb->SetIsKinematic(true);
  rb->SetUseGravity(false);
  // A little larger than the 0.7 body, which makes a small moving target easier to hit.
  g->AddComponent<engine::SphereCollider>()->SetRadius(0.9f);
  engine::MeshRenderer* body = Part("Body", g, engine::Mesh::Sphere(0.7f), {0, 0, 0}, Color{0.3f, 0.3f, 0.35f, 1});
  for (float x : {-1.1f, 1.1f}) Part("Rotor", g, engine::Mesh::Cylinder(0.5f, 0.05f, 12), {x, 0.3f, 0}, Color{0.1f, 0.1f, 0.1f, 1});
  Gun(g, "Gun", {0, -0.4f, 0.9f}, kEnemyRocket, 0.4f, 3);
  // No aim is set, so the gun itself turns and the drone need not face the player to fire. Its
  // range of 60 is well above the default keeping distance of 25, so it can shoot from where it
  // hovers.
  auto* gunner = g->AddComponent<EnemyGunner>();
  gunner->chase = true;
  gunner->range = 60;
  HitPoints(g, 60, true);
  Despawn(g, body, false, false, true);
  art::DressFlyingDrone(g, body, 0.7f);
  return g;
}

// A ship or helicopter takes a free path of its kind and shoots from it.
GameObject* PathEnemy(const char* name, bool ship) {
  GameObject* g = GameObject::Create(name);
  g->tag = "Enemy";
  auto* rb = g->AddComponent<engine::Rigidbody>();
  rb->SetIsKinematic(true);
  rb->SetUseGravity(false);
  // The same size serves the collider, the hull and the dressing, so they stay in step.
  const Vector3 size = ship ? Vector3(6, 3, 18) : Vector3(2.5f, 2.5f, 7);
  g->AddComponent<engine::BoxCollider>()->SetSize(size);
  engine::MeshRenderer* body =
      Part("Hull", g, engine::Mesh::Box(size), {0, 0, 0}, ship ? Color{0.35f, 0.38f, 0.42f, 1} : Color{0.2f, 0.3f, 0.2f, 1});
  if (!ship) Part("Rotor", g, engine::Mesh::Cylinder(4, 0.08f, 16), {0, 1.5f, 0}, Color{0.1f, 0.1f, 0.1f, 1});
  GameObject* turret = GameObject::Create("Turret", g->transform());
  // The ship's hull reaches up to 1.5, so its turret stands above the deck. The helicopter's
  // reaches down to -1.25, so its turret hangs under the nose.
  turret->transform()->SetLocalPosition(ship ? Vector3(0, 2.5f, 4) : Vector3(0, -1.4f, 3));
  Gun(turret, "Gun", {0, 0, 1}, kEnemyRocket, ship ? 0.5f : 0.4f, ship ? 4 : 3);
  auto* mover = g->AddComponent<kits::spline::SplineMover>();
  mover->speed = ship ? 8 : 16;
  mover->loopMode = kits::spline::LoopMode::Loop;
  // Exactly one of the two kind flags is set. The mover above gets a speed and a loop mode but no
  // path, since the path depends on this kind.
  auto* w = g->AddComponent<WayPointEnemies>();
  w->IsShip = ship;
  w->Isheli = !ship;
  auto* gunner = g->AddComponent<EnemyGunner>();
  gunner->aim = turret->transform();
  gunner->range = ship ? 120 : 90;
  HitPoints(g, ship ? 400 : 200, true);
  Despawn(g, body, false, false, true)->clearDistance = 400;  // they keep to their paths
  if (ship)
    art::DressEnemyShip(g, body, size);
  else
    art::DressHelicopter(g, body, size);
  return g;
}

GameObject* Dragon() {
  // No Despawner is attached and no population list names the dragon, because DragonSchedule sends
  // it out on its own timing.
  GameObject* g = GameObject::Create(kDragon);
  g->tag = "Enemy";
  auto* rb = g->AddComponent<engine::Rigidbody>();
  rb->SetIsKinematic(true);
  rb->SetUseGravity(false);
  // The box covers the length and width of the body; the head and wings reach beyond it and bring
  // no collider of their own.
  g->AddComponent<engine::BoxCollider>()->SetSize({3, 3, 8});
  const Color scales{0.15f, 0.45f, 0.2f, 1};
  Part("Body", g, engine::Mesh::Box({3, 2.5f, 8}), {0, 0, 0}, scales);
  Part("Head", g, engine::Mesh::Box({1.4f, 1.2f, 2}), {0, 0.8f, 5}, scales);
  // Each wing is 6 wide and centred 4.5 out, so it starts at 1.5, the side of the body, and ends
  // at 7.5.
  for (float x : {-4.5f, 4.5f}) Part("Wing", g, engine::Mesh::Box({6, 0.2f, 3}), {x, 0.8f, 0}, Color{0.1f, 0.3f, 0.15f, 1});
  GameObject* mouth = GameObject::Create("Mouth", g->transform());
  mouth->transform()->SetLocalPosition({0, 0.6f, 6.2f});
  Gun(mouth, "Breath", {0, 0, 0.5f}, kEnemyRocket, 0.8f, 4);
  auto* gunner = g->AddComponent<EnemyGunner>();
  gunner->aim = mouth->transform();
  gunner->range = 80;
  auto* mover = g->AddComponent<kits::spline::SplineMover>();
  mover->speed = 14;
  mover->loopMode = kits::spline::LoopMode::Loop;
  g->AddComponent<DeadDragon>();
  HitPoints(g, 500, true);
  art::DressDragon(g, {3, 2.5f, 8});
  return g;
}

}  // namespace

// Gives each template name the function that builds it. This has to run before
// EnemyPopulationLists, which looks the same names up. Builders that take arguments are wrapped in
// lambdas, so one function can serve several kinds.
void RegisterEnemyTemplates() {
  // Shots and effects first: the others look them up by name when built.
  Templates::Register(kEnemyBullet, [] { return Shot(kEnemyBullet, 60, 4, 0.08f, Color{1, 0.85f, 0.3f, 1}); });
  Templates::Register(kEnemyRocket, [] { return Shot(kEnemyRocket, 35, 10, 0.2f, Color{1, 0.4f, 0.1f, 1}); });
  Templates::Register(kSpawnEffect, SpawnEffect);
  Templates::Register(kPoliceCar, PoliceCar);
  Templates::Register(kTrafficSedan, [] {
    return TrafficCarTemplate(kTrafficSedan, {Color{0.75f, 0.15f, 0.12f, 1}, Color{0.2f, 0.22f, 0.25f, 1}}, 11, false);
  });
  Templates::Register(kTrafficVan, [] {
    return TrafficCarTemplate(kTrafficVan, {Color{0.85f, 0.85f, 0.8f, 1}, Color{0.3f, 0.3f, 0.3f, 1}, {2.0f, 1.8f, 5.0f}},
                              9, false);
  });
  Templates::Register(kTrafficCaller, [] {
    return TrafficCarTemplate(kTrafficCaller, {Color{0.95f, 0.75f, 0.1f, 1}, Color{0.2f, 0.2f, 0.2f, 1}}, 12, true);
  });
  Templates::Register(kLaserCar, LaserCar);
  Templates::Register(kShootingCar, ShootingCar);
  Templates::Register(kPedestrian, [] { return PedestrianTemplate(kPedestrian, Color{0.2f, 0.5f, 0.8f, 1}, 1.4f, art::Person::Pedestrian); });
  Templates::Register(kPedestrianRunner,
                      [] { return PedestrianTemplate(kPedestrianRunner, Color{0.8f, 0.5f, 0.2f, 1}, 2.0f, art::Person::Runner); });
  Templates::Register(kFootSoldier, [] { return FootEnemy(kFootSoldier, false, 60, FootSettings(60, 3.5f, 5, 1.5f), art::Person::Soldier); });
  Templates::Register(kFootBrawler, [] { return FootEnemy(kFootBrawler, true, 80, FootSettings(80, 4.5f, 10, 1), art::Person::Brawler); });
  Templates::Register(kHeavySoldier, [] {
    return FootEnemy(kHeavySoldier, false, 150, FootSettings(150, 2.5f, 8, 2), art::Person::HeavySoldier,
                     kHeavyShotColour);
  });
  Templates::Register(kWalkingRobot, WalkingRobot);
  Templates::Register(kFlyingDrone, FlyingDrone);
  Templates::Register(kHelicopter, [] { return PathEnemy(kHelicopter, false); });
  Templates::Register(kEnemyShip, [] { return PathEnemy(kEnemyShip, true); });
  Templates::Register(kDragon, Dragon);
}

// Sorts the registered templates into the lists the spawners draw from. A name may appear in
// several lists or more than once in the same one.
PopulationLists EnemyPopulationLists() {
  auto f = [](std::initializer_list<const char*> names) {
    std::vector<engine::TemplateRef> out;
    // Repeats are kept as separate entries, so they act as weights: with an even pick, the laser
    // car would come up two times in three among the enemy cars.
    for (const char* n : names) out.push_back(Templates::Find(n));
    return out;
  };
  PopulationLists l;
  l.trafficCars = f({kPoliceCar, kTrafficSedan, kTrafficVan, kTrafficCaller});
  l.enemyCars = f({kLaserCar, kLaserCar, kShootingCar});
  l.pedestrians = f({kPedestrian, kPedestrianRunner});
  l.shooterModeFoot = f({kFootSoldier, kFootSoldier, kFootBrawler});
  l.flying = f({kFlyingDrone, kFlyingDrone, kHelicopter});
  l.sea = f({kEnemyShip});
  // The categories grow harder: soldiers; soldiers and brawlers; brawlers and walking
  // robots; heavy soldiers, robots and the rest.
  l.categories[0] = f({kFootSoldier});
  l.categories[1] = f({kFootSoldier, kFootBrawler});
  l.categories[2] = f({kFootBrawler, kWalkingRobot});
  l.categories[3] = f({kHeavySoldier, kWalkingRobot, kFootSoldier, kFootBrawler});
  return l;
}

}  // namespace content
