// A minimal wired level for the level controller's tests: every form object, camera,
// canvas, panel, label and list the controller drives, named as in a level scene, built
// inside one construction scope so that everything wakes with its wiring in place (as a
// scene load does). The selection values are set before the rig is built; the first frame
// runs the controller's opening sequence.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "enemies/population/create_ai.h"
#include "enemies/population/despawner.h"
#include "frontend/handle_map_icons.h"
#include "frontend/main_menu_manager.h"
#include "frontend/player_selection.h"
#include "kits/car/car_builder.h"
#include "kits/car/car_camera.h"
#include "kits/car/car_controller.h"
#include "kits/car/car_settings.h"
#include "kits/drone/drone.h"
#include "kits/minimap/minimap.h"
#include "kits/shooter/shooter_hud.h"
#include "kits/shooter/third_person_controller.h"
#include "level/main_manager.h"
#include "level/transform_animation_handler.h"
#include "platform/analytics/analytics_reports.h"
#include "platform/animation/animator.h"
#include "platform/animation/animator_controller.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/template.h"
#include "platform/physics/rigidbody.h"
#include "platform/prefs/prefs_store.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/scenes/scene.h"
#include "platform/time/time.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "player/damage_manager.h"
#include "player/health_manager.h"
#include "player/powers_handler.h"
#include "player/rocket_fire_script.h"
#include "services/ads_manager_custom.h"
#include "services/reward_manager.h"

namespace leveltest {

using engine::GameObject;
using engine::Vector3;

// One simulated frame at 60 a second; Start and Run both step the engine by this amount.
inline constexpr double kFrame = 1.0 / 60;
// Build makes this many launchers, sea launchers, launcher animations of either direction and
// material sets, so one robot index from 0 to 5 is valid in each of those lists.
inline constexpr int kRobots = 6;

// The flag sets only the object's own state: a shown child of a hidden parent stays inactive in
// the hierarchy until the parent is shown. Without a parent the object becomes a root.
inline GameObject* Make(const std::string& name, GameObject* parent = nullptr, bool shown = true) {
  GameObject* g = GameObject::Create(name, parent ? parent->transform() : nullptr);
  g->SetActive(shown);
  return g;
}
inline GameObject* Hidden(const std::string& name, GameObject* parent = nullptr) { return Make(name, parent, false); }
inline engine::Text* Label(const std::string& name, GameObject* parent = nullptr, bool shown = true) {
  return Make(name, parent, shown)->AddComponent<engine::Text>();
}
// Reads the object's own flag, not its state in the hierarchy, so a shown label under a hidden
// panel still counts as shown. A null reference counts as not shown.
inline bool Shown(const engine::Ref<GameObject>& g) { return g && g->activeSelf(); }
inline bool Shown(const GameObject* g) { return g && g->activeSelf(); }
// The marker text keeps a missing label apart from a label whose text is empty.
inline std::string TextOf(const engine::Ref<engine::Text>& t) { return t ? t->text : std::string("<none>"); }

// An animator whose controller has the parameters the level's displays use.
inline engine::Animator* AddAnimator(GameObject* g) {
  // Each call makes its own controller, so no two animators of the rig share one.
  auto c = std::make_shared<engine::AnimatorController>();
  c->AddParameter("popup", engine::AnimatorParameterType::Trigger);
  c->AddParameter("Victory", engine::AnimatorParameterType::Int);
  for (const char* t : {"SuperPower", "SuperPower2", "SuperPower3", "SuperPower4", "SuperPower5", "Wave"})
    c->AddParameter(t, engine::AnimatorParameterType::Trigger);
  // The one state, with no transitions added: setting a parameter here leads to no other state, so
  // tests can look at the parameters but not at a clip playing.
  c->baseLayer().AddState("Idle");
  auto* a = g->AddComponent<engine::Animator>();
  a->SetController(c);
  return a;
}

// The kit's maximum and the starting hit points both come from this value, so they agree when a
// form wakes. The health bar in Build has its own range of 0 to 100.
inline constexpr float kMaxHealth = 200;

// The health parts every player form carries: the kit's health, the hit points and the
// mirror (whose flag names the form).
template <class Kit>
Kit* PlayerHealth(GameObject* g, bool HealthManager::*form) {
  // The kit type varies by form, while the two components after it are the same for all. The form
  // argument is a pointer to one of the mirror's flags, so a single call sets exactly the flag it
  // is given. The kit is returned for callers that keep it, as Build does for the robot.
  auto* kit = g->AddComponent<Kit>();
  kit->SetMaxHealth(kMaxHealth);
  auto* hp = g->AddComponent<DamageManager>();
  hp->isPlayer = true;
  hp->HP = static_cast<int>(kMaxHealth);
  g->AddComponent<HealthManager>()->*form = true;
  return kit;
}

// A vehicle form: the car physics kit's controller on a body that stays where it is put,
// with the kit's stand-alone character for its health.
inline GameObject* Vehicle(const std::string& name, bool shown, bool HealthManager::*form) {
  GameObject* g = Make(name, nullptr, shown);
  auto* rb = g->AddComponent<engine::Rigidbody>();
  // Kinematic and without gravity, the body is not moved by forces or by falling, so its position
  // changes only when code sets it.
  rb->SetIsKinematic(true);
  rb->SetUseGravity(false);
  g->AddComponent<kits::car::CarController>();
  PlayerHealth<kits::shooter::ShooterCharacter>(g, form);
  return g;
}

// The raw pointers are handles to objects held by the engine; the rig has no destructor that
// removes them. They are good only while the engine and the objects live.
struct LevelRig {
  MainManager* mm = nullptr;
  GameObject* robot = nullptr;
  kits::shooter::ThirdPersonController* robotBody = nullptr;
  kits::shooter::ShooterHud* hud = nullptr;
  GameObject* car = nullptr;
  GameObject* jet = nullptr;
  // Both lists run in robot order: entry r is the same object as entry r of the controller's own
  // list.
  std::vector<GameObject*> launchers, seaLaunchers;  // MissileLauncherObj, SeaMissileLauncher
  kits::minimap::Minimap* minimap = nullptr;
  CreateAI* spawner = nullptr;       // on the car camera
  CreateAI* otherSpawner = nullptr;  // a second spawner of the level
  kits::car::CarKitSettings* carSettings = nullptr;
  GameObject* robotButtons = nullptr;  // the first child of the robot canvas's first child
  GameObject* scorePanel = nullptr;
  engine::Animator* scorePanelAnimator = nullptr;
  engine::Animator* victoryAnimator = nullptr;
  engine::AudioSource* defeatSound = nullptr;
  std::vector<kits::minimap::MinimapMarker*> missionMarkers;
  std::shared_ptr<engine::AudioClip> robotClip, carClip, horseClip;
  const engine::Template* deathFx = nullptr;

  LevelRig() {
    // An engine must already exist, since the current one is used without a check. LevelTest meets
    // this by declaring its engine before the rig.
    engine::Engine* e = engine::Engine::Current();
    e->BeginConstruction();
    Build();
    e->EndConstruction();
  }

 private:
  static std::shared_ptr<engine::AudioClip> Clip(const std::string& name) {
    // 8000 silent mono samples at 8000 per second.
    return engine::AudioClip::Create(name, std::vector<float>(8000, 0.0f), 1, 8000);  // 1 s
  }
  template <class List>
  static void Fill(List& list, const std::string& prefix, int n, bool shown) {
    // Appends to whatever the list holds and numbers the names from zero: prefix "VfxCar" with n =
    // 3 gives VfxCar0, VfxCar1 and VfxCar2.
    for (int i = 0; i < n; ++i) list.emplace_back(Make(prefix + std::to_string(i), nullptr, shown));
  }

  void Build() {
    GameObject* level = Make("LevelManager");
    // The controller is added before any of its fields are set. That works only inside the
    // construction scope; outside it, it would wake with empty references.
    mm = level->AddComponent<MainManager>();
    MainManager& m = *mm;

    m.objectivePanel = Make("ObjectivePanel");
    m.objetciveText = Label("ObjectiveText", m.objectivePanel.Get());
    m.objetciveTextSecond = Label("ObjectiveTextSecond", m.objectivePanel.Get());
    GameObject* completed = Hidden("CompletedPanel");
    m.CompletedPanel = completed;
    m.rewardText = Label("RewardText", completed);
    m.RewardGemsText = Label("RewardGemsText", completed);
    Fill(m.vfxKillRobot, "VfxRobot", 3, false);
    Fill(m.vfxKillRobotShooter, "VfxRobotShooter", 3, false);
    Fill(m.vfxKillDino, "VfxDino", 3, false);
    Fill(m.vfxKillCar, "VfxCar", 3, false);
    Fill(m.vfxKillMech, "VfxMech", 3, false);
    m.victoryPrefab = Hidden("Victory");
    victoryAnimator = AddAnimator(m.victoryPrefab.Get());
    m.defeatPrefab = Hidden("Defeat");
    // The sound's object is shown but sits under the hidden defeat object, so it becomes active
    // along with it. With play-on-awake off, that alone does not start the clip.
    defeatSound = Make("DefeatSound", m.defeatPrefab.Get())->AddComponent<engine::AudioSource>();
    defeatSound->playOnAwake = false;
    defeatSound->clip = Clip("defeat");
    m.spawnPoints = {Vector3(10, 0, 10), Vector3(-20, 0, 5), Vector3(0, 0, 40)};

    robot = Make("Robot");
    robot->tag = "Player";
    // A position and heading away from the defaults, so a form that takes over the robot's pose
    // can be told from one left at the origin.
    robot->transform()->SetPositionAndRotation(Vector3(1, 2, 3), engine::Quaternion::Euler(0, 30, 0));
    robot->AddComponent<PowersHandler>()->cameraTPS = Hidden("CloseCamera");
    robotBody = PlayerHealth<kits::shooter::ThirdPersonController>(robot, &HealthManager::isThirdPerson);
    // Cleared inside the construction scope, so the controller wakes with it already off.
    robotBody->readInput = false;
    AddAnimator(robot);
    m.Robot = robot;

    m.SeaMissileCanvas = Hidden("SeaMissileCanvas");
    m.carCanvas = Hidden("CarCanvas");
    m.SpaceShipCanvas = Hidden("SpaceShipCanvas");
    m.robotCanvas = Hidden("RobotCanvas");
    // The panel must stay the canvas's first child and the buttons the panel's first child, as
    // they are reached by that position. The buttons are hidden themselves, so showing the canvas
    // alone does not show them.
    robotButtons = Hidden("Buttons", Make("Panel", m.robotCanvas.Get()));
    m.GeneralCanvas = Make("GeneralCanvas");
    m.carWeaponSelection = Hidden("CarWeaponSelection");

    jet = Hidden("SpaceJet");
    // The jet gets the health parts only; unlike the car and the launchers it has no rigidbody or
    // car controller.
    PlayerHealth<kits::shooter::ShooterCharacter>(jet, &HealthManager::isSpaceship);
    m.SpaceJet = jet;
    car = Vehicle("Car", false, &HealthManager::isCar);
    m.Car = car;
    GameObject* carCam = Hidden("CarCamera");
    carCam->AddComponent<kits::car::CarCamera>();
    // This spawner sits on a camera that starts hidden, while the second one, made further down,
    // is on a shown object.
    spawner = carCam->AddComponent<CreateAI>();
    m.carCamera = carCam;
    m.spaceShipCamera = Hidden("SpaceShipCamera");
    m.spaceShipCamera->AddComponent<kits::drone::DroneCamera>();
    // Of the cameras built here only this one starts shown, and of the forms only the robot, so
    // the level starts as the robot until the controller changes it.
    m.tpsCamera = Make("TpsCamera");
    m.vBotShooter = Hidden("VBotShooter");
    m.shooterCam = Hidden("ShooterCam");
    Fill(m.shooterControls, "ShooterControl", 2, false);
    Fill(m.robotControls, "RobotControl", 2, false);

    // Each pass adds one entry to four controller lists, so index r means the same robot in all of
    // them; robot 2, for instance, has MissileLauncher2, SeaMissileLauncher2 and the two
    // animations ending in 2.
    for (int r = 0; r < kRobots; ++r) {
      GameObject* l = Vehicle("MissileLauncher" + std::to_string(r), false, &HealthManager::isMissileLauncher);
      l->AddComponent<PowersHandler>();
      l->AddComponent<RocketFireScript>();
      launchers.push_back(l);
      m.MissileLauncherObj.emplace_back(l);
      GameObject* s = Hidden("SeaMissileLauncher" + std::to_string(r));
      s->AddComponent<RocketFireScript>();
      // The sea launcher carries the same form flag as the land launcher, so the flag alone cannot
      // tell the two apart. It has no powers handler and no car controller.
      PlayerHealth<kits::shooter::ShooterCharacter>(s, &HealthManager::isMissileLauncher);
      seaLaunchers.push_back(s);
      m.SeaMissileLauncher.emplace_back(s);
      GameObject* a = Hidden("RobotToMissileLauncher" + std::to_string(r));
      a->AddComponent<TransformAnimationHandler>();
      m.robotToMissileLauncher.emplace_back(a);
      GameObject* b = Hidden("MissileLauncherToRobot" + std::to_string(r));
      b->AddComponent<TransformAnimationHandler>();
      m.MissileLauncherToRobot.emplace_back(b);
    }
    m.MissileLauncherCanvas = Hidden("MissileLauncherCanvas");
    m.doubleRewardBtnMissionMode = Make("DoubleRewardButton", completed);

    m.pausePanel = Hidden("PausePanel");
    m.failedPanel = Hidden("FailedPanel");
    m.coins = Hidden("CoinsNotice");
    m.diamonds = Hidden("DiamondsNotice");
    auto* bar = Make("HealthBar")->AddComponent<engine::Slider>();
    // The maximum is set first so that 100 is already within the bar's range when the value is
    // set.
    bar->SetMaxValue(100);
    bar->SetValue(100);
    m.PlayerHealthObj = bar;
    // A different field from objectivePanel, set at the top of Build: the two names differ only in
    // the case of the first letter.
    m.ObjectivePanel = Make("InfoPanel");
    m.SecondObj = Make("SecondInfoPanel");

    for (auto* f : {&m.robotToCar, &m.carToRobot, &m.RobotToJet, &m.JetToRobot}) {
      GameObject* a = Hidden("TransformAnimation");
      a->AddComponent<TransformAnimationHandler>();
      *f = a;
    }
    // The loop gave all four the same name; these names tell them apart in paths and messages.
    m.robotToCar->name = "RobotToCar";
    m.carToRobot->name = "CarToRobot";
    m.RobotToJet->name = "RobotToJet";
    m.JetToRobot->name = "JetToRobot";

    // One target for each level from 0 to 79, 80 in all: level 0 needs 1000 points, level 5 needs
    // 6000 and level 79 needs 80000. A level above 79 has no entry.
    for (int L = 0; L <= 79; ++L) m.pointsToScore.push_back((L + 1) * 1000);
    scorePanel = Hidden("ScorePanel");
    scorePanelAnimator = AddAnimator(scorePanel);
    // The animator starts disabled as well as its panel being hidden, so showing the panel does
    // not by itself enable it.
    scorePanelAnimator->SetEnabled(false);
    m.scoreText = Label("ScoreText", scorePanel);
    m.enemyKilledText = Hidden("EnemyKilledNotice");
    m.carDestroyedText = Hidden("CarDestroyedNotice");
    m.highScoreImage = Hidden("HighScoreBadge");
    m.fadePanel = Hidden("FadePanel");
    m.missionAssignPanel = Hidden("MissionAssignPanel");
    // This label and the next are hidden in their own right, so opening the failed panel does not
    // reveal them; each has to be shown too.
    m.scoreTextEnd = Label("ScoreTextEnd", m.failedPanel.Get(), false);
    m.highScoreText = Label("HighScoreText", m.failedPanel.Get(), false);
    m.explosionSound = Make("Explosion")->AddComponent<engine::AudioSource>();
    m.explosionSound->playOnAwake = false;
    m.explosionSound->clip = Clip("boom");

    carSettings = Make("CarSettings")->AddComponent<kits::car::CarKitSettings>();
    m.settings = carSettings;
    GameObject* missions = Make("Missions");
    auto* icons = missions->AddComponent<HandleMapIcons>();
    for (int i = 0; i < 2; ++i) {
      auto* marker = Make("MissionMarker" + std::to_string(i), missions)->AddComponent<kits::minimap::MinimapMarker>();
      // Kept in the same order as the icon list, so marker i here is icon i there.
      missionMarkers.push_back(marker);
      icons->icon.emplace_back(marker);
    }
    m.missionsObj = missions;
    m.levelNumberText = Label("LevelNumber");
    m.missionText = Label("MissionText", m.missionAssignPanel.Get());
    Fill(m.tranformBtns, "TransformButton", 2, true);

    auto* music = Make("Music")->AddComponent<engine::AudioSource>();
    music->playOnAwake = false;
    music->loop = true;
    m.mainAudioSource = music;
    // Three separate clip objects, so a test can tell by pointer which one the music source was
    // given. The source itself starts with no clip.
    robotClip = Clip("robot");
    carClip = Clip("car");
    horseClip = Clip("horse");
    m.robotClip = robotClip;
    m.carClip = carClip;
    m.horseClip = horseClip;

    otherSpawner = Make("Spawner2")->AddComponent<CreateAI>();
    // The order matters to tests that index the list: entry 0 is the car camera's spawner, entry 1
    // the stand-alone one.
    m.AiCreateScript = {spawner, otherSpawner};

    for (int i = 0; i < 2; ++i) {
      m.carMeshRenderersobj.emplace_back(Make("CarPart" + std::to_string(i))->AddComponent<engine::MeshRenderer>());
      m.JetRenderersobj.emplace_back(Make("JetPart" + std::to_string(i))->AddComponent<engine::MeshRenderer>());
      m.RobotSkinMesh.emplace_back(Make("RobotPart" + std::to_string(i))->AddComponent<engine::SkinnedMeshRenderer>());
    }
    m.CarMeshRendere = Make("CarBody")->AddComponent<engine::MeshRenderer>();
    m.JetMeshRenderer = Make("JetBody")->AddComponent<engine::MeshRenderer>();
    for (int r = 0; r < kRobots; ++r) {
      const std::string n = std::to_string(r);
      // One set per robot, pushed in index order. The names carry robot and slot, so robot 2 has
      // Robot2, Car2a, Car2b, Jet2a and Jet2b, and a renderer's material shows whose set it came
      // from.
      Players_Material pm;
      pm.RobotMaterial = engine::Material::Create("Robot" + n);
      pm.CarMaterials = {engine::Material::Create("Car" + n + "a"), engine::Material::Create("Car" + n + "b")};
      pm.JetMaterials = {engine::Material::Create("Jet" + n + "a"), engine::Material::Create("Jet" + n + "b")};
      m.materials.push_back(pm);
    }
    m.coinsText = Label("Coins");
    m.diamondsText = Label("Diamonds");
    m.SeaView = Hidden("SeaView");
    m.SeaViewTrigger = Hidden("SeaViewTrigger");
    // These start shown, so a test can see them being turned off.
    Fill(m.AnimationDeactiveObj, "CutsceneProp", 2, true);
    GameObject* pose = Make("RobotPos");
    // Far from the robot's starting pose and with another heading, so a move to this place is
    // plain to see.
    pose->transform()->SetPositionAndRotation(Vector3(100, 5, -50), engine::Quaternion::Euler(0, 90, 0));
    m.RobotPos = pose->transform();
    m.LoadingDailog = Hidden("LoadingDailog");
    m.loadingBar = Make("LoadingBar", m.LoadingDailog.Get())->AddComponent<engine::Image>();
    m.loadingStatusText = Label("LoadingStatus", m.LoadingDailog.Get());
    m.blackPanel = Hidden("BlackPanel");
    m.miniGunSound = Make("MiniGun")->AddComponent<engine::AudioSource>();
    m.miniGunSound->playOnAwake = false;
    m.miniGunSound->clip = Clip("minigun");

    // An object made by this factory is named DeathFx, not TestDeathFx, which is only the name the
    // template is registered under.
    deathFx = engine::Templates::Register("TestDeathFx", [] { return GameObject::Create("DeathFx"); });
    m.EnemyDeathVFX = {deathFx};

    minimap = Make("Minimap")->AddComponent<kits::minimap::Minimap>();
    hud = Make("HealthHud")->AddComponent<kits::shooter::ShooterHud>();
    // Has to come after every form is built, and has to include inactive objects, since all forms
    // but the robot are hidden. It reaches 15 mirrors: robot, jet, car, six launchers and six sea
    // launchers. A form added below this line would be left without a hud.
    for (auto* mirror : engine::FindObjectsOfType<HealthManager>(true)) mirror->hud = hud;
    kits::car::CreateFlatGround("Ground", Vector3(0, 0, 0), 400);

    // The run-wide services a level reaches.
    GameObject* services = Make("Services");
    services->AddComponent<AdsManagerCustom>();
    auto* rewards = services->AddComponent<RewardManager>();
    // The services object is shown, so each pop-up is hidden by its own flag and appears as soon
    // as that is set.
    rewards->successDoubleReward = Hidden("DoubleRewardPopUp", services);
    rewards->successHealthReward = Hidden("HealthRewardPopUp", services);
  }
};

// A fresh engine and store per test. Set the selection values, then Start() the level.
class LevelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The store is the test's own and is made active before any level is built, so what the level
    // reads and writes while waking goes there.
    engine::PrefsStore::SetActive(&store);
    // These three scene names lead to scenes of a single named root, so a load made by the
    // controller stays cheap and can be recognised by its root object.
    engine::SceneRegistry::Register("MAINMENU", -1, [](engine::Scene&) { GameObject::Create("MenuRoot"); });
    engine::SceneRegistry::Register("GamePlayBackUp", -1, [](engine::Scene&) { GameObject::Create("LevelRoot"); });
    engine::SceneRegistry::Register("TPSMode", -1, [](engine::Scene&) { GameObject::Create("ShooterRoot"); });
  }
  // Detaches the store before the fixture is destroyed, so no pointer to the dead member stays
  // active.
  void TearDown() override { engine::PrefsStore::SetActive(nullptr); }

  // Builds the level for mode / level / robot and runs its first frame.
  LevelRig& Start(GameMode mode, int level = 0, int robot = 0) {
    // All three selection values are written on every call, so nothing carries over from an
    // earlier test. Preferences that the level reads while waking must be set before this call.
    // The robot index must be below kRobots.
    MainMenuManager::modeIndex = static_cast<int>(mode);
    MainMenuManager::LevelNum = level;
    PlayerSelection::material_Index = robot;
    // Replacing the rig does not remove the objects of an earlier one, so a test should start one
    // level only. The returned reference lasts as long as this rig.
    rig = std::make_unique<LevelRig>();
    e.Frame(kFrame);
    return *rig;
  }
  // Frames of unscaled time `seconds` long in all.
  void Run(double seconds) {
    // Adding a half rounds to the nearest whole frame rather than cutting off: 1 second gives 60
    // frames, 0.01 gives 1 and 0.005 gives none. Without it, a product just under a whole number
    // would lose a frame.
    const int frames = static_cast<int>(seconds / kFrame + 0.5);
    for (int i = 0; i < frames; ++i) e.Frame(kFrame);
  }
  // Valid only after Start, as the rig is null until then.
  MainManager& mm() { return *rig->mm; }
  // The unusual default lets a test tell a key that was never written from one holding 0.
  static int Pref(const char* key, int def = -999) { return engine::PlayerPrefs::GetInt(key, def); }
  static void SetPref(const char* key, int v) { engine::PlayerPrefs::SetInt(key, v); }
  // The progression texts sent to the analytics so far, with their status.
  static std::vector<std::string> Reports(engine::ProgressionStatus status) {
    std::vector<std::string> out;
    // Goes through the reports from the very first and keeps the order they are given in; reports
    // of other services or another status are dropped.
    for (const auto& r : engine::AnalyticsReports::ReportsSince(0))
      if (r.service == engine::AnalyticsService::Progression && r.status == status) out.push_back(r.name);
    return out;
  }
  // Counts captured log lines that contain this word, not the ads themselves, so it is best
  // compared before and after a step.
  std::size_t Interstitials() const { return log.CountContaining("interstitial"); }

  // Declaration order matters: members are destroyed in reverse, so the rig goes first, then the
  // engine, while the log capture and the store outlive both. The capture is also in place before
  // the engine is constructed.
  engine::PrefsStore store;
  engine::LogCapture log;
  engine::Engine e;
  std::unique_ptr<LevelRig> rig;
};

}  // namespace leveltest
