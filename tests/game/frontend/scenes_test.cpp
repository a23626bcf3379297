// The front end's scenes as built: every binding resolves, and the main paths work through
// the scenes' own buttons (splash to menu, robot selection, modes, survival, levels, the
// dialog).
#include "content/scenes/frontend_scenes.h"
#include "frontend/player_selection.h"
#include "frontend/pop_up_manager.h"
#include "frontend/splash_screen.h"
#include "platform/time/time.h"
#include "services/ads_manager_custom.h"
#include "services/reward_manager.h"
#include "frontend/presentation/on_object_click.h"
#include "platform/animation/animator.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "tests/game/frontend/frontend_test_support.h"


namespace fetest {
namespace {

// Loads the scenes from their real builders and plays through them by object path. Load fails on
// unresolved bindings and runs a first frame, Press works a button and runs another, and Shown,
// TextOf and Scene read what came of it. Progress goes through the stored preferences, so what one
// visit saves is there for the next Load in the same test. The scene registry outlives a test,
// which is why TearDown gives up the indexes that SetUp took.
class Scenes : public FrontendTest {
 protected:
  void SetUp() override {
    FrontendTest::SetUp();
    engine::SceneRegistry::Register("Splash", 0, content::BuildSplash);
    engine::SceneRegistry::Register("MAINMENU", 1, content::BuildMainMenu);
    // The play paths end by loading a level, so they need a registered scene to land in.
    RegisterLevelScene();
  }
  void TearDown() override {
    // Other tests register their own scene at index 1.
    engine::SceneRegistry::Register("Splash", -1, content::BuildSplash);
    engine::SceneRegistry::Register("MAINMENU", -1, content::BuildMainMenu);
    FrontendTest::TearDown();
  }
  void Load(const char* scene) {
    // A failed ASSERT leaves this helper but not the test that called it.
    ASSERT_TRUE(e.LoadSceneNow(scene));
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(e.bindingErrors().empty()) << e.bindingErrors().front();
    // This frame lets the new scene's components start before a test looks at them.
    e.Frame(kFrame);
  }
  // A loaded object by its path, shown or hidden.
  GameObject* At(const std::string& path) {
    const auto slash = path.find('/');
    // "Canvas/TopBar/Coins" splits into the root "Canvas" and the rest "TopBar/Coins". Without a
    // slash, substr takes the whole path as the root's name.
    const std::string root = path.substr(0, slash);
    GameObject* found = nullptr;
    e.ForEachRoot([&](GameObject* g) {
      // Several roots may share a name. The first one that holds the rest of the path wins, and a
      // root without it does not end the search.
      if (found || g->name != root) return;
      if (slash == std::string::npos) {
        found = g;
      } else if (engine::Transform* t = g->transform()->Find(path.substr(slash + 1))) {
        found = t->gameObject();
      }
    });
    // The failure names the path, then null is returned. The helpers below use the result
    // unchecked, so the paths given to them must exist.
    if (!found) ADD_FAILURE() << "no " << path;
    return found;
  }
  // An object whose own flag is on still counts as hidden when a parent is off.
  bool Shown(const std::string& path) { return At(path)->activeInHierarchy(); }
  // A press as the player makes it: only a shown, interactable button reacts.
  void Press(const std::string& path) {
    GameObject* g = At(path);
    ASSERT_TRUE(g->activeInHierarchy()) << path << " is hidden";
    // The button is pressed directly and no touch position is involved, so what lies over it on
    // the screen plays no part.
    g->GetComponent<engine::Button>()->Press();
    e.Frame(kFrame);
  }
  std::string TextOf(const std::string& path) { return At(path)->GetComponent<engine::Text>()->text; }
  std::string Scene() { return engine::SceneManager::GetActiveScene().name(); }
};

TEST_F(Scenes, SplashAsksOnceThenGoesToTheMenu) {
  Load("Splash");
  EXPECT_TRUE(Shown("Canvas/ConsentPannel"));
  EXPECT_EQ(engine::Time::timeScale, 0.0f);
  Press("Canvas/ConsentPannel/Box/PrivacyLink");
  // The link must leave the panel open, as the press on Accept that follows needs a shown button.
  EXPECT_EQ(engine::Application::openedURLs().size(), 1u);
  Press("Canvas/ConsentPannel/Box/Accept");
  EXPECT_FALSE(Shown("Canvas/ConsentPannel"));
  Run(5.1);
  EXPECT_EQ(Scene(), "MAINMENU");
  // The ad manager lives on.
  EXPECT_TRUE(AdsManagerCustom::instance);

  // The answer was stored by the first visit, so this time there is no panel and time runs from
  // the start.
  Load("Splash");
  EXPECT_FALSE(Shown("Canvas/ConsentPannel"));
  EXPECT_EQ(engine::Time::timeScale, 1.0f);
}

TEST_F(Scenes, MenuFirstStartAndTheWayToALevel) {
  Load("MAINMENU");
  // With nothing stored, the menu hands out 500 starting coins.
  EXPECT_EQ(TextOf("Canvas/TopBar/Coins"), "500");
  EXPECT_EQ(TextOf("Canvas/TopBar/Diamonds"), "0");
  EXPECT_TRUE(Shown("CityScene"));

  Press("Canvas/MainMenu/Play");
  EXPECT_FALSE(Shown("Canvas/MainMenu"));
  EXPECT_TRUE(Shown("Canvas/PlayerSelectionPanel/Select"));
  // The first robot is owned without being bought, which is why Select shows instead of Buy.
  EXPECT_EQ(Pref("Player0"), 1);
  Press("Canvas/PlayerSelectionPanel/Right");
  EXPECT_TRUE(Shown("Canvas/PlayerSelectionPanel/Buy"));
  EXPECT_EQ(TextOf("Canvas/PlayerSelectionPanel/Buy/PriceBox/Label"), "2000");
  Press("Canvas/PlayerSelectionPanel/Right");
  Press("Canvas/PlayerSelectionPanel/Right");
  Press("Canvas/PlayerSelectionPanel/Right");
  EXPECT_TRUE(Shown("Canvas/PlayerSelectionPanel/BuyWithDiamonds"));  // robot 4
  EXPECT_FALSE(Shown("Canvas/PlayerSelectionPanel/Buy"));
  // These make six steps in all, which must end on an owned robot again: Press fails unless Select
  // is visible.
  Press("Canvas/PlayerSelectionPanel/Right");
  Press("Canvas/PlayerSelectionPanel/Right");
  Press("Canvas/PlayerSelectionPanel/Select");
  EXPECT_TRUE(Shown("Canvas/ModeSelection/ModeBtns"));
  EXPECT_FALSE(Shown("CityScene"));

  Press("Canvas/ModeSelection/ModeBtns/CAREER");
  EXPECT_TRUE(Shown("Canvas/LevelPanel/Page1/Level1/Highlight"));
  EXPECT_TRUE(Shown("Canvas/LevelPanel/Page1/Level2/VideoBadge"));
  // Level 2 is visible but locked, so its button is inspected here rather than pressed.
  EXPECT_FALSE(At("Canvas/LevelPanel/Page1/Level2")->GetComponent<engine::Button>()->interactable);
  Press("Canvas/LevelPanel/Next");
  EXPECT_TRUE(Shown("Canvas/LevelPanel/Page2"));
  Press("Canvas/LevelPanel/Prev");
  // Turning the pages must not change the chosen level. It is still the first, which the object
  // names call Level1 and LevelNum counts as 0.
  Press("Canvas/LevelPanel/PlayLevel");
  EXPECT_TRUE(Shown("Canvas/LoadingDailog"));
  // The loading dialog appears first and the level follows a moment later, hence the wait before
  // the scene is checked.
  Run(0.2);
  EXPECT_EQ(Scene(), "GamePlayBackUp");
  EXPECT_EQ(MainMenuManager::modeIndex, 0);
  EXPECT_EQ(MainMenuManager::LevelNum, 0);
}

TEST_F(Scenes, SurvivalThroughItsOfferAndItsCategories) {
  // Stored before the load, this amount must survive the menu's first start, which otherwise gives
  // 500. It covers the price of survival once: 6000 - 5000 = 1000.
  SetPref("CashEarned", 6000);
  Load("MAINMENU");
  // Opening the panel directly skips the robot selection.
  At("Canvas/ModeSelection")->SetActive(true);
  Press("Canvas/ModeSelection/ModeBtns/SURVIVAL");
  EXPECT_TRUE(Shown("Canvas/UnlockSurvival"));
  EXPECT_FALSE(Shown("Canvas/ModeSelection/CategoryBtns"));
  Press("Canvas/UnlockSurvival/Box/No");
  EXPECT_FALSE(Shown("Canvas/UnlockSurvival"));
  // Refusing costs nothing and leaves the offer open. The balance checked below would be wrong if
  // No had charged too.
  Press("Canvas/ModeSelection/ModeBtns/SURVIVAL");
  Press("Canvas/UnlockSurvival/Box/Yes");
  EXPECT_EQ(Pref("CashEarned"), 1000);
  // Buying leads straight into a level, whereas later visits go through the categories.
  EXPECT_TRUE(Shown("Canvas/LoadingDailog"));
  Run(0.2);
  EXPECT_EQ(Scene(), "GamePlayBackUp");

  // Back in the menu with survival open: its button leads to the categories.
  Load("MAINMENU");
  At("Canvas/ModeSelection")->SetActive(true);
  Press("Canvas/ModeSelection/ModeBtns/SURVIVAL");
  EXPECT_TRUE(Shown("Canvas/ModeSelection/CategoryBtns"));
  // Button names count as categoryIndex does, Category1 giving 1, while the offer's name is one
  // higher: Category3 opens UnlockCategory4.
  Press("Canvas/ModeSelection/CategoryBtns/Category3");  // locked: its offer, no load
  EXPECT_TRUE(Shown("Canvas/UnlockCategory4"));
  EXPECT_FALSE(Shown("Canvas/LoadingDailog"));
  Press("Canvas/UnlockCategory4/Box/Yes");  // no diamonds
  EXPECT_TRUE(Shown("Canvas/InsufficientCash"));
  Press("Canvas/InsufficientCash/Box/Ok");
  // From the categories, Back returns to the mode buttons and does not leave the panel.
  Press("Canvas/ModeSelection/Back");
  EXPECT_TRUE(Shown("Canvas/ModeSelection/ModeBtns"));
  Press("Canvas/ModeSelection/ModeBtns/SURVIVAL");
  Press("Canvas/ModeSelection/CategoryBtns/Category1");
  EXPECT_EQ(MainMenuManager::categoryIndex, 1);
  EXPECT_EQ(MainMenuManager::modeIndex, 2);
  EXPECT_TRUE(Shown("Canvas/LoadingDailog"));
}

TEST_F(Scenes, TheDailyRewardOpensWhenDueAndPays) {
  // The clock is replaced before the scene loads, so the check for a due reward sees this fixed
  // time.
  engine::ManualWallClock clock(1'700'000'000);
  Load("MAINMENU");
  Run(0.5);
  EXPECT_TRUE(Shown("Canvas/DailyRewardPanel"));
  EXPECT_EQ(TextOf("Canvas/DailyRewardPanel/Box/Day6/Amount"), "50000");
  Press("Canvas/DailyRewardPanel/Box/Day1");
  // The first day pays 1000 on top of the starting 500, and the label must agree with the stored
  // sum.
  EXPECT_EQ(Pref("CashEarned"), 1500);
  EXPECT_EQ(TextOf("Canvas/TopBar/Coins"), "1500");
  EXPECT_TRUE(Shown("Canvas/DailyRewardPopUp"));
  EXPECT_EQ(TextOf("Canvas/DailyRewardPopUp/Box/Text"), "You are Rewarded by 1000 coins");
  EXPECT_TRUE(Shown("Canvas/DailyRewardPopUp/Box/Double"));
  EXPECT_FALSE(Shown("Canvas/DailyRewardPanel/Box/Day1/Glow"));
  Press("Canvas/DailyRewardPopUp/Box/Double");  // no video: nothing more
  EXPECT_FALSE(Shown("Canvas/DailyRewardPopUp"));
  // A doubled reward would have made 2500; without a video the balance stays at 1500.
  EXPECT_EQ(Pref("CashEarned"), 1500);
  Press("Canvas/DailyRewardPanel/Box/Close");
  Run(0.5);
  EXPECT_FALSE(Shown("Canvas/DailyRewardPanel"));
}

TEST_F(Scenes, TheDialogAndTheVideoOffers) {
  Load("MAINMENU");
  Press("Canvas/MainMenu/Rate");
  EXPECT_TRUE(Shown("Canvas/PopUp/Dialog"));
  EXPECT_EQ(TextOf("Canvas/PopUp/Dialog/Box/Heading"), "RATE US");
  // The dialog is still open for rating when Exit is pressed. Yes must then act on the latest
  // request, so the game quits and no link opens.
  Press("Canvas/MainMenu/Exit");
  Press("Canvas/PopUp/Dialog/Box/Yes");
  EXPECT_TRUE(engine::Application::quitRequested());
  EXPECT_TRUE(engine::Application::openedURLs().empty());

  Press("Canvas/TopBar/MoreCoins");
  EXPECT_TRUE(Shown("Canvas/WatchVideoForCoins"));
  Press("Canvas/WatchVideoForCoins/Box/Yes");  // no video: the offer closes, the message shows
  EXPECT_FALSE(Shown("Canvas/WatchVideoForCoins"));
  EXPECT_TRUE(Shown("RewardManager/VideoUnavailable"));
  EXPECT_EQ(Pref("CashEarned"), 500);
  // The message takes itself away after about 2 s.
  Run(2.1);
  EXPECT_FALSE(Shown("RewardManager/VideoUnavailable"));
}

// Every address the scenes open is a setting that passes the opener's checks: the privacy
// policy from the consent panel, and the store page, more games and privacy policy from
// the menu's dialog.
TEST_F(Scenes, EveryLinkReachesTheOpener) {
  Load("Splash");
  Press("Canvas/ConsentPannel/Box/PrivacyLink");
  Load("MAINMENU");
  // The purposes double as button names, and their order sets the order of the expected links.
  for (const char* purpose : {"Rate", "More", "Privacy"}) {
    Press(std::string("Canvas/MainMenu/") + purpose);
    Press("Canvas/PopUp/Dialog/Box/Yes");
    EXPECT_FALSE(Shown("Canvas/PopUp/Dialog"));
  }
  const std::vector<std::string> expected = {
      content::kPrivacyPolicyLink, "https://example.org/formshift/store/details?id=" + engine::Application::identifier,
      "https://example.org/formshift/more-games", content::kPrivacyPolicyLink};
  // Comparing the whole list also catches a link opened twice or out of turn. The record carries
  // over from the splash to the menu.
  EXPECT_EQ(engine::Application::openedURLs(), expected);
}

// The run-wide reward component comes from outside the menu scene: the menu hands it the
// free-video offer, and its own copy removes itself.
TEST_F(Scenes, TheFreeVideoGoesThroughTheRunWideRewards) {
  GameObject* services = GameObject::Create("GameServices");
  auto* live = services->AddComponent<RewardManager>();
  live->videoUnavailable = Hidden("VideoUnavailable", services);
  // This frame comes before the menu is loaded, so the component is already in place as the shared
  // instance when the menu's own copy appears.
  e.Frame(kFrame);
  // The second visit rebuilds the menu and its panels, so the reference to the offer has to be
  // renewed and not left on the old panel.
  for (int visit = 0; visit < 2; ++visit) {
    SCOPED_TRACE(visit);
    Load("MAINMENU");
    ASSERT_EQ(RewardManager::instance.Get(), live);
    EXPECT_EQ(live->WatchVideoPannel.Get(), At("Canvas/WatchVideoPannel"));
    Press("Canvas/MainMenu/FreeVideo");
    EXPECT_TRUE(Shown("Canvas/WatchVideoPannel"));
    Press("Canvas/WatchVideoPannel/Box/Watch");  // no video ready
    EXPECT_FALSE(Shown("Canvas/WatchVideoPannel"));
    // The message is looked up under GameServices, which proves that the surviving component
    // handled the press.
    EXPECT_TRUE(Shown("GameServices/VideoUnavailable"));
    EXPECT_EQ(Pref("DiamondsEarned", 0), 0);
    Run(2.1);
    EXPECT_FALSE(Shown("GameServices/VideoUnavailable"));
  }
}

// The showroom's robot reacts to a tap: it bounces (its "animate" trigger) and sparks for
// 1.5 s; the machines beside it keep still.
TEST_F(Scenes, TheShowroomRobotBouncesWhenTapped) {
  Load("MAINMENU");
  // The panel must be out of the way first, as the UI keeps a touch from reaching the showroom.
  // The half second lets it finish closing.
  Press("Canvas/DailyRewardPanel/Box/Close");
  Run(0.5);
  GameObject* robot = At("CityScene/PreviewRobot");
  // Unlike Press, this is a real touch at the robot's place on the screen, so it also tests the
  // camera and the picking.
  const engine::Vector3 p = engine::Camera::main()->WorldToScreenPoint(robot->transform()->position());
  auto& in = e.System<engine::InputSystem>();
  in.QueueTouch(0, engine::TouchPhase::Began, {p.x, p.y});
  e.Frame(kFrame);
  in.QueueTouch(0, engine::TouchPhase::Ended, {p.x, p.y});
  e.Frame(kFrame);
  // The extra frame gives the animator time to act on the trigger set by the tap.
  e.Frame(kFrame);
  auto* animator = robot->GetComponent<engine::Animator>();
  ASSERT_NE(animator, nullptr);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Bounce"));
  EXPECT_TRUE(Shown("CityScene/PreviewRobot/Spark"));
  EXPECT_TRUE(At("CityScene/Mech")->GetComponent<engine::Animator>()->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  Run(1.6);
  EXPECT_FALSE(Shown("CityScene/PreviewRobot/Spark"));
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  // The bounce must leave no lasting change in the robot's scale.
  EXPECT_FLOAT_EQ(robot->transform()->localScale().y, 1.0f);
}

}  // namespace
}  // namespace fetest
