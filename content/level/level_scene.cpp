// Both level scenes share one layout: the player forms, their cameras and canvases, the HUD,
// the end panels and the lists the level controller drives. Only the city differs.
#include "content/level/level_scene.h"

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "content/art/effects.h"
#include "content/art/form_art.h"
#include "content/art/mesh_builder.h"
#include "content/audio/motion_sounds.h"
#include "content/audio/sound_bank.h"
#include "content/level/level_parts.h"
#include "content/scenes/settings_scene.h"
#include "content/scenes/ui_builders.h"
#include "enemies/population/create_ai.h"
#include "frontend/handle_map_icons.h"
#include "frontend/player_selection.h"
#include "kits/car/car_builder.h"
#include "kits/car/car_camera.h"
#include "kits/car/car_controller.h"
#include "kits/car/car_settings.h"
#include "kits/drone/drone.h"
#include "kits/minimap/minimap.h"
#include "kits/shooter/shooter_builder.h"
#include "kits/shooter/shooter_hud.h"
#include "kits/shooter/third_person_camera.h"
#include "kits/shooter/third_person_controller.h"
#include "frontend/main_menu_manager.h"
#include "kits/spline/spline_mover.h"
#include "kits/spline/spline_path.h"
#include "level/complete_panel.h"
#include "level/level_triggers.h"
#include "level/main_manager.h"
#include "level/transform_animation_handler.h"
#include "platform/animation/animator.h"
#include "platform/animation/animator_controller.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/core/register.h"
#include "platform/core/template.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "platform/scenes/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "player/damage_manager.h"
#include "player/health_manager.h"
#include "player/powers_handler.h"
#include "player/rocket_fire_script.h"
#include "player/sensitivity_handler.h"
#include "services/ads_manager_custom.h"
#include "services/reward_manager.h"

namespace content {

FS_REGISTER(FadeCover) {
  t.Field("holdSeconds", &FadeCover::holdSeconds);
  t.Op("Hide", &FadeCover::Hide);
}

void FadeCover::OnEnable() {
  CancelInvoke("Hide");
  Invoke("Hide", holdSeconds, [this] { Hide(); });
}

void FadeCover::Hide() { gameObject()->SetActive(false); }

FS_REGISTER(FormDeath) {
  t.Field("reported", &FormDeath::reported);
  t.Op("OnDead", &FormDeath::OnDead);
}

void FormDeath::OnDead() {
  if (reported) return;
  reported = true;
  if (MainManager* level = MainManager::Instance.Get()) level->LevelFailed();
}

FS_REGISTER(HurtSignal) { t.Field("followPlayedForm", &HurtSignal::followPlayedForm); }

void HurtSignal::Update() {
  kits::shooter::ShooterCharacter* kit = followPlayedForm ? HealthManager::KitHealthOf(SensitivityHandler::PlayedForm())
                                                          : GetComponent<kits::shooter::ShooterCharacter>();
  // Another form is another health: its first reading is no hurt.
  if (watched_.Get() != kit) {
    watched_ = kit;
    last_ = -1;
  }
  if (!kit) return;
  const float h = kit->currentHealth();
  if (last_ >= 0 && h < last_) onHurt.Invoke();
  last_ = h;
}

FS_REGISTER(ObjectiveHint) { t.Field("label", &ObjectiveHint::label); }

const char* ObjectiveHint::ForMode(int mode) {
  switch (static_cast<GameMode>(mode)) {
    case GameMode::Career: return "Reach the score target to win the level.";
    case GameMode::RocketLauncher: return "Reach the score target. Drive to the coast to fight on at sea.";
    case GameMode::Survival: return "Stay alive as long as you can and beat your high score.";
    case GameMode::Shooter: return "Reach the score target, or take a mission at a marker and reach its target.";
    case GameMode::ArmedCar: return "Reach the score target with your armed car.";
  }
  return "";
}

void ObjectiveHint::Start() {
  if (engine::Text* t = label.Get()) t->text = ForMode(MainMenuManager::modeIndex);
}

FS_REGISTER(EndDisplay) { t.Field("hideWhenShown", &EndDisplay::hideWhenShown); }

void EndDisplay::OnEnable() {
  for (const std::string& name : hideWhenShown)
    if (engine::GameObject* g = engine::GameObject::Find(name)) g->SetActive(false);
}

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using namespace content::build;

constexpr int kRobots = 6;  // the selectable robots
constexpr float kMaxHealth = 200;
constexpr float kEdge = 190;  // the game-over edges, inside the 400-unit ground
// Out at sea beyond the laser cars' 20 m reach from the shore, short of the ships' routes.
const Vector3 kSeaLauncherPos{0, 0, content::level::kCoastZ + 40};
constexpr float kFloorDepth = 60;  // the game-over floor's centre, under the ground and the sea

GameObject* Make(const std::string& name, GameObject* parent = nullptr, bool shown = true) {
  GameObject* g = GameObject::Create(name, parent ? parent->transform() : nullptr);
  g->SetActive(shown);
  return g;
}
GameObject* Hidden(const std::string& name, GameObject* parent = nullptr) { return Make(name, parent, false); }

std::shared_ptr<engine::AudioClip> Clip(const std::string& name, float seconds = 1) {
  // The sound bank's clip; a silent stand-in of the cue's length only if it has none.
  if (auto clip = content::audio::Find(name)) return clip;
  return engine::AudioClip::Create(name, std::vector<float>(static_cast<std::size_t>(8000 * seconds), 0.0f), 1, 8000);
}

engine::AudioSource* Sound(const std::string& name, GameObject* parent, const std::string& clip) {
  auto* s = Make(name, parent)->AddComponent<engine::AudioSource>();
  s->playOnAwake = false;
  s->clip = Clip(clip);
  return s;
}

// The parameters the level's displays and the robot's power moves use.
std::shared_ptr<engine::AnimatorController> DisplayController() {
  auto c = std::make_shared<engine::AnimatorController>();
  c->AddParameter("popup", engine::AnimatorParameterType::Trigger);
  c->AddParameter("Victory", engine::AnimatorParameterType::Int);
  for (const char* t : {"SuperPower", "SuperPower2", "SuperPower3", "SuperPower4", "SuperPower5", "Wave"})
    c->AddParameter(t, engine::AnimatorParameterType::Trigger);
  c->baseLayer().AddState("Idle");
  return c;
}
engine::Animator* AddAnimator(GameObject* g) {
  auto* a = g->AddComponent<engine::Animator>();
  a->SetController(DisplayController());
  return a;
}

// The score panel grows and settles back each time the score changes.
std::shared_ptr<engine::AnimatorController> ScorePanelController() {
  auto c = DisplayController();
  auto pop = std::make_shared<engine::AnimationClip>("ScorePopup", 0.4f, false);
  pop->AddTrack("", engine::TrackProperty::LocalScale,
                {{0.0f, Vector3::one}, {0.15f, Vector3(1.25f, 1.25f, 1)}, {0.4f, Vector3::one}});
  c->baseLayer().AddState("Popup", pop).AddTransition("Idle").ExitTime(1);
  c->baseLayer().AddAnyStateTransition("Popup").When(engine::AnimatorConditionMode::If, "popup");
  return c;
}

// Four victory dances of the trophy, one picked by the integer "Victory".
std::shared_ptr<engine::AnimatorController> VictoryController() {
  auto c = std::make_shared<engine::AnimatorController>();
  c->AddParameter("Victory", engine::AnimatorParameterType::Int);
  c->baseLayer().AddState("Idle");
  using engine::TrackProperty;
  std::vector<std::shared_ptr<engine::AnimationClip>> clips;
  auto spin = std::make_shared<engine::AnimationClip>("VictorySpin", 2, true);
  spin->AddTrack("Trophy", TrackProperty::LocalRotation,
                 {{0.0f, Vector3(0, 0, 0)}, {1.0f, Vector3(0, 180, 0)}, {2.0f, Vector3(0, 360, 0)}});
  auto jump = std::make_shared<engine::AnimationClip>("VictoryJump", 1, true);
  jump->AddTrack("Trophy", TrackProperty::LocalPosition,
                 {{0.0f, Vector3(0, 1, 0)}, {0.5f, Vector3(0, 2.5f, 0)}, {1.0f, Vector3(0, 1, 0)}});
  auto pulse = std::make_shared<engine::AnimationClip>("VictoryPulse", 1, true);
  pulse->AddTrack("Trophy", TrackProperty::LocalScale,
                  {{0.0f, Vector3::one}, {0.5f, Vector3(1.6f, 1.6f, 1.6f)}, {1.0f, Vector3::one}});
  auto sway = std::make_shared<engine::AnimationClip>("VictorySway", 1.5f, true);
  sway->AddTrack("Trophy", TrackProperty::LocalRotation,
                 {{0.0f, Vector3(0, 0, -20)}, {0.75f, Vector3(0, 0, 20)}, {1.5f, Vector3(0, 0, -20)}});
  clips = {spin, jump, pulse, sway};
  for (int i = 0; i < 4; ++i) {
    const std::string state = "Victory" + std::to_string(i);
    c->baseLayer().AddState(state, clips[static_cast<std::size_t>(i)]);
    auto& t = c->baseLayer().AddAnyStateTransition(state).When(engine::AnimatorConditionMode::Equals, "Victory",
                                                               static_cast<float>(i));
    t.canTransitionToSelf = false;
  }
  return c;
}

// The end-of-level displays as models: a stepped podium with a cup that dances, and the
// robot's scorched pieces burning. The plain boxes stay as the animated and sized parts.
void DressDisplay(GameObject* part, const std::shared_ptr<engine::Mesh>& mesh) {
  if (!part || !mesh) return;
  part->GetComponent<engine::MeshFilter>()->mesh = mesh;
  part->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(art::VertexColoured(part->name + "Model"));
  part->transform()->SetLocalScale(Vector3::one);
}

void DressEndDisplays(GameObject* victory, GameObject* defeat) {
  if (!art::BuildLooks()) return;
  const Color gold{1, 0.78f, 0.2f, 1}, deep{0.85f, 0.6f, 0.1f, 1}, silver{0.78f, 0.8f, 0.85f, 1},
      bronze{0.75f, 0.45f, 0.25f, 1}, stone{0.3f, 0.32f, 0.38f, 1};
  {
    art::MeshBuilder b;  // centred where the box was: 0.25 above the display's floor
    b.Box(Vector3(0, 0.125f, 0), Vector3(1.4f, 1.25f, 1.4f), gold);
    b.Box(Vector3(-1.45f, -0.05f, 0), Vector3(1.4f, 0.9f, 1.4f), silver);
    b.Box(Vector3(1.45f, -0.15f, 0), Vector3(1.4f, 0.7f, 1.4f), bronze);
    b.Box(Vector3(0, -0.22f, 0), Vector3(4.6f, 0.06f, 2), stone);
    b.Box(Vector3(0, 0.76f, 0), Vector3(1.44f, 0.04f, 1.44f), deep);
    DressDisplay(victory->transform()->Find("Podium")->gameObject(), b.Build("Podium"));
  }
  {
    art::MeshBuilder b;  // the cup stands on its foot at the part's origin
    b.Box(Vector3(0, 0.08f, 0), Vector3(0.55f, 0.16f, 0.55f), deep);
    b.Cylinder(Vector3(0, 0.3f, 0), 0.07f, 0.3f, gold);
    b.Sphere(Vector3(0, 0.47f, 0), 0.12f, deep);
    b.Cylinder(Vector3(0, 0.75f, 0), 0.3f, 0.5f, gold);
    b.Cylinder(Vector3(0, 1.02f, 0), 0.34f, 0.06f, deep);
    for (float side : {-1.0f, 1.0f}) {
      b.Box(Vector3(side * 0.4f, 0.8f, 0), Vector3(0.07f, 0.34f, 0.07f), deep);
      b.Box(Vector3(side * 0.35f, 0.96f, 0), Vector3(0.14f, 0.06f, 0.07f), deep);
      b.Box(Vector3(side * 0.35f, 0.64f, 0), Vector3(0.14f, 0.06f, 0.07f), deep);
    }
    b.Sphere(Vector3(0, 1.16f, 0), 0.08f, gold);
    DressDisplay(victory->transform()->Find("Trophy")->gameObject(), b.Build("Trophy"));
  }
  {
    // The robot fallen apart: its pieces tumbled about a scorched patch, burning.
    art::MeshBuilder b;
    const Color scorched{0.22f, 0.2f, 0.2f, 1}, metal{0.42f, 0.4f, 0.42f, 1};
    const auto torso = art::RobotMesh(art::RobotPiece::Torso);
    const auto legL = art::RobotMesh(art::RobotPiece::LegLeft);
    const auto legR = art::RobotMesh(art::RobotPiece::LegRight);
    const auto armL = art::RobotMesh(art::RobotPiece::ArmLeft);
    const auto armR = art::RobotMesh(art::RobotPiece::ArmRight);
    b.Quad(Vector3(0, -0.29f, 0), engine::Vector2(4, 4), Color{0.1f, 0.09f, 0.09f, 1});
    b.Add(torso.get(), Vector3(0, 0.1f, 0.2f), engine::Quaternion::Euler(-80, 20, 0), Vector3::one * 0.8f, scorched);
    b.Add(legL.get(), Vector3(-1.1f, -0.1f, -0.3f), engine::Quaternion::Euler(90, 60, 0), Vector3::one * 0.8f, metal);
    b.Add(legR.get(), Vector3(0.9f, -0.1f, 0.7f), engine::Quaternion::Euler(85, -30, 10), Vector3::one * 0.8f, scorched);
    b.Add(armL.get(), Vector3(1.2f, -0.05f, -0.6f), engine::Quaternion::Euler(0, 40, 95), Vector3::one * 0.8f, metal);
    b.Add(armR.get(), Vector3(-0.6f, -0.05f, 1.1f), engine::Quaternion::Euler(10, -70, -90), Vector3::one * 0.8f,
          scorched);
    GameObject* wreck = defeat->transform()->Find("Wreck")->gameObject();
    DressDisplay(wreck, b.Build("Wreck"));
    art::AddBurning(wreck, 1.5f);
  }
}

// A form change: a short spin-and-shrink whose last event hands control to the new form.
// While it plays the old form's camera is off and the new one's not yet on, so the object
// brings its own, behind and above it; only the body moves, the view stays still.
GameObject* TransformAnimation(const std::string& name, const std::string& completeOp) {
  GameObject* g = Hidden(name);
  g->AddComponent<TransformAnimationHandler>();
  auto clip = std::make_shared<engine::AnimationClip>(name, 1.5f, false);
  clip->AddTrack("Body", engine::TrackProperty::LocalScale, {{0.0f, Vector3::one}, {1.5f, Vector3(0.6f, 0.6f, 0.6f)}});
  clip->AddTrack("Body", engine::TrackProperty::LocalRotation,
                 {{0.0f, Vector3(0, 0, 0)}, {0.75f, Vector3(0, 180, 0)}, {1.5f, Vector3(0, 360, 0)}});
  clip->AddEvent(1.45f, "TransformAnimationHandler." + completeOp);
  auto c = std::make_shared<engine::AnimatorController>();
  c->baseLayer().AddState("Transform", clip);
  g->AddComponent<engine::Animator>()->SetController(c);
  // The servos and clunk of the change, heard as the object is shown.
  auto* servo = g->AddComponent<engine::AudioSource>();
  servo->clip = Clip("transform");
  servo->playOnAwake = true;
  auto* body = Make("Body", g);
  body->AddComponent<engine::MeshFilter>()->mesh = engine::Mesh::Box(Vector3(1, 2, 1));
  body->transform()->SetLocalPosition(Vector3(0, 1, 0));
  body->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(engine::Material::Create(name, Color{0.9f, 0.9f, 1, 1}));
  GameObject* view = Make("View", g);
  view->transform()->SetLocalPosition(Vector3(0, 3.5f, -7));
  view->transform()->LookAt(g->transform()->position() + Vector3(0, 1, 0));
  view->AddComponent<engine::Camera>();
  return g;
}

// The health parts every player form carries: the kit's health, the hit points and the
// mirror whose flag names the form.
// The kit's damage of a form is mirrored into the others; its death, or the hit points
// running out ("OnDead" from the hit-point component), fails the level.
void WireHealth(GameObject* g, kits::shooter::ShooterCharacter* kit, HealthManager* mirror) {
  g->tag = "Player";
  auto* death = g->AddComponent<FormDeath>();
  kit->onReceiveDamage.AddPersistentListener(mirror, "HealthManager.damageReceived");
  kit->onDead.AddPersistentListener(death, "FormDeath.OnDead");
}

template <class Kit>
Kit* PlayerHealth(GameObject* g, bool HealthManager::*form) {
  auto* kit = g->AddComponent<Kit>();
  kit->SetMaxHealth(kMaxHealth);
  auto* hp = g->AddComponent<DamageManager>();
  hp->isPlayer = true;
  hp->HP = static_cast<int>(kMaxHealth);
  auto* mirror = g->AddComponent<HealthManager>();
  mirror->*form = true;
  WireHealth(g, kit, mirror);
  return kit;
}

// A launcher body the car kit drives like the car: a body on four hidden wheels, its origin
// at road level so the launcher's parts stand on the ground.
GameObject* LauncherBody(const std::string& name, bool HealthManager::*form) {
  GameObject* g = Hidden(name);
  kits::car::CarSettings s;
  s.wheelBase = 2.2f;
  s.trackWidth = 1.8f;
  s.bodySize = Vector3(2, 1.4f, 3);
  const float mountY = s.wheelRadius + s.suspensionTravel * 0.7f;
  auto* rb = g->AddComponent<engine::Rigidbody>();
  rb->SetMass(s.mass);
  rb->SetAngularDrag(0.5f);
  auto* box = g->AddComponent<engine::BoxCollider>();
  box->SetSize(s.bodySize);
  box->SetCenter(Vector3(0, mountY - 0.1f + s.bodySize.y * 0.5f, 0));
  box->SetFriction(0.3f);
  auto* ctl = g->AddComponent<kits::car::CarController>();
  ctl->Apply(s);
  std::vector<kits::car::WheelSpec> wheels;
  const float hx = s.trackWidth * 0.5f, hz = s.wheelBase * 0.5f;
  for (const auto& [x, z, front] : {std::tuple{-hx, hz, true}, {hx, hz, true}, {-hx, -hz, false}, {hx, -hz, false}}) {
    kits::car::WheelSpec w;
    w.mount = Vector3(x, mountY, z);
    w.front = front;
    w.driven = !front;
    wheels.push_back(w);
  }
  ctl->SetWheels(std::move(wheels));
  PlayerHealth<kits::shooter::ShooterCharacter>(g, form);
  return g;
}

engine::MeshRenderer* Part(const std::string& name, GameObject* parent, Vector3 pos, Vector3 size, Color c) {
  GameObject* g = Make(name, parent);
  g->transform()->SetLocalPosition(pos);
  g->AddComponent<engine::MeshFilter>()->mesh = engine::Mesh::Box(size);
  auto* r = g->AddComponent<engine::MeshRenderer>();
  r->SetSharedMaterial(engine::Material::Create(name, c));
  return r;
}

GameObject* CameraObject(const std::string& name, bool main, Vector3 pos) {
  GameObject* g = Make(name, nullptr, main);
  if (main) g->tag = "MainCamera";
  g->transform()->SetPosition(pos);
  g->AddComponent<engine::Camera>();
  return g;
}

template <class List>
void Fill(List& list, const std::string& prefix, int n, bool shown, GameObject* parent = nullptr) {
  for (int i = 0; i < n; ++i) list.emplace_back(Make(prefix + std::to_string(i), parent, shown));
}

engine::Text* Label(const std::string& name, GameObject* parent, Vector2 centre, const std::string& text,
                    int size = 28) {
  return MakeLabel(name, parent, centre, {600, 60}, text, size);
}

// A score notice: its text on a rounded band, so it reads against any part of the world.
// The notices stack 0.05 apart; the band stays inside its slot at 1280 x 720.
GameObject* Notice(const std::string& name, GameObject* parent, float y, const std::string& text, Color band) {
  engine::Image* banner = MakeImage(name, parent, {0.5f, y}, {360, 34}, band);
  banner->sprite = "rounded";
  banner->raycastTarget = false;
  engine::Text* t = MakeLabel("Text", banner->gameObject(), {0.5f, 0.5f}, {360, 34}, text, 24);
  t->GetComponent<engine::RectTransform>()->Stretch();
  return banner->gameObject();
}

// The failed panel's new-high-score badge: a gold band with a star at its end.
// The words get the band right of the star with room to spare, so they never wrap.
GameObject* HighScoreBadge(GameObject* parent, Vector2 centre) {
  engine::Image* badge = MakeImage("HighScoreBadge", parent, centre, {320, 56}, kGold);
  badge->sprite = "rounded";
  badge->raycastTarget = false;
  engine::Image* star = MakeImage("Star", badge->gameObject(), {0.0f, 0.5f}, {70, 70}, Color{1, 0.55f, 0.1f, 1});
  star->sprite = "star";
  star->raycastTarget = false;
  MakeLabel("Text", badge->gameObject(), {0.555f, 0.5f}, {260, 56}, "NEW HIGH SCORE", 24, Color{0.25f, 0.12f, 0.02f, 1});
  return badge->gameObject();
}

struct Builder {
  MainManager* mm = nullptr;
  bool shooterLevel = false;

  void Op(GameObject* parent, const std::string& name, Vector2 centre, const std::string& label,
          const std::string& op, Color c = kButton) {
    Bind(MakeButton(name, parent, centre, {200, 64}, label, c), mm, "MainManager." + op);
  }

  void Build() {
    GameObject* level = Make("LevelManager");
    mm = level->AddComponent<MainManager>();
    MainManager& m = *mm;
    content::level::LevelParts parts{m, shooterLevel};
    content::level::BuildWorld(parts);
    auto* sun = Make("AudioListener");
    sun->AddComponent<engine::AudioListener>();

    // ---- HUD canvases ----
    GameObject* general = MakeCanvas("GeneralCanvas", 0);
    m.GeneralCanvas = general;
    // Each balance left-aligned after its icon, so a longer number grows away from it.
    m.coinsText = MakeBalance("Coins", general, {0.15f, 0.95f}, "0", false);
    m.diamondsText = MakeBalance("Diamonds", general, {0.33f, 0.95f}, "0", true);
    m.levelNumberText = Label("LevelNumber", general, {0.5f, 0.95f}, "Level");
    Op(general, "Pause", {0.9f, 0.93f}, "II", "Pause");  // its 200 px stay on screen at 16:9
    // The lasers' drain shows as a thin orange bar under the forms' health (built further on).
    GameObject* barObj = Make("HealthBar", general);
    auto* barRt = barObj->AddComponent<engine::RectTransform>();
    barRt->SetAnchors({0, 1}, {0, 1});
    barRt->pivot = {0, 1};
    barRt->anchoredPosition = {20, -130};
    barRt->sizeDelta = {320, 12};
    barObj->AddComponent<engine::Image>()->color = Color{0, 0, 0, 0.5f};
    GameObject* barFill = Make("Fill", barObj);
    auto* barFillRt = barFill->AddComponent<engine::RectTransform>();
    barFillRt->Stretch();
    barFill->AddComponent<engine::Image>()->color = Color{1, 0.55f, 0.1f, 1};
    auto* bar = barObj->AddComponent<engine::Slider>();
    bar->SetInteractable(false);  // a display, not a control
    bar->SetFillRect(barFillRt);
    bar->SetMaxValue(100);
    bar->SetValue(100);
    m.PlayerHealthObj = bar;

    GameObject* robotCanvas = MakeCanvas("RobotCanvas", 1);
    robotCanvas->SetActive(false);
    m.robotCanvas = robotCanvas;
    // The controller switches the robot canvas's buttons through its first child's first child.
    GameObject* robotPanel = MakeFill("Panel", robotCanvas);
    GameObject* robotButtons = MakeFill("Buttons", robotPanel);
    robotButtons->SetActive(false);
    Op(robotButtons, "Transform", {0.9f, 0.3f}, "CAR", "TransformFunction");
    Op(robotButtons, "SpaceShip", {0.9f, 0.42f}, "JET", "TransformToSpaceShip");
    Op(robotButtons, "MissileLauncher", {0.9f, 0.54f}, "LAUNCHER", "TransformToMissileLauncher");
    Fill(m.robotControls, "RobotControl", 2, false, robotPanel);
    m.tranformBtns.emplace_back(robotButtons->transform()->GetChild(0)->gameObject());

    GameObject* carCanvas = MakeCanvas("CarCanvas", 1);
    carCanvas->SetActive(false);
    m.carCanvas = carCanvas;
    // Above the car's weapon row, which takes the canvas's lower right.
    Op(carCanvas, "ToRobot", {0.9f, 0.58f}, "ROBOT", "TransformFunction");
    m.tranformBtns.emplace_back(carCanvas->transform()->GetChild(0)->gameObject());
    m.carWeaponSelection = Hidden("CarWeaponSelection", carCanvas);

    GameObject* shipCanvas = MakeCanvas("SpaceShipCanvas", 1);
    shipCanvas->SetActive(false);
    m.SpaceShipCanvas = shipCanvas;
    Op(shipCanvas, "ToRobot", {0.9f, 0.3f}, "ROBOT", "TransformToRobot");
    m.tranformBtns.emplace_back(shipCanvas->transform()->GetChild(0)->gameObject());
    GameObject* launcherCanvas = MakeCanvas("MissileLauncherCanvas", 1);
    launcherCanvas->SetActive(false);
    m.MissileLauncherCanvas = launcherCanvas;
    Op(launcherCanvas, "ToRobot", {0.9f, 0.3f}, "ROBOT", "TransformToRobot");
    // The fourth: the launcher's own, which the tank's gun sight hides.
    m.tranformBtns.emplace_back(launcherCanvas->transform()->GetChild(0)->gameObject());
    // Then the robot's other form buttons: the modes that keep one form hide them all.
    for (int i = 1; i < 3; ++i) m.tranformBtns.emplace_back(robotButtons->transform()->GetChild(i)->gameObject());
    Op(launcherCanvas, "Fire", {0.9f, 0.45f}, "FIRE", "RocketFire", kNo);
    GameObject* seaCanvas = MakeCanvas("SeaMissileCanvas", 1);
    seaCanvas->SetActive(false);
    m.SeaMissileCanvas = seaCanvas;
    Op(seaCanvas, "Fire", {0.9f, 0.45f}, "FIRE", "RocketFire", kNo);

    // ---- the information and score panels ----
    GameObject* info = MakeCanvas("InfoCanvas", 2);
    // A box rather than a full cover, so the pause button stays reachable meanwhile.
    // Three bands, each tall enough for what it holds: the objective may wrap to two lines,
    // the counter is one, the hint up to two at its smaller size.
    m.objectivePanel = MakeImage("ObjectivePanel", info, {0.5f, 0.55f}, {800, 300}, kDialog)->gameObject();
    GameObject* objective = m.objectivePanel.Get();
    m.objetciveText = MakeLabel("ObjectiveText", objective, {0.5f, 0.74f}, {720, 84}, "", 28);
    m.objetciveTextSecond = MakeLabel("ObjectiveTextSecond", objective, {0.5f, 0.47f}, {720, 44}, "", 28);
    m.objectivePanel->AddComponent<ObjectiveHint>()->label =
        MakeLabel("ObjectiveHint", objective, {0.5f, 0.21f}, {720, 64}, "", 22);
    m.ObjectivePanel = MakeElement("InfoPanel", info, {0.5f, 0.85f}, {600, 80});
    m.SecondObj = MakeElement("SecondInfoPanel", info, {0.5f, 0.75f}, {600, 80});
    GameObject* scorePanel = MakeElement("ScorePanel", info, {0.85f, 0.85f}, {300, 70});
    scorePanel->SetActive(false);
    auto* scoreAnim = scorePanel->AddComponent<engine::Animator>();
    scoreAnim->SetController(ScorePanelController());
    scoreAnim->SetEnabled(false);
    m.scoreText = Label("ScoreText", scorePanel, {0.5f, 0.5f}, "");
    m.enemyKilledText = Notice("EnemyKilledNotice", info, 0.65f, "ENEMY KILLED +500", Color{0.80f, 0.18f, 0.12f, 0.9f});
    m.enemyKilledText->SetActive(false);
    m.carDestroyedText = Notice("CarDestroyedNotice", info, 0.6f, "CAR DESTROYED +200", Color{0.85f, 0.42f, 0.08f, 0.9f});
    m.carDestroyedText->SetActive(false);
    m.coins = Notice("CoinsNotice", info, 0.55f, "+COINS", Color{0.10f, 0.12f, 0.20f, 0.85f});
    MakeCoinIcon("Icon", m.coins.Get(), {0.2f, 0.5f}, 26);
    m.coins->SetActive(false);
    m.diamonds = Notice("DiamondsNotice", info, 0.5f, "+DIAMONDS", Color{0.10f, 0.12f, 0.20f, 0.85f});
    MakeDiamondIcon("Icon", m.diamonds.Get(), {0.2f, 0.5f}, 28);
    m.diamonds->SetActive(false);
    for (GameObject* notice : {m.enemyKilledText.Get(), m.carDestroyedText.Get(), m.coins.Get(), m.diamonds.Get()})
      notice->AddComponent<HideObject>()->time = 1.5f;
    GameObject* missionPanel = MakePanel("MissionAssignPanel", info, kDialog);
    missionPanel->SetActive(false);
    m.missionAssignPanel = missionPanel;
    m.missionText = Label("MissionText", missionPanel, {0.5f, 0.6f}, "");
    Op(missionPanel, "Accept", {0.35f, 0.3f}, "ACCEPT", "acceptMission", kYes);
    Op(missionPanel, "Deny", {0.65f, 0.3f}, "DENY", "denyMission", kNo);
    m.fadePanel = MakePanel("FadePanel", info, Color{0, 0, 0, 0.5f});
    m.fadePanel->AddComponent<FadeCover>();
    m.fadePanel->SetActive(false);

    // ---- end and pause panels ----
    GameObject* end = MakeCanvas("EndCanvas", 5);
    GameObject* pause = MakePanel("PausePanel", end, kPanel);
    pause->SetActive(false);
    m.pausePanel = pause;
    Label("Title", pause, {0.5f, 0.75f}, "PAUSED", 48);
    Op(pause, "Resume", {0.5f, 0.55f}, "RESUME", "Resume", kYes);
    Op(pause, "Restart", {0.5f, 0.42f}, "RESTART", "Restart");
    Op(pause, "Home", {0.5f, 0.29f}, "HOME", "Home", kNo);

    GameObject* completed = MakePanel("CompletedPanel", end, kPanel);
    completed->SetActive(false);
    m.CompletedPanel = completed;
    Label("Title", completed, {0.5f, 0.8f}, "LEVEL COMPLETE", 48);
    m.rewardText = Label("RewardText", completed, {0.5f, 0.65f}, "0");
    m.RewardGemsText = Label("RewardGemsText", completed, {0.5f, 0.57f}, "0");
    // What each pay-out is, beside its number (they come in together).
    MakeLabel("Unit", m.rewardText->gameObject(), {0.78f, 0.5f}, {160, 50}, "COINS", 24, kGold);
    MakeLabel("Unit", m.RewardGemsText->gameObject(), {0.78f, 0.5f}, {160, 50}, "DIAMONDS", 24, kDiamond);
    Op(completed, "Next", {0.5f, 0.42f}, "NEXT", "Next", kYes);
    Op(completed, "Restart", {0.35f, 0.28f}, "RESTART", "Restart");
    Op(completed, "Home", {0.65f, 0.28f}, "HOME", "Home", kNo);
    engine::Button* doubleReward = MakeButton("DoubleRewardButton", completed, {0.5f, 0.15f}, {300, 64}, "2X COINS", kGold);
    Bind(doubleReward, mm, "MainManager.ShowRewardedVideoFor2xCoins");
    m.doubleRewardBtnMissionMode = doubleReward->gameObject();
    // The rewards come in one after another, each growing to its full size.
    auto* items = completed->AddComponent<CompletePanel>();
    for (GameObject* item : {m.rewardText->gameObject(), m.RewardGemsText->gameObject(), doubleReward->gameObject()}) {
      GameObject* end = Hidden(item->name + "End", completed);
      items->objects.emplace_back(item);
      items->_pos.emplace_back(end->transform());
      item->transform()->SetLocalScale(Vector3(0.3f, 0.3f, 1));
      item->SetActive(false);
    }

    GameObject* failed = MakePanel("FailedPanel", end, kPanel);
    failed->SetActive(false);
    m.failedPanel = failed;
    Label("Title", failed, {0.5f, 0.8f}, "LEVEL FAILED", 48);
    m.scoreTextEnd = Label("ScoreTextEnd", failed, {0.5f, 0.65f}, "");
    m.scoreTextEnd->gameObject()->SetActive(false);
    m.highScoreText = Label("HighScoreText", failed, {0.5f, 0.57f}, "");
    m.highScoreText->gameObject()->SetActive(false);
    // Under the two score lines, above the buttons, where it reads with them.
    m.highScoreImage = HighScoreBadge(failed, {0.5f, 0.47f});
    m.highScoreImage->SetActive(false);
    Op(failed, "Restart", {0.35f, 0.35f}, "RESTART", "Restart", kYes);
    Op(failed, "Home", {0.65f, 0.35f}, "HOME", "Home", kNo);

    // The low-health refill offer: play stops while it is up.
    GameObject* refill = MakePanel("HealthRefillPanel", end, kPanel);
    refill->SetActive(false);
    Label("Title", refill, {0.5f, 0.75f}, "LOW HEALTH", 48);
    Label("Text", refill, {0.5f, 0.62f}, "Refill your health?");
    auto* offer = Make("HealthRefill")->AddComponent<SensitivityHandler>();
    offer->videoPanel = refill;
    Bind(MakeButton("WatchVideo", refill, {0.3f, 0.4f}, {260, 64}, "WATCH VIDEO", kYes), offer,
         "SensitivityHandler.watchVideoForHealth");
    Bind(MakeButton("PayCoins", refill, {0.7f, 0.4f}, {260, 64}, "1000 COINS", kGold), offer,
         "SensitivityHandler.deductCoinsForHealth");
    Bind(MakeButton("NoThanks", refill, {0.5f, 0.25f}, {260, 64}, "NO THANKS", kNo), offer,
         "SensitivityHandler.dontWatchVideo");

    GameObject* loading = MakePanel("LoadingDailog", end, Color{0, 0, 0, 1});
    loading->SetActive(false);
    m.LoadingDailog = loading;
    m.loadingBar = MakeImage("LoadingBar", loading, {0.5f, 0.3f}, {600, 30}, kYes);
    m.loadingStatusText = Label("LoadingStatus", loading, {0.5f, 0.4f}, "0%");
    m.blackPanel = MakePanel("BlackPanel", end, Color{0, 0, 0, 1});
    m.blackPanel->SetActive(false);

    // ---- displays ----
    // Kill effects: three flashes per form, each of its own size and colour, below the
    // notices' stack so a flash never hides what the kill earned.
    GameObject* vfx = MakeCanvas("KillVfxCanvas", 3);
    const std::pair<MainManager::ObjList*, Color> effects[] = {
        {&m.vfxKillRobot, kGold},
        {&m.vfxKillRobotShooter, Color{1, 0.5f, 0.1f, 0.8f}},
        {&m.vfxKillDino, Color{0.4f, 1, 0.3f, 0.8f}},
        {&m.vfxKillCar, Color{1, 0.2f, 0.2f, 0.8f}},
        {&m.vfxKillMech, Color{0.4f, 0.6f, 1, 0.8f}}};
    const char* names[] = {"VfxRobot", "VfxRobotShooter", "VfxDino", "VfxCar", "VfxMech"};
    for (int k = 0; k < 5; ++k)
      for (int i = 0; i < 3; ++i) {
        const float size = 110.0f + 25 * i;
        engine::Image* flash = MakeImage(names[k] + std::to_string(i), vfx, {0.3f + 0.2f * i, 0.36f},
                                         {size, size}, effects[k].second);
        flash->sprite = "burst";
        flash->raycastTarget = false;
        // A hot core: a pale star inside the burst.
        engine::Image* core = MakeImage("Core", flash->gameObject(), {0.5f, 0.5f}, {size * 0.55f, size * 0.55f},
                                        Color{1, 0.97f, 0.8f, 0.9f});
        core->sprite = "star";
        core->raycastTarget = false;
        flash->gameObject()->SetActive(false);
        effects[k].first->emplace_back(flash->gameObject());
      }
    m.victoryPrefab = Hidden("Victory");
    m.victoryPrefab->transform()->SetPosition(Vector3(0, 0, 0));
    m.victoryPrefab->AddComponent<engine::Animator>()->SetController(VictoryController());
    Part("Podium", m.victoryPrefab.Get(), Vector3(0, 0.25f, 0), Vector3(3, 0.5f, 3), kGold);
    Part("Trophy", m.victoryPrefab.Get(), Vector3(0, 1, 0), Vector3(0.8f, 1.2f, 0.8f), kGold);
    m.defeatPrefab = Hidden("Defeat");
    Part("Wreck", m.defeatPrefab.Get(), Vector3(0, 0.3f, 0), Vector3(2, 0.6f, 2), Color{0.25f, 0.2f, 0.2f, 1});
    // The displays stand away from the form's camera, which stays where play was: each
    // brings a view of its own, drawn over it.
    for (GameObject* display : {m.victoryPrefab.Get(), m.defeatPrefab.Get()}) {
      GameObject* view = Make("View", display);
      view->transform()->SetLocalPosition(Vector3(0, 3, -6));
      view->transform()->LookAt(Vector3(0, 1, 0));
      view->AddComponent<engine::Camera>()->depth = 5;
    }
    DressEndDisplays(m.victoryPrefab.Get(), m.defeatPrefab.Get());
    Sound("DefeatSound", m.defeatPrefab.Get(), "defeat");
    // The fanfare starts as the victory display is shown.
    Sound("VictorySound", m.victoryPrefab.Get(), "victory")->playOnAwake = true;
    m.spawnPoints = {Vector3(5, 0.1f, 5), Vector3(-20, 0.1f, 8), Vector3(8, 0.1f, -22)};

    // ---- player forms ----
    // The walking form is the shooter kit's character; the level adds its hit points.
    GameObject* robot = kits::shooter::CreateShooterCharacter("Robot", Vector3(0, 0.1f, 0));
    robot->tag = "Player";
    GameObject* closeCam = CameraObject("CloseCamera", false, Vector3(0, 2, -3));
    robot->AddComponent<PowersHandler>()->cameraTPS = closeCam;
    robot->GetComponent<kits::shooter::ThirdPersonController>()->SetMaxHealth(kMaxHealth);
    auto* robotHp = robot->AddComponent<DamageManager>();
    robotHp->isPlayer = true;
    robotHp->HP = static_cast<int>(kMaxHealth);
    auto* robotMirror = robot->AddComponent<HealthManager>();
    robotMirror->isThirdPerson = true;
    auto* robotKit = robot->GetComponent<kits::shooter::ThirdPersonController>();
    WireHealth(robot, robotKit, robotMirror);
    // One route only: a second CheckHealth for the same hit would take the offer away. It
    // watches the form the player plays: the robot, a vehicle, or the shooter mode's character.
    auto* hurt = offer->gameObject()->AddComponent<HurtSignal>();
    hurt->followPlayedForm = true;
    hurt->onHurt.AddPersistentListener(offer, "SensitivityHandler.CheckHealth");
    offer->_player = robotKit;
    robot->AddComponent<GetMissionScript>();
    AddAnimator(robot);
    for (int i = 0; i < 2; ++i) {
      auto* skin = Make("RobotPart" + std::to_string(i), robot)->AddComponent<engine::SkinnedMeshRenderer>();
      skin->sharedMesh = engine::Mesh::Box(i == 0 ? Vector3(0.8f, 1.0f, 0.5f) : Vector3(0.5f, 0.5f, 0.5f));
      skin->transform()->SetLocalPosition(Vector3(0, i == 0 ? 1.0f : 1.8f, 0));
      m.RobotSkinMesh.emplace_back(skin);
    }
    m.Robot = robot;

    GameObject* jet = Hidden("SpaceJet");
    PlayerHealth<kits::shooter::ShooterCharacter>(jet, &HealthManager::isSpaceship);
    m.JetMeshRenderer = Part("JetBody", jet, Vector3(0, 0, 0), Vector3(2, 0.6f, 4), Color{0.7f, 0.7f, 0.8f, 1});
    for (int i = 0; i < 2; ++i)
      m.JetRenderersobj.emplace_back(Part("JetWing" + std::to_string(i), jet, Vector3(i ? 1.5f : -1.5f, 0, 0),
                                          Vector3(1.5f, 0.1f, 1.5f), Color{0.6f, 0.6f, 0.7f, 1}));
    m.SpaceJet = jet;

    GameObject* car = kits::car::CreateCar("Car", Vector3(0, 0, 0));
    car->SetActive(false);
    PlayerHealth<kits::shooter::ShooterCharacter>(car, &HealthManager::isCar);
    m.CarMeshRendere = Part("CarShell", car, Vector3(0, 1.2f, 0), Vector3(1.6f, 0.3f, 2.0f), kNo);
    for (int i = 0; i < 2; ++i)
      m.carMeshRenderersobj.emplace_back(Part("CarTrim" + std::to_string(i), car, Vector3(i ? 0.8f : -0.8f, 0.8f, 0),
                                              Vector3(0.1f, 0.3f, 3.5f), kGold));
    car->AddComponent<GetMissionScript>();
    m.Car = car;

    // ---- cameras ----
    m.tpsCamera = kits::shooter::CreateThirdPersonCamera("TpsCamera", robot)->gameObject();
    GameObject* carCam = CameraObject("CarCamera", false, Vector3(0, 3, -6));
    carCam->AddComponent<kits::car::CarCamera>();
    auto* traffic = carCam->AddComponent<CreateAI>();
    m.carCamera = carCam;
    GameObject* shipCam = CameraObject("SpaceShipCamera", false, Vector3(0, 10, -12));
    shipCam->AddComponent<kits::drone::DroneCamera>();
    m.spaceShipCamera = shipCam;
    m.vBotShooter = Hidden("VBotShooter");
    m.vBotShooter->tag = "Player";
    m.vBotShooter->AddComponent<GetMissionScript>();
    Part("Gun", m.vBotShooter.Get(), Vector3(0.3f, 1.4f, 0.5f), Vector3(0.1f, 0.1f, 0.8f), Color{0.2f, 0.2f, 0.2f, 1});
    GameObject* shooterCam = CameraObject("ShooterCam", shooterLevel, Vector3(0, 2.5f, -4));
    m.shooterCam = shooterCam;
    Fill(m.shooterControls, "ShooterControl", 2, false, robotPanel);

    for (int r = 0; r < kRobots; ++r) {
      const std::string n = std::to_string(r);
      GameObject* l = LauncherBody("MissileLauncher" + n, &HealthManager::isMissileLauncher);
      l->AddComponent<PowersHandler>();
      l->AddComponent<RocketFireScript>();
      Part("Launcher", l, Vector3(0, 1, 0), Vector3(2, 1.5f, 3), Color{0.3f, 0.5f, 0.3f, 1});
      m.MissileLauncherObj.emplace_back(l);
      GameObject* s = Hidden("SeaMissileLauncher" + n);
      // Afloat just off the coast, facing the ships' routes.
      s->transform()->SetPosition(kSeaLauncherPos);
      s->AddComponent<RocketFireScript>();
      PlayerHealth<kits::shooter::ShooterCharacter>(s, &HealthManager::isMissileLauncher);
      m.SeaMissileLauncher.emplace_back(s);
      m.robotToMissileLauncher.emplace_back(
          TransformAnimation("RobotToMissileLauncher" + n, "CompleteRobotToMissileLauncher"));
      m.MissileLauncherToRobot.emplace_back(
          TransformAnimation("MissileLauncherToRobot" + n, "CompleteMissileLauncherToRobot"));
    }
    m.robotToCar = TransformAnimation("RobotToCar", "CompleteRobotToCar");
    m.carToRobot = TransformAnimation("CarToRobot", "CompleteCarToRobot");
    m.RobotToJet = TransformAnimation("RobotToJet", "CompleteRobotToSpaceShip");
    m.JetToRobot = TransformAnimation("JetToRobot", "CompleteSpaceShipToRobot");

    // Rising targets per level.
    for (int L = 0; L < 80; ++L) m.pointsToScore.push_back(1000 + 500 * L);
    m.explosionSound = Sound("Explosion", nullptr, "boom");
    m.miniGunSound = Sound("MiniGun", nullptr, "minigun");
    m.miniGunSound->loop = true;  // held fire: it runs until released

    m.settings = Make("CarSettings")->AddComponent<kits::car::CarKitSettings>();
    GameObject* missions = Make("Missions");
    auto* icons = missions->AddComponent<HandleMapIcons>();
    // Two missions: one on foot, one in the car. Standing in a marker offers its mission.
    struct MissionSpec {
      bool robot, car;
      int score;
      const char* statement;
    };
    const MissionSpec specs[] = {{false, true, 1400, "Take the car and destroy vehicles worth 1400 points!"},
                                 {true, false, 2000, "On foot: take down enemies worth 2000 points!"}};
    for (int i = 0; i < 2; ++i) {
      GameObject* spot = Make("MissionMarker" + std::to_string(i), missions);
      spot->tag = "Mission";
      spot->transform()->SetPosition(Vector3(i ? -60.0f : 60.0f, 1, 25));
      auto* zone = spot->AddComponent<engine::BoxCollider>();
      zone->SetSize(Vector3(6, 3, 6));
      zone->SetIsTrigger(true);
      auto* mission = spot->AddComponent<MissionAssign>();
      mission->isRobot = specs[i].robot;
      mission->isCar = specs[i].car;
      mission->score = specs[i].score;
      mission->missionStatement = specs[i].statement;
      Part("Beacon", spot, Vector3(0, 2, 0), Vector3(0.4f, 4, 0.4f), kGold);
      icons->icon.emplace_back(spot->AddComponent<kits::minimap::MinimapMarker>());
    }
    m.missionsObj = missions;

    // Game-over edges: the far sides of the city are a drop; touching them fails the level.
    // The north side is the coast, open for the launcher's way to the sea.
    const float edge = kEdge;
    const std::pair<Vector3, Vector3> sides[] = {{Vector3(edge, 5, 0), Vector3(2, 10, 2 * edge)},
                                                 {Vector3(-edge, 5, 0), Vector3(2, 10, 2 * edge)},
                                                 {Vector3(0, 5, -edge), Vector3(2 * edge, 10, 2)}};
    for (int i = 0; i < 3; ++i) {
      GameObject* wall = Make("GameOverEdge" + std::to_string(i));
      wall->transform()->SetPosition(sides[i].first);
      wall->AddComponent<engine::BoxCollider>()->SetSize(sides[i].second);
      wall->AddComponent<gameOverScript>();
    }
    // A form pressed through the ground (a crowd of cars can do that) would fall for ever and
    // the level would never end: far below everything, a floor fails it like the edges.
    GameObject* floor = Make("GameOverFloor");
    floor->transform()->SetPosition(Vector3(0, -kFloorDepth, 0));
    floor->AddComponent<engine::BoxCollider>()->SetSize(Vector3(8 * edge, 20, 8 * edge));
    // On a still kinematic body it stays out of the navigation bake, which would otherwise
    // cover its whole area and take several times longer.
    auto* floorBody = floor->AddComponent<engine::Rigidbody>();
    floorBody->SetIsKinematic(true);
    floorBody->SetUseGravity(false);
    floor->AddComponent<gameOverScript>();

    auto* music = Make("Music")->AddComponent<engine::AudioSource>();
    music->playOnAwake = false;
    music->loop = true;
    music->channel = engine::AudioChannel::Music;  // follows the music volume setting
    m.mainAudioSource = music;
    m.robotClip = Clip("robot", 2);
    m.carClip = Clip("car", 2);
    m.horseClip = Clip("horse", 2);

    auto* enemies = Make("EnemySpawner")->AddComponent<CreateAI>();
    m.AiCreateScript = {traffic, enemies};

    for (int r = 0; r < kRobots; ++r) {
      const std::string n = std::to_string(r);
      const float t = static_cast<float>(r) / kRobots;
      Players_Material pm;
      pm.RobotMaterial = engine::Material::Create("Robot" + n, Color{0.3f + 0.6f * t, 0.4f, 0.9f - 0.6f * t, 1});
      pm.CarMaterials = {engine::Material::Create("Car" + n + "a", Color{0.8f, 0.2f + 0.6f * t, 0.2f, 1}),
                         engine::Material::Create("Car" + n + "b", Color{0.2f, 0.2f, 0.2f, 1})};
      pm.JetMaterials = {engine::Material::Create("Jet" + n + "a", Color{0.7f, 0.7f, 0.7f + 0.3f * t, 1}),
                         engine::Material::Create("Jet" + n + "b", Color{0.3f, 0.3f, 0.4f, 1})};
      m.materials.push_back(pm);
    }
    m.SeaView = Hidden("SeaView");
    Part("Water", m.SeaView.Get(), Vector3(0, -0.2f, 260), Vector3(400, 0.2f, 200), Color{0.1f, 0.3f, 0.6f, 1});
    // The sea view's own camera: the launcher hands the car camera back when it puts to sea,
    // so this one, shown with the view, looks over the sea launcher towards the ships.
    GameObject* seaCam = Make("SeaCamera", m.SeaView.Get());
    seaCam->transform()->SetPosition(kSeaLauncherPos + Vector3(0, 9, -16));
    seaCam->transform()->LookAt(kSeaLauncherPos + Vector3(0, 2, 40));
    seaCam->AddComponent<engine::Camera>();
    // The sea trigger: its zone sits under the object the controller shows in launcher play,
    // and hides that object once it has fired.
    GameObject* seaTrigger = Hidden("SeaViewTrigger");
    seaTrigger->transform()->SetPosition(Vector3(0, 0, content::level::kCoastZ + 20));
    m.SeaViewTrigger = seaTrigger;
    GameObject* zone = Make("Zone", seaTrigger);
    zone->transform()->SetLocalPosition(Vector3(0, 2, 0));
    auto* zoneBox = zone->AddComponent<engine::BoxCollider>();
    zoneBox->SetSize(Vector3(120, 6, 10));
    zoneBox->SetIsTrigger(true);
    auto* sea = zone->AddComponent<SeaModeStartTrigger>();
    // The cut-scene: a ship sails along the coast past the selected robot's launcher.
    GameObject* cutscene = Hidden("SeaCutscene");
    sea->ActiveObjects.emplace_back(cutscene);
    // Shown under its hidden parent, so it films exactly while the cut-scene plays.
    GameObject* cutCam = Make("CutsceneCamera", cutscene);
    cutCam->transform()->SetPosition(Vector3(30, 12, content::level::kCoastZ));
    cutCam->transform()->LookAt(Vector3(0, 1, content::level::kCoastZ + 28));
    cutCam->AddComponent<engine::Camera>();
    GameObject* ship = Make("Ship", cutscene);
    Part("Hull", ship, Vector3(0, 1, 0), Vector3(4, 2, 12), Color{0.5f, 0.5f, 0.55f, 1});
    auto* route = Make("ShipRoute", cutscene)->AddComponent<kits::spline::SplinePath>();
    route->SetPoints({Vector3(-80, 0, content::level::kCoastZ + 40), Vector3(0, 0, content::level::kCoastZ + 30),
                      Vector3(80, 0, content::level::kCoastZ + 40)});
    auto* sail = ship->AddComponent<kits::spline::SplineMover>();
    sail->path = route;
    sail->speed = 16;
    sea->Ship = ship;
    for (int r = 0; r < kRobots; ++r) {
      GameObject* l = Hidden("CutsceneLauncher" + std::to_string(r), cutscene);
      l->transform()->SetPosition(Vector3(0, 0, content::level::kCoastZ + 20));
      Part("Launcher", l, Vector3(0, 1, 0), Vector3(2, 1.5f, 3), Color{0.3f, 0.5f, 0.3f, 1});
      sea->MissileLauncher.emplace_back(l);
    }
    // What the sea view puts away when it comes.
    m.AnimationDeactiveObj.emplace_back(cutscene);
    GameObject* pose = Make("RobotPos");
    pose->transform()->SetPosition(Vector3(0, 0.1f, 150));
    m.RobotPos = pose->transform();

    static const engine::Template* deathFx =
        engine::Templates::Register("content.EnemyDeathFx", [] { return art::BuildExplosion("DeathFx", 5); });
    m.EnemyDeathVFX = {deathFx};

    Make("Minimap")->AddComponent<kits::minimap::Minimap>();
    // The forms' health, under the coin and diamond counts; the mirror gives it its character.
    kits::shooter::ShooterHud* hud = kits::shooter::CreateHealthHud(
        general->transform(), m.Robot ? m.Robot->GetComponent<kits::shooter::ThirdPersonController>() : nullptr);
    hud->GetComponent<engine::RectTransform>()->anchoredPosition = {20, -68};
    for (auto* mirror : engine::FindObjectsOfType<HealthManager>(true)) mirror->hud = hud;
    hud->gameObject()->AddComponent<PlayedHealthDisplay>()->hud = hud;

    // The run-wide services a level reaches.
    GameObject* services = Make("Services");
    services->AddComponent<AdsManagerCustom>();
    auto* rewards = services->AddComponent<RewardManager>();
    rewards->successDoubleReward = Hidden("DoubleRewardPopUp", services);
    rewards->successHealthReward = Hidden("HealthRewardPopUp", services);

    content::level::BuildEnemies(parts);
    content::level::BuildPlayerAbilities(parts);
    // The practice post stands ahead of the spawn, right in the end displays' shot.
    for (GameObject* display : {m.victoryPrefab.Get(), m.defeatPrefab.Get()})
      display->AddComponent<EndDisplay>()->hideWhenShown.emplace_back("PracticeTarget");

    // What the forms sound like as they move: motors that rise with speed, robot steps.
    if (GameObject* car = m.Car.Get()) car->AddComponent<content::audio::EngineSound>();
    if (GameObject* jet = m.SpaceJet.Get()) {
      auto* thrust = jet->AddComponent<content::audio::EngineSound>();
      thrust->clip = "thruster";
      thrust->topSpeed = 60;
      thrust->idlePitch = 0.9f;
      thrust->topPitch = 1.8f;
    }
    for (const auto& launcher : m.MissileLauncherObj)
      if (GameObject* g = launcher.Get()) {
        auto* motor = g->AddComponent<content::audio::EngineSound>();
        motor->clip = "truck";
        motor->topSpeed = 30;
      }
    for (GameObject* walker : {m.Robot.Get(), m.vBotShooter.Get()})
      if (walker) walker->AddComponent<content::audio::Footsteps>();

    // The shooter of mode 3, whichever part built it: it takes missions at the markers and
    // its death fails the level.
    if (GameObject* bot = m.vBotShooter.Get()) {
      bot->tag = "Player";
      if (!bot->GetComponent<GetMissionScript>()) bot->AddComponent<GetMissionScript>();
      auto* kit = bot->GetComponent<kits::shooter::ShooterCharacter>();
      // The player's health is one scale in every mode: the kit's default of 100 made the
      // shooter start at half of what the forms, the refill and the HUD count with.
      if (kit) {
        kit->SetMaxHealth(kMaxHealth);
        kit->ResetHealth();
      }
      if (kit && !bot->GetComponent<FormDeath>())
        kit->onDead.AddPersistentListener(bot->AddComponent<FormDeath>(), "FormDeath.OnDead");
    }
    AddLevelDesktopControls(m);
  }
};

}  // namespace

void BuildGamePlayBackUp(engine::Scene&) {
  Builder b;
  b.Build();
}

void BuildTPSMode(engine::Scene&) {
  Builder b;
  b.shooterLevel = true;
  b.Build();
}

}  // namespace content
