// The level's end (victory and defeat sequences), pause, and the scene changes behind the
// loading dialog.
#include <charconv>

#include "enemies/population/create_ai.h"
#include "enemies/population/despawner.h"
#include "frontend/main_menu_manager.h"
#include "level/main_manager.h"
#include "level/main_manager_internal.h"
#include "platform/animation/animator.h"
#include "platform/app/application.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/math/random.h"
#include "platform/scenes/scene.h"
#include "platform/time/time.h"
#include "services/ads_manager_custom.h"
#include "services/firebase_custom_manager.h"

using level_detail::Num;
using level_detail::SetText;
using level_detail::Show;
using level_detail::ShowAll;

namespace {
int Mode() { return MainMenuManager::modeIndex; }
// The enum's fixed number is compared with the plain int the menu stores, so the mode is read
// afresh on each call.
bool IsMode(GameMode m) { return Mode() == static_cast<int>(m); }

// Every sound, also on hidden objects: the displays and panels bring their own.
void StopAllSounds() {
  for (engine::AudioSource* s : engine::FindObjectsOfType<engine::AudioSource>(true)) s->Stop();
}

void SetVolume(float v) { engine::AudioListener::volume = v; }
}  // namespace

// ---- completion -----------------------------------------------------------------------

void MainManager::LevelCompleted() { StartSequence(LevelCompletedSequence()); }

// Two flags split the work between overlapping runs, because AfterKill calls LevelCompleted again
// for each kill past the target. isPlayed lets one run put up the victory display, and isCompleted
// lets one run pay out. A second run started during the first one's waits finds both set and goes
// on to the report.
engine::Sequence MainManager::LevelCompletedSequence() {
  // The first outcome stands: a win that comes after a loss stops here, while a repeated win
  // passes and is sorted out by the flags below.
  if (outcome_ == Outcome::Lost) {
    engine::Debug::Log("MainManager: the level has already failed; the completion is ignored");
    co_return;
  }
  // Set before the first wait, so a failure that arrives during the victory display is already
  // turned away in failedActive.
  outcome_ = Outcome::Won;
  for (const auto& spawner : AiCreateScript) {
    if (!spawner) continue;
    // The flags go off before the sweep below, which reaches just the cars that exist at that
    // moment.
    spawner->createVehicles = false;
    spawner->createHumans = false;
    spawner->createFlyingEnemies = false;
  }
  DestroyAllCars();
  StopAllSounds();

  // Shooter and ArmedCar have no victory display here; they go straight to the pay-out part with
  // its three second wait.
  if (!IsMode(GameMode::Shooter) && !IsMode(GameMode::ArmedCar)) {
    co_await engine::Wait(2);
    // Tested after the wait, not before it: several runs may sit out the same two seconds, and the
    // first to wake takes the display.
    if (!isPlayed) {
      isPlayed = true;
      Show(SeaView, false);
      Show(victoryPrefab, true);
      Show(Robot, false);
      Show(SpaceJet, false);
      Show(ForRobot(MissileLauncherObj, "MissileLauncherObj"), false);
      Show(ForRobot(SeaMissileLauncher, "SeaMissileLauncher"), false);
      Show(Car, false);
      if (mainAudioSource) mainAudioSource->Stop();
      DisableCanvases();
      if (victoryPrefab)
        if (auto* anim = victoryPrefab->GetComponentInChildren<engine::Animator>(true))
          anim->SetInteger("Victory", engine::Random::Global().Range(0, 4));
    }
  }

  if (isCompleted) {
    co_await engine::Wait(0.1);
  } else {
    // This sequence owns the pay-out; any later one only reports.
    isCompleted = true;
    co_await engine::Wait(3);
    // In RocketLauncher mode the victory display stays up behind the end panel.
    if (!IsMode(GameMode::RocketLauncher)) Show(victoryPrefab, false);
    DisableCanvases();
    SetRobotCanvasButtons(false);
    ShowAll(robotControls, false);  // the robot canvas comes back for the panel, its controls do not
    Show(robotCanvas, true);
    Show(CompletedPanel, true);
    Show(objectivePanel, false);  // the end panel, not the goal, is what is left to read
    Show(GeneralCanvas, false);
    if (mainAudioSource) mainAudioSource->Play();
    // Progress is stored under the current mode and level, so this has to happen before Next
    // raises LevelNum.
    ProgressStore::RecordLevelWon(MainMenuManager::modeIndex, MainMenuManager::LevelNum);
    // The score is paid as coins on top of the 100 coins AfterKill gave for each kill. It is read
    // after the waits, so points scored meanwhile count too: a final score of 1500 pays 1500.
    ProgressStore::Add(ProgressStore::CashEarned, pointsScored, 0);
    SetText(rewardText, Num(pointsScored));
    ProgressStore::Add(ProgressStore::DiamondsEarned, 10, 0);
    SetText(RewardGemsText, Num(10));
  }
  ReportProgress(engine::ProgressionStatus::Complete);
}

// ---- failure --------------------------------------------------------------------------

void MainManager::LevelFailed() { StartSequence(failedActive()); }

// Mirror of LevelCompletedSequence, but the defeat display comes up with no wait before it. The
// flag isPlayed is shared with the victory side; since outcome_ admits one side only, here it
// keeps a repeated failure from building the display twice.
engine::Sequence MainManager::failedActive() {
  if (outcome_ == Outcome::Won) {
    engine::Debug::Log("MainManager: the level is already won; the failure is ignored");
    co_return;
  }
  outcome_ = Outcome::Lost;
  if (!IsMode(GameMode::Shooter) && !IsMode(GameMode::ArmedCar) && !isPlayed) {
    for (const auto& spawner : AiCreateScript) {
      if (!spawner) continue;
      spawner->createVehicles = false;
      spawner->createHumans = false;
    }
    DestroyAllCars();
    isPlayed = true;
    Show(defeatPrefab, true);
    if (defeatPrefab)
      if (auto* sound = defeatPrefab->GetComponentInChildren<engine::AudioSource>(true)) sound->Play();
    Show(Robot, false);
    Show(ForRobot(MissileLauncherObj, "MissileLauncherObj"), false);
    Show(Car, false);
    Show(ForRobot(SeaMissileLauncher, "SeaMissileLauncher"), false);
    Show(SpaceJet, false);
    if (mainAudioSource) mainAudioSource->Stop();
    DisableCanvases();
    SetRobotCanvasButtons(false);
    ShowAll(robotControls, false);  // no powers or guns under the defeat display
    Show(robotCanvas, true);
  }

  if (isFailed) {
    co_await engine::Wait(0.1);
  } else {
    co_await engine::Wait(3);
    isFailed = true;
    Show(failedPanel, true);
    Show(objectivePanel, false);  // the end panel, not the goal, is what is left to read
    if (mainAudioSource) mainAudioSource->Play();
    // Survival play ends here: its end texts belong on this panel.
    if (IsMode(GameMode::Survival)) UPdateScoreTextSurvival();
    // Time stops last, once the panel and its texts are up. Resume, Restart, Home and Next set the
    // scale back to 1, and while it is 0 PauseForQuestion returns at once.
    engine::Time::timeScale = 0;
  }
  ShowInterstitial();
  ReportProgress(engine::ProgressionStatus::Fail);
}

// The cars are switched off, not destroyed, so references to them held elsewhere still point to
// live objects. The list is complete before the first one is hidden, so the changes cannot disturb
// the search.
void MainManager::DestroyAllCars() {
  const std::vector<Despawner*> found = engine::FindObjectsOfType<Despawner>();
  engine::Debug::Log("Destroy Cars Called");
  engine::Debug::Log(Num(static_cast<int>(found.size())));
  for (Despawner* d : found) d->gameObject()->SetActive(false);
}

// ---- pause ----------------------------------------------------------------------------

void MainManager::Pause() {
  engine::Time::timeScale = 0.00001f;  // not 0: what runs on scaled time only crawls
  Show(pausePanel, true);
  // The flag flips on each call, so every second pause shows an ad: starting from false, the
  // first, third and fifth do.
  if (isAddShow) {
    isAddShow = false;
  } else {
    isAddShow = true;
    ShowInterstitial();
  }
  SetVolume(0);
}

// A pause without an ad, and only while play is running. A scale below 1 means that the game is
// already paused or stopped by a defeat, and the loop rules out an end panel or loading dialog on
// screen.
void MainManager::PauseForQuestion() {
  if (outcome() != Outcome::None || engine::Time::timeScale < 1) return;
  for (const ObjRef* panel : {&pausePanel, &CompletedPanel, &failedPanel, &LoadingDailog})
    if (panel->Get() && panel->Get()->activeInHierarchy()) return;
  engine::Time::timeScale = 0.00001f;
  Show(pausePanel, true);
  SetVolume(0);
}

// Play returns to full volume and a scale of 1, whatever the values were before the pause.
void MainManager::Resume() {
  SetVolume(1);
  engine::Time::timeScale = 1;
  Show(pausePanel, false);
}

// ---- scene changes --------------------------------------------------------------------

void MainManager::Restart() {
  // Volume and time scale are static values that do not belong to the scene, so they are restored
  // here rather than left to the reload. LevelNum is untouched, hence the same level starts again.
  SetVolume(1);
  engine::Time::timeScale = 1;
  StartSequence(Loading(engine::SceneManager::GetActiveScene().name()));
}

void MainManager::Home() {
  SetVolume(1);
  engine::Time::timeScale = 1;
  StartSequence(Loading(kMenuScene));
}

void MainManager::Next() {
  SetVolume(1);
  // With kLastLevel at 79, finishing level 78 moves on to 79, and finishing 79 leads to the menu.
  if (MainMenuManager::LevelNum >= ProgressStore::kLastLevel) {
    // There is no level after the last one: back to the menu, LevelNum stays valid.
    engine::Debug::Log("MainManager: level " + Num(MainMenuManager::LevelNum) + " is the last level; back to the menu");
    ShowInterstitial();
    StartSequence(Loading(kMenuScene));
  } else {
    // Raised before the load starts, because the selection values survive the scene change and
    // carry the choice into the next level.
    MainMenuManager::LevelNum += 1;
    ShowInterstitial();
    StartSequence(Loading(IsMode(GameMode::Shooter) ? kShooterScene : kLevelScene));
  }
  engine::Time::timeScale = 1;
}

// The name is taken by value so that the coroutine frame owns its copy; callers pass temporaries
// that are gone once the sequence is suspended.
engine::Sequence MainManager::Loading(std::string LevelName) {
  Show(GeneralCanvas, true);
  Show(LoadingDailog, true);
  loadReported_ = false;
  loadStarted_ = true;
  asyncLevelLoad = engine::SceneManager::LoadSceneAsync(LevelName);
  // This copy keeps the operation alive for the wait, even if another Loading call replaces
  // asyncLevelLoad.
  std::shared_ptr<engine::AsyncOperation> load = asyncLevelLoad;
  if (!load) {
    engine::Debug::LogError("MainManager: the scene \"" + LevelName + "\" cannot be loaded");
    co_return;
  }
  // A named predicate: g++ 12 destroys a capturing lambda temporary of a co_await twice
  // when the frame is destroyed while it waits (a scene change does that).
  auto loaded = [load] { return load->isDone; };
  co_await engine::WaitUntil(loaded);
}

std::string MainManager::LoadingLabel(float progress) {
  char buf[32];
  // Writes the shortest digits that give the float back, independent of locale: 0.5 becomes "50%"
  // and 0.125 becomes "12.5%". The buffer gets no terminating zero, so the string is cut at r.ptr.
  const auto r = std::to_chars(buf, buf + sizeof buf, progress * 100.0f, std::chars_format::general);
  return std::string(buf, r.ptr) + "%";
}

void MainManager::RopeRobot() { engine::Application::OpenURL(ropeRobotURL); }

void MainManager::PoliceRobot() { engine::Application::OpenURL(policeRobotURL); }

void MainManager::ShowInterstitial() {
  if (AdsManagerCustom* ads = AdsManagerCustom::instance.Get()) ads->ShowAdmobInterstitial();
}
