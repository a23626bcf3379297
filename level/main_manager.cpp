// The level controller's start-up: the mode set-up, the skin, the objective window, the
// mission offer and the switch to the sea view; also its registration and frame work.
#include "level/main_manager.h"

#include "enemies/population/create_ai.h"
#include "frontend/handle_map_icons.h"
#include "frontend/main_menu_manager.h"
#include "kits/car/car_settings.h"
#include "kits/minimap/minimap.h"
#include "kits/traffic/traffic_car.h"
#include "level/main_manager_internal.h"
#include "platform/ads/ad_service.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/register.h"
#include "platform/input/input.h"
#include "platform/math/random.h"
#include "platform/prefs/prefs_store.h"
#include "platform/render/renderer.h"
#include "platform/scenes/scene.h"
#include "platform/time/time.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "services/firebase_custom_manager.h"

using level_detail::Num;
using level_detail::SetText;
using level_detail::Show;
using level_detail::ShowAll;

// Each string is the name outside code uses for a field or operation, and it keeps the member's
// spelling, odd ones such as "objetciveText" and "tranformBtns" included. Changing only the string
// here breaks whatever still uses the old name, even though the C++ compiles.
FS_REGISTER(MainManager) {
  using M = MainManager;
  t.Order(-100);  // wakes before everything that reads it
  t.Static("Instance", &M::Instance);

  t.Field("objectivePanel", &M::objectivePanel);
  t.Field("objetciveText", &M::objetciveText);
  t.Field("objetciveTextSecond", &M::objetciveTextSecond);
  t.Field("rewardText", &M::rewardText);
  t.Field("RewardGemsText", &M::RewardGemsText);
  t.Field("vfxKillRobot", &M::vfxKillRobot);
  t.Field("vfxKillRobotShooter", &M::vfxKillRobotShooter);
  t.Field("vfxKillDino", &M::vfxKillDino);
  t.Field("vfxKillCar", &M::vfxKillCar);
  t.Field("vfxKillMech", &M::vfxKillMech);
  t.Field("victoryPrefab", &M::victoryPrefab);
  t.Field("defeatPrefab", &M::defeatPrefab);
  t.Field("spawnPoints", &M::spawnPoints);
  t.Field("Robot", &M::Robot);
  t.Field("SeaMissileCanvas", &M::SeaMissileCanvas);
  t.Field("carCanvas", &M::carCanvas);
  t.Field("SpaceShipCanvas", &M::SpaceShipCanvas);
  t.Field("robotCanvas", &M::robotCanvas);
  t.Field("GeneralCanvas", &M::GeneralCanvas);
  t.Field("carWeaponSelection", &M::carWeaponSelection);
  t.Field("SpaceJet", &M::SpaceJet);
  t.Field("Car", &M::Car);
  t.Field("carCamera", &M::carCamera);
  t.Field("spaceShipCamera", &M::spaceShipCamera);
  t.Field("tpsCamera", &M::tpsCamera);
  t.Field("vBotShooter", &M::vBotShooter);
  t.Field("shooterCam", &M::shooterCam);
  t.Field("shooterControls", &M::shooterControls);
  t.Field("robotControls", &M::robotControls);
  t.Field("MissileLauncherObj", &M::MissileLauncherObj);
  t.Field("SeaMissileLauncher", &M::SeaMissileLauncher);
  t.Field("robotToMissileLauncher", &M::robotToMissileLauncher);
  t.Field("MissileLauncherToRobot", &M::MissileLauncherToRobot);
  t.Field("MissileLauncherCanvas", &M::MissileLauncherCanvas);
  t.Field("doubleRewardBtnMissionMode", &M::doubleRewardBtnMissionMode);
  t.Field("currentState", &M::currentState);
  t.Field("pausePanel", &M::pausePanel);
  t.Field("CompletedPanel", &M::CompletedPanel);
  t.Field("failedPanel", &M::failedPanel);
  t.Field("coins", &M::coins);
  t.Field("diamonds", &M::diamonds);
  t.Field("carHealth", &M::carHealth);
  t.Field("PlayerHealthObj", &M::PlayerHealthObj);
  t.Field("ObjectivePanel", &M::ObjectivePanel);
  t.Field("SecondObj", &M::SecondObj);
  t.Field("isShoootingCarActive", &M::isShoootingCarActive);
  t.Field("robotToCar", &M::robotToCar);
  t.Field("carToRobot", &M::carToRobot);
  t.Field("RobotToJet", &M::RobotToJet);
  t.Field("JetToRobot", &M::JetToRobot);
  t.Field("pointsToScore", &M::pointsToScore);
  t.Field("scoreText", &M::scoreText);
  t.Field("enemyKilledText", &M::enemyKilledText);
  t.Field("carDestroyedText", &M::carDestroyedText);
  t.Field("highScoreImage", &M::highScoreImage);
  t.Field("fadePanel", &M::fadePanel);
  t.Field("missionAssignPanel", &M::missionAssignPanel);
  t.Field("scoreTextEnd", &M::scoreTextEnd);
  t.Field("highScoreText", &M::highScoreText);
  t.Field("explosionSound", &M::explosionSound);
  t.Field("pointsScored", &M::pointsScored);
  t.Field("settings", &M::settings);
  t.Field("missionsObj", &M::missionsObj);
  t.Field("levelNumberText", &M::levelNumberText);
  t.Field("pointsToScoreMissionMode", &M::pointsToScoreMissionMode);
  t.Field("isMissionAssigned", &M::isMissionAssigned);
  t.Field("missionText", &M::missionText);
  t.Field("tranformBtns", &M::tranformBtns);
  t.Field("mainAudioSource", &M::mainAudioSource);
  t.Field("AiCreateScript", &M::AiCreateScript);
  t.Field("carMeshRenderersobj", &M::carMeshRenderersobj);
  t.Field("JetRenderersobj", &M::JetRenderersobj);
  t.Field("RobotSkinMesh", &M::RobotSkinMesh);
  t.Field("CarMeshRendere", &M::CarMeshRendere);
  t.Field("JetMeshRenderer", &M::JetMeshRenderer);
  t.Field("materials", &M::materials);
  t.Field("coinsText", &M::coinsText);
  t.Field("diamondsText", &M::diamondsText);
  t.Field("SeaView", &M::SeaView);
  t.Field("SeaViewTrigger", &M::SeaViewTrigger);
  t.Field("AnimationDeactiveObj", &M::AnimationDeactiveObj);
  t.Field("RobotPos", &M::RobotPos);
  t.Field("LoadingDailog", &M::LoadingDailog);
  t.Field("loadingBar", &M::loadingBar);
  t.Field("loadingStatusText", &M::loadingStatusText);
  t.Field("isCompleted", &M::isCompleted);
  t.Field("isPlayed", &M::isPlayed);
  t.Field("isFailed", &M::isFailed);
  t.Field("isAddShow", &M::isAddShow);
  // Read-only: "none", "won" or "lost", whichever end the level reached first.
  t.Property<std::string>(
      "outcome",
      [](M& m) {
        switch (m.outcome()) {
          case M::Outcome::Won: return std::string("won");
          case M::Outcome::Lost: return std::string("lost");
          case M::Outcome::None: break;
        }
        return std::string("none");
      },
      nullptr);
  t.Field("blackPanel", &M::blackPanel);
  t.Field("state", &M::state);
  t.Field("miniGunSound", &M::miniGunSound);
  t.Field("EnemyDeathVFX", &M::EnemyDeathVFX);
  t.Field("ropeRobotURL", &M::ropeRobotURL);
  t.Field("policeRobotURL", &M::policeRobotURL);

  // Start-up, objective, mission offer, sea view.
  t.Op("InitializeGame", &M::InitializeGame);
  t.Op("SetMaterials", &M::SetMaterials);
  t.Op("UpdateAIPlayer", &M::UpdateAIPlayer);
  // Four operations are bound to Start wrappers instead of the methods they are named after: this
  // one, ActiveSeaView, failedActive and Loading. The method with the same name as the string
  // returns a sequence, which does nothing for a caller that doesn't start it.
  t.Op("DisbaleObjectiveWindow", &M::StartDisbaleObjectiveWindow);
  t.Op("DisableObjectivePanel", &M::DisableObjectivePanel);
  t.Op("OK", &M::OK);
  t.Op("HideSecondObj", &M::HideSecondObj);
  t.Op("acceptMission", &M::acceptMission);
  t.Op("denyMission", &M::denyMission);
  // acceptMission asks for this operation by its string in a delayed Invoke, so the two spellings
  // have to stay the same.
  t.Op("hideMissionObj", &M::hideMissionObj);
  t.Op("SeaModeStart", &M::SeaModeStart);
  t.Op("ActiveSeaView", &M::StartActiveSeaView);
  // Form changes and form actions.
  t.Op("TransformFunction", &M::TransformFunction);
  t.Op("TransformToRobot", &M::TransformToRobot);
  t.Op("TransformToCar", &M::TransformToCar);
  t.Op("TransformToMissileLauncher", &M::TransformToMissileLauncher);
  t.Op("TransformToSpaceShip", &M::TransformToSpaceShip);
  t.Op("ShowCarFromRobot", &M::ShowCarFromRobot);
  t.Op("showRobotFromCar", &M::showRobotFromCar);
  t.Op("ShowMissileLauncherFromRobot", &M::ShowMissileLauncherFromRobot);
  t.Op("ShowRobotFromMissleLauncher", &M::ShowRobotFromMissleLauncher);
  t.Op("ShowSpaceShipFromRobot", &M::ShowSpaceShipFromRobot);
  t.Op("showRobotFromSpaceShip", &M::showRobotFromSpaceShip);
  t.Op("DisableCanvases", &M::DisableCanvases);
  t.Op("EnableRobotCanvas", &M::EnableRobotCanvas);
  t.Op("EnableCarCanvas", &M::EnableCarCanvas);
  t.Op("EnableSpaceShipCanvas", &M::EnableSpaceShipCanvas);
  t.Op("EnableDragonCanvas", &M::EnableDragonCanvas);
  t.Op("EnableMechCanvas", &M::EnableMechCanvas);
  t.Op("ChangeAiTarget", &M::ChangeAiTarget);
  t.Op("RocketFire", &M::RocketFire);
  t.Op("launchMissileWeapon", &M::launchMissileWeapon);
  t.Op("PlayAudio", &M::PlayAudio);
  t.Op("UseSuperPower", &M::UseSuperPower);
  // Score, kills, currency.
  t.Op("EnemyKilled", &M::EnemyKilled);
  t.Op("CarDestroyed", &M::CarDestroyed);
  t.Op("CoinsEarned", &M::CoinsEarned);
  t.Op("DiamondsEarned", &M::DiamondsEarned);
  t.Op("UpdateScore", &M::UpdateScore);
  t.Op("ShowKillVfx", &M::ShowKillVfx);
  t.Op("ReducePlayerHealth", &M::ReducePlayerHealth);
  t.Op("UPdateScoreTextSurvival", &M::UPdateScoreTextSurvival);
  t.Op("ShowRewardedVideoFor2xCoins", &M::ShowRewardedVideoFor2xCoins);
  t.Op("DoubleReward", &M::DoubleReward);
  // Outcome, pause, scene changes.
  t.Op("LevelCompleted", &M::LevelCompleted);
  t.Op("LevelFailed", &M::LevelFailed);
  t.Op("failedActive", &M::StartFailedActive);
  t.Op("DestroyAllCars", &M::DestroyAllCars);
  t.Op("Pause", &M::Pause);
  t.Op("PauseForQuestion", &M::PauseForQuestion);
  t.Op("Resume", &M::Resume);
  t.Op("Restart", &M::Restart);
  t.Op("Home", &M::Home);
  t.Op("Next", &M::Next);
  t.Op("Loading", &M::StartLoading);
  t.Op("RopeRobot", &M::RopeRobot);
  t.Op("PoliceRobot", &M::PoliceRobot);
}

namespace {
// Shared by the four modes that have a level number. Survival has no target to reach and sets its
// own text.
constexpr const char* kShootObjective = "Shoot and destroy everything to earn required kill points!";

// LevelNum counts from 0 and the player's label from 1, so LevelNum 0 reads "Level: 1".
// LevelTarget indexes pointsToScore with the raw number, and ReportProgress sends it raw too.
std::string LevelLabel() { return "Level: " + Num(MainMenuManager::LevelNum + 1); }
}  // namespace

// ---- lifecycle ----------------------------------------------------------------------

void MainManager::Awake() {
  // Set in Awake and not in Start, so that objects waking after this one can already reach the
  // controller. The registered order of -100 puts this Awake ahead of theirs.
  Instance = this;
  // The time scale is global and not owned by the level, so a value left from before, such as 0
  // from a stopped game, would otherwise carry over and freeze the new level.
  engine::Time::timeScale = 1;
}

void MainManager::Start() {
  // Has to come first: it settles currentState, which picks the music below, and places the form
  // that plays. Rocket-launcher mode therefore starts with horseClip, armed-car mode with carClip,
  // and the other modes with robotClip. A source that is already playing is left alone.
  InitializeGame();
  // The level starts with its form's music; form changes take it on from there.
  if (mainAudioSource && !mainAudioSource->isPlaying())
    PlayClip(currentState == playerstate::car               ? carClip
             : currentState == playerstate::MissileLauncher ? horseClip
                                                            : robotClip);
  UpdateScore();
  SetMaterials();
  // Only starts the sequence. Start carries on at once, and the window closes later, when the
  // sequence has finished waiting.
  StartSequence(DisbaleObjectiveWindow());
  SetText(coinsText, Num(ProgressStore::Get(ProgressStore::CashEarned, 500)));
  SetText(diamondsText, Num(ProgressStore::Get(ProgressStore::DiamondsEarned, 0)));
  ReportProgress(engine::ProgressionStatus::Start);
}

void MainManager::Update() {
  // Both conditions are tested so that a load which was begun but has no operation to read still
  // gets into this block and is reported, instead of leaving the loading screen silent.
  if (loadStarted_ || asyncLevelLoad) {
    engine::Text* label = loadingStatusText.Get();
    engine::Image* bar = loadingBar.Get();
    if (!asyncLevelLoad || !label || !bar) {
      // Update runs each frame, so without this flag a missing label would be logged for as long
      // as the load lasts. The message names the first missing piece, in the order scene load,
      // label, bar.
      if (!loadReported_) {
        loadReported_ = true;
        engine::Debug::LogError(std::string("MainManager: loading readout is missing its ") +
                                (!asyncLevelLoad ? "scene load" : !label ? "loadingStatusText" : "loadingBar"));
        engine::Debug::Log("Async not loaded!");
      }
    }
    // Label and bar are checked separately, so one still works when the other is missing. The
    // bar's fill is held between 0 and 1, while the label gets the raw progress: 0.375 gives a
    // fill of 0.375 and the text "37.5%".
    if (asyncLevelLoad) {
      const float p = asyncLevelLoad->progress;
      if (label) label->text = LoadingLabel(p);
      if (bar) bar->SetFillAmount(p < 0 ? 0 : p > 1 ? 1 : p);
    }
  }

  // T goes back to the robot from the car and asks for the car from any other form. Y below does
  // the same for the missile launcher. TransformFunction follows the T rule for the on-screen
  // button but adds a black cover.
  if (engine::Input::GetKeyDown(engine::KeyCode::T)) {
    if (currentState == playerstate::car) TransformToRobot();
    else TransformToCar();
  }
  if (engine::Input::GetKeyDown(engine::KeyCode::Y)) {
    if (currentState == playerstate::MissileLauncher) TransformToRobot();
    else TransformToMissileLauncher();
  }
}

void MainManager::OnDestroy() {
  engine::Debug::Log("Destroy");
  // A sequence may still be waiting, for example in the objective window's five seconds. Stopping
  // it here keeps it from resuming with a controller that is gone.
  StopAllSequences();
}

// ---- mode set-up ----------------------------------------------------------------------

void MainManager::InitializeGame() {
  // The mode is a plain integer chosen in the menu. The cast below does not check it, so a value
  // outside GameMode ends in the default case, which logs it and changes nothing.
  const int mode = MainMenuManager::modeIndex;
  engine::GameObject* robot = Robot.Get();
  auto moveRobotToSpawn = [&] {
    // An empty list must be caught before the random pick, because index 0 would already lie
    // outside it. The robot then stays where the scene put it and the mode set-up goes on.
    if (spawnPoints.empty()) {
      engine::Debug::LogError("MainManager: spawnPoints is empty; the robot keeps its scene position");
      return;
    }
    // The pick relies on Range leaving out its upper bound: with 4 spawn points the index runs
    // from 0 to 3.
    const int i = engine::Random::Global().Range(0, static_cast<int>(spawnPoints.size()));
    if (robot) robot->transform()->SetPosition(spawnPoints[static_cast<std::size_t>(i)]);
  };

  switch (static_cast<GameMode>(mode)) {
    case GameMode::Survival:
      SetText(objetciveText, "Secure maximum kill points before you die!");
      currentState = playerstate::robot;
      ShowAll(robotControls, true);
      moveRobotToSpawn();
      // Traffic and spawned enemies work around the form that plays; the robot plays
      // from the start and no form change tells them so before the first one.
      if (robot) UpdateAIPlayer(robot->transform());
      break;
    case GameMode::RocketLauncher:
      SetText(objetciveText, kShootObjective);
      SetText(levelNumberText, LevelLabel());
      // The robot is moved here although this mode hides it, because TransformToMissileLauncher
      // below puts the launcher and its animation object where the robot stands. Posing the robot
      // after that call would leave the launcher at the robot's scene position.
      if (robot && RobotPos) {
        robot->transform()->SetPositionAndRotation(RobotPos->position(), RobotPos->rotation());
      } else if (!RobotPos) {
        engine::Debug::LogError("MainManager: RobotPos is not set; the robot keeps its scene pose");
      }
      currentState = playerstate::MissileLauncher;
      ShowAll(tranformBtns, false);
      Show(SeaViewTrigger, true);
      // Runs the normal begin half, so the launcher appears the same way as in a change made
      // during play: the animation object shows first and ShowMissileLauncherFromRobot completes
      // the change. The launcher's canvas waits for DisableObjectivePanel.
      TransformToMissileLauncher();
      Show(Robot, false);
      Show(tpsCamera, false);
      ShowAll(tranformBtns, false);
      break;
    case GameMode::Career:
      SetText(levelNumberText, LevelLabel());
      SetText(objetciveText, kShootObjective);
      currentState = playerstate::robot;
      PointMinimapAt(robot);
      moveRobotToSpawn();
      ShowAll(robotControls, true);
      if (robot) UpdateAIPlayer(robot->transform());  // as in survival
      break;
    case GameMode::Shooter:
      SetText(levelNumberText, LevelLabel());
      SetText(objetciveText, kShootObjective);
      SetText(objetciveTextSecond, ScoreOfTarget());
      // The body that plays is vBotShooter, but the form counts as robot. Start therefore plays
      // robotClip, and DisableObjectivePanel turns on the robot canvas in this mode too.
      currentState = playerstate::robot;
      PointMinimapAt(vBotShooter.Get());
      Show(shooterCam, true);
      // Traffic has to follow vBotShooter here, not Robot, since it is vBotShooter that the player
      // moves around the level.
      if (vBotShooter) UpdateAIPlayer(vBotShooter->transform());
      ShowAll(shooterControls, true);
      ShowAll(tranformBtns, false);
      ShowAll(robotControls, false);
      break;
    case GameMode::ArmedCar: {
      // Clears the control canvases first, so none that the scene left on stays over the car.
      DisableCanvases();
      SetText(levelNumberText, LevelLabel());
      SetText(objetciveText, kShootObjective);
      currentState = playerstate::car;
      engine::GameObject* car = Car.Get();
      PointMinimapAt(car);
      if (spawnPoints.empty()) {
        engine::Debug::LogError("MainManager: spawnPoints is empty; the car keeps its scene position");
      } else if (car) {
        const int i = engine::Random::Global().Range(0, static_cast<int>(spawnPoints.size()));
        // The car starts 1.5 units above the spawn point, so a point at (10, 0, 5) gives (10, 1.5,
        // 5). It is moved before it is shown, and so is never seen at its old place.
        car->transform()->SetPosition(spawnPoints[static_cast<std::size_t>(i)] + engine::Vector3(0, 1.5f, 0));
      }
      Show(car, true);
      ShowAll(tranformBtns, false);
      if (car) UpdateAIPlayer(car->transform());
      // The car plays from the start: no transformation hands it the player's input.
      RegisterVehicle(car, kits::car::kFunPreset);
      // The camera gets its target before it is switched on, so that it does not open on whatever
      // it followed before.
      FollowWithCarCamera(car);
      Show(carCamera, true);
      Show(carWeaponSelection, true);
      Show(Robot, false);
      Show(tpsCamera, false);
      break;
    }
    default:
      engine::Debug::LogError("MainManager: unknown game mode " + Num(mode) + "; the level is left as the scene built it");
      break;
  }
}

void MainManager::SetMaterials() {
  // The same index selects the entry in the per-robot lists read by ForRobot, so materials and
  // those lists must keep the robots in the same order. An index out of range is logged and the
  // scene's own materials stay on.
  const int r = PlayerSelection::material_Index;
  if (r < 0 || r >= static_cast<int>(materials.size())) {
    engine::Debug::LogError("MainManager: materials has no skin for robot " + Num(r));
    return;
  }
  const Players_Material& m = materials[static_cast<std::size_t>(r)];
  for (const auto& rend : RobotSkinMesh)
    if (rend) rend->SetMaterial(m.RobotMaterial);
  // These two renderers take the whole material set of the skin, while the renderers in the lists
  // below take just its first material.
  if (CarMeshRendere) CarMeshRendere->SetSharedMaterials(m.CarMaterials);
  if (JetMeshRenderer) JetMeshRenderer->SetSharedMaterials(m.JetMaterials);
  // front() on an empty vector is undefined, so a skin without car materials leaves these
  // renderers as they are. The jet list below is guarded in the same way.
  if (!m.CarMaterials.empty())
    for (const auto& rend : carMeshRenderersobj)
      if (rend) rend->SetMaterial(m.CarMaterials.front());
  if (!m.JetMaterials.empty())
    for (const auto& rend : JetRenderersobj)
      if (rend) rend->SetMaterial(m.JetMaterials.front());
}

void MainManager::UpdateAIPlayer(engine::Transform* currentPlayer) {
  // This moves the traffic system's reference point and nothing else. Shooter characters get their
  // target from ChangeAiTarget, so a form change has to call both.
  kits::traffic::TrafficSystem::SetReference(currentPlayer);
}

// ---- objective window -----------------------------------------------------------------

engine::Sequence MainManager::DisbaleObjectiveWindow() {
  // Five seconds the player can see: the level list's interstitial may still cover the
  // game as the level opens, and the window's time starts once it has gone.
  while (engine::AdService::IsCovered()) co_await engine::NextFrame();
  co_await engine::Wait(5);
  // The level may have been won or lost during the wait. DisableObjectivePanel checks for that
  // itself, so no test is needed here.
  DisableObjectivePanel();
}

void MainManager::DisableObjectivePanel() {
  // Once the level is won or lost the end displays own the screen: no controls come back.
  if (outcome_ != Outcome::None) {
    Show(objectivePanel, false);
    return;
  }
  // In rocket-launcher mode this is where the launcher's controls first appear.
  // TransformToMissileLauncher and ShowMissileLauncherFromRobot both leave the canvases alone in
  // that mode, so without these lines the player would have no launcher canvas.
  if (MainMenuManager::modeIndex == static_cast<int>(GameMode::RocketLauncher)) {
    Show(robotCanvas, false);
    Show(MissileLauncherCanvas, true);
  }
  Show(objectivePanel, false);
  if (scoreText) {
    // The score panel has no field of its own and is reached as the parent of scoreText. Moving
    // the text under another object in the scene would switch on that object instead.
    if (engine::Transform* panel = scoreText->transform()->parent()) {
      panel->gameObject()->SetActive(true);
      if (auto* anim = panel->gameObject()->GetComponent<engine::Animator>()) anim->SetEnabled(true);
    }
  }
  // Only the robot form gets its canvas here. A vehicle form brings its own when its change
  // completes, and turning on the robot canvas would hide it.
  if (currentState == playerstate::robot) EnableRobotCanvas();
}

// ObjectivePanel and objectivePanel are two separate fields that differ only in their first
// letter. This hides the former, while DisableObjectivePanel hides the latter.
void MainManager::OK() { Show(ObjectivePanel, false); }

void MainManager::HideSecondObj() { Show(SecondObj, false); }

// ---- mission offer --------------------------------------------------------------------

void MainManager::acceptMission() {
  // The offer's form is entered only when the player is not in it yet. Asking for the current form
  // again would replay its animation or, for the robot, show the fade and log an invalid
  // transformation.
  if (state == playerstate::robot && currentState != playerstate::robot) {
    TransformToRobot();
  } else if (state == playerstate::car && currentState != playerstate::car) {
    TransformToCar();
  } else if (state == playerstate::MissileLauncher && currentState != playerstate::MissileLauncher) {
    TransformToMissileLauncher();
  }
  if (missionsObj)
    if (auto* icons = missionsObj->GetComponent<HandleMapIcons>()) icons->DisableIcons();
  // The mission counts from zero, so points scored before it are dropped. With a mission target of
  // 40 the label reads "0/40"; ScoreOfTarget writes the level target with spaces around the slash.
  pointsScored = 0;
  SetText(scoreText, Num(pointsScored) + "/" + Num(pointsToScoreMissionMode));
  Show(missionAssignPanel, false);
  isMissionAssigned = true;
  // The icons are disabled above at once, but the object carrying them stays for another 0.3
  // seconds before hideMissionObj switches it off.
  Invoke("hideMissionObj", 0.3f);
}

void MainManager::denyMission() { Show(missionAssignPanel, false); }

void MainManager::hideMissionObj() { Show(missionsObj, false); }

// ---- sea view -------------------------------------------------------------------------

void MainManager::SeaModeStart(float delay) { StartSequence(ActiveSeaView(delay)); }

engine::Sequence MainManager::ActiveSeaView(float delay) {
  // The level goes on during the delay and nothing is changed yet. The steps below then run
  // together, without another wait between them.
  co_await engine::Wait(delay);
  ShowAll(AnimationDeactiveObj, false);
  // One sea launcher per robot, picked by the selected skin. When the list has no entry for it,
  // ForRobot logs that, and the minimap and traffic keep their earlier target.
  engine::GameObject* sea = ForRobot(SeaMissileLauncher, "SeaMissileLauncher");
  PointMinimapAt(sea);
  if (sea) UpdateAIPlayer(sea->transform());
  // From here on RocketFire takes its rockets from SeaMissileLauncher instead of
  // MissileLauncherObj.
  currentState = playerstate::SeaMode;
  Show(sea, true);
  Show(SeaView, true);
  Show(ForRobot(MissileLauncherObj, "MissileLauncherObj"), false);
  Show(MissileLauncherCanvas, false);
  Show(SeaMissileCanvas, true);
  Show(carCamera, false);
}

// ---- shared helpers -------------------------------------------------------------------

engine::GameObject* MainManager::ForRobot(const ObjList& list, const char* listName) const {
  // The index is checked on each call because the lists are filled in the scene and may be shorter
  // than the number of robots: index 2 in a list of 2 entries is logged and gives null. An entry
  // that exists but is unset gives null without a log, so callers must expect null either way.
  const int r = PlayerSelection::material_Index;
  if (r < 0 || r >= static_cast<int>(list.size())) {
    engine::Debug::LogError(std::string("MainManager: ") + listName + " has no entry for robot " + Num(r));
    return nullptr;
  }
  return list[static_cast<std::size_t>(r)].Get();
}

bool MainManager::LevelTarget(int& target) const {
  const int L = MainMenuManager::LevelNum;
  // The list needs one entry per level, counted from 0: with 3 entries, LevelNum 2 is the last
  // that works and 3 is refused. On false, target is left untouched, so callers must not use it.
  if (L < 0 || L >= static_cast<int>(pointsToScore.size())) {
    engine::Debug::LogError("MainManager: pointsToScore has no target for level " + Num(L));
    return false;
  }
  target = pointsToScore[static_cast<std::size_t>(L)];
  return true;
}

std::string MainManager::ScoreOfTarget() const {
  int target = 0;
  // Without a level target the score is shown alone. With 120 points and a target of 500 the text
  // is "120 / 500".
  if (!LevelTarget(target)) return Num(pointsScored);
  return Num(pointsScored) + " / " + Num(target);
}

void MainManager::PointMinimapAt(engine::GameObject* target) {
  // A null target leaves the minimap on whatever it followed before, so callers may pass an unset
  // object straight in.
  if (!target) return;
  kits::minimap::Minimap* map = kits::minimap::Minimap::Main();
  // The scene search is just the fallback for when Main gives no map. With no map at all the call
  // does nothing.
  if (!map) map = engine::FindObjectOfType<kits::minimap::Minimap>(true);
  if (map) map->SetPlayerTarget(target->transform());
}

// The spawner sits on the car camera object, so a level without that camera has none and callers
// must test for null.
CreateAI* MainManager::TrafficSpawner() const { return carCamera ? carCamera->GetComponent<CreateAI>() : nullptr; }

void MainManager::ReportProgress(engine::ProgressionStatus s) {
  const int mode = MainMenuManager::modeIndex;
  std::string text;
  // Shooter and armed-car levels are reported under the survival text as well, since only the
  // other two modes have a wording of their own.
  if (mode == static_cast<int>(GameMode::RocketLauncher)) text = "Rocket Launcher Mode " + Num(mode);
  else if (mode == static_cast<int>(GameMode::Career)) text = "Career mode Level " + Num(MainMenuManager::LevelNum);
  else text = "Survival Mode Started";
  const bool survival = mode != static_cast<int>(GameMode::RocketLauncher) && mode != static_cast<int>(GameMode::Career);
  switch (s) {
    // The survival text already contains "Started", so nothing is added to it at the start. Career
    // with LevelNum 2 sends "Career mode Level 2 Started", where the on-screen label says level 3.
    case engine::ProgressionStatus::Start: text += survival ? "" : " Started"; break;
    case engine::ProgressionStatus::Complete: text += survival ? " Complete" : "Complete"; break;
    case engine::ProgressionStatus::Fail: text += survival ? " Failed" : "Failed"; break;
  }
  FireBaseCustomManager::Report(s, text);
}
