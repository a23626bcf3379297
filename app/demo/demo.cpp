#include "app/demo/demo.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "app/demo/hand.h"
#include "app/demo/pilot.h"
#include "app/demo/shot_count.h"
#include "app/demo/witness.h"
#include "frontend/daily_reward_payout.h"
#include "frontend/main_menu_manager.h"
#include "frontend/splash_screen.h"
#include "kits/dailyreward/daily_reward.h"
#include "level/main_manager.h"
#include "platform/ads/ad_service.h"
#include "platform/core/binding.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/prefs/prefs_store.h"
#include "platform/scenes/scene.h"
#include "platform/time/time.h"
#include "platform/ui/button.h"
#include "services/ads_manager_custom.h"

namespace app::demo {

namespace {

using engine::GameObject;

// The order the store's progress allows: survival is bought with coins the others earn.
constexpr std::array<int, 5> kModeOrder = {0, 1, 3, 4, 2};
constexpr std::array<const char*, 5> kModeNames = {"Career", "RocketLauncher", "Survival", "Shooter", "ArmedCar"};
// A full-screen ad is closed once it has shown this long (a rewarded one once it paid).
constexpr double kAdLook = 1.0;
// How long a screen may take to answer a tap before the demo calls itself lost.
constexpr double kScreenWait = 20;
constexpr int kMaxVideos = 12;
// Survival has no target: only the player's death ends it. The demo plays it this long at
// most, then leaves through the pause panel and says how long the robot survived.
constexpr double kSurvivalSeconds = 120;
constexpr double kIdleLevelSeconds = 90;
// What a coin-paid health refill costs (the offer's button says so).
constexpr int kRefillCoins = 1000;
// Tries a level to win gets: a lost one is played again once from its failure panel.
constexpr int kTries = 2;

bool Shown(const engine::Ref<GameObject>& g) { return g.Get() && g->activeInHierarchy(); }

// What the weapons fired, the laser's time on and the powers used: "84 shots, 3.5 s of
// laser, 2 powers".
std::string ShotsLine(const ShotCount& shots, const Pilot& pilot) {
  char b[96];
  std::snprintf(b, sizeof b, "%d shots, %.1f s of laser, %d powers", shots.rounds(), shots.laserSeconds(),
                pilot.powers());
  return b;
}

std::string SceneName() { return engine::Engine::Current()->activeScene().name(); }

bool InLevel() {
  const std::string s = SceneName();
  return s == MainManager::kLevelScene || s == MainManager::kShooterScene;
}

std::string Seconds(double s) {
  char b[32];
  std::snprintf(b, sizeof b, "%.1f", s);
  return b;
}

struct Outcome {
  // Survived: survival played for the demo's time without dying.
  enum class Kind { Won, Lost, TimeUp, Survived, Error } kind = Kind::Error;
  int level = 0;
  int score = 0;
  int coins = 0;
  int diamonds = 0;
  double seconds = 0;
  std::string note;
};

class Demo {
 public:
  explicit Demo(Host h) : host_(std::move(h)) {}
  int Run();

 private:
  bool Frame();
  bool Wait(double s);
  bool WaitFor(const std::function<bool()>& done, double s, const std::string& what);
  // The ad network answers in real time: frames paced to the clock while it is awaited.
  bool WaitForAds(const std::function<bool()>& done, double realSeconds, const std::string& what);
  bool Tap(GameObject* g, const std::string& what);
  // A shown, interactable button bound to `op` (with `arg` as its first value, when given),
  // under `under` when given; waits for one up to kScreenWait.
  GameObject* FindButton(std::string_view op, std::optional<int> arg, GameObject* under) const;
  bool TapButton(std::string_view op, std::optional<int> arg, GameObject* under, const std::string& what);
  void LookAfterAds();

  bool Splash();
  bool MenuToLevel(int mode);
  bool CloseMenuPopUps(MainMenuManager& menu);
  bool EarnCoins(MainMenuManager& menu, int need);
  Outcome PlayLevel(int mode);
  // The low-health refill offer, while it is up: a free video when one is ready, else the
  // coins when the balance has them, else NO THANKS (the idle pilot always declines).
  // False when the screen did not answer as it should.
  bool AnswerRefillOffer(std::string& how);
  bool LeaveLevel(bool paused);
  // RESTART on the failure panel (or, a level stuck past its cap, on the pause panel),
  // and the level scene loaded anew.
  bool PlayAgain(bool paused);
  // `attempt` > 0 marks a lost try that is played again.
  void Report(int mode, const Outcome& o, int attempt = 0);
  // An idle pilot gets less time: nothing it does can change the level's end.
  double LevelCap() const { return host_.idle ? std::min(host_.levelSeconds, kIdleLevelSeconds) : host_.levelSeconds; }

  Host host_;
  Hand hand_;
  std::optional<Pilot> pilot_;
  double time_ = 0;  // game seconds the demo ran
  bool stopped_ = false;
  std::string error_;
  double coveredSince_ = -1;
};

bool Demo::Frame() {
  if (stopped_) return false;
  hand_.BeginFrame();
  LookAfterAds();
  if (!host_.frame()) {
    stopped_ = true;
    if (error_.empty()) error_ = "the run stopped (the game quit or the run's limit was reached)";
    return false;
  }
  time_ += host_.dt;
  return true;
}

// The player's close button: an interstitial after a look, a rewarded video once it paid.
void Demo::LookAfterAds() {
  const engine::AdPresentation p = engine::AdService::Presentation();
  if (p.consentFormShown) engine::AdService::AnswerConsentForm(true);
  if (!p.fullScreen) {
    coveredSince_ = -1;
    return;
  }
  if (coveredSince_ < 0) coveredSince_ = time_;
  const bool paid = !p.fullScreen->rewarded || p.fullScreen->rewardGranted;
  if (paid && time_ - coveredSince_ >= kAdLook) {
    engine::AdService::Close();
    coveredSince_ = -1;
  }
}

bool Demo::Wait(double s) {
  for (double end = time_ + s; time_ < end - 1e-9;)
    if (!Frame()) return false;
  return true;
}

bool Demo::WaitFor(const std::function<bool()>& done, double s, const std::string& what) {
  for (double end = time_ + s; !done();) {
    if (time_ >= end) {
      error_ = "waited " + Seconds(s) + " s for " + what;
      return false;
    }
    if (!Frame()) return false;
  }
  return true;
}

bool Demo::WaitForAds(const std::function<bool()>& done, double realSeconds, const std::string& what) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) {
      error_ = "waited " + Seconds(realSeconds) + " s for " + what;
      return false;
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(host_.dt));
    if (!Frame()) return false;
  }
  return true;
}

GameObject* Demo::FindButton(std::string_view op, std::optional<int> arg, GameObject* under) const {
  for (engine::Button* b : engine::FindObjectsOfType<engine::Button>()) {
    if (!b->IsInteractable()) continue;
    if (under && !b->transform()->IsChildOf(under->transform())) continue;
    for (const auto& l : b->onClick.persistent()) {
      if (l->operation != op) continue;
      if (arg && (l->args.empty() || !l->args[0].IsNumber() || static_cast<int>(l->args[0].AsDouble()) != *arg))
        continue;
      return b->gameObject();
    }
  }
  return nullptr;
}

bool Demo::Tap(GameObject* g, const std::string& what) {
  // Wait for it to be reachable: a panel may still be sliding in, a pop-up fading out.
  std::string why;
  for (double end = time_ + kScreenWait;;) {
    if (hand_.Tap(g, why)) break;
    if (time_ >= end) {
      error_ = "cannot tap " + what + ": " + why;
      return false;
    }
    if (!Frame()) return false;
  }
  return Frame() && Frame();  // down, then up
}

bool Demo::TapButton(std::string_view op, std::optional<int> arg, GameObject* under, const std::string& what) {
  GameObject* g = nullptr;
  auto found = [&] { return (g = FindButton(op, arg, under)) != nullptr; };
  if (!WaitFor(found, kScreenWait, "the " + what + " button")) return false;
  return Tap(g, "the " + what + " button");
}

bool Demo::Splash() {
  // The first start asks for consent; later starts go straight on.
  if (!Wait(0.5)) return false;
  if (SplashScreen* s = engine::FindObjectOfType<SplashScreen>(); s && Shown(s->ConsentPannel)) {
    if (!TapButton("SplashScreen.AcceptFun", std::nullopt, s->ConsentPannel.Get(), "consent ACCEPT")) return false;
    *host_.out << "demo: splash: consent accepted\n";
  }
  return WaitFor([] { return SceneName() == "MAINMENU"; }, 30, "the menu scene");
}

bool Demo::CloseMenuPopUps(MainMenuManager& menu) {
  if (Shown(menu.DailyRewardPanel)) {
    for (auto* tile : engine::FindObjectsOfType<kits::dailyreward::DailyRewardTile>()) {
      if (tile->state() != kits::dailyreward::TileState::Claimable) continue;
      const int before = engine::PlayerPrefs::GetInt("CashEarned", 0);
      const int gemsBefore = engine::PlayerPrefs::GetInt("DiamondsEarned", 0);
      if (!Tap(tile->gameObject(), "the daily reward of day " + std::to_string(tile->day))) return false;
      if (!Wait(0.5)) return false;
      *host_.out << "demo: menu: daily reward day " << tile->day << " claimed: coins +"
                 << engine::PlayerPrefs::GetInt("CashEarned", 0) - before << ", diamonds +"
                 << engine::PlayerPrefs::GetInt("DiamondsEarned", 0) - gemsBefore << "\n";
      break;
    }
    if (auto* payout = engine::FindObjectOfType<DailyRewardPayout>(); payout && Shown(payout->rewardPopUp)) {
      // OK, not the double-it video.
      GameObject* ok = nullptr;
      for (engine::Button* b : engine::FindObjectsOfType<engine::Button>()) {
        if (!b->transform()->IsChildOf(payout->rewardPopUp->transform()) || b->onClick.persistent().size() != 1) continue;
        if (b->onClick.persistent()[0]->operation == "MainMenuManager.UnlockModeNo") ok = b->gameObject();
      }
      if (ok && !Tap(ok, "OK on the daily reward pop-up")) return false;
    }
    if (Shown(menu.DailyRewardPanel)) {
      if (!TapButton("MainMenuManager.dailyRewardBtnClick", 0, menu.DailyRewardPanel.Get(), "daily reward CLOSE"))
        return false;
      if (!Wait(1.5)) return false;  // its exit animation
    }
  }
  for (const auto* panel : {&menu.insufficientCash, &menu.purchasedSuccessfully}) {
    if (Shown(*panel) && !TapButton("MainMenuManager.UnlockModeNo", std::nullopt, panel->Get(), "OK")) return false;
  }
  return true;
}

// Free coins the way the menu offers them: a rewarded video at a time.
bool Demo::EarnCoins(MainMenuManager& menu, int need) {
  for (int i = 0; i < kMaxVideos && engine::PlayerPrefs::GetInt("CashEarned", 0) < need; ++i) {
    const int before = engine::PlayerPrefs::GetInt("CashEarned", 0);
    // A player waits a moment for the next video to be there.
    auto ready = [] {
      AdsManagerCustom* ads = AdsManagerCustom::instance.Get();
      return ads && ads->isAdmobRewardedVideoAvailable();
    };
    if (!WaitForAds(ready, 15, "a rewarded video to be ready")) return false;
    if (!TapButton("MainMenuManager.watchVideoBtn", 0, nullptr, "free coins +")) return false;
    if (!TapButton("MainMenuManager.ShowRewardedForCoins", std::nullopt, menu.WatchVideoPannel4Coins.Get(),
                   "watch the video"))
      return false;
    auto paid = [&] { return engine::PlayerPrefs::GetInt("CashEarned", 0) > before; };
    if (!WaitForAds(paid, 30, "the coins of a watched video"))
      return false;
    *host_.out << "demo: menu: watched a video for coins: " << engine::PlayerPrefs::GetInt("CashEarned", 0)
               << " coins\n";
    if (!Wait(2)) return false;  // the reward pop-up
  }
  if (engine::PlayerPrefs::GetInt("CashEarned", 0) >= need) return true;
  error_ = "still " + std::to_string(engine::PlayerPrefs::GetInt("CashEarned", 0)) + " coins of the " +
           std::to_string(need) + " survival costs after " + std::to_string(kMaxVideos) + " videos";
  return false;
}

bool Demo::MenuToLevel(int mode) {
  if (!WaitFor([] { return SceneName() == "MAINMENU" && MainMenuManager::instance.Get(); }, 30, "the menu"))
    return false;
  if (!Wait(1)) return false;  // the menu settles; a due daily reward opens its panel
  MainMenuManager* menu = MainMenuManager::instance.Get();
  if (!menu || !CloseMenuPopUps(*menu)) return false;

  if (!TapButton("MainMenuManager.onMainButtonClicked", std::nullopt, menu->MainMenu.Get(), "PLAY")) return false;
  if (!WaitFor([&] { return Shown(menu->PlayerSelectionPanel); }, kScreenWait, "robot selection")) return false;
  // Browse the robots once, then keep the free one.
  GameObject* panel = menu->PlayerSelectionPanel.Get();
  if (!TapButton("PlayerSelection.Right", std::nullopt, panel, "robot >")) return false;
  if (!Wait(0.5) || !TapButton("PlayerSelection.Left", std::nullopt, panel, "robot <")) return false;
  if (!Wait(0.5) || !TapButton("PlayerSelection.SelectPlayer", std::nullopt, panel, "SELECT")) return false;
  if (!WaitFor([&] { return Shown(menu->ModeSelection); }, kScreenWait, "mode selection")) return false;

  if (mode != static_cast<int>(GameMode::Survival)) {
    if (!TapButton("MainMenuManager.onSelectMode", mode, menu->ModeBtns.Get(), kModeNames[mode])) return false;
    if (!WaitFor([&] { return Shown(menu->levelPanel) && Shown(menu->selectBtnLevel); }, kScreenWait, "the level list"))
      return false;
    if (!TapButton("MainMenuManager.SelectButtonLevel", std::nullopt, menu->levelPanel.Get(), "level PLAY")) return false;
  } else {
    if (!TapButton("SurvivalMenu.OpenSurvival", std::nullopt, menu->ModeBtns.Get(), "SURVIVAL")) return false;
    if (!Wait(0.3)) return false;
    if (Shown(menu->unlockModePanel)) {
      const int price = menu->survivalModePrice;
      if (engine::PlayerPrefs::GetInt("CashEarned", 0) < price) {
        if (!TapButton("MainMenuManager.UnlockModeNo", std::nullopt, menu->unlockModePanel.Get(), "NO")) return false;
        if (!EarnCoins(*menu, price)) return false;
        if (!TapButton("SurvivalMenu.OpenSurvival", std::nullopt, menu->ModeBtns.Get(), "SURVIVAL")) return false;
      }
      const int before = engine::PlayerPrefs::GetInt("CashEarned", 0);
      if (!TapButton("MainMenuManager.UnlockModeYes", std::nullopt, menu->unlockModePanel.Get(), "unlock YES"))
        return false;
      *host_.out << "demo: menu: survival unlocked for " << before - engine::PlayerPrefs::GetInt("CashEarned", 0)
                 << " coins\n";
    } else {
      if (!WaitFor([&] { return Shown(menu->CategoryBtns); }, kScreenWait, "the survival categories")) return false;
      if (!TapButton("SurvivalMenu.PickCategory", 0, menu->CategoryBtns.Get(), "CATEGORY 1")) return false;
    }
  }
  return WaitFor(InLevel, 60, "the level scene to load");
}

Outcome Demo::PlayLevel(int mode) {
  Outcome o;
  o.level = MainMenuManager::LevelNum + 1;
  const int coins0 = engine::PlayerPrefs::GetInt("CashEarned", 0);
  const int gems0 = engine::PlayerPrefs::GetInt("DiamondsEarned", 0);
  const double start = time_;
  error_.clear();
  pilot_.emplace(hand_, mode);
  Witness witness(mode);
  ShotCount shots;
  // For whoever tunes the pilot: a status line a second on the error stream.
  const char* traceEnv = std::getenv("FORMSHIFT_DEMO_TRACE");
  const bool trace = traceEnv != nullptr;
  // A number asks for that many seconds between lines; anything else, one a second.
  double traceEvery = trace ? std::atof(traceEnv) : 0;
  if (!(traceEvery >= 0.05 && traceEvery <= 60)) traceEvery = 1;
  double nextTrace = 0;
  MainManager* m = nullptr;
  bool ended = false;
  bool survived = false;
  std::vector<std::string> refills;  // how each low-health offer was answered
  while (true) {
    m = MainManager::Instance.Get();
    if (!m || !InLevel()) {
      o.note = "the level scene went away in play";
      break;
    }
    if (Shown(m->CompletedPanel) || Shown(m->failedPanel)) {
      ended = true;
      break;
    }
    if (!host_.idle && mode == static_cast<int>(GameMode::Survival) && time_ - start >= kSurvivalSeconds) {
      survived = true;
      break;
    }
    if (time_ - start >= LevelCap()) break;
    // The low-health offer stops play until it is answered.
    if (engine::Time::timeScale == 0.0f && Shown(FindButton("SensitivityHandler.dontWatchVideo", std::nullopt, nullptr))) {
      hand_.ReleaseAll();
      std::string how;
      if (!AnswerRefillOffer(how)) break;
      refills.push_back(how);
      continue;
    }
    // Hands off when idle: whatever happens in the level, the pilot does nothing about it.
    if (!host_.idle) pilot_->Step(time_ - start, host_.dt);
    if (!Frame()) break;
    witness.Watch(time_ - start);
    shots.Watch(host_.dt);
    if (trace && time_ - start >= nextTrace) {
      nextTrace += traceEvery;
      *host_.err << "demo: trace: " << witness.Status(time_ - start) << "; aim " << pilot_->aim() << "\n";
    }
  }
  o.seconds = time_ - start;
  hand_.ReleaseAll();
  if (ended) {
    Frame();  // the pay-out of the panel's frame is in the store by the next
    m = MainManager::Instance.Get();
    o.kind = Shown(m->CompletedPanel) ? Outcome::Kind::Won : Outcome::Kind::Lost;
    if (o.kind == Outcome::Kind::Lost) {
      const std::string cause = witness.LossCause();
      o.note = "lost: " + (cause.empty() ? std::string("no cause seen") : cause);
    }
  } else if (stopped_ || !error_.empty()) {
    o.kind = Outcome::Kind::Error;
    o.note = error_;
  } else if (survived) {
    o.kind = Outcome::Kind::Survived;
    o.note = "alive after the demo's " + Seconds(kSurvivalSeconds) + " s of survival, health " +
             std::to_string(static_cast<int>(witness.health())) + ", bar " + std::to_string(static_cast<int>(witness.bar())) +
             ": left through the pause panel";
  } else if (o.note.empty()) {
    o.kind = Outcome::Kind::TimeUp;
    o.note = "no win or loss within " + Seconds(LevelCap()) + " game seconds: counted as lost";
  }
  const std::string pilot = host_.idle ? std::string("pilot: idle, hands off the controls")
                                       : "pilot: " + ShotsLine(shots, *pilot_) + ", " +
                                             std::to_string(pilot_->formChanges()) + " form changes, " +
                                             std::to_string(static_cast<int>(pilot_->travelled())) +
                                             " m driven, " + Seconds(pilot_->dodges() * host_.dt) +
                                             " s out of laser cars' way, last aim " + pilot_->aim();
  if (m) o.score = m->pointsScored;
  o.coins = engine::PlayerPrefs::GetInt("CashEarned", 0) - coins0;
  o.diamonds = engine::PlayerPrefs::GetInt("DiamondsEarned", 0) - gems0;
  if (o.kind != Outcome::Kind::Error) o.note = o.note.empty() ? pilot : o.note + "; " + pilot;
  for (const std::string& how : refills) o.note += "; low-health offer: " + how;
  return o;
}

bool Demo::AnswerRefillOffer(std::string& how) {
  const int cash = engine::PlayerPrefs::GetInt("CashEarned", 0);
  auto resumed = [] { return engine::Time::timeScale != 0.0f && !engine::AdService::Presentation().fullScreen; };
  if (!host_.idle) {
    AdsManagerCustom* ads = AdsManagerCustom::instance.Get();
    GameObject* video = FindButton("SensitivityHandler.watchVideoForHealth", std::nullopt, nullptr);
    if (ads && ads->isAdmobRewardedVideoAvailable() && Shown(video)) {
      if (!Tap(video, "the low-health WATCH VIDEO button")) return false;
      // The video plays in real time; the refill comes with its reward.
      if (WaitForAds(resumed, 30, "the refill of a watched video")) {
        how = "refilled for a video";
        return true;
      }
      if (stopped_) return false;
      error_.clear();  // no reward: the offer is still up, answered below
    }
    GameObject* pay = FindButton("SensitivityHandler.deductCoinsForHealth", std::nullopt, nullptr);
    if (engine::Time::timeScale == 0.0f && cash >= kRefillCoins && Shown(pay)) {
      if (!Tap(pay, "the low-health 1000 COINS button")) return false;
      how = "refilled for " + std::to_string(cash - engine::PlayerPrefs::GetInt("CashEarned", 0)) + " coins";
      return true;
    }
  }
  if (engine::Time::timeScale != 0.0f) {
    how = "answered";
    return true;
  }
  if (!TapButton("SensitivityHandler.dontWatchVideo", std::nullopt, nullptr, "low-health NO THANKS")) return false;
  how = "declined";
  return true;
}

bool Demo::LeaveLevel(bool paused) {
  MainManager* m = MainManager::Instance.Get();
  if (!m) return false;
  GameObject* panel = Shown(m->CompletedPanel) ? m->CompletedPanel.Get() : Shown(m->failedPanel) ? m->failedPanel.Get() : nullptr;
  if (paused || !panel) {
    if (!TapButton("MainManager.Pause", std::nullopt, nullptr, "pause")) return false;
    panel = m->pausePanel.Get();
  }
  if (!Wait(1) || !TapButton("MainManager.Home", std::nullopt, panel, "HOME")) return false;
  return WaitFor([] { return SceneName() == "MAINMENU"; }, 60, "the menu after the level");
}

bool Demo::PlayAgain(bool paused) {
  MainManager* old = MainManager::Instance.Get();
  if (!old) return false;
  if (paused && !TapButton("MainManager.Pause", std::nullopt, nullptr, "pause")) return false;
  GameObject* panel = paused ? old->pausePanel.Get() : old->failedPanel.Get();
  if (!Wait(1) || !TapButton("MainManager.Restart", std::nullopt, panel, "RESTART")) return false;
  auto loaded = [old] { return InLevel() && MainManager::Instance.Get() && MainManager::Instance.Get() != old; };
  return WaitFor(loaded, 60, "the level to load again");
}

void Demo::Report(int mode, const Outcome& o, int attempt) {
  const char* result = "error";
  switch (o.kind) {
    case Outcome::Kind::Won: result = "won"; break;
    case Outcome::Kind::Lost: result = "lost"; break;
    case Outcome::Kind::TimeUp: result = "lost-time-cap"; break;
    case Outcome::Kind::Survived: result = "survived"; break;
    case Outcome::Kind::Error: result = "error"; break;
  }
  *host_.out << "demo: mode=" << kModeNames[mode] << " level=" << o.level;
  if (attempt > 0) *host_.out << " try=" << attempt;
  *host_.out << " result=" << result
             << " score=" << o.score << " coins=" << o.coins << " diamonds=" << o.diamonds
             << " seconds=" << Seconds(o.seconds) << " (" << o.note << ")\n";
  host_.out->flush();
}

int Demo::Run() {
  int ended = 0, won = 0;
  std::vector<std::string> notWon;  // the levels to win that were not, with why
  bool ok = Splash();
  for (std::size_t i = 0; i < kModeOrder.size(); ++i) {
    const int mode = kModeOrder[i];
    const bool toWin = mode != static_cast<int>(GameMode::Survival);  // survival has no win
    if (!ok) {
      *host_.out << "demo: mode=" << kModeNames[mode] << " result=not-played\n";
      if (toWin) notWon.emplace_back(std::string(kModeNames[mode]) + " (not played)");
      continue;
    }
    if (!MenuToLevel(mode)) {
      *host_.err << "demo: " << kModeNames[mode] << ": " << error_ << "\n";
      *host_.out << "demo: mode=" << kModeNames[mode] << " result=error (" << error_ << ")\n";
      if (toWin) notWon.emplace_back(std::string(kModeNames[mode]) + " (error)");
      ok = false;
      continue;
    }
    Outcome o = PlayLevel(mode);
    // Lost, a player taps RESTART and has another go; an idle one would only lose again.
    auto lost = [](const Outcome& x) { return x.kind == Outcome::Kind::Lost || x.kind == Outcome::Kind::TimeUp; };
    for (int attempt = 1; toWin && !host_.idle && lost(o) && attempt < kTries; ++attempt) {
      Report(mode, o, attempt);
      if (!PlayAgain(o.kind == Outcome::Kind::TimeUp)) {
        o.kind = Outcome::Kind::Error;
        o.note = error_;
        break;
      }
      o = PlayLevel(mode);
      o.note = "try " + std::to_string(attempt + 1) + "; " + o.note;
    }
    Report(mode, o);
    if (o.kind == Outcome::Kind::Won || o.kind == Outcome::Kind::Lost || o.kind == Outcome::Kind::Survived) ++ended;
    if (o.kind == Outcome::Kind::Won) ++won;
    if (toWin && o.kind != Outcome::Kind::Won) {
      const char* how = o.kind == Outcome::Kind::Lost ? "lost" : o.kind == Outcome::Kind::TimeUp ? "time cap" : "error";
      notWon.emplace_back(std::string(kModeNames[mode]) + " (" + how + ")");
    }
    const bool playing = o.kind == Outcome::Kind::TimeUp || o.kind == Outcome::Kind::Survived;
    if (o.kind == Outcome::Kind::Error || !LeaveLevel(playing)) {
      if (o.kind != Outcome::Kind::Error) *host_.err << "demo: leaving the " << kModeNames[mode] << " level: " << error_ << "\n";
      ok = false;
    }
  }
  const bool all = ended == static_cast<int>(kModeOrder.size());
  std::string verdict;
  if (!all) verdict = ": the demo did not play every mode to its end";
  if (!notWon.empty()) {
    verdict += verdict.empty() ? ": " : "; ";
    verdict += std::string(host_.idle ? "the idle pilot" : "the pilot") + " did not win";
    for (std::size_t i = 0; i < notWon.size(); ++i) verdict += (i ? ", " : " ") + notWon[i];
  }
  *host_.out << "demo: " << ended << " of " << kModeOrder.size() << " modes reached their end, " << won << " won, in "
             << Seconds(time_) << " game seconds" << verdict << "\n";
  return all && notWon.empty() ? 0 : 1;
}

}  // namespace

int Run(Host host) {
  Demo d(std::move(host));
  return d.Run();
}

}  // namespace app::demo
