// The menu controller. Holds the process-wide selection values that the menu writes and the
// level reads, shows the balances, and leads from the main menu through robot and mode
// selection to the level list and the loading screen.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/mono_behaviour.h"

namespace engine {
class Button;
class Image;
class Text;
struct AsyncOperation;
}  // namespace engine

class MainMenuManager : public engine::MonoBehaviour {
  FS_OBJECT(MainMenuManager, engine::MonoBehaviour)
  // The chosen GameMode (its number), level (from 0) and survival category (0-3).
  static inline int modeIndex = 0;
  static inline int categoryIndex = 0;
  static inline int LevelNum = 0;
  static inline engine::Ref<MainMenuManager> instance;

  static constexpr int kLastLevel = 79;   // level buttons 0..79
  static constexpr int kLevelsPerPage = 10;

  engine::Ref<engine::GameObject> levelPanel;
  engine::Ref<engine::GameObject> ModeSelection;
  engine::Ref<engine::GameObject> unlockModePanel;
  engine::Ref<engine::GameObject> unlockModeAdvancePanel1;
  engine::Ref<engine::GameObject> unlockModeAdvancePanel2;
  engine::Ref<engine::GameObject> insufficientCash;
  engine::Ref<engine::GameObject> purchasedSuccessfully;
  engine::Ref<engine::GameObject> ModeBtns;
  engine::Ref<engine::GameObject> CategoryBtns;
  engine::Ref<engine::GameObject> DailyRewardPanel;
  engine::Ref<engine::GameObject> WatchVideoPannel4Coins;
  engine::Ref<engine::GameObject> WatchVideoPannel4Gems;
  engine::Ref<engine::GameObject> VideoUnavaliablePannel;
  // Children of each: 0 selection highlight, 1 number label, 2 lock image, 3 video badge.
  std::vector<engine::Ref<engine::Button>> levelButtons;
  int survivalModePrice = 0;
  int category1Price = 0;
  int category2Price = 0;
  std::vector<engine::Ref<engine::Text>> cashText;
  std::vector<engine::Ref<engine::Text>> diamondsText;
  int StartingCoins = 500;
  engine::Ref<engine::GameObject> selectBtnLevel;
  std::vector<engine::Ref<engine::GameObject>> modeHighligters;
  std::vector<engine::Ref<engine::GameObject>> AdvancemodeHighligters;
  engine::Ref<engine::GameObject> PlayerSelectionPanel;
  engine::Ref<engine::GameObject> MainMenu;
  engine::Ref<engine::GameObject> cityScene;
  std::shared_ptr<engine::AsyncOperation> asyncLevelLoad;
  engine::Ref<engine::GameObject> LoadingDailog;
  engine::Ref<engine::Image> loadingBar;
  engine::Ref<engine::Text> LoadingStatus;

  void Awake() override;
  void Start() override;
  void Update() override;

  void onMainButtonClicked(std::string val);
  void Play();
  void onSelectMode(int index);
  void SelectMode();
  void selectCategory(int index);
  void UnlockModeYes();
  void UnlockModeYesCatogery1();
  void UnlockModeYesCatogery2();
  void UnlockModeNo(engine::GameObject* obj);
  void ModeBack();
  void LevelSelectionFunction(int num);
  void SelectButtonLevel();
  void LevelBack();
  void CheckUnlockedLevels();
  void UnlockLevelOnAd();
  void UnlockLevelonAdCompelete();
  void UpdateCash();
  void UpdateDiamonds();
  void RewardCoins(int val);
  void RewardStars(int val);
  void watchVideoBtn(int val);
  void ShowRewardedForCoins();
  void ShowRewardedForDaimonds();
  void insufficientCashPanel();
  void dailyRewardBtnClick(int Val);
  engine::Sequence Loading(std::string LevelName);
  // What a scene binding or a script starts as `Loading`.
  void StartLoading(std::string LevelName) { StartSequence(Loading(std::move(LevelName))); }

  // The progress value the level list is built from: the category's in survival, else the
  // mode's.
  static int LevelListProgress();
  // The readout of the loading screen: p x 100 rounded to the nearest whole number, halves
  // to the even neighbour.
  static int LoadingPercent(float progress);

 private:
  void UnlockButton(int i);
  void ShowBadge(int i);
  // `category` >= 0: the category bought, which the survival level then starts in.
  void BuyUnlock(engine::GameObject* offer, const char* currency, int price, const char* unlockKey,
                 int category = -1);
  engine::Sequence VideoUnavailable();
};

// Pages of the level list: opens on the page holding the newest unlocked level.
class ContentHandler : public engine::MonoBehaviour {
  FS_OBJECT(ContentHandler, engine::MonoBehaviour)
  std::vector<engine::Ref<engine::GameObject>> contents;
  int tempContent = 0;

  void OnEnable() override;
  void nextContent();
  void prevContent();
  void DisableAllContents();

 private:
  void ShowPage();
};
