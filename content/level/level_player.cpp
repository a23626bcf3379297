// The player's abilities on top of the level layout's forms: the robot's powers, camera and
// guns, the car's weapon panel and driving aids, the space ship's flight and boost, the six
// launcher bodies, the shooter robot's firearms, a laser on every form, the street pickups,
// a practice target, and the keys that work every weapon and power.
//
// [SECTION] practice target and mode set-up components
// [SECTION] control helpers
// [SECTION] robot
// [SECTION] car
// [SECTION] space ship
// [SECTION] launchers
// [SECTION] shooter robot
// [SECTION] pickups
// [SECTION] settings
// [SECTION] on-screen movement
// [SECTION] looks
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "content/art/effects.h"
#include "content/art/form_art.h"
#include "content/art/mesh_builder.h"
#include "content/audio/sound_bank.h"
#include "content/level/level_parts.h"
#include "content/level/shooter_readout.h"
#include "content/robots/robot_kit.h"
#include "content/scenes/ui_builders.h"
#include "frontend/main_menu_manager.h"
#include "frontend/presentation/particle_handler.h"
#include "frontend/presentation/spinners.h"
#include "kits/car/car_camera.h"
#include "kits/car/car_controller.h"
#include "kits/car/car_input.h"
#include "kits/drone/drone.h"
#include "kits/launcher/launcher.h"
#include "kits/shooter/firearm.h"
#include "kits/shooter/items.h"
#include "kits/shooter/shooter_builder.h"
#include "kits/shooter/shooter_hud.h"
#include "kits/shooter/third_person_camera.h"
#include "kits/shooter/third_person_controller.h"
#include "kits/tank/tank.h"
#include "kits/touch/touch_controls.h"
#include "level/main_manager.h"
#include "level/progress/progress.h"
#include "platform/animation/animator.h"
#include "platform/animation/animator_controller.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/register.h"
#include "platform/particles/particle_system.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "platform/scenes/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "player/camera_lock_handler.h"
#include "player/damage_manager.h"
#include "player/powers_handler.h"
#include "player/robot_firearms.h"
#include "player/sensitivity_handler.h"
#include "player/vehicle_aids.h"
#include "player/view_cameras.h"
#include "player/weapon_selection.h"
#include "player/weapons.h"

namespace content::level {

// ---- [SECTION] practice target and mode set-up components -------------------------------

// A practice target in the spawn square: a post with enemy hit points, so every weapon has
// something to hurt before the first droid arrives. A destroyed post comes back after a while.
class PracticeTarget : public engine::MonoBehaviour {
  FS_OBJECT(PracticeTarget, engine::MonoBehaviour)
  int hitPoints = 3000;
  float respawnSeconds = 10;
  engine::Ref<engine::GameObject> post;

  void Awake() override { Spawn(); }
  void Update() override {
    if (!post && !pending_) {
      pending_ = true;
      Invoke("Spawn", respawnSeconds, [this] { Spawn(); });
    }
  }
  void Spawn() {
    pending_ = false;
    if (post) return;
    engine::GameObject* g = engine::GameObject::Create("Post", transform());
    g->tag = "Enemy";
    // Tall enough for the guns of every form, the raised rocket racks included.
    g->transform()->SetLocalPosition(engine::Vector3(0, 5, 0));
    g->AddComponent<engine::BoxCollider>()->SetSize(engine::Vector3(3, 10, 3));
    robots::BoxPart("Dummy", g, engine::Vector3(0, 0, 0), engine::Vector3(2.6f, 10, 2.6f), {0.85f, 0.2f, 0.2f, 1});
    for (int i = 0; i < 4; ++i)
      robots::BoxPart("Stripe", g, engine::Vector3(0, -3.5f + 2.5f * i, 0), engine::Vector3(2.65f, 0.4f, 2.65f), {1, 1, 1, 1});
    auto* hp = g->AddComponent<DamageManager>();
    hp->isEnemy = true;
    hp->HP = hitPoints;
    post = g;
  }
  // Stands the target `distance` ahead of the player's current form, facing it.
  void PlaceAhead(float distance) {
    MainManager* mm = MainManager::Instance.Get();
    engine::GameObject* form = mm ? CurrentForm(*mm) : nullptr;
    if (!form) {
      engine::Debug::LogError("PracticeTarget.PlaceAhead: no player form is shown");
      return;
    }
    engine::Vector3 fwd = form->transform()->forward();
    fwd.y = 0;
    if (fwd.sqrMagnitude() < 1e-6f) fwd = engine::Vector3::forward;
    engine::Vector3 at = form->transform()->position() + fwd.normalized() * distance;
    at.y = 0;
    transform()->SetPosition(at);
  }

  static engine::GameObject* CurrentForm(MainManager& mm) {
    for (const MainManager::ObjRef* r : {&mm.Robot, &mm.Car, &mm.SpaceJet, &mm.vBotShooter})
      if (engine::GameObject* g = r->Get(); g && g->activeInHierarchy()) return g;
    for (const auto* list : {&mm.MissileLauncherObj, &mm.SeaMissileLauncher})
      for (const auto& r : *list)
        if (engine::GameObject* g = r.Get(); g && g->activeInHierarchy()) return g;
    return nullptr;
  }

 private:
  bool pending_ = false;
};

FS_REGISTER(PracticeTarget) {
  t.Field("hitPoints", &PracticeTarget::hitPoints);
  t.Field("respawnSeconds", &PracticeTarget::respawnSeconds);
  t.Field("post", &PracticeTarget::post);
  t.Op("Spawn", &PracticeTarget::Spawn);
  t.Op("PlaceAhead", &PracticeTarget::PlaceAhead);
}

// What the modes that start on another body need once the level controller has set up:
// the armed car's controls and weapon panel, and the shooter robot in place of the robot.
class AbilityModeSetup : public engine::MonoBehaviour {
  FS_OBJECT(AbilityModeSetup, engine::MonoBehaviour)
  engine::Ref<engine::GameObject> shooterRig;  // the shooter robot's follow camera

  void Start() override { StartSequence(AfterLevelStart()); }

 private:
  engine::Sequence AfterLevelStart() {
    co_await engine::NextFrame();
    MainManager* mm = MainManager::Instance.Get();
    if (!mm) co_return;
    if (MainMenuManager::modeIndex == static_cast<int>(GameMode::ArmedCar)) {
      mm->EnableCarCanvas();
      if (engine::GameObject* panel = mm->carWeaponSelection.Get()) panel->SetActive(true);
    } else if (MainMenuManager::modeIndex == static_cast<int>(GameMode::Shooter)) {
      engine::GameObject* bot = mm->vBotShooter.Get();
      engine::GameObject* robot = mm->Robot.Get();
      if (!bot) co_return;
      if (robot) {
        bot->transform()->SetPositionAndRotation(robot->transform()->position(), robot->transform()->rotation());
        robot->SetActive(false);
      }
      bot->SetActive(true);
      if (engine::GameObject* cam = mm->tpsCamera.Get()) cam->SetActive(false);
      if (engine::GameObject* rig = shooterRig.Get()) rig->SetActive(true);
      mm->ChangeAiTarget(bot->transform(), true);
    }
  }
};

FS_REGISTER(AbilityModeSetup) { t.Field("shooterRig", &AbilityModeSetup::shooterRig); }

namespace {

using engine::Color;
using engine::GameObject;
using engine::Value;
using engine::Vector2;
using engine::Vector3;
using namespace content::build;
using robots::kRobots;

// ---- [SECTION] control helpers ---------------------------------------------------------

constexpr Vector2 kSmall{130, 56};

struct Controls {
  GameObject* keys = nullptr;  // carries one KeyToButton per key and control

  void Key(engine::KeyCode k, GameObject* control) {
    auto* map = keys->AddComponent<robots::KeyToButton>();
    map->key = k;
    map->button = control;
  }
};

// A fill that groups controls; plain layout objects become stretched UI first.
GameObject* Group(const std::string& name, GameObject* parent, bool shown = true) {
  GameObject* g = MakeFill(name, parent);
  g->SetActive(shown);
  return g;
}
void AsFill(GameObject* g) { engine::RectTransform::Of(g)->Stretch(); }

GameObject* Push(GameObject* parent, const std::string& name, Vector2 at, const std::string& label,
                 engine::Object* target, const std::string& op, std::vector<Value> args = {}, Color c = kButton) {
  engine::Button* b = MakeButton(name, parent, at, kSmall, label, c);
  Bind(b, target, op, std::move(args));
  return b->gameObject();
}

// A control held down: `down` runs on the press, `up` on the release (and when hidden).
GameObject* Hold(GameObject* parent, const std::string& name, Vector2 at, const std::string& label,
                 engine::Object* target, const std::string& down, std::vector<Value> downArgs, const std::string& up,
                 std::vector<Value> upArgs, Color c = kNo) {
  GameObject* g = MakeButton(name, parent, at, kSmall, label, c)->gameObject();
  auto* hold = g->AddComponent<kits::touch::TouchButton>();
  hold->buttonName = "Ability" + name;  // a name of its own: "Fire" would also fire the kit's rifle
  hold->onDown.AddPersistentListener(target, down, std::move(downArgs));
  hold->onUp.AddPersistentListener(target, up, std::move(upArgs));
  return g;
}

GameObject* HoldGuns(GameObject* parent, const std::string& name, Vector2 at, const std::string& label,
                     std::vector<kits::launcher::WeaponController*> guns) {
  GameObject* g = MakeButton(name, parent, at, kSmall, label, kNo)->gameObject();
  auto* fire = g->AddComponent<robots::HoldFire>();
  for (auto* g : guns) fire->guns.emplace_back(g);
  auto* hold = g->AddComponent<kits::touch::TouchButton>();
  hold->buttonName = "Ability" + name;
  hold->onDown.AddPersistentListener(fire, "HoldFire.Press");
  hold->onUp.AddPersistentListener(fire, "HoldFire.Release");
  return g;
}

GameObject* LaserButton(GameObject* parent, Vector2 at, LaserScript* laser) {
  return Hold(parent, "Laser", at, "LASER", laser, "LaserScript.fire", {}, "LaserScript.NoFire", {}, kGold);
}

LaserScript* AddLaser(GameObject* form, float height) {
  auto* laser = form->AddComponent<LaserScript>();
  laser->laser = robots::LaserBeam(form, height);
  laser->effect = robots::LaserHitTemplate();
  return laser;
}

std::shared_ptr<engine::AudioClip> Quiet(const std::string& name, float seconds) {
  if (auto clip = content::audio::Find(name)) return clip;  // the synthesized sound of that name
  return engine::AudioClip::Create(name, std::vector<float>(static_cast<std::size_t>(8000 * seconds), 0.0f), 1, 8000);
}

engine::ParticleSystem* Glow(const std::string& name, GameObject* parent, Vector3 pos, Color c, float rate) {
  GameObject* g = GameObject::Create(name, parent->transform());
  g->transform()->SetLocalPosition(pos);
  auto* ps = g->AddComponent<engine::ParticleSystem>();
  ps->main.startLifetime = 0.6f;
  ps->main.startSpeed = 2;
  ps->main.startSize = 0.3f;
  ps->main.startColor = c;
  ps->emission.rateOverTime = rate;
  ps->shape.shapeType = engine::ParticleSystemShapeType::Sphere;
  ps->shape.radius = 0.6f;
  return ps;
}

// ---- [SECTION] robot -------------------------------------------------------------------

// The robot's five powers: each trigger plays a move whose events land the impact, lift the
// fade and, for the kick, return from the close camera.
std::shared_ptr<engine::AnimatorController> PowerMoves() {
  auto c = std::make_shared<engine::AnimatorController>();
  c->AddParameter("popup", engine::AnimatorParameterType::Trigger);
  c->AddParameter("Victory", engine::AnimatorParameterType::Int);
  c->AddParameter("Wave", engine::AnimatorParameterType::Trigger);
  auto& base = c->baseLayer();
  base.AddState("Idle");
  static const char* const kTriggers[] = {"SuperPower", "SuperPower2", "SuperPower3", "SuperPower4", "SuperPower5"};
  for (int i = 0; i < 5; ++i) {
    c->AddParameter(kTriggers[i], engine::AnimatorParameterType::Trigger);
    const std::string name = i == 0 ? "SuperKick" : "SuperPower" + std::to_string(i + 1);
    auto clip = std::make_shared<engine::AnimationClip>(name, 1.4f, false);
    clip->AddTrack("RobotPart0", engine::TrackProperty::LocalRotation,
                   {{0, Vector3(0, 0, 0)}, {0.5f, Vector3(-20, 0, 0)}, {0.7f, Vector3(15, 0, 0)}, {1.2f, Vector3(0, 0, 0)}});
    clip->AddEvent(0.7f, i == 0 ? "PowersHandler.SuperKickCollider" : "PowersHandler.OtherSuperPower");
    clip->AddEvent(1.2f, "PowersHandler.OnCompleteSuperKick");
    if (i == 0) clip->AddEvent(1.3f, "PowersHandler.DisableCamera");
    base.AddState(name, clip).AddTransition("Idle").ExitTime(1);
    base.AddAnyStateTransition(name).If(kTriggers[i]).canTransitionToSelf = false;
  }
  return c;
}

void BuildRobot(MainManager& m, Controls& keys) {
  GameObject* robot = m.Robot.Get();
  if (!robot) return;
  if (auto* anim = robot->GetComponent<engine::Animator>()) anim->SetController(PowerMoves());
  // Limbs for the torso and head the layout gave it, painted in the selected robot's skin.
  const struct {
    const char* name;
    Vector3 at, size;
  } limbs[] = {{"ArmRight", {0.55f, 1.05f, 0}, {0.22f, 0.85f, 0.22f}}, {"ArmLeft", {-0.55f, 1.05f, 0}, {0.22f, 0.85f, 0.22f}},
               {"LegRight", {0.2f, 0.3f, 0}, {0.28f, 0.6f, 0.3f}},     {"LegLeft", {-0.2f, 0.3f, 0}, {0.28f, 0.6f, 0.3f}},
               {"Shoulders", {0, 1.5f, 0}, {1.2f, 0.2f, 0.45f}}};
  for (const auto& l : limbs) {
    GameObject* g = GameObject::Create(l.name, robot->transform());
    g->transform()->SetLocalPosition(l.at);
    auto* skin = g->AddComponent<engine::SkinnedMeshRenderer>();
    skin->sharedMesh = engine::Mesh::Box(l.size);
    m.RobotSkinMesh.emplace_back(skin);
  }
  robots::BoxPart("Visor", robot, Vector3(0, 1.85f, 0.26f), Vector3(0.4f, 0.12f, 0.04f), {0.2f, 0.9f, 1, 1});
  auto* powers = robot->GetComponent<PowersHandler>();
  if (!powers) powers = robot->AddComponent<PowersHandler>();
  powers->isRobot = true;
  auto* voice = robot->AddComponent<engine::AudioSource>();
  voice->playOnAwake = false;
  const Color charge[] = {{1, 0.6f, 0.1f, 1}, {0.3f, 0.7f, 1, 1}, {0.9f, 0.2f, 0.9f, 1}, {0.2f, 1, 0.4f, 1},
                          {1, 1, 0.3f, 1}};
  powers->RobotPowerParticles.clear();
  for (int i = 0; i < 5; ++i) {
    engine::ParticleSystem* ps = Glow("PowerCharge" + std::to_string(i), robot, Vector3(0, 1.2f, 0), charge[i], 60);
    ps->gameObject()->SetActive(false);
    powers->RobotPowerParticles.emplace_back(ps->gameObject());
    powers->powerSounds.push_back(Quiet("power" + std::to_string(i), 1));
    powers->superKickParticles.push_back(robots::ImpactTemplate());
  }

  // Shoulder mini guns that a pickup mounts; their button is the mini-gun indicator.
  GameObject* mount = GameObject::Create("MiniGunMount", robot->transform());
  mount->SetActive(false);
  const robots::GunSpec mini{robots::BulletTemplate(), 12, 10, 0, 1.5f};
  powers->playerMiniGunRight = robots::Gun("MiniGunRight", mount, Vector3(0.6f, 1.7f, 0.3f), mini)->gameObject();
  powers->playerMiniGunLeft = robots::Gun("MiniGunLeft", mount, Vector3(-0.6f, 1.7f, 0.3f), mini)->gameObject();
  powers->miniGun = mount;

  // Arm cannons: the robot's own weapon.
  const robots::GunSpec arm{robots::BulletTemplate(), 6, 25, 0, 1};
  auto* armR = robots::Gun("ArmCannonRight", robot, Vector3(0.55f, 1.2f, 0.4f), arm);
  auto* armL = robots::Gun("ArmCannonLeft", robot, Vector3(-0.55f, 1.2f, 0.4f), arm);
  LaserScript* laser = AddLaser(robot, 2);

  if (engine::GameObject* cam = m.tpsCamera.Get())
    robot->AddComponent<CameraLockHandler>()->gameCamera = cam->GetComponent<kits::shooter::ThirdPersonCamera>();

  // The robot canvas: powers in the first control group, weapons in the second.
  if (m.robotControls.size() < 2) {
    engine::Debug::LogError("BuildPlayerAbilities: the robot canvas has no control groups");
    return;
  }
  GameObject* powerPanel = m.robotControls[0].Get();
  GameObject* weaponPanel = m.robotControls[1].Get();
  AsFill(powerPanel);
  AsFill(weaponPanel);
  static const char* const kTriggers[] = {"SuperPower", "SuperPower2", "SuperPower3", "SuperPower4", "SuperPower5"};
  static const engine::KeyCode kDigits[] = {engine::KeyCode::Alpha1, engine::KeyCode::Alpha2, engine::KeyCode::Alpha3,
                                            engine::KeyCode::Alpha4, engine::KeyCode::Alpha5};
  // Two rows between the move stick (bottom left) and the weapons (bottom right).
  for (int i = 0; i < 5; ++i) {
    const Vector2 at{0.3f + 0.11f * static_cast<float>(i % 3), i < 3 ? 0.1f : 0.2f};
    GameObject* b = Push(powerPanel, "Power" + std::to_string(i + 1), at,
                         "POWER " + std::to_string(i + 1), &m, "MainManager.UseSuperPower",
                         {Value::String(kTriggers[i])}, kGold);
    keys.Key(kDigits[i], b);
  }
  keys.Key(engine::KeyCode::F, HoldGuns(weaponPanel, "Fire", {0.78f, 0.12f}, "FIRE", {armR, armL}));
  keys.Key(engine::KeyCode::U, LaserButton(weaponPanel, {0.66f, 0.12f}, laser));
  GameObject* bar = Group("MiniGunBar", weaponPanel, false);
  keys.Key(engine::KeyCode::G, Hold(bar, "MiniGun", {0.78f, 0.24f}, "MINIGUN", powers, "PowersHandler.launchWeapon",
                                    {Value::Bool(true)}, "PowersHandler.launchWeapon", {Value::Bool(false)}));
  powers->gunBar = bar;
}

// ---- [SECTION] car ---------------------------------------------------------------------

void BuildCar(MainManager& m, Controls& keys) {
  GameObject* car = m.Car.Get();
  GameObject* canvas = m.carCanvas.Get();
  if (!car || !canvas) return;
  LaserScript* laser = AddLaser(car, 1.5f);
  keys.Key(engine::KeyCode::U, LaserButton(canvas, {0.9f, 0.42f}, laser));

  // Drive-over pickups and the car's own mini gun.
  auto* powers = car->AddComponent<PowersHandler>();
  GameObject* mount = GameObject::Create("MiniGunMount", car->transform());
  mount->SetActive(false);
  const robots::GunSpec mini{robots::BulletTemplate(), 12, 10, 0, 1.5f};
  powers->playerMiniGunRight = robots::Gun("MiniGunRight", mount, Vector3(0.5f, 1.6f, 0.5f), mini)->gameObject();
  powers->playerMiniGunLeft = robots::Gun("MiniGunLeft", mount, Vector3(-0.5f, 1.6f, 0.5f), mini)->gameObject();
  powers->miniGun = mount;
  GameObject* bar = Group("MiniGunBar", canvas, false);
  keys.Key(engine::KeyCode::G, Hold(bar, "MiniGun", {0.9f, 0.54f}, "MINIGUN", powers, "PowersHandler.launchWeapon",
                                    {Value::Bool(true)}, "PowersHandler.launchWeapon", {Value::Bool(false)}));
  powers->gunBar = bar;

  // The weapon panel: guns, missiles and a missile gun, each a mount on the car and its
  // fire button, cycled with next and previous.
  GameObject* panel = m.carWeaponSelection.Get();
  if (!panel) return;
  AsFill(panel);
  panel->AddComponent<kits::touch::TouchControlGroup>();  // grows as one with the size setting
  auto* selection = panel->AddComponent<WeaponSelection>();
  const robots::GunSpec gun{robots::BulletTemplate(), 10, 20, 0, 1};
  const robots::GunSpec missile{robots::RocketTemplate(), 1.5f, -1, 0, 0.5f};
  const robots::GunSpec missileGun{robots::RocketTemplate(), 4, 60, 70, 2};
  struct Group3 {
    const char* name;
    const char* label;
    robots::GunSpec gunSpec;
    float x, y;
    WeaponSelection::ObjList* list;
  } groups[] = {{"Guns", "GUNS", gun, 0.45f, 1.0f, &selection->guns},
                {"Missiles", "MISSILES", missile, 0.7f, 1.1f, &selection->missiles},
                {"MissileGun", "MISSILE GUN", missileGun, 0.0f, 1.55f, &selection->missileGun}};
  for (int i = 0; i < 3; ++i) {
    const Group3& g = groups[i];
    GameObject* mountObj = GameObject::Create(std::string("Car") + g.name, car->transform());
    std::vector<kits::launcher::WeaponController*> wcs;
    if (g.x == 0) {
      wcs.push_back(robots::Gun(std::string(g.name) + "Barrel", mountObj, Vector3(0, g.y, 0.2f), g.gunSpec));
    } else {
      wcs.push_back(robots::Gun(std::string(g.name) + "Right", mountObj, Vector3(g.x, g.y, 0.9f), g.gunSpec));
      wcs.push_back(robots::Gun(std::string(g.name) + "Left", mountObj, Vector3(-g.x, g.y, 0.9f), g.gunSpec));
    }
    GameObject* fire = HoldGuns(panel, std::string("Fire") + g.name, {0.78f, 0.3f}, "FIRE", wcs);
    keys.Key(engine::KeyCode::F, fire);
    // The panel shows the chosen group when it is first shown.
    mountObj->SetActive(false);
    fire->SetActive(false);
    g.list->emplace_back(mountObj);
    g.list->emplace_back(fire);
    selection->gunImage.emplace_back(MakeLabel(std::string("Icon") + g.name, panel, {0.64f, 0.21f}, {200, 40}, g.label,
                                               24, kGold)->gameObject());
  }
  // Spaced so that neither runs into the fire button beside them.
  keys.Key(engine::KeyCode::X, Push(panel, "Next", {0.66f, 0.3f}, ">", selection, "WeaponSelection.NextWeapon"));
  keys.Key(engine::KeyCode::Z, Push(panel, "Previous", {0.54f, 0.3f}, "<", selection, "WeaponSelection.PreviousWeapon"));
  // Shown with the car's canvas: every showing moves on to the next group.
  panel->SetActive(true);

  // Pedals, nitro and brake squeal.
  auto* carCam = m.carCamera ? m.carCamera->GetComponent<kits::car::CarCamera>() : nullptr;
  GameObject* gasObj = MakeButton("Gas", canvas, {0.6f, 0.12f}, kSmall, "GAS", kYes)->gameObject();
  auto* gas = gasObj->AddComponent<kits::car::CarPedal>();
  gas->kind = kits::car::PedalKind::Gas;
  GameObject* squeal = GameObject::Create("BrakeSound", canvas->transform());
  auto* squealSource = squeal->AddComponent<engine::AudioSource>();
  squealSource->playOnAwake = false;
  squealSource->loop = true;
  squealSource->clip = Quiet("squeal", 1);
  auto* brakes = squeal->AddComponent<BrakeSoundHandler>();
  canvas->AddComponent<DisableBrakeSound>()->brakeSound = squealSource;
  const struct {
    const char* name;
    kits::car::PedalKind kind;
    const char* op;
    float x;
    float y;
  } pedals[] = {{"Brake", kits::car::PedalKind::Brake, "BrakeSoundHandler.onBrakeDown", 0.34f, 0.12f},
                {"Reverse", kits::car::PedalKind::Reverse, "BrakeSoundHandler.onRerversButtonDown", 0.34f, 0.22f}};
  // The steering (left or right buttons, or the wheel) takes the bottom left corner.
  for (const auto& p : pedals) {
    GameObject* g = Hold(canvas, p.name, {p.x, p.y}, p.name == std::string("Brake") ? "BRAKE" : "REVERSE", brakes,
                         p.op, {}, "BrakeSoundHandler.onBrakeUp", {}, kButton);
    g->AddComponent<kits::car::CarPedal>()->kind = p.kind;
  }
  GameObject* nitroObj = MakeButton("Nitro", canvas, {0.48f, 0.12f}, kSmall, "NITRO", kGold)->gameObject();
  auto* nitro = nitroObj->AddComponent<NitroCustom>();
  nitro->gas = gas;
  nitro->carKitCamera = carCam;
  for (float x : {0.35f, -0.35f}) {
    engine::ParticleSystem* flame = Glow("NitroFlame", car, Vector3(x, 0.5f, -2.3f), {0.3f, 0.6f, 1, 1}, 120);
    flame->gameObject()->SetActive(false);
    nitro->nitrousParticles.emplace_back(flame->gameObject());
    art::AddFlameJet(flame->gameObject(), Vector3::zero, 180, Color{0.35f, 0.65f, 1, 1}, 0.16f, 1.4f);
  }
  auto* nitroHold = nitroObj->AddComponent<kits::touch::TouchButton>();
  nitroHold->buttonName = "Nitro";
  nitroHold->onDown.AddPersistentListener(nitro, "NitroCustom.onButtonDown");
  nitroHold->onUp.AddPersistentListener(nitro, "NitroCustom.onButtonUp");
  keys.Key(engine::KeyCode::N, nitroObj);

  // Turbine rims on the flanks turn all the time.
  for (float x : {0.95f, -0.95f}) {
    GameObject* rim = GameObject::Create("TurbineRim", car->transform());
    rim->transform()->SetLocalPosition(Vector3(x, 0.9f, -1.2f));
    robots::CylinderPart("Rim", rim, Vector3(0, 0, 0), 0.3f, 0.08f, {0.8f, 0.8f, 0.85f, 1}, false)
        ->transform()->SetLocalEulerAngles(Vector3(0, 0, 90));
    robots::BoxPart("Spoke", rim, Vector3(0, 0, 0), Vector3(0.1f, 0.55f, 0.08f), {0.2f, 0.2f, 0.2f, 1});
    rim->AddComponent<wheelRotation>();
  }
}

// ---- [SECTION] space ship --------------------------------------------------------------

void BuildSpaceShip(MainManager& m, Controls& keys) {
  GameObject* ship = m.SpaceJet.Get();
  GameObject* canvas = m.SpaceShipCanvas.Get();
  if (!ship || !canvas) return;
  // It flies on the drone kit, steered from the sticks through the drone bridge.
  auto* rb = ship->AddComponent<engine::Rigidbody>();
  rb->SetMass(2);
  rb->SetUseGravity(false);
  rb->SetConstraints(engine::RigidbodyConstraints::FreezeRotationX | engine::RigidbodyConstraints::FreezeRotationZ);
  ship->AddComponent<engine::BoxCollider>()->SetSize(Vector3(2, 0.8f, 4));
  kits::drone::DroneSettings flight = kits::drone::DefaultDroneSettings();
  flight.forwardSpeed = 25;
  flight.sidewaysSpeed = 15;
  flight.climbSpeed = 10;
  auto* drone = ship->AddComponent<kits::drone::DroneMovementController>();
  drone->Apply(flight);
  if (m.JetMeshRenderer) drone->body = m.JetMeshRenderer->transform();
  ship->AddComponent<CustomControllerDrone>();
  for (float x : {0.6f, -0.6f})
    Glow("Thruster", ship, Vector3(x, 0, -2.1f), {0.4f, 0.7f, 1, 1}, 40);

  const robots::GunSpec cannon{robots::BulletTemplate(), 8, 30, 150, 1};
  auto* gunR = robots::Gun("WingGunRight", ship, Vector3(0.8f, -0.25f, 1.2f), cannon);
  auto* gunL = robots::Gun("WingGunLeft", ship, Vector3(-0.8f, -0.25f, 1.2f), cannon);
  keys.Key(engine::KeyCode::F, HoldGuns(canvas, "Fire", {0.78f, 0.12f}, "FIRE", {gunR, gunL}));
  keys.Key(engine::KeyCode::U, LaserButton(canvas, {0.66f, 0.12f}, AddLaser(ship, 0)));

  GameObject* boostObj = MakeButton("Boost", canvas, {0.54f, 0.12f}, kSmall, "BOOST", kGold)->gameObject();
  auto* boost = boostObj->AddComponent<NitroCustomAirPlane>();
  boost->carKitCamera = m.carCamera ? m.carCamera->GetComponent<kits::car::CarCamera>() : nullptr;
  boost->drone = drone;
  auto* hold = boostObj->AddComponent<kits::touch::TouchButton>();
  hold->buttonName = "Boost";
  hold->onDown.AddPersistentListener(boost, "NitroCustomAirPlane.onButtonDown");
  hold->onUp.AddPersistentListener(boost, "NitroCustomAirPlane.onButtonUp");
  keys.Key(engine::KeyCode::N, boostObj);

  // Flight sticks: move, climb and dive.
  kits::touch::CreateJoystick(canvas->transform(), "FlightStick", engine::Rect{40, 40, 220, 220});
  for (const auto& [name, axis, y] : {std::tuple{"Climb", "T", 0.36f}, std::tuple{"Dive", "Space", 0.24f}}) {
    GameObject* b = MakeButton(name, canvas, {0.08f, y + 0.3f}, kSmall, name == std::string("Climb") ? "UP" : "DOWN")->gameObject();
    auto* tb = b->AddComponent<kits::touch::TouchButton>();
    tb->buttonName.clear();
    tb->axisName = axis;
  }
}

// The tank's gun sight on the HUD: a reticle with a gap round its centre, range marks down
// its lower post (hundreds of metres: the shell drops below the line of sight with range)
// and dimmed edges. It lies under the controls and catches no taps.
GameObject* GunSightOverlay(GameObject* panel) {
  const Color line{0.35f, 1, 0.45f, 0.9f};
  GameObject* sight = MakeFill("GunSight", panel);
  sight->transform()->SetSiblingIndex(0);
  auto mark = [&](const char* name, Vector2 at, Vector2 size, Color c) {
    MakeImage(name, sight, at, size, c)->raycastTarget = false;
  };
  for (float x : {0.06f, 0.94f}) mark(x < 0.5f ? "EdgeLeft" : "EdgeRight", {x, 0.5f}, {154, 720}, {0, 0, 0, 0.55f});
  mark("ReticleLeft", {0.44f, 0.5f}, {110, 3}, line);
  mark("ReticleRight", {0.56f, 0.5f}, {110, 3}, line);
  mark("ReticleTop", {0.5f, 0.58f}, {3, 60}, line);
  mark("ReticleBottom", {0.5f, 0.38f}, {3, 130}, line);
  mark("ReticleDot", {0.5f, 0.5f}, {6, 6}, {1, 0.3f, 0.2f, 1});
  const char* ranges[] = {"2", "4", "8"};
  for (int i = 0; i < 3; ++i) {
    const float y = 0.47f - 0.035f * static_cast<float>(i);
    mark((std::string("RangeMark") + ranges[i]).c_str(), {0.5f, y}, {44.0f - 10.0f * static_cast<float>(i), 2}, line);
    MakeLabel(std::string("Range") + ranges[i], sight, {0.535f, y}, {40, 24}, ranges[i], 18, line)->raycastTarget = false;
  }
  MakeLabel("SightLabel", sight, {0.5f, 0.2f}, {300, 30}, "GUN SIGHT", 22, line)->raycastTarget = false;
  sight->SetActive(false);
  return sight;
}

// ---- [SECTION] launchers ---------------------------------------------------------------

void BuildLaunchers(MainManager& m, Controls& keys) {
  GameObject* landCanvas = m.MissileLauncherCanvas.Get();
  GameObject* seaCanvas = m.SeaMissileCanvas.Get();
  GameObject* landPanels = landCanvas ? Group("RobotPanels", landCanvas) : nullptr;
  GameObject* seaPanels = seaCanvas ? Group("RobotPanels", seaCanvas) : nullptr;
  if (landPanels) landPanels->AddComponent<robots::SelectedRobotPanel>();
  if (seaPanels) seaPanels->AddComponent<robots::SelectedRobotPanel>();
  // The rocket buttons the layout gave both canvases.
  for (GameObject* c : {landCanvas, seaCanvas})
    if (c)
      if (engine::Transform* fire = c->transform()->Find("Fire")) keys.Key(engine::KeyCode::Space, fire->gameObject());

  for (int r = 0; r < kRobots; ++r) {
    const std::string n = std::to_string(r);
    if (r < static_cast<int>(m.MissileLauncherObj.size()) && m.MissileLauncherObj[r]) {
      GameObject* launcher = m.MissileLauncherObj[r].Get();
      robots::LauncherBody body = robots::BuildLauncherBody(launcher, r, false);
      if (landPanels) {
        GameObject* p = Group("Robot" + n, landPanels, false);
        auto* powers = launcher->GetComponent<PowersHandler>();
        keys.Key(engine::KeyCode::G, Hold(p, "MiniGun", {0.9f, 0.6f}, "MINIGUN", &m, "MainManager.launchMissileWeapon",
                                          {Value::Bool(true)}, "MainManager.launchMissileWeapon", {Value::Bool(false)}));
        keys.Key(engine::KeyCode::F,
                 Push(p, "SuperMissile", {0.9f, 0.72f}, "SUPER", powers, "PowersHandler.ShootSuperMissile", {}, kNo));
        keys.Key(engine::KeyCode::U, LaserButton(p, {0.78f, 0.6f}, launcher->GetComponent<LaserScript>()));
        switch (r) {
          case 1:
            keys.Key(engine::KeyCode::H, Push(p, "Roar", {0.78f, 0.72f}, "ROAR", powers, "PowersHandler.DinoSuperPower", {}, kGold));
            if (body.fireBreath)
              keys.Key(engine::KeyCode::J, Hold(p, "Breath", {0.66f, 0.6f}, "FIRE BREATH", body.fireBreath->GetComponent<FireBreath>(),
                                                "FireBreath.Activate", {Value::Bool(true)}, "FireBreath.Activate",
                                                {Value::Bool(false)}));
            break;
          case 2:
            keys.Key(engine::KeyCode::H, Push(p, "Charge", {0.78f, 0.72f}, "CHARGE", powers, "PowersHandler.HorseSuperPower", {}, kGold));
            break;
          case 3: {
            auto* mech = launcher->GetComponent<MechShooting>();
            keys.Key(engine::KeyCode::H, Push(p, "MechGuns", {0.78f, 0.72f}, "GUNS", mech, "MechShooting.miniGunFire", {}, kNo));
            keys.Key(engine::KeyCode::J, Push(p, "MechRockets", {0.66f, 0.72f}, "ROCKETS", mech, "MechShooting.rocketLaunch", {}, kNo));
            break;
          }
          case 4: {
            auto* gun = launcher->GetComponent<kits::tank::TankGun>();
            keys.Key(engine::KeyCode::H, Push(p, "Cannon", {0.78f, 0.72f}, "CANNON", gun, "TankGun.Fire", {}, kNo));
            if (body.tankCamera)
              keys.Key(engine::KeyCode::J, Push(p, "Sight", {0.66f, 0.72f}, "SIGHT",
                                                body.tankCamera->GetComponent<kits::tank::TankCamera>(),
                                                "TankCamera.ToggleView", {}, kButton));
            if (auto* sight = launcher->GetComponent<TankGunSight>()) sight->sightOverlay = GunSightOverlay(p);
            for (int i = 0; i < 2; ++i) {
              engine::Image* fill = MakeImage("Loading" + std::to_string(i), p, {0.72f, 0.82f + 0.04f * i}, {220, 16}, kYes);
              fill->SetFillAmount(0);
              powers->tankFiller.emplace_back(fill);
            }
            break;
          }
          case 5:
            if (body.particleGun)
              keys.Key(engine::KeyCode::H, Hold(p, "Particles", {0.78f, 0.72f}, "PARTICLES",
                                                body.particleGun->GetComponent<engine::ParticleSystem>(),
                                                "ParticleSystem.Play", {}, "ParticleSystem.Stop", {}, kGold));
            break;
          default: break;
        }
      }
    }
    if (r < static_cast<int>(m.SeaMissileLauncher.size()) && m.SeaMissileLauncher[r]) {
      GameObject* sea = m.SeaMissileLauncher[r].Get();
      robots::BuildLauncherBody(sea, r, true);
      if (seaPanels) {
        GameObject* p = Group("Robot" + n, seaPanels, false);
        auto* powers = sea->GetComponent<PowersHandler>();
        keys.Key(engine::KeyCode::G, Hold(p, "MiniGun", {0.9f, 0.6f}, "MINIGUN", powers, "PowersHandler.launchWeapon",
                                          {Value::Bool(true)}, "PowersHandler.launchWeapon", {Value::Bool(false)}));
        keys.Key(engine::KeyCode::F,
                 Push(p, "SuperMissile", {0.9f, 0.72f}, "SUPER", powers, "PowersHandler.ShootSuperMissile", {}, kNo));
        keys.Key(engine::KeyCode::U, LaserButton(p, {0.78f, 0.6f}, sea->GetComponent<LaserScript>()));
      }
    }
  }
}

// ---- [SECTION] shooter robot -----------------------------------------------------------

// The shooter robot's firearms: a rifle, a pistol and a shotgun. Their hits also hurt hit
// points, as every other weapon of the player's does. What one carries is sized for the
// level's target, which grows by a kill a level (2 at the first, 81 at the last): the
// rifle's full load (360) brings down the practice post twice, or some 60 foot soldiers
// with half the shots missing, and the ammunition crates in the streets fill the reserve
// of the firearm in hand again.
struct FirearmSpec {
  const char* name;
  int id;
  float damage, rate;  // per shot; shots per second
  int clip, reserve;
  float reloadTime;
  Vector3 size;
};
constexpr FirearmSpec kRifle{"Rifle", kits::shooter::kRifleId, 20, 8, 30, 330, 1.2f, {0.08f, 0.12f, 0.7f}};
constexpr FirearmSpec kPistol{"Pistol", 2, 35, 4, 15, 150, 0.9f, {0.07f, 0.12f, 0.3f}};
constexpr FirearmSpec kShotgun{"Shotgun", 3, 80, 1.5f, 8, 72, 1.6f, {0.1f, 0.14f, 0.9f}};

const engine::Template* FirearmTemplate(const FirearmSpec& s) {
  return engine::Templates::Register(std::string("content.") + s.name, [s] {
    GameObject* gun = GameObject::Create(s.name);
    robots::BoxPart("Body", gun, Vector3(0, 0, 0), s.size, {0.2f, 0.2f, 0.22f, 1});
    GameObject* muzzle = GameObject::Create("Muzzle", gun->transform());
    muzzle->transform()->SetLocalPosition(Vector3(0, 0.03f, s.size.z * 0.5f + 0.02f));
    auto* f = gun->AddComponent<kits::shooter::Firearm>();
    f->muzzle = muzzle->transform();
    f->damage = s.damage;
    f->fireRate = s.rate;
    f->clipSize = s.clip;
    f->ammo = s.clip;
    f->reserveAmmo = s.reserve;
    f->reloadTime = s.reloadTime;
    return gun;
  });
}

kits::shooter::ItemDefinition FirearmItem(const FirearmSpec& s) {
  return {s.id, s.name, kits::shooter::ItemType::Firearm, 1, FirearmTemplate(s)};
}

// An ammunition crate: the shooter robot walking into it gets the reserve of the firearm in
// its hand back to a full load; the crate then hides and its particleHandler brings it back.
// It lies only in the shooter mode, the one whose robot carries firearms.
class AmmoCrate : public engine::MonoBehaviour {
  FS_OBJECT(AmmoCrate, engine::MonoBehaviour)

  void Start() override {
    if (MainMenuManager::modeIndex != static_cast<int>(GameMode::Shooter)) engine::Destroy(gameObject());
  }
  void OnTriggerEnter(engine::Collider* other) override {
    if (!other || !gameObject()->activeInHierarchy()) return;
    auto* shooter = other->GetComponentInParent<kits::shooter::ShooterManager>();
    if (!shooter || !shooter->CompareTag("Player")) return;
    kits::shooter::Firearm* f = shooter->CurrentWeapon();
    auto* items = shooter->GetComponent<kits::shooter::ItemManager>();
    if (!f || !items) return;
    for (const FirearmSpec* s : {&kRifle, &kPistol, &kShotgun})
      if (items->EquippedId(0) == s->id) f->reserveAmmo = std::max(f->reserveAmmo, s->reserve);
    gameObject()->SetActive(false);
  }
};

FS_REGISTER(AmmoCrate) {}

void HurtHitPoints(kits::shooter::Firearm* f) {
  if (f->onHit.runtimeCount() > 0) return;  // already hooked
  f->onHit.AddListener([](GameObject* g, float damage) {
    if (!g) return;
    if (auto* dm = g->GetComponentInParent<DamageManager>(); dm && !dm->isPlayer)
      dm->ApplyDamage(DamagePack(static_cast<int>(damage), nullptr));
  });
}

// A crosshair where the camera's centre ray aims, and the rounds left under the firearm's
// name; both belong to the shooter's canvas and hide with it.
void ShooterSights(GameObject* firePanel, GameObject* selectorPanel, kits::shooter::ShooterManager* shooter) {
  GameObject* cross = MakeElement("Crosshair", firePanel, {0.5f, 0.5f}, {36, 36});
  const engine::Color ink{1, 1, 1, 0.85f};
  for (auto [name, size] : {std::pair{"Across", engine::Vector2(36, 4)}, std::pair{"Up", engine::Vector2(4, 36)}})
    MakeImage(name, cross, {0.5f, 0.5f}, size, ink)->raycastTarget = false;
  MakeImage("Dot", cross, {0.5f, 0.5f}, {6, 6}, kNo)->raycastTarget = false;
  auto* readout = selectorPanel->AddComponent<ShooterReadout>();
  readout->shooter = shooter;
  engine::Text* ammo = MakeLabel("Ammo", selectorPanel, {0.64f, 0.16f}, {200, 36}, "", 22);
  ammo->raycastTarget = false;
  readout->ammoText = ammo;
}

void BuildShooterRobot(MainManager& m, Controls& keys, GameObject* setupObj) {
  // The layout's stand-in gives way to a walking shooter of the kit.
  if (GameObject* old = m.vBotShooter.Get()) old->SetActive(false);
  GameObject* bot = kits::shooter::CreateShooterCharacter("ShooterRobot", Vector3(0, 0.1f, 0));
  bot->SetActive(false);
  bot->tag = "Player";
  m.vBotShooter = bot;
  auto* items = bot->GetComponent<kits::shooter::ItemManager>();
  // The kit's own rifle gives way to the level's, with its load.
  for (const FirearmSpec* gun : {&kRifle, &kPistol, &kShotgun}) items->AddDefinition(FirearmItem(*gun));
  items->onEquipItem.AddListener([bot = engine::Ref<GameObject>(bot)](int, int) {
    if (GameObject* b = bot.Get())
      for (auto* f : b->GetComponentsInChildren<kits::shooter::Firearm>(true)) HurtHitPoints(f);
  });
  auto* equip = bot->AddComponent<EquipWeapon>();
  // The streets' coins and diamonds pay it as they pay the other forms (it has no mini gun).
  bot->AddComponent<PowersHandler>();
  AddLaser(bot, 2);
  auto* rig = kits::shooter::CreateThirdPersonCamera("ShooterRig", bot);
  rig->gameObject()->SetActive(false);
  setupObj->GetComponent<AbilityModeSetup>()->shooterRig = rig->gameObject();
  bot->AddComponent<CameraLockHandler>()->gameCamera = rig;

  if (m.shooterControls.size() < 2) {
    engine::Debug::LogError("BuildPlayerAbilities: the shooter canvas has no control groups");
    return;
  }
  GameObject* selectorPanel = m.shooterControls[0].Get();
  GameObject* firePanel = m.shooterControls[1].Get();
  AsFill(selectorPanel);
  AsFill(firePanel);
  auto* selector = selectorPanel->AddComponent<WeaponSelectorTPS>();
  selector->weaponID = {kRifle.id, kPistol.id, kShotgun.id};
  selector->equipWeapon = equip;
  for (const char* label : {"RIFLE", "PISTOL", "SHOTGUN"})
    selector->gunImage.emplace_back(
        MakeLabel(std::string("Icon") + label, selectorPanel, {0.64f, 0.21f}, {200, 40}, label, 24, kGold)->gameObject());
  keys.Key(engine::KeyCode::X, Push(selectorPanel, "Next", {0.7f, 0.3f}, ">", selector, "WeaponSelectorTPS.NextWeapon"));
  keys.Key(engine::KeyCode::Z,
           Push(selectorPanel, "Previous", {0.58f, 0.3f}, "<", selector, "WeaponSelectorTPS.PreviousWeapon"));
  auto* shooter = bot->GetComponent<kits::shooter::ShooterManager>();
  keys.Key(engine::KeyCode::F, Push(firePanel, "Fire", {0.78f, 0.12f}, "FIRE", shooter, "ShooterManager.Shoot", {}, kNo));
  GameObject* reloadObj = MakeButton("Reload", firePanel, {0.9f, 0.12f}, kSmall, "RELOAD")->gameObject();
  auto* reload = reloadObj->AddComponent<ReloadCustom>();
  Bind(reloadObj->GetComponent<engine::Button>(), reload, "ReloadCustom.ReloadWeaponCustom");
  keys.Key(engine::KeyCode::R, reloadObj);
  ShooterSights(firePanel, selectorPanel, shooter);
}

// ---- [SECTION] pickups -----------------------------------------------------------------

GameObject* Pickup(const std::string& name, const char* tag, Vector3 at, float size) {
  GameObject* g = GameObject::Create(name);
  g->tag = tag;
  g->transform()->SetPosition(at);
  auto* trigger = g->AddComponent<engine::BoxCollider>();
  trigger->SetSize(Vector3(size, size, size));
  trigger->SetIsTrigger(true);
  return g;
}

void Collectible(GameObject* g, bool diamond, float respawn) {
  auto* splash = g->AddComponent<particleHandler>();
  splash->isCoins = !diamond;
  splash->isDiamond = diamond;
  splash->coinSplashPrefab = robots::SplashTemplate(diamond);
  splash->time_ = respawn;
  g->AddComponent<Rotate>();
}

void BuildPickups(LevelParts& parts) {
  GameObject* root = GameObject::Create("Pickups");
  // Streets run between the blocks: along x = ±pitch/2 and z = ±pitch/2 (and the outer ones).
  const float street = kBlockPitch * 0.5f;
  int n = 0;
  for (float x : {-street, street})
    for (int i = -7; i <= 7; ++i) {
      if (i == 0) continue;
      GameObject* coin = Pickup("Coin" + std::to_string(n++), "Coin", Vector3(x, 1, 10.0f * i), 1.2f);
      coin->transform()->SetParent(root->transform(), true);
      robots::CylinderPart("Face", coin, Vector3(0, 0, 0), 0.45f, 0.1f, {1, 0.82f, 0.15f, 1});
      Collectible(coin, false, 15);
    }
  const Vector3 crossings[] = {{street, 1, street}, {-street, 1, -street}, {street, 1, -street}, {-street, 1, street}};
  for (int i = 0; i < 4; ++i) {
    GameObject* gem = Pickup("Diamond" + std::to_string(i), "Diamond", crossings[i], 1.4f);
    gem->transform()->SetParent(root->transform(), true);
    robots::SpherePart("Gem", gem, Vector3(0, 0, 0), 0.5f, {0.45f, 0.85f, 1, 1})
        ->transform()->SetLocalScale(Vector3(0.8f, 1.3f, 0.8f));
    Collectible(gem, true, 30);
  }
  if (!parts.shooterLevel) {
    // Ramps across the streets: a car driving over pays every time.
    const Vector3 rampAt[] = {{street, 0, 45}, {-street, 0, -45}, {0, 0, street + 0.0f}};
    for (int i = 0; i < 3; ++i) {
      GameObject* ramp = GameObject::Create("Ramp" + std::to_string(i), root->transform());
      ramp->transform()->SetPosition(rampAt[i]);
      if (i == 2) ramp->transform()->SetRotation(engine::Quaternion::Euler(0, 90, 0));
      robots::BoxPart("Slope", ramp, Vector3(0, 0.3f, 0), Vector3(8, 0.6f, 4), {0.9f, 0.6f, 0.1f, 1});
      ramp->AddComponent<engine::BoxCollider>()->SetSize(Vector3(8, 0.6f, 4));
      GameObject* sensor = Pickup("RampSensor", "Ramps", Vector3(0, 0, 0), 1);
      sensor->transform()->SetParent(ramp->transform(), false);
      sensor->transform()->SetLocalPosition(Vector3(0, 1.2f, 0));
      sensor->GetComponent<engine::BoxCollider>()->SetSize(Vector3(8, 1.6f, 4));
    }
  }
  // The shooter robot carries no mini gun: its ammunition crates stand in for these.
  const Vector3 gunAt[] = {{street, 1.2f, -15}, {-street, 1.2f, 15}};
  for (int i = 0; i < (parts.shooterLevel ? 0 : 2); ++i) {
    GameObject* box = Pickup("MiniGunPickup" + std::to_string(i), "MiniGunParticle", gunAt[i], 1.6f);
    box->transform()->SetParent(root->transform(), true);
    robots::BoxPart("Crate", box, Vector3(0, 0, 0), Vector3(1, 0.6f, 1), {0.3f, 0.35f, 0.3f, 1});
    robots::CylinderPart("Barrel", box, Vector3(0, 0.4f, 0), 0.12f, 1.2f, {0.15f, 0.15f, 0.17f, 1});
    Glow("Sparkle", box, Vector3(0, 0, 0), {1, 0.9f, 0.4f, 1}, 20);
    // No splash of its own; it only comes back after a while.
    box->AddComponent<particleHandler>()->time_ = 30;
    box->AddComponent<Rotate>();
  }
  // Ammunition for the shooter robot: one by the spawn square, the others on the streets.
  const Vector3 ammoAt[] = {{4, 1, 4}, {street, 1, 25}, {-street, 1, -25}, {street, 1, -45}, {-street, 1, 45}};
  for (int i = 0; i < 5; ++i) {
    GameObject* crate = Pickup("AmmoCrate" + std::to_string(i), "Untagged", ammoAt[i], 1.6f);
    crate->transform()->SetParent(root->transform(), true);
    robots::BoxPart("Crate", crate, Vector3(0, -0.2f, 0), Vector3(1.1f, 0.6f, 0.7f), {0.35f, 0.4f, 0.2f, 1});
    robots::BoxPart("Band", crate, Vector3(0, -0.2f, 0), Vector3(1.12f, 0.15f, 0.72f), {0.9f, 0.75f, 0.2f, 1});
    crate->AddComponent<AmmoCrate>();
    crate->AddComponent<particleHandler>()->time_ = 20;
  }
}

// ---- [SECTION] settings ----------------------------------------------------------------

// The in-level settings: a button on the HUD opens a panel with the car's steering toggle
// (on: the steering wheel; off: the touch buttons), the car-buttons option and the
// sensitivity control. The settings part of the level's SensitivityHandler drives them.
void BuildSettings(MainManager& m) {
  // The scene being built is not the active one yet: search its own roots.
  std::vector<SensitivityHandler*> handlers;
  if (engine::Scene* scene = m.gameObject()->scene())
    for (GameObject* root : scene->GetRootGameObjects()) root->GetComponentsInChildren(handlers, true);
  GameObject* hud = m.GeneralCanvas.Get();
  if (handlers.empty() || !hud) return;
  SensitivityHandler* settings = handlers.front();
  GameObject* canvas = MakeCanvas("SettingsCanvas", 4);
  GameObject* panel = MakePanel("SettingsPanel", canvas, kPanel);
  panel->SetActive(false);
  MakeLabel("Title", panel, {0.5f, 0.8f}, {600, 60}, "CONTROLS", 44);
  GameObject* toggleObj = MakeElement("SteeringToggle", panel, {0.42f, 0.62f}, {56, 56});
  toggleObj->AddComponent<engine::Image>()->color = kDialog;
  auto* toggle = toggleObj->AddComponent<engine::Toggle>();
  toggle->SetGraphic(MakeImage("Check", toggleObj, {0.5f, 0.5f}, {36, 36}, kYes));
  toggle->SetIsOnWithoutNotify(false);
  toggle->onValueChanged.AddPersistentListener(settings, "SensitivityHandler.Steer");
  MakeLabel("SteeringLabel", panel, {0.58f, 0.62f}, {300, 50}, "STEERING WHEEL", 26);
  Bind(MakeButton("CarButtons", panel, {0.5f, 0.5f}, {260, 56}, "CAR BUTTONS"), settings,
       "SensitivityHandler.OnButtonsControl");
  Bind(MakeButton("Sensitivity", panel, {0.5f, 0.4f}, {260, 56}, "SENSITIVITY"), settings,
       "SensitivityHandler.HandleSensitivity");
  Bind(MakeButton("Close", panel, {0.5f, 0.25f}, {260, 64}, "CLOSE", kNo), settings, "SensitivityHandler.SettingClose");
  // Left of the pause button, clear of it at 16:9 and 20:9.
  // Named for what it opens (steering and sensitivity): the pause panel's SETTINGS is the full one.
  Bind(MakeButton("Settings", hud, {0.74f, 0.95f}, {150, 44}, "CONTROLS"), settings, "SensitivityHandler.SettingButton");
  settings->SettingPanel = panel;
  settings->carSettings = m.settings;
  settings->toggleBtn = toggle;
  if (GameObject* robot = m.Robot.Get()) settings->_player = robot->GetComponent<kits::shooter::ThirdPersonController>();
}

// ---- [SECTION] on-screen movement ------------------------------------------------------

// The thumb's corner, bottom left and clear of the screen's edges: the move stick of the
// walking and driving forms, the car's steering.
const engine::Rect kThumbCorner{48, 36, 220, 220};

void MoveStick(GameObject* canvas) {
  if (canvas) kits::touch::CreateJoystick(canvas->transform(), "MoveStick", kThumbCorner);
}

// The car's two ways to steer, as the car kit's mobile control mode picks: LEFT and RIGHT
// held, or a wheel dragged round that springs back when let go.
void BuildCarSteering(MainManager& m) {
  GameObject* canvas = m.carCanvas.Get();
  if (!canvas) return;
  GameObject* buttons = Group("SteerButtons", canvas);
  buttons->AddComponent<kits::touch::TouchControlGroup>();  // left beside right at every size
  for (const auto& [name, label, kind, x] :
       {std::tuple{"SteerLeft", "LEFT", kits::car::PedalKind::SteerLeft, 0.08f},
        std::tuple{"SteerRight", "RIGHT", kits::car::PedalKind::SteerRight, 0.2f}}) {
    GameObject* b = MakeButton(name, buttons, {x, 0.12f}, {130, 80}, label)->gameObject();
    b->AddComponent<kits::car::CarPedal>()->kind = kind;
  }
  GameObject* wheel = GameObject::Create("SteeringWheel", canvas->transform());
  auto* rt = engine::RectTransform::Of(wheel);
  rt->SetAnchors(Vector2::zero, Vector2::zero);
  rt->pivot = Vector2(0.5f, 0.5f);
  rt->anchoredPosition = kThumbCorner.center();
  rt->sizeDelta = kThumbCorner.size();
  auto* rim = wheel->AddComponent<engine::Image>();
  rim->sprite = "circle";
  rim->color = Color{1, 1, 1, 0.3f};
  // Spokes and a top mark show how far it is turned.
  for (const auto& [name, size, at] : {std::tuple{"Spoke", Vector2{200, 18}, Vector2{0.5f, 0.5f}},
                                       std::tuple{"Column", Vector2{18, 100}, Vector2{0.5f, 0.27f}},
                                       std::tuple{"TopMark", Vector2{26, 30}, Vector2{0.5f, 0.93f}}})
    MakeImage(name, wheel, at, size, name == std::string("TopMark") ? kGold : Color{1, 1, 1, 0.6f})->raycastTarget = false;
  wheel->AddComponent<kits::car::CarSteeringWheel>();
  wheel->SetActive(false);
  auto* choice = canvas->AddComponent<kits::car::MobileControlSwitch>();
  choice->steeringWheel = wheel;
  choice->touchButtons = buttons;
  choice->settings = m.settings;
}

// Dragging the right half turns the camera as the mouse does. It lies on a canvas under the
// HUD's, so every button and the HUD above it still take their touches first, and shows
// with the forms that look around (the walkers, the ship's heading, the tank's turret).
void BuildLookArea(MainManager& m) {
  GameObject* canvas = MakeCanvas("LookCanvas", -1);
  auto* area = kits::touch::CreateLookArea(canvas->transform(), "LookArea", engine::Rect{0, 0, 0, 0});
  auto* rt = engine::RectTransform::Of(area->gameObject());
  rt->SetAnchors(Vector2(0.5f, 0), Vector2(1, 1));
  rt->SetOffsetMin(Vector2::zero);
  rt->SetOffsetMax(Vector2::zero);
  auto* shows = canvas->AddComponent<kits::touch::OnScreenControls>();
  for (const MainManager::ObjRef* r : {&m.robotCanvas, &m.SpaceShipCanvas, &m.MissileLauncherCanvas, &m.SeaMissileCanvas})
    if (GameObject* g = r->Get()) shows->showWith.emplace_back(g);
}

// Every form's controls follow the size setting and keep off the HUD's top row: the
// balances, the level label, the pause and controls buttons, the score and the health bars.
void SizeFormControls(MainManager& m) {
  std::vector<GameObject*> top;
  for (const MainManager::TextRef* t : {&m.coinsText, &m.diamondsText, &m.levelNumberText})
    if (engine::Text* txt = t->Get()) top.push_back(txt->gameObject());
  if (engine::Slider* bar = m.PlayerHealthObj.Get()) top.push_back(bar->gameObject());
  // The score counter under the pause button, shown once the level counts.
  if (engine::Text* score = m.scoreText.Get())
    if (engine::Transform* panel = score->transform()->parent()) top.push_back(panel->gameObject());
  if (GameObject* hud = m.GeneralCanvas.Get()) {
    for (const char* name : {"Pause", "Settings"})
      if (engine::Transform* t = hud->transform()->Find(name)) top.push_back(t->gameObject());
    for (auto* health : hud->GetComponentsInChildren<kits::shooter::ShooterHud>(true)) top.push_back(health->gameObject());
  }
  for (GameObject* form : {m.robotCanvas.Get(), m.carCanvas.Get(), m.SpaceShipCanvas.Get(), m.MissileLauncherCanvas.Get(),
                           m.SeaMissileCanvas.Get()}) {
    if (!form) continue;
    auto* sized = form->AddComponent<kits::touch::OnScreenControls>();
    for (GameObject* g : top) sized->keepClear.emplace_back(g);
  }
}

void BuildOnScreenMovement(MainManager& m) {
  // The robot's stick also walks the shooter robot, whose controls share its canvas.
  MoveStick(m.robotCanvas.Get());
  MoveStick(m.MissileLauncherCanvas.Get());
  MoveStick(m.SeaMissileCanvas.Get());
  BuildCarSteering(m);
  BuildLookArea(m);
  SizeFormControls(m);
}

// ---- [SECTION] looks -------------------------------------------------------------------

// Every robot's paint on its robot, car and space ship, as the menu shows them: the paint in
// slot 0, the shared trim and glass after it.
void SetSkins(MainManager& m) {
  m.materials.clear();
  for (int r = 0; r < kRobots; ++r) {
    const std::string n = std::to_string(r);
    const Color c = robots::Skin(r);
    Players_Material pm;
    pm.RobotMaterial = engine::Material::Create("Robot" + n, c);
    pm.CarMaterials = {engine::Material::Create("Car" + n, art::Shade(c, 0.95f)), art::TrimMaterial(),
                       art::GlassMaterial()};
    pm.JetMaterials = {engine::Material::Create("Jet" + n, art::Shade(c, 1.05f)), art::TrimMaterial(),
                       art::GlassMaterial()};
    m.materials.push_back(std::move(pm));
  }
}

// The stand-ins (the layout's boxes, the kits' capsule and plain bodies) stop drawing but
// stay: their objects, colliders and names are what gameplay and the animations use.
void HideStandIn(engine::Renderer* r) {
  if (r) r->SetEnabled(false);
}
void HideStandIn(GameObject* g) {
  if (g)
    for (auto* r : g->GetComponents<engine::Renderer>()) HideStandIn(r);
}
void HideStandIn(engine::Transform* parent, const char* path) {
  if (engine::Transform* t = parent ? parent->Find(path) : nullptr) HideStandIn(t->gameObject());
}

// A look: a mesh on a child of `parent` that only draws.
template <class R>
R* Look(const std::string& name, engine::Transform* parent, std::shared_ptr<engine::Mesh> mesh, Vector3 at,
        Vector3 scale, std::vector<std::shared_ptr<engine::Material>> materials) {
  GameObject* g = GameObject::Create(name, parent);
  g->transform()->SetLocalPosition(at);
  g->transform()->SetLocalScale(scale);
  R* r;
  if constexpr (std::is_same_v<R, engine::SkinnedMeshRenderer>) {
    r = g->AddComponent<engine::SkinnedMeshRenderer>();
    r->sharedMesh = std::move(mesh);
  } else {
    g->AddComponent<engine::MeshFilter>()->mesh = std::move(mesh);
    r = g->AddComponent<engine::MeshRenderer>();
  }
  r->SetSharedMaterials(std::move(materials));
  return r;
}

constexpr float kRobotScale = 0.85f;  // the model is 2.4 m; the walking form about 2 m

// A walking form (the robot, the shooter robot) in the robot's model and paint, its legs and
// arms on joints that swing as it walks.
void DressWalker(MainManager& m, GameObject* walker) {
  if (!walker || m.materials.empty()) return;
  engine::Transform* t = walker->transform();
  HideStandIn(t, "Body");
  HideStandIn(t, "Body/Visor");
  HideStandIn(t, "Visor");
  using P = art::RobotPiece;
  // The meshes are the same in every level: made once, and drawn together with each other.
  static const auto hips = art::RobotMesh(P::Hips);
  static const auto torsoMesh = art::RobotMesh(P::Torso);
  static const std::shared_ptr<engine::Mesh> limbMesh[4] = {art::RobotMesh(P::LegLeft), art::RobotMesh(P::LegRight),
                                                            art::RobotMesh(P::ArmLeft), art::RobotMesh(P::ArmRight)};
  const auto skin = [&] {
    return std::vector<std::shared_ptr<engine::Material>>{m.materials.front().RobotMaterial, art::TrimMaterial(),
                                                         art::GlassMaterial()};
  };
  const float s = kRobotScale, centre = 1.2f * s;  // the model's origin above its feet
  auto* legs = Look<engine::SkinnedMeshRenderer>("LegsLook", t, hips, Vector3(0, centre, 0), Vector3(s, s, s), skin());
  m.RobotSkinMesh.emplace_back(legs);
  // The upper body rides on the part the power moves lean, so the robot bends at the hips.
  engine::Transform* torso = t->Find("RobotPart0");
  const Vector3 pivot = torso ? torso->localPosition() : Vector3::zero;
  auto* upper = Look<engine::SkinnedMeshRenderer>("UpperLook", torso ? torso : t, torsoMesh,
                                                  Vector3(0, centre, 0) - pivot, Vector3(s, s, s), skin());
  m.RobotSkinMesh.emplace_back(upper);
  // Legs from the hips, arms from the shoulders; each arm swings with the other side's leg.
  const struct {
    const char* name;
    P piece;
    engine::Transform* parent;
    float phase, swing;
  } limbs[] = {{"LegLeft", P::LegLeft, legs->transform(), 0, 30},
               {"LegRight", P::LegRight, legs->transform(), 0.5f, 30},
               {"ArmLeft", P::ArmLeft, upper->transform(), 0.5f, 24},
               {"ArmRight", P::ArmRight, upper->transform(), 0, 24}};
  auto* walk = legs->gameObject()->AddComponent<art::WalkCycle>();
  walk->look = upper;
  walk->stride = 1.5f;
  walk->fullSpeed = 5;
  for (int i = 0; i < 4; ++i) {
    auto* limb = Look<engine::SkinnedMeshRenderer>(limbs[i].name, limbs[i].parent, limbMesh[i],
                                                   art::RobotJoint(limbs[i].piece), Vector3::one, skin());
    m.RobotSkinMesh.emplace_back(limb);
    walk->AddLimb(limb->transform(), limbs[i].phase, limbs[i].swing);
  }
}

void DressRobot(MainManager& m) {
  GameObject* robot = m.Robot.Get();
  if (!robot) return;
  // The layout's boxes and their limbs stop drawing: the model is the robot now.
  for (const auto& r : m.RobotSkinMesh) HideStandIn(r.Get());
  DressWalker(m, robot);
}

void DressCar(MainManager& m) {
  GameObject* car = m.Car.Get();
  if (!car || m.materials.empty()) return;
  engine::Transform* t = car->transform();
  HideStandIn(t, "Body");
  HideStandIn(m.CarMeshRendere.Get());
  for (const auto& r : m.carMeshRenderersobj) HideStandIn(r.Get());
  // The flank rims stood in for turning wheels; the model's own wheels turn now.
  for (int i = 0; i < t->childCount(); ++i)
    if (engine::Transform* c = t->GetChild(i); c->gameObject()->name == "TurbineRim")
      for (auto* r : c->gameObject()->GetComponentsInChildren<engine::Renderer>(true)) HideStandIn(r);
  // The model's wheels sit on x = ±0.56, z = ±0.67 at radius 0.2: stretched to this car's
  // track and wheel base, on wheels of its own radius drawn apart.
  auto* ctl = car->GetComponent<kits::car::CarController>();
  if (!ctl) return;
  const float radius = ctl->wheelRadius;
  float track = 0, base = 0;
  for (const auto& w : ctl->wheels()) {
    track = std::max(track, std::abs(w.mount.x) * 2);
    base = std::max(base, std::abs(w.mount.z) * 2);
  }
  if (track <= 0 || base <= 0) return;
  const float up = radius / 0.2f * 0.8f;  // a little lower than the wheels would make it
  static const auto body = art::CarMesh(false);
  m.CarMeshRendere = Look<engine::MeshRenderer>("CarLook", t, body, Vector3(0, 0.35f * up, 0),
                                                Vector3(track * 0.92f / 1.12f, up, base / 1.34f),
                                                m.materials.front().CarMaterials);
  static const std::shared_ptr<engine::Mesh> wheel[2] = {art::WheelMesh(1, 1, -1), art::WheelMesh(1, 1, 1)};
  for (const auto& w : ctl->wheels()) {
    engine::Transform* pivot = w.visual.Get();
    if (!pivot) continue;
    HideStandIn(pivot, "Tyre");
    const int side = w.mount.x < 0 ? 0 : 1;
    Look<engine::MeshRenderer>("WheelLook", pivot, wheel[side], Vector3::zero, Vector3(0.3f, radius, radius),
                               {art::TrimMaterial()});
  }
}

void DressShip(MainManager& m) {
  GameObject* ship = m.SpaceJet.Get();
  engine::MeshRenderer* old = m.JetMeshRenderer.Get();
  if (!ship || !old || m.materials.empty()) return;
  HideStandIn(old);
  for (const auto& r : m.JetRenderersobj) HideStandIn(r.Get());
  static const auto mesh = art::ShipMesh();
  // On the body the flight leans, 4 m long like the ship's collider.
  m.JetMeshRenderer = Look<engine::MeshRenderer>("ShipLook", old->transform(), mesh, Vector3::zero,
                                                 Vector3(2, 2, 2), m.materials.front().JetMaterials);
}

void DressForms(MainManager& m) {
  SetSkins(m);
  if (!art::BuildLooks()) return;
  DressRobot(m);
  DressWalker(m, m.vBotShooter.Get());
  DressCar(m);
  DressShip(m);
}

}  // namespace

void BuildPlayerAbilities(LevelParts& parts) {
  MainManager& m = parts.m;
  GameObject* setup = GameObject::Create("PlayerAbilities");
  setup->AddComponent<AbilityModeSetup>();
  Controls keys{GameObject::Create("AbilityKeys", setup->transform())};
  BuildRobot(m, keys);
  BuildCar(m, keys);
  BuildSpaceShip(m, keys);
  BuildLaunchers(m, keys);
  BuildShooterRobot(m, keys, setup);
  BuildPickups(parts);
  BuildSettings(m);
  BuildOnScreenMovement(m);
  DressForms(m);
  GameObject* target = GameObject::Create("PracticeTarget");
  target->transform()->SetPosition(Vector3(0, 0, 14));
  target->AddComponent<PracticeTarget>();
}

}  // namespace content::level
