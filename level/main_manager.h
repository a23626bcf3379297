// The level controller: one per level scene, reached through MainManager::Instance. It sets
// the level up for the chosen mode, runs the form changes, keeps the score and currencies,
// and plays the level's end, pause and scene changes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "frontend/player_selection.h"
#include "level/progress/progress.h"
#include "platform/core/mono_behaviour.h"
#include "platform/core/template.h"
#include "platform/math/vector3.h"

namespace engine {
class Animator;
class AudioClip;
class AudioSource;
class Image;
class MeshRenderer;
class SkinnedMeshRenderer;
class Slider;
class Text;
struct AsyncOperation;
enum class ProgressionStatus;
}  // namespace engine

namespace kits::car {
class CarKitSettings;
}

class CreateAI;

class MainManager : public engine::MonoBehaviour {
  FS_OBJECT(MainManager, engine::MonoBehaviour)
  using ObjRef = engine::Ref<engine::GameObject>;
  using ObjList = std::vector<ObjRef>;
  using TextRef = engine::Ref<engine::Text>;

  // The controller of the level scene that is running.
  static inline engine::Ref<MainManager> Instance;

  // ---- fields, in declaration order ----
  ObjRef objectivePanel;
  TextRef objetciveText;
  TextRef objetciveTextSecond;
  TextRef rewardText;
  TextRef RewardGemsText;
  ObjList vfxKillRobot, vfxKillRobotShooter, vfxKillDino, vfxKillCar, vfxKillMech;  // 3 each
  ObjRef victoryPrefab;  // its animator has the integer "Victory"
  ObjRef defeatPrefab;   // a sound source on it or among its children
  std::vector<engine::Vector3> spawnPoints;
  ObjRef Robot;
  ObjRef SeaMissileCanvas, carCanvas, SpaceShipCanvas, robotCanvas;
  ObjRef GeneralCanvas;
  ObjRef carWeaponSelection;
  ObjRef SpaceJet;
  ObjRef Car;
  ObjRef carCamera;  // also carries the traffic spawner
  ObjRef spaceShipCamera;
  ObjRef tpsCamera;
  ObjRef vBotShooter;
  ObjRef shooterCam;
  ObjList shooterControls, robotControls;
  ObjList MissileLauncherObj;  // one per robot
  ObjList SeaMissileLauncher;  // one per robot
  ObjList robotToMissileLauncher, MissileLauncherToRobot;  // one per robot
  ObjRef MissileLauncherCanvas;
  ObjRef doubleRewardBtnMissionMode;
  playerstate currentState = playerstate::robot;
  ObjRef pausePanel, CompletedPanel, failedPanel;
  ObjRef coins, diamonds;
  float carHealth = 100;
  engine::Ref<engine::Slider> PlayerHealthObj;
  ObjRef ObjectivePanel;
  ObjRef SecondObj;
  bool isShoootingCarActive = false;
  ObjRef robotToCar, carToRobot, RobotToJet, JetToRobot;
  std::vector<int> pointsToScore;  // by LevelNum
  TextRef scoreText;               // its parent is the score panel, with an animator
  ObjRef enemyKilledText, carDestroyedText;
  ObjRef highScoreImage;
  ObjRef fadePanel;
  ObjRef missionAssignPanel;
  TextRef scoreTextEnd, highScoreText;
  engine::Ref<engine::AudioSource> explosionSound;
  int pointsScored = 0;
  engine::Ref<kits::car::CarKitSettings> settings;
  ObjRef missionsObj;  // carries HandleMapIcons
  TextRef levelNumberText;
  int pointsToScoreMissionMode = 0;
  bool isMissionAssigned = false;
  TextRef missionText;
  ObjList tranformBtns;
  engine::Ref<engine::AudioSource> mainAudioSource;
  std::shared_ptr<engine::AudioClip> robotClip, carClip, horseClip;
  std::vector<engine::Ref<CreateAI>> AiCreateScript;
  std::vector<engine::Ref<engine::MeshRenderer>> carMeshRenderersobj, JetRenderersobj;
  std::vector<engine::Ref<engine::SkinnedMeshRenderer>> RobotSkinMesh;
  engine::Ref<engine::MeshRenderer> CarMeshRendere, JetMeshRenderer;
  std::vector<Players_Material> materials;  // one per robot
  TextRef coinsText, diamondsText;
  ObjRef SeaView;
  ObjRef SeaViewTrigger;
  ObjList AnimationDeactiveObj;
  engine::Ref<engine::Transform> RobotPos;
  std::shared_ptr<engine::AsyncOperation> asyncLevelLoad;
  ObjRef LoadingDailog;
  engine::Ref<engine::Image> loadingBar;
  TextRef loadingStatusText;
  bool isCompleted = false, isPlayed = false, isFailed = false, isAddShow = false;
  ObjRef blackPanel;
  playerstate state = playerstate::robot;  // the form the offered mission asks for
  engine::Ref<engine::AudioSource> miniGunSound;
  // Death effects; every hit-point component picks one when it is created.
  std::vector<engine::TemplateRef> EnemyDeathVFX;
  // Store pages opened by RopeRobot and PoliceRobot.
  std::string ropeRobotURL;
  std::string policeRobotURL;

  // Scene names.
  static constexpr const char* kMenuScene = "MAINMENU";
  static constexpr const char* kLevelScene = "GamePlayBackUp";
  static constexpr const char* kShooterScene = "TPSMode";

  // ---- lifecycle ----
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // ---- start-up, objective, mission offer, sea view (main_manager.cpp) ----
  void InitializeGame();
  void SetMaterials();
  void UpdateAIPlayer(engine::Transform* currentPlayer);
  engine::Sequence DisbaleObjectiveWindow();
  void DisableObjectivePanel();
  void OK();
  void HideSecondObj();
  void acceptMission();
  void denyMission();
  void hideMissionObj();
  void SeaModeStart(float delay);
  engine::Sequence ActiveSeaView(float delay);

  // ---- form changes (main_manager_forms.cpp) ----
  void TransformFunction();
  void TransformToRobot();
  void TransformToCar();
  void TransformToMissileLauncher();
  void TransformToSpaceShip();
  void ShowCarFromRobot();
  void showRobotFromCar();
  void ShowMissileLauncherFromRobot();
  void ShowRobotFromMissleLauncher();
  void ShowSpaceShipFromRobot();
  void showRobotFromSpaceShip();
  void DisableCanvases();
  void EnableRobotCanvas();
  void EnableCarCanvas();
  void EnableSpaceShipCanvas();
  void EnableDragonCanvas();
  void EnableMechCanvas();
  void ChangeAiTarget(engine::Transform* trasn, bool seeTarget);
  void RocketFire();
  void launchMissileWeapon(bool Val);
  void PlayAudio(bool val);
  void UseSuperPower(std::string triggerName);

  // ---- score, kills, currency (main_manager_score.cpp) ----
  void EnemyKilled();
  void CarDestroyed();
  void CoinsEarned(int val);
  void DiamondsEarned(int val);
  void UpdateScore();
  void ShowKillVfx();
  void ReducePlayerHealth(float val);
  void UPdateScoreTextSurvival();
  void ShowRewardedVideoFor2xCoins();
  void DoubleReward();

  // ---- outcome, pause, scene changes (main_manager_outcome.cpp) ----
  void LevelCompleted();
  void LevelFailed();
  engine::Sequence failedActive();
  void DestroyAllCars();
  void Pause();
  // Stops play behind a question (the window's close button): the pause panel and the
  // silence of Pause(), without its interstitial, which would cover the question. Nothing
  // when play is already stopped or the level is decided.
  void PauseForQuestion();
  void Resume();
  void Restart();
  void Home();
  void Next();
  engine::Sequence Loading(std::string LevelName);
  void RopeRobot();
  void PoliceRobot();

  // Scripts and bindings start the timed sequences through these (an operation cannot hand
  // back a sequence).
  void StartDisbaleObjectiveWindow() { StartSequence(DisbaleObjectiveWindow()); }
  void StartActiveSeaView(float delay) { StartSequence(ActiveSeaView(delay)); }
  void StartFailedActive() { StartSequence(failedActive()); }
  void StartLoading(std::string LevelName) { StartSequence(Loading(std::move(LevelName))); }

  // The loading label's text for a progress: progress x 100 in the shortest form that reads
  // back as the same number, then "%" ("37.5%", "50%").
  static std::string LoadingLabel(float progress);

 private:
  // The selected robot's entry of a per-robot list; null, with a logged line, when the
  // scene gave no entry for it.
  engine::GameObject* ForRobot(const ObjList& list, const char* listName) const;
  // The current level's score target; false, with a logged line, when the scene has none.
  bool LevelTarget(int& target) const;
  // "score / target" for the modes with a level target.
  std::string ScoreOfTarget() const;
  // Whether the score has reached what ends this mode's level.
  bool TargetReached() const;
  // The kill effect list for a form; null when the form shows none.
  const ObjList* KillVfxList(playerstate form) const;
  void PointMinimapAt(engine::GameObject* target);
  void ArriveAsRobot();
  void FollowWithCarCamera(engine::GameObject* target);
  void RegisterVehicle(engine::GameObject* vehicle, int preset);
  void PlayClip(const std::shared_ptr<engine::AudioClip>& clip);
  CreateAI* TrafficSpawner() const;
  void SetRobotCanvasButtons(bool on);
  void ShowInterstitial();
  // Both analytics services: the level's start, completion or failure.
  void ReportProgress(engine::ProgressionStatus status);
  void AfterKill(int points, bool explosion, const ObjRef& notice);
  void FollowWithDroneCamera(engine::GameObject* target);
  engine::Sequence LevelCompletedSequence();
  engine::Sequence KillVfxSequence();

  bool loadReported_ = false;  // a broken loading readout is logged once per load
  bool loadStarted_ = false;

 public:
  // How the level ends, fixed by whichever came first: the score target met (completion)
  // or a failure begun. The other one arriving later is dropped, so a player who died in
  // the seconds before the completion panel still wins, and a rocket landing after a death
  // does not turn the defeat into a win.
  enum class Outcome { None, Won, Lost };
  Outcome outcome() const { return outcome_; }

 private:
  Outcome outcome_ = Outcome::None;
};
