// The window's close button in the built scenes, through the window's own event path: in a
// level it pauses and asks the exit question, a second close while it is shown quits;
// the splash quits at once. Whatever it does, the store is written first.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "content/register_all.h"
#include "frontend/main_menu_manager.h"
#include "frontend/pop_up_manager.h"
#include "level/main_manager.h"
#include "platform/app/application.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs_store.h"
#include "platform/render/window.h"
#include "platform/scenes/scene.h"
#include "platform/time/time.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace {

constexpr double kFrame = 1.0 / 60;

// An empty reference counts as not shown, and so does an active object under an inactive parent.
bool Shown(const engine::Ref<engine::GameObject>& g) { return g && g->activeInHierarchy(); }

class WindowClose : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test gets its own directory. A parameterised test's name contains a slash, as in
    // ".../GamePlayBackUp0", so the path can be nested and needs create_directories.
    dir = std::filesystem::temp_directory_path() /
          ("formshift_close_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Removes what an earlier run left, so no stored flag or cash carries over.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(store.Open(dir));
    engine::PrefsStore::SetActive(&store);
    // The quit request and the time scale are static, so they are reset both before and after each
    // test.
    engine::Application::ResetRunState();
    engine::Time::timeScale = 1;
    content::RegisterAll();
  }
  void TearDown() override {
    engine::Application::ResetRunState();
    engine::Time::timeScale = 1;
    // The active store is a pointer to this fixture's member and must be cleared before the member
    // is destroyed.
    engine::PrefsStore::SetActive(nullptr);
    MainMenuManager::modeIndex = 0;
  }
  void Load(const char* scene, int mode) {
    // The mode and level are set before the scene loads, so that the scene starts with them
    // already in place.
    MainMenuManager::modeIndex = mode;
    MainMenuManager::LevelNum = 0;
    engine::LogConfig::SetStderr(false);
    ASSERT_TRUE(e.LoadSceneNow(scene));
    engine::LogConfig::SetStderr(true);
    // A binding error does not stop the load, so each one is turned into a test failure here.
    for (const std::string& err : e.bindingErrors()) ADD_FAILURE() << err;
    e.Frame(kFrame);
  }
  void Run(double seconds) {
    // Rounds to the nearest whole number of frames, so 0.5 s gives 30 and 2 s gives 120 despite
    // the inexact quotient.
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5); ++i) e.Frame(kFrame);
  }
  void Close() { window.Handle(engine::WindowEvent::CloseRequested); }
  PopUpManager* Question() {
    // The search includes inactive objects and the loop returns on its first hit; a scene without
    // a manager gives null.
    for (PopUpManager* p : engine::FindObjectsOfType<PopUpManager>(true)) return p;
    return nullptr;
  }
  bool Asking() {
    PopUpManager* p = Question();
    // Relies on the dialog being the manager's first child. Putting another child before it would
    // make this read the wrong object.
    return p && p->transform()->GetChild(0)->gameObject()->activeInHierarchy();
  }
  // Holds the key for one frame and releases it in the next, so each call is a single press and
  // costs two frames.
  void Key(engine::KeyCode k) {
    engine::InputSystem& in = e.System<engine::InputSystem>();
    in.QueueDeviceKey(k, true);
    e.Frame(kFrame);
    in.QueueDeviceKey(k, false);
    e.Frame(kFrame);
  }

  std::filesystem::path dir;
  engine::PrefsStore store;
  engine::LogCapture log;
  // Members are destroyed in reverse order, so the engine goes before the log and the store
  // declared above it.
  engine::Engine e;
  engine::WindowState window;
};

struct LevelCase {
  const char* scene;
  int mode;
};

class WindowCloseInALevel : public WindowClose, public ::testing::WithParamInterface<LevelCase> {
 protected:
  // The assertions pin the starting state, playing and unpaused, so a pause seen later must come
  // from the close.
  void SetUp() override {
    WindowClose::SetUp();
    Load(GetParam().scene, GetParam().mode);
    Run(2);  // in play, the objective window gone or going
    mm = MainManager::Instance.Get();
    ASSERT_NE(mm, nullptr);
    ASSERT_EQ(engine::Time::timeScale, 1.0f);
    ASSERT_FALSE(Shown(mm->pausePanel));
  }
  MainManager* mm = nullptr;
};

TEST_P(WindowCloseInALevel, TheFirstClosePausesAndAsksTheSecondQuitsWithProgressSaved) {
  // Gives the store something unsaved, so that PendingCount reaching 0 below shows a write.
  engine::PlayerPrefs::SetInt("CashEarned", 4321);
  Close();
  EXPECT_FALSE(engine::Application::quitRequested());
  EXPECT_TRUE(Shown(mm->pausePanel));
  EXPECT_LT(engine::Time::timeScale, 0.001f);
  ASSERT_TRUE(Asking());
  EXPECT_EQ(Question()->heading->text, "EXIT GAME");
  EXPECT_EQ(Question()->description->text, "DO YOU WANT TO QUIT THE GAME?");
  EXPECT_FALSE(Shown(mm->LoadingDailog)) << "no interstitial in front of the question";
  EXPECT_EQ(store.PendingCount(), 0u) << "the store is written as soon as the player reaches for the close button";

  Run(1);  // the question waits: play stays stopped
  EXPECT_FALSE(engine::Application::quitRequested());
  EXPECT_TRUE(Asking());
  EXPECT_LT(engine::Time::timeScale, 0.001f);

  Close();
  EXPECT_TRUE(engine::Application::quitRequested());
  // A second store on the same directory reads what is on disk, not what the first holds in
  // memory.
  engine::PrefsStore reopened;
  ASSERT_TRUE(reopened.Open(dir));
  EXPECT_EQ(reopened.GetInt("CashEarned", 0), 4321);
}

TEST_P(WindowCloseInALevel, NoOrEscapeLeavesTheGamePausedAndTheNextCloseAsksAgain) {
  Close();
  ASSERT_TRUE(Asking());
  Question()->no->Press();
  e.Frame(kFrame);
  EXPECT_FALSE(Asking());
  EXPECT_TRUE(Shown(mm->pausePanel)) << "the player resumes from the pause panel";
  EXPECT_FALSE(engine::Application::quitRequested());

  Close();
  EXPECT_FALSE(engine::Application::quitRequested()) << "answered no: the next close asks again";
  ASSERT_TRUE(Asking());
  Key(engine::KeyCode::Escape);
  EXPECT_FALSE(Asking()) << "Escape answers the question with NO";
  EXPECT_TRUE(Shown(mm->pausePanel));
  EXPECT_FALSE(engine::Application::quitRequested());

  // Only Resume ends the pause; dismissing the question did not.
  mm->Resume();
  Run(0.5);
  EXPECT_EQ(engine::Time::timeScale, 1.0f);
}

TEST_P(WindowCloseInALevel, YesQuits) {
  Close();
  ASSERT_TRUE(Asking());
  Question()->yes->Press();
  EXPECT_TRUE(engine::Application::quitRequested());
}

TEST_P(WindowCloseInALevel, OverThePausePanelItOnlyAsks) {
  Key(engine::KeyCode::Escape);  // the player's own pause
  ASSERT_TRUE(Shown(mm->pausePanel));
  // Kept to show that the close does not pause a second time or change the time scale already set.
  const float paused = engine::Time::timeScale;
  Close();
  EXPECT_TRUE(Asking());
  EXPECT_TRUE(Shown(mm->pausePanel));
  EXPECT_EQ(engine::Time::timeScale, paused);
  EXPECT_FALSE(engine::Application::quitRequested());
}

// The mode is part of the name because GamePlayBackUp appears twice: GamePlayBackUp0, TPSMode3 and
// GamePlayBackUp4 stay unique.
INSTANTIATE_TEST_SUITE_P(Modes, WindowCloseInALevel,
                         ::testing::Values(LevelCase{"GamePlayBackUp", 0}, LevelCase{"TPSMode", 3},
                                           LevelCase{"GamePlayBackUp", 4}),
                         [](const auto& info) { return std::string(info.param.scene) + std::to_string(info.param.mode); });

// The splash has nothing to lose and no dialog of its own: the close quits, the first
// start's flag already in the file.
TEST_F(WindowClose, OnTheSplashItQuitsAtOnceWithTheStoreWritten) {
  // Load runs one frame after loading, which is enough for the splash to store its flag.
  Load("Splash", 0);
  ASSERT_EQ(engine::PlayerPrefs::GetInt("FirstTime", 0), 1);
  Close();
  EXPECT_TRUE(engine::Application::quitRequested());
  EXPECT_EQ(store.PendingCount(), 0u);
  engine::PrefsStore reopened;
  ASSERT_TRUE(reopened.Open(dir));
  EXPECT_EQ(reopened.GetInt("FirstTime", 0), 1);
}

}  // namespace
