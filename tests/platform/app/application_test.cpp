// Application services: which addresses OpenURL accepts, that headless runs only record
// them, quit requests, and pause delivery.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/app/application.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/mono_behaviour.h"
#include "platform/core/register.h"

using namespace engine;

namespace apptest {
// Exercises the static Application calls while an Engine is alive. Addresses go in through
// OpenURL, and the tests read the outcome from its result, from openedURLs and from the captured
// log. Quit and run state are set and then cleared by ResetRunState, and pause is watched through
// a behaviour that records each value it is told. The store scheme is static and outlives the
// Engine, so the fixture puts it back before and after each test.
class PauseProbe : public MonoBehaviour {
  FS_OBJECT(PauseProbe, MonoBehaviour)
  std::vector<bool> seen;
  void OnApplicationPause(bool p) override { seen.push_back(p); }
};
FS_REGISTER(PauseProbe) {}
}  // namespace apptest

namespace {
using apptest::PauseProbe;

class ApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override { Application::storeScheme = "market"; }
  void TearDown() override { Application::storeScheme = "market"; }
  // Built before log and destroyed after it, so the capture exists only while the engine does.
  Engine e;
  LogCapture log;
};

TEST_F(ApplicationTest, RefusesEverythingButWebAndStoreAddresses) {
  const char* refused[] = {
      "file:///etc/passwd",
      "javascript:alert(1)",
      "JavaScript:alert(1)",
      "data:text/html,<b>x</b>",
      "ftp://example.org/x",
      "https://example.org/a b",
      "https://example.org/\nerror: forged",
      "https://example.org/\x7f",
      "https://ex\xc3\xa4mple.org/",
      "-https://example.org",
      "http:/example.org",
      "https:///path",
      "",
      "example.org",
  };
  for (const char* a : refused) {
    EXPECT_FALSE(Application::OpenURL(a)) << a;
    // CheckURL gives the reason as text, so a non-empty result means refused.
    EXPECT_FALSE(Application::CheckURL(a).empty()) << a;
  }
  EXPECT_TRUE(Application::openedURLs().empty());
  // One line for each of the 14 addresses: the loop also calls CheckURL, which must not add lines
  // of its own with this text.
  EXPECT_EQ(log.CountContaining("OpenURL refused"), std::size(refused));
  // A refused address with a newline is logged on one line, its control characters escaped.
  EXPECT_EQ(log.CountContaining("\\x0aerror: forged"), 1u);
}

TEST_F(ApplicationTest, HeadlessRecordsAcceptedAddressesInOrder) {
  ASSERT_TRUE(Application::isHeadless);
  EXPECT_TRUE(Application::OpenURL("https://example.org/privacy?x=1&y=2"));
  // The scheme matches in capitals too, and the address is recorded as it was given, not
  // lowercased.
  EXPECT_TRUE(Application::OpenURL("HTTP://example.org"));
  EXPECT_TRUE(Application::OpenURL("market://details?id=com.formshift.game"));
  EXPECT_EQ(Application::openedURLs(),
            (std::vector<std::string>{"https://example.org/privacy?x=1&y=2", "HTTP://example.org",
                                      "market://details?id=com.formshift.game"}));
}

TEST_F(ApplicationTest, TheStoreSchemeIsASetting) {
  // The new scheme replaces the old one instead of joining it, so market addresses are refused
  // from here on.
  Application::storeScheme = "itms-apps";
  EXPECT_TRUE(Application::OpenURL("itms-apps://itunes.example/app/id1"));
  EXPECT_FALSE(Application::OpenURL("market://details?id=x"));
  Application::storeScheme = "";
  EXPECT_FALSE(Application::OpenURL("itms-apps://itunes.example/app/id1"));
  EXPECT_TRUE(Application::OpenURL("https://example.org"));
}

TEST_F(ApplicationTest, AFreshEngineForgetsTheRunState) {
  Application::Quit();
  Application::OpenURL("https://example.org");
  EXPECT_TRUE(Application::quitRequested());
  // Clears the quit request and the recorded addresses, but leaves settings such as identifier
  // alone.
  Application::ResetRunState();
  EXPECT_FALSE(Application::quitRequested());
  EXPECT_TRUE(Application::openedURLs().empty());
  EXPECT_EQ(Application::identifier, "com.formshift.game") << "settings are kept";
}

TEST_F(ApplicationTest, PauseReachesEveryBehaviourOncePerChange) {
  auto* shown = GameObject::Create("a")->AddComponent<PauseProbe>();
  auto* hiddenGo = GameObject::Create("b");
  auto* hidden = hiddenGo->AddComponent<PauseProbe>();
  // Hidden only after the component was added, so the probe is already there when the pause
  // arrives.
  hiddenGo->SetActive(false);
  Application::SetPaused(true);
  // Already paused, so this call is no change and delivers nothing: three calls leave two entries.
  Application::SetPaused(true);
  Application::SetPaused(false);
  EXPECT_EQ(shown->seen, (std::vector<bool>{true, false}));
  EXPECT_EQ(hidden->seen, (std::vector<bool>{true, false})) << "hidden objects hear it too";
  EXPECT_FALSE(Application::isPaused());
}

}  // namespace
