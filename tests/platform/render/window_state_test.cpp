// What window events do to the game, without a window system: minimising pauses,
// losing focus only mutes, closing asks to quit, resizing moves the screen size.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/app/application.h"
#include "platform/audio/audio_listener.h"
#include "platform/core/engine.h"
#include "platform/core/mono_behaviour.h"
#include "platform/core/register.h"
#include "platform/prefs/prefs_store.h"
#include "platform/render/window.h"
#include "platform/ui/screen.h"

using namespace engine;

namespace {

class PauseProbe : public MonoBehaviour {
  FS_OBJECT(PauseProbe, MonoBehaviour)
  std::vector<bool> calls;
  void OnApplicationPause(bool paused) override { calls.push_back(paused); }
};
FS_REGISTER(PauseProbe) {}

class WindowEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    Application::ResetRunState();
    probe = GameObject::Create("probe")->AddComponent<PauseProbe>();
  }
  void TearDown() override { Application::ResetRunState(); }
  Engine e;
  PauseProbe* probe = nullptr;
  WindowState w;
};

TEST_F(WindowEvents, MinimiseAndRestorePauseOnce) {
  w.Handle(WindowEvent::Minimized);
  w.Handle(WindowEvent::Minimized);  // a repeated report is one change
  EXPECT_TRUE(w.minimized());
  EXPECT_FALSE(w.shouldAdvance());
  w.Handle(WindowEvent::Restored);
  EXPECT_EQ(probe->calls, (std::vector<bool>{true, false}));
  EXPECT_TRUE(w.shouldAdvance());
  EXPECT_FALSE(Application::isPaused());
}

TEST_F(WindowEvents, FocusLossOnlyMutes) {
  AudioListener::volume = 0.8f;
  w.Handle(WindowEvent::FocusLost);
  EXPECT_FALSE(w.focused());
  EXPECT_FALSE(w.shouldAdvance());
  EXPECT_FLOAT_EQ(AudioListener::effectiveVolume(), 0.0f);
  EXPECT_FLOAT_EQ(AudioListener::volume, 0.8f);  // the game's setting is left alone
  EXPECT_TRUE(probe->calls.empty());             // no pause
  w.Handle(WindowEvent::FocusGained);
  EXPECT_TRUE(w.shouldAdvance());
  EXPECT_FLOAT_EQ(AudioListener::effectiveVolume(), 0.8f);
}

TEST_F(WindowEvents, CloseAsksToQuitAndResizeSetsTheScreen) {
  w.Handle(WindowEvent::Resized, 1920, 1080);
  EXPECT_EQ(Screen::width, 1920);
  EXPECT_EQ(Screen::height, 1080);
  w.Handle(WindowEvent::Resized, 0, 0);  // a collapsed window keeps the last size
  EXPECT_EQ(Screen::width, 1920);
  EXPECT_FALSE(Application::quitRequested());
  w.Handle(WindowEvent::CloseRequested);
  EXPECT_TRUE(Application::quitRequested());
  Screen::width = 1280;
  Screen::height = 720;
}

// Leaving the game (another window takes the focus, or it is minimised) puts what was played on
// disk at once, not at the end of the frame, and keeps it silent until the player is back.
TEST_F(WindowEvents, LeavingSavesProgressFirstAndStaysSilentUntilBack) {
  const auto dir = std::filesystem::temp_directory_path() / ("fs_leave_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  PrefsStore store;
  store.Open(dir);
  PrefsStore::SetActive(&store);
  for (WindowEvent leave : {WindowEvent::FocusLost, WindowEvent::Minimized}) {
    const int value = leave == WindowEvent::FocusLost ? 1 : 2;
    PlayerPrefs::SetInt("CashEarned", value);  // this frame's write, not committed yet
    w.Handle(leave);
    PrefsStore reader;  // what a crash right now would find
    reader.Open(dir);
    EXPECT_EQ(reader.GetInt("CashEarned", 0), value);
    EXPECT_FLOAT_EQ(AudioListener::effectiveVolume(), 0.0f);
  }
  w.Handle(WindowEvent::FocusGained);
  EXPECT_FLOAT_EQ(AudioListener::effectiveVolume(), 0.0f) << "still minimised";
  w.Handle(WindowEvent::Restored);
  EXPECT_FLOAT_EQ(AudioListener::effectiveVolume(), 1.0f);
  PrefsStore::SetActive(nullptr);
  std::filesystem::remove_all(dir);
}

}  // namespace
