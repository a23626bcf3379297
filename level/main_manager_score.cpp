// Score, kills and currency: what enemies, traffic and pickups report to the level, the
// kill notices and effects, the health drain of the enemy cars' lasers and the survival end.
#include "frontend/main_menu_manager.h"
#include "level/main_manager.h"
#include "level/main_manager_internal.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/math/random.h"
#include "platform/ui/slider.h"
#include "services/ads_manager_custom.h"
#include "services/reward_manager.h"

using level_detail::Num;
using level_detail::SetText;
using level_detail::Show;
using level_detail::ShowAll;

namespace {
int Mode() { return MainMenuManager::modeIndex; }
bool IsMode(GameMode m) { return Mode() == static_cast<int>(m); }
}  // namespace

// An enemy is worth 500 points and sounds the explosion; a car is worth 200 and stays silent. Both
// earn the same 100 coins.
void MainManager::EnemyKilled() { AfterKill(500, true, enemyKilledText); }

void MainManager::CarDestroyed() { AfterKill(200, false, carDestroyedText); }

void MainManager::AfterKill(int points, bool explosion, const ObjRef& notice) {
  CoinsEarned(100);
  // Points are added first, since UpdateScore and TargetReached both read the new total.
  pointsScored += points;
  UpdateScore();
  // This is true again for later kills as well; the flags in LevelCompletedSequence keep the
  // reward from being paid twice.
  if (TargetReached()) LevelCompleted();
  if (explosion && explosionSound) explosionSound->Play();
  Show(notice, true);
  ShowKillVfx();
}

// Survival has no target, so it cannot be won by score and ends through failure.
bool MainManager::TargetReached() const {
  const bool levelTarget = IsMode(GameMode::Career) || IsMode(GameMode::RocketLauncher) ||
                           IsMode(GameMode::ArmedCar) || IsMode(GameMode::Shooter);
  if (!levelTarget) return false;
  // An assigned mission can win on its own threshold. Below that, the level's ordinary target is
  // still tried.
  if (IsMode(GameMode::Shooter) && isMissionAssigned && pointsScored >= pointsToScoreMissionMode) return true;
  int target = 0;
  // The score is compared only if LevelTarget reports success; otherwise the 0 in target would
  // count as reached.
  return LevelTarget(target) && pointsScored >= target;
}

void MainManager::CoinsEarned(int val) {
  // A store without the key starts from 500 coins, so the first 100 earned are saved and shown as
  // 600.
  ProgressStore::Add(ProgressStore::CashEarned, val, 500);
  SetText(coinsText, Num(ProgressStore::Get(ProgressStore::CashEarned, 500)));
}

void MainManager::DiamondsEarned(int val) {
  ProgressStore::Add(ProgressStore::DiamondsEarned, val, 0);
  SetText(diamondsText, Num(ProgressStore::Get(ProgressStore::DiamondsEarned, 0)));
}

void MainManager::UpdateScore() {
  if (IsMode(GameMode::Career) || IsMode(GameMode::RocketLauncher)) {
    const std::string s = ScoreOfTarget();
    SetText(objetciveTextSecond, s);
    SetText(scoreText, s);
    // The popup is skipped at score 0, so filling in the texts before the first points does not
    // animate them.
    if (pointsScored != 0 && scoreText)
      if (auto* anim = scoreText->GetComponentInParent<engine::Animator>()) anim->SetTrigger("popup");
  } else if (IsMode(GameMode::Survival)) {
    const std::string s = "Score = " + Num(pointsScored);
    SetText(objetciveTextSecond, s);
    SetText(scoreText, s);
    SetText(levelNumberText, "Survival Mode");
  } else if (IsMode(GameMode::ArmedCar)) {
    const std::string s = ScoreOfTarget();
    SetText(objetciveTextSecond, s);
    SetText(scoreText, s);
  } else if (IsMode(GameMode::Shooter)) {
    // Without an assigned mission the Shooter texts keep what they had.
    if (isMissionAssigned) {
      const std::string s = Num(pointsScored) + "/" + Num(pointsToScoreMissionMode);
      SetText(objetciveTextSecond, s);
      SetText(scoreText, s);
    }
  }
}

// The result points into this object's own lists, and null means that the form has no effect. In
// car form, material_Index 3 selects the mech list.
const MainManager::ObjList* MainManager::KillVfxList(playerstate form) const {
  switch (form) {
    case playerstate::MissileLauncher: return &vfxKillDino;
    case playerstate::car: return PlayerSelection::material_Index == 3 ? &vfxKillMech : &vfxKillCar;
    case playerstate::robot: return IsMode(GameMode::Shooter) ? &vfxKillRobotShooter : &vfxKillRobot;
    default: return nullptr;  // the space ship and the sea launcher show none
  }
}

void MainManager::ShowKillVfx() {
  // All five lists are cleared, because the previous kill may have happened in another form.
  for (const ObjList* l : {&vfxKillRobot, &vfxKillRobotShooter, &vfxKillDino, &vfxKillCar, &vfxKillMech})
    ShowAll(*l, false);
  StartSequence(KillVfxSequence());
}

engine::Sequence MainManager::KillVfxSequence() {
  // The upper bound is excluded, giving 0, 1 or 2. The index is drawn once, so showing and hiding
  // use the same position.
  const int i = engine::Random::Global().Range(0, 3);
  auto entry = [i](const ObjList* l) -> engine::GameObject* {
    if (!l) return nullptr;
    if (i >= static_cast<int>(l->size())) {
      engine::Debug::LogError("MainManager: a kill effect list has fewer than 3 entries");
      return nullptr;
    }
    return (*l)[static_cast<std::size_t>(i)].Get();
  };
  Show(entry(KillVfxList(currentState)), true);
  // Real time, so a pause does not stretch the effect.
  co_await engine::WaitRealtime(1.5);
  // The form may have changed meanwhile: the entry of the list of the form shown now goes.
  Show(entry(KillVfxList(currentState)), false);
}

void MainManager::ReducePlayerHealth(float val) {
  if (engine::Slider* bar = PlayerHealthObj.Get()) bar->SetValue(bar->value() - val);
  // carHealth decides the defeat, not the bar, which may be absent. Exactly 0 already counts: 5
  // left and a drain of 5 fails the level.
  carHealth -= val;
  if (carHealth <= 0) StartSequence(failedActive());
}

void MainManager::UPdateScoreTextSurvival() {
  if (scoreTextEnd) scoreTextEnd->gameObject()->SetActive(true);
  if (highScoreText) highScoreText->gameObject()->SetActive(true);
  // Only a strictly higher score is a record; equalling the old one shows no image. The new value
  // is saved before the text below reads it, so 3200 points against a stored 3000 show as 3200 in
  // both lines.
  if (ProgressStore::Get(ProgressStore::HighScore, 0) < pointsScored) {
    ProgressStore::Set(ProgressStore::HighScore, pointsScored);
    Show(highScoreImage, true);
  }
  SetText(scoreTextEnd, "Score = " + Num(pointsScored));
  SetText(highScoreText, "High Score = " + Num(ProgressStore::Get(ProgressStore::HighScore, 0)));
}

void MainManager::ShowRewardedVideoFor2xCoins() {
  AdsManagerCustom* ads = AdsManagerCustom::instance.Get();
  if (!ads) return;
  // The callback may run after this level object is gone, so it holds a Ref and looks the object
  // up again instead of capturing this.
  engine::Ref<MainManager> self(this);
  ads->ShowRewardedAdmobPriority([self] {
    if (MainManager* m = self.Get()) m->DoubleReward();
  });
}

void MainManager::DoubleReward() {
  Show(doubleRewardBtnMissionMode, false);
  // The pay-out has already added the score once, so adding it again makes the double: 1500 points
  // give 3000 in total, as the text shows.
  ProgressStore::Add(ProgressStore::CashEarned, pointsScored, 0);
  SetText(rewardText, Num(2 * pointsScored));
  if (RewardManager* r = RewardManager::instance.Get()) r->SuccessDoubleReward();
}
