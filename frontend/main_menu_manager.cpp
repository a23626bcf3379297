/*
 * Drives the menu from a button tap to the loading of a level scene. Taps set the static mode,
 * category and level, the level list is rebuilt from stored progress, and Loading starts the scene
 * while Update draws how far it has come. ProgressStore holds balances, unlocks and progress;
 * labels are filled by reading it back, so the store is written before they are refreshed. The
 * statics must be set before SelectMode or CheckUnlockedLevels runs, because both read them.
 * ContentHandler pages the list and opens from the same progress value.
 */
#include "frontend/main_menu_manager.h"

#include <algorithm>
#include <cmath>

#include "kits/uianim/ui_animation.h"
#include "level/progress/progress.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/register.h"
#include "platform/scenes/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "services/ads_manager_custom.h"
#include "services/firebase_custom_manager.h"
#include "services/reward_manager.h"

FS_REGISTER(MainMenuManager) {
  t.StaticAsEnum("modeIndex", &MainMenuManager::modeIndex, static_cast<GameMode*>(nullptr));
  t.Static("categoryIndex", &MainMenuManager::categoryIndex);
  t.Static("LevelNum", &MainMenuManager::LevelNum);
  t.Static("instance", &MainMenuManager::instance);

  t.Field("levelPanel", &MainMenuManager::levelPanel);
  t.Field("ModeSelection", &MainMenuManager::ModeSelection);
  t.Field("unlockModePanel", &MainMenuManager::unlockModePanel);
  t.Field("unlockModeAdvancePanel1", &MainMenuManager::unlockModeAdvancePanel1);
  t.Field("unlockModeAdvancePanel2", &MainMenuManager::unlockModeAdvancePanel2);
  t.Field("insufficientCash", &MainMenuManager::insufficientCash);
  t.Field("purchasedSuccessfully", &MainMenuManager::purchasedSuccessfully);
  t.Field("ModeBtns", &MainMenuManager::ModeBtns);
  t.Field("CategoryBtns", &MainMenuManager::CategoryBtns);
  t.Field("DailyRewardPanel", &MainMenuManager::DailyRewardPanel);
  t.Field("WatchVideoPannel4Coins", &MainMenuManager::WatchVideoPannel4Coins);
  t.Field("WatchVideoPannel4Gems", &MainMenuManager::WatchVideoPannel4Gems);
  t.Field("VideoUnavaliablePannel", &MainMenuManager::VideoUnavaliablePannel);
  t.Field("levelButtons", &MainMenuManager::levelButtons);
  t.Field("survivalModePrice", &MainMenuManager::survivalModePrice);
  t.Field("category1Price", &MainMenuManager::category1Price);
  t.Field("category2Price", &MainMenuManager::category2Price);
  t.Field("cashText", &MainMenuManager::cashText);
  t.Field("diamondsText", &MainMenuManager::diamondsText);
  t.Field("StartingCoins", &MainMenuManager::StartingCoins);
  t.Field("selectBtnLevel", &MainMenuManager::selectBtnLevel);
  t.Field("modeHighligters", &MainMenuManager::modeHighligters);
  t.Field("AdvancemodeHighligters", &MainMenuManager::AdvancemodeHighligters);
  t.Field("PlayerSelectionPanel", &MainMenuManager::PlayerSelectionPanel);
  t.Field("MainMenu", &MainMenuManager::MainMenu);
  t.Field("cityScene", &MainMenuManager::cityScene);
  // A load in progress reads true; its progress is what the loading screen shows.
  t.Property<bool>("asyncLevelLoad", [](MainMenuManager& m) { return m.asyncLevelLoad != nullptr; }, nullptr);
  t.Field("LoadingDailog", &MainMenuManager::LoadingDailog);
  t.Field("loadingBar", &MainMenuManager::loadingBar);
  t.Field("LoadingStatus", &MainMenuManager::LoadingStatus);

  t.Op("onMainButtonClicked", &MainMenuManager::onMainButtonClicked);
  t.Op("Play", &MainMenuManager::Play);
  t.Op("onSelectMode", &MainMenuManager::onSelectMode);
  t.Op("SelectMode", &MainMenuManager::SelectMode);
  t.Op("selectCategory", &MainMenuManager::selectCategory);
  t.Op("UnlockModeYes", &MainMenuManager::UnlockModeYes);
  t.Op("UnlockModeYesCatogery1", &MainMenuManager::UnlockModeYesCatogery1);
  t.Op("UnlockModeYesCatogery2", &MainMenuManager::UnlockModeYesCatogery2);
  t.Op("UnlockModeNo", &MainMenuManager::UnlockModeNo);
  t.Op("ModeBack", &MainMenuManager::ModeBack);
  t.Op("LevelSelectionFunction", &MainMenuManager::LevelSelectionFunction);
  t.Op("SelectButtonLevel", &MainMenuManager::SelectButtonLevel);
  t.Op("LevelBack", &MainMenuManager::LevelBack);
  t.Op("CheckUnlockedLevels", &MainMenuManager::CheckUnlockedLevels);
  t.Op("UnlockLevelOnAd", &MainMenuManager::UnlockLevelOnAd);
  t.Op("UnlockLevelonAdCompelete", &MainMenuManager::UnlockLevelonAdCompelete);
  t.Op("UpdateCash", &MainMenuManager::UpdateCash);
  t.Op("UpdateDiamonds", &MainMenuManager::UpdateDiamonds);
  t.Op("RewardCoins", &MainMenuManager::RewardCoins);
  t.Op("RewardStars", &MainMenuManager::RewardStars);
  t.Op("watchVideoBtn", &MainMenuManager::watchVideoBtn);
  t.Op("ShowRewardedForCoins", &MainMenuManager::ShowRewardedForCoins);
  t.Op("ShowRewardedForDaimonds", &MainMenuManager::ShowRewardedForDaimonds);
  t.Op("insufficientCashPanel", &MainMenuManager::insufficientCashPanel);
  t.Op("dailyRewardBtnClick", &MainMenuManager::dailyRewardBtnClick);
  // The name Loading is bound to StartLoading because Loading itself only returns a sequence,
  // which has to be handed to StartSequence.
  t.Op("Loading", &MainMenuManager::StartLoading);
}

FS_REGISTER(ContentHandler) {
  t.Field("contents", &ContentHandler::contents);
  t.Field("tempContent", &ContentHandler::tempContent);
  t.Op("nextContent", &ContentHandler::nextContent);
  t.Op("prevContent", &ContentHandler::prevContent);
  t.Op("DisableAllContents", &ContentHandler::DisableAllContents);
}

namespace {

constexpr const char* kLevelScene = "GamePlayBackUp";

// An empty reference is ignored, so a panel left unassigned in the scene does not stop the step
// that shows it.
void Show(const engine::Ref<engine::GameObject>& g, bool on) {
  if (g) g->SetActive(on);
}

kits::uianim::UIAnimation* AnimationOf(const engine::Ref<engine::GameObject>& g) {
  return g ? g->GetComponent<kits::uianim::UIAnimation>() : nullptr;
}

// Shows a panel with its entry animation (or at once without one).
void Enter(const engine::Ref<engine::GameObject>& g) {
  Show(g, true);
  if (auto* a = AnimationOf(g)) a->PlayEntry();
}

// The level button's part `index` (0 highlight, 1 label, 2 lock, 3 badge), or null.
engine::GameObject* Part(engine::Button* b, int index) {
  // A button with fewer children yields null, and ShowPart and PassTaps then skip the missing
  // part.
  if (!b || index >= b->transform()->childCount()) return nullptr;
  return b->transform()->GetChild(index)->gameObject();
}

void ShowPart(engine::Button* b, int index, bool on) {
  if (engine::GameObject* g = Part(b, index)) g->SetActive(on);
}

// Taps on this part go through to the button below.
void PassTaps(engine::Button* b, int index) {
  // Only graphics on the part itself are changed, and nothing here turns the flag back on when a
  // button is locked again.
  if (engine::GameObject* g = Part(b, index))
    for (engine::Graphic* gr : g->GetComponents<engine::Graphic>()) gr->raycastTarget = false;
}

void SetLabels(const std::vector<engine::Ref<engine::Text>>& labels, std::string_view key) {
  // A currency that was never stored reads as 0. The text is formatted once and shared by all the
  // labels.
  const std::string value = engine::ui::FormatNumber(ProgressStore::Get(key, 0));
  for (const auto& l : labels)
    if (engine::Text* t = l.Get()) t->text = value;
}

}  // namespace

void MainMenuManager::Awake() {
  // The first menu keeps the slot; another one takes it only while the reference is empty.
  if (!instance) instance = this;
  FireBaseCustomManager::InitializeProgression();
}

void MainMenuManager::Start() {
  // Tests for the key, not for a zero balance: a player who has spent everything keeps 0 and is
  // not given the starting coins again. It comes before UpdateCash so that the labels show the
  // seeded amount.
  if (!ProgressStore::Has(ProgressStore::CashEarned)) ProgressStore::Set(ProgressStore::CashEarned, StartingCoins);
  UpdateCash();
  UpdateDiamonds();
  CheckUnlockedLevels();
  FireBaseCustomManager::Report(engine::ProgressionStatus::Start, "Main Menu");
}

// The float is widened first: its product with 100 fits a double exactly, so a tie is recognised
// as one. 0.125 gives 12.5, whose whole part 12 is even, and stays 12; 0.375 gives 37.5, whose
// whole part 37 is odd, and becomes 38.
int MainMenuManager::LoadingPercent(float progress) {
  const double x = static_cast<double>(progress) * 100.0;
  // Converting NaN or infinity to int is undefined behaviour, so such a value reads as 0 percent.
  if (!std::isfinite(x)) return 0;
  double whole = std::floor(x);
  const double frac = x - whole;
  if (frac > 0.5 || (frac == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
  return static_cast<int>(whole);
}

// Does nothing until Loading has stored an operation in asyncLevelLoad; from then on it copies the
// progress to the readout at each call.
void MainMenuManager::Update() {
  if (!asyncLevelLoad) return;
  const float p = asyncLevelLoad->progress;
  engine::Text* status = LoadingStatus.Get();
  engine::Image* bar = loadingBar.Get();
  if (!status || !bar) {
    // The readout is lost, not the load: it goes on and the scene switches when done.
    engine::Debug::LogError(std::string("Loading readout: ") + (!status ? "LoadingStatus" : "loadingBar") +
                            " is missing");
    engine::Debug::Log("Async not loaded!");
    return;
  }
  status->text = engine::ui::FormatNumber(LoadingPercent(p)) + "%";
  // Only the bar is clamped to 0..1; the text shows the percentage as LoadingPercent returns it.
  bar->SetFillAmount(std::clamp(p, 0.0f, 1.0f));
}

void MainMenuManager::onMainButtonClicked(std::string val) {
  if (val != "Play") return;
  Show(PlayerSelectionPanel, true);
  Show(cityScene, true);
  Show(MainMenu, false);
}

void MainMenuManager::Play() {
  Show(ModeSelection, true);
  Show(cityScene, false);
}

// Accepts modes 0 to 4. The highlights are cleared before the range check, so a rejected index
// leaves none lit. Mode 2 leaves early, since it loads its scene without a level choice; the
// others go on to preselect the newest playable level.
void MainMenuManager::onSelectMode(int index) {
  for (const auto& h : modeHighligters) Show(h, false);
  if (index < 0 || index > 4) {
    engine::Debug::LogWarning("onSelectMode: there is no mode " + std::to_string(index));
    return;
  }
  if (index == 2) {
    // While survival is locked only its offer opens, and modeIndex keeps the earlier mode.
    // BuyUnlock calls back here after a purchase.
    if (ProgressStore::Get(ProgressStore::UnlockSurvivalMode, 0) != 1) {
      Show(unlockModePanel, true);
      return;
    }
    modeIndex = 2;
    SelectMode();
    return;
  }
  // Must come before SelectMode, which takes no argument and reads the static, and before the
  // progress key is built from it below.
  modeIndex = index;
  SelectMode();
  // The list may hold fewer highlights than there are modes; a mode without one is still selected.
  if (index < static_cast<int>(modeHighligters.size())) Show(modeHighligters[index], true);
  engine::Debug::Log("end");
  CheckUnlockedLevels();
  // A won last level stores 80: the newest playable level is still 79.
  LevelSelectionFunction(std::min(ProgressStore::Get(ProgressStore::LevelsCompletedKey(modeIndex), 0), kLastLevel));
}

// Acts on modeIndex as it stands, so the caller sets it first. Modes 0, 1, 3 and 4 open the level
// panel, while 2 goes straight to loading.
void MainMenuManager::SelectMode() {
  switch (modeIndex) {
    case 0:
    case 1:
      Show(levelPanel, true);
      FireBaseCustomManager::Report(engine::ProgressionStatus::Start,
                                    modeIndex == 0 ? "career Mode Selected" : "rocketLauncher Mode Selected");
      FireBaseCustomManager::Report(engine::ProgressionStatus::Start, "Level Selection");
      break;
    case 2:
      // Survival starts at once; no interstitial on this path.
      StartSequence(Loading(kLevelScene));
      FireBaseCustomManager::Report(engine::ProgressionStatus::Start, "survival mode");
      break;
    case 3:
    case 4:
      Show(levelPanel, true);
      FireBaseCustomManager::Report(engine::ProgressionStatus::Start, "TPS Level Selection");
      break;
    default:
      engine::Debug::LogWarning("SelectMode: there is no mode " + std::to_string(modeIndex));
      break;
  }
  // Reached from each branch: the buttons may still show the locks of the mode selected before.
  CheckUnlockedLevels();
}

// Categories 0 and 1 are open from the start; 2 and 3 each have an unlock key and an offer panel
// of their own.
void MainMenuManager::selectCategory(int index) {
  if (index < 0 || index > 3) {
    engine::Debug::LogWarning("selectCategory: there is no category " + std::to_string(index));
    return;
  }
  for (const auto& h : AdvancemodeHighligters) Show(h, false);
  if (index == 2 || index == 3) {
    const std::string_view key = index == 2 ? ProgressStore::UnlockAdvanceMode1 : ProgressStore::UnlockAdvanceMode2;
    if (ProgressStore::Get(key, 0) == 1) {
      categoryIndex = index;
      Show(levelPanel, true);
    } else {
      // A locked category leaves categoryIndex alone here; BuyUnlock sets it once the purchase
      // goes through.
      Show(index == 2 ? unlockModeAdvancePanel1 : unlockModeAdvancePanel2, true);
    }
  } else {
    categoryIndex = index;
    Show(levelPanel, true);
  }
  if (index < static_cast<int>(AdvancemodeHighligters.size())) Show(AdvancemodeHighligters[index], true);
  FireBaseCustomManager::Report(engine::ProgressionStatus::Start, "Level Selection");
  engine::Debug::Log("end");
  CheckUnlockedLevels();
  LevelSelectionFunction(
      std::min(ProgressStore::Get(ProgressStore::LevelsCompletedKey(modeIndex, categoryIndex), 0), kLastLevel));
}

// Runs a purchase in a fixed order: close the offer, refuse a repeat, check the balance, charge
// and unlock, then enter survival. Each early return comes before the first write, so a refused
// purchase changes neither balance nor unlock.
void MainMenuManager::BuyUnlock(engine::GameObject* offer, const char* currency, int price, const char* unlockKey,
                                int category) {
  // Hidden before any check, so the offer closes whether the purchase succeeds, repeats or fails.
  if (offer) offer->SetActive(false);
  // The menu offers only what is locked, but a script or a second tap can still get here.
  if (ProgressStore::Get(unlockKey, 0) == 1) {
    engine::Debug::LogWarning(std::string("MainMenuManager: ") + unlockKey + " is already unlocked; nothing is charged");
    return;
  }
  const int balance = ProgressStore::Get(currency, 0);
  // A balance equal to the price is enough: 500 against a price of 500 passes and leaves 0.
  if (balance < price) {
    Show(insufficientCash, true);
    return;
  }
  ProgressStore::Set(currency, balance - price);
  ProgressStore::Set(unlockKey, 1);
  Show(purchasedSuccessfully, true);
  // The string_view compares the characters; comparing two plain char pointers would compare
  // addresses. The key passed by the caller therefore has to match the store's spelling, or the
  // gem labels are refreshed instead.
  if (std::string_view(currency) == ProgressStore::CashEarned)
    UpdateCash();
  else
    UpdateDiamonds();
  // A category bought from its offer is the one the player asked to play.
  if (category >= 0) categoryIndex = category;
  // onSelectMode reads the survival unlock from the store again, so a survival purchase must be
  // stored by now or the offer would open once more. categoryIndex is also set beforehand, because
  // the level list rebuilt on this path reads it.
  onSelectMode(2);
}

void MainMenuManager::UnlockModeYes() {
  BuyUnlock(unlockModePanel.Get(), "CashEarned", survivalModePrice, "UnlockSurvivalMode");
}
void MainMenuManager::UnlockModeYesCatogery1() {
  // The last argument is the category index that selectCategory pairs with this panel and key;
  // passing another would charge for one category and select a different one.
  BuyUnlock(unlockModeAdvancePanel1.Get(), "DiamondsEarned", category1Price, "UnlockAdvanceMode1", 2);
}
void MainMenuManager::UnlockModeYesCatogery2() {
  BuyUnlock(unlockModeAdvancePanel2.Get(), "DiamondsEarned", category2Price, "UnlockAdvanceMode2", 3);
}

void MainMenuManager::UnlockModeNo(engine::GameObject* obj) {
  if (obj) obj->SetActive(false);
}

// Goes back one step at a time: visible category buttons give way to the mode buttons, otherwise
// mode selection closes and the city scene returns. An unassigned CategoryBtns counts as not
// visible.
void MainMenuManager::ModeBack() {
  if (CategoryBtns && CategoryBtns->activeSelf()) {
    CategoryBtns->SetActive(false);
    Show(ModeBtns, true);
  } else {
    Show(ModeSelection, false);
    Show(cityScene, true);
  }
}

void MainMenuManager::LevelSelectionFunction(int num) {
  // A rejected number returns before anything is touched, so the previous level and its highlight
  // stay.
  if (num < 0 || num > kLastLevel) {
    engine::Debug::LogWarning("LevelSelectionFunction: there is no level " + std::to_string(num));
    return;
  }
  for (const auto& b : levelButtons) ShowPart(b.Get(), 0, false);
  // A level without a button is still chosen: only the highlight is skipped, and LevelNum is set
  // all the same.
  if (num < static_cast<int>(levelButtons.size())) ShowPart(levelButtons[num].Get(), 0, true);
  LevelNum = num;
  Show(selectBtnLevel, true);
}

// The load does not wait for the ad or depend on it, so the level starts even when there is no ads
// manager.
void MainMenuManager::SelectButtonLevel() {
  StartSequence(Loading(kLevelScene));
  if (AdsManagerCustom* ads = AdsManagerCustom::instance.Get()) ads->ShowAdmobInterstitial();
}

void MainMenuManager::LevelBack() { Show(levelPanel, false); }

// Static, so ContentHandler can read it without a menu instance. The result is the stored value
// and may be 80; callers cap it to kLastLevel themselves.
int MainMenuManager::LevelListProgress() {
  if (modeIndex == 2) return ProgressStore::Get(ProgressStore::LevelsCompletedKey(modeIndex, categoryIndex), 0);
  return ProgressStore::Get(ProgressStore::LevelsCompletedKey(modeIndex), 0);
}

// Opens one button and leaves its badge alone; whoever moves the progress has to clear that.
// Levels past 79, missing buttons and empty slots are skipped.
void MainMenuManager::UnlockButton(int i) {
  if (i < 0 || i > kLastLevel || i >= static_cast<int>(levelButtons.size())) return;
  engine::Button* b = levelButtons[i].Get();
  if (!b) return;
  b->SetInteractable(true);
  ShowPart(b, 2, false);
  PassTaps(b, 0);
  PassTaps(b, 2);
}

void MainMenuManager::ShowBadge(int i) {
  if (i < 0 || i >= static_cast<int>(levelButtons.size())) return;
  ShowPart(levelButtons[i].Get(), 3, true);
}

// Locks each button first and then reopens those that the progress allows, so nothing stays open
// from another mode. With a stored 5 in career mode, buttons 0 to 5 open and 6 gets the video
// badge.
void MainMenuManager::CheckUnlockedLevels() {
  for (std::size_t i = 0; i < levelButtons.size(); ++i) {
    engine::Button* b = levelButtons[i].Get();
    if (!b) continue;
    // Levels count from 0 but labels from 1, so button 0 reads 1.
    if (engine::GameObject* label = Part(b, 1))
      if (auto* t = label->GetComponent<engine::Text>()) t->text = engine::ui::FormatNumber(static_cast<int>(i) + 1);
    b->SetInteractable(false);
    ShowPart(b, 2, true);
    ShowPart(b, 3, false);
  }
  const int p = LevelListProgress();
  // Progress names the highest open level, hence the inclusive bound: 0 already opens the first
  // button, and 80 is capped so that the loop ends at 79.
  for (int i = 0; i <= std::min(p, kLastLevel); ++i) UnlockButton(i);
  const int modeProgress = ProgressStore::Get(ProgressStore::LevelsCompletedKey(modeIndex), 0);
  // The badge marks the level after the newest one. At 78 it lands on 79; from 79 on there is no
  // further level and no badge.
  if (modeProgress <= kLastLevel - 1) ShowBadge(modeProgress + 1);
}

void MainMenuManager::UnlockLevelOnAd() {
  AdsManagerCustom* ads = AdsManagerCustom::instance.Get();
  if (!ads) return;
  // Availability is asked first so that the player gets a message instead of a button that seems
  // dead.
  if (!ads->isAdmobRewardedVideoAvailable()) {
    StartSequence(VideoUnavailable());
    return;
  }
  // The video may end after the menu is gone; the Ref then yields null and no level is unlocked.
  engine::Ref<MainMenuManager> self(this);
  ads->ShowRewardedAdmobPriority([self] {
    if (MainMenuManager* m = self.Get()) m->UnlockLevelonAdCompelete();
  });
}

// The panel closes without a tap: the sequence is suspended while the panel shows, then resumes
// and hides it. Only the opening is animated.
engine::Sequence MainMenuManager::VideoUnavailable() {
  Enter(VideoUnavaliablePannel);
  co_await engine::WaitRealtime(2);
  Show(VideoUnavaliablePannel, false);
}

// Raises the mode's stored progress by one and updates the buttons in place. A stored 5 becomes 6:
// button 6 loses its badge and lock, 0 to 6 are open, and the badge moves to 7.
void MainMenuManager::UnlockLevelonAdCompelete() {
  const std::string key = ProgressStore::LevelsCompletedKey(modeIndex);
  const int n = ProgressStore::Get(key, 0) + 1;
  // At a stored 79 the next number would be 80, so nothing is written and the list stays as it is.
  if (n > kLastLevel) return;
  ProgressStore::Set(key, n);
  if (n >= 0 && n < static_cast<int>(levelButtons.size())) {
    // UnlockButton does not touch the badge, so without this line the newly opened level would
    // keep it.
    ShowPart(levelButtons[n].Get(), 3, false);
    ShowPart(levelButtons[n].Get(), 2, false);
  }
  for (int i = 0; i <= n; ++i) UnlockButton(i);
  if (n <= kLastLevel - 1) ShowBadge(n + 1);
}

void MainMenuManager::UpdateCash() { SetLabels(cashText, ProgressStore::CashEarned); }
void MainMenuManager::UpdateDiamonds() { SetLabels(diamondsText, ProgressStore::DiamondsEarned); }

void MainMenuManager::RewardCoins(int val) {
  // The store changes first because UpdateCash reads the balance back from it.
  ProgressStore::Add(ProgressStore::CashEarned, val);
  UpdateCash();
}

void MainMenuManager::RewardStars(int val) {
  ProgressStore::Add(ProgressStore::DiamondsEarned, val);
  UpdateDiamonds();
}

// 0 opens the coins panel and any other value the gems panel.
void MainMenuManager::watchVideoBtn(int val) { Show(val != 0 ? WatchVideoPannel4Gems : WatchVideoPannel4Coins, true); }

void MainMenuManager::ShowRewardedForCoins() {
  if (RewardManager* r = RewardManager::instance.Get()) r->ShowRewardedVideoCoins();
}

void MainMenuManager::ShowRewardedForDaimonds() {
  if (RewardManager* r = RewardManager::instance.Get()) r->ShowRewardedVideoDiamonds();
}

void MainMenuManager::insufficientCashPanel() { Show(insufficientCash, true); }

// 0 closes the panel and any other value opens it. Closing falls back to a plain hide when the
// panel has no animation to play.
void MainMenuManager::dailyRewardBtnClick(int Val) {
  if (Val != 0) {
    Enter(DailyRewardPanel);
  } else if (auto* a = AnimationOf(DailyRewardPanel)) {
    a->PlayExit();  // hides the panel when it ends
  } else {
    Show(DailyRewardPanel, false);
  }
}

// The name is taken by value so that the coroutine frame owns its copy and does not depend on the
// caller's string.
engine::Sequence MainMenuManager::Loading(std::string LevelName) {
  if (!engine::SceneRegistry::Find(LevelName)) {
    // Nothing would ever switch the scene: the player is not left behind a loading screen.
    engine::Debug::LogError("Loading: the scene \"" + LevelName + "\" is not registered");
    co_return;
  }
  Show(LoadingDailog, true);
  auto load = engine::SceneManager::LoadSceneAsync(LevelName);
  // Publishing the operation here is what makes Update start drawing. The predicate below captures
  // its own copy, so the wait does not read this member.
  asyncLevelLoad = load;
  // A named predicate: g++ 12 destroys a capturing lambda temporary of a co_await twice
  // when the frame is destroyed while it waits (a scene change does that).
  auto loaded = [load] { return load->isDone; };
  co_await engine::WaitUntil(loaded);
}

// ---- ContentHandler ------------------------------------------------------------------

void ContentHandler::OnEnable() {
  // A won last level stores 80; its page is still the last one.
  tempContent = std::max(0, std::min(MainMenuManager::LevelListProgress(), MainMenuManager::kLastLevel)) /
                MainMenuManager::kLevelsPerPage;
  // The page is progress divided by 10, rounded down: 34 opens page 3, and 80 is capped to 79 and
  // opens page 7. ShowPage then fits it to the pages that exist.
  ShowPage();
}

void ContentHandler::DisableAllContents() {
  for (const auto& c : contents) Show(c, false);
}

// Hides all pages before showing one, so two are not visible at once whichever page was open
// before.
void ContentHandler::ShowPage() {
  DisableAllContents();
  if (contents.empty()) return;
  // Fewer pages than the progress calls for are possible: with 5 pages, page 7 becomes 4. The
  // empty list has to be ruled out first, since the upper bound would then be -1.
  tempContent = std::clamp(tempContent, 0, static_cast<int>(contents.size()) - 1);
  Show(contents[tempContent], true);
}

void ContentHandler::nextContent() {
  if (contents.empty()) return;
  // Wraps past the end: with 8 pages, 7 + 1 reaches 8 and goes to 0.
  tempContent = tempContent + 1 >= static_cast<int>(contents.size()) ? 0 : tempContent + 1;
  ShowPage();
}

void ContentHandler::prevContent() {
  if (contents.empty()) return;
  // Wraps the other way: from page 0 of 8 it goes to 7.
  tempContent = tempContent - 1 < 0 ? static_cast<int>(contents.size()) - 1 : tempContent - 1;
  ShowPage();
}
