// UI animation kit: panel entry and exit animations, their rest pose and interruptions.
#include <gtest/gtest.h>

#include <cmath>

#include "kits/uianim/ui_animation.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/time/time.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

using namespace engine;
using namespace kits::uianim;

namespace {

// Drives a panel's UIAnimation with fixed 1/60 s engine frames and checks the pose, the state and
// the two done counters along the way. SetUp builds a canvas, an inactive panel and a background
// image, so that SetActive(true) or PlayEntry() starts the first entry. Run then advances the
// engine, and ExpectRest compares position, scale and alpha with the values SetUp gave the panel.
// The listeners count completions, which lets a test tell a finished animation from an interrupted
// one.
constexpr double kFrame = 1.0 / 60.0;

// The engine is a member and is constructed before SetUp runs, so it exists by the time the first
// GameObject is created.
class UIAnimKit : public ::testing::Test {
 protected:
  void SetUp() override {
    root = GameObject::Create("Canvas");
    RectTransform* area = root->AddComponent<RectTransform>();
    area->sizeDelta = Vector2(800, 600);
    panel = GameObject::Create("Panel", root->transform());
    panel->SetActive(false);  // configured before it is first shown
    rect = panel->AddComponent<RectTransform>();
    rect->anchoredPosition = Vector2(10, 20);
    rect->sizeDelta = Vector2(300, 200);
    image = GameObject::Create("Background", panel->transform())->AddComponent<Image>();
    // The alpha is below 1 so that a return to rest must restore the configured value; an entry
    // that ended at full opacity would fail ExpectRest.
    image->color = Color(1, 1, 1, 0.8f);
    anim = panel->AddComponent<UIAnimation>();
    anim->entry.slide = SlideEdge::Left;
    anim->entry.slideDistance = 500;
    anim->entry.scaleFrom = 0.5f;
    anim->entry.duration = 0.3f;
    anim->exit.slide = SlideEdge::Bottom;
    anim->exit.duration = 0.2f;
    anim->onEntryDone.AddListener([this] { ++entryDone; });
    anim->onExitDone.AddListener([this] { ++exitDone; });
  }
  // Turns seconds into whole frames by rounding, since the quotient may land just under an integer
  // and a plain cast would lose a frame: 0.15 s gives 9 frames and 0.3 s gives 18, the full entry.
  void Run(double seconds) {
    for (int i = 0, n = static_cast<int>(std::lround(seconds / kFrame)); i < n; ++i) e.Frame(kFrame);
  }
  // The numbers repeat those in SetUp, so a change to the rest pose there must be made here too.
  void ExpectRest() {
    EXPECT_EQ(rect->anchoredPosition, Vector2(10, 20));
    EXPECT_EQ(panel->transform()->localScale(), Vector3::one);
    EXPECT_FLOAT_EQ(image->color.a, 0.8f);
  }

  Engine e;
  GameObject* root = nullptr;
  GameObject* panel = nullptr;
  RectTransform* rect = nullptr;
  Image* image = nullptr;
  UIAnimation* anim = nullptr;
  int entryDone = 0, exitDone = 0;
};

TEST_F(UIAnimKit, ShowingThePanelPlaysItsEntryToTheRestPoseEvenWhilePaused) {
  Time::timeScale = 0;  // menus animate on unscaled time
  panel->SetActive(true);
  EXPECT_EQ(anim->state(), UIAnimState::Entering);
  EXPECT_NEAR(rect->anchoredPosition.x, 10 - 500, 1e-3f);  // starts off the left edge
  EXPECT_FLOAT_EQ(image->color.a, 0);
  Run(0.15);
  EXPECT_GT(rect->anchoredPosition.x, -490);
  EXPECT_GT(image->color.a, 0);
  EXPECT_LT(panel->transform()->localScale().x, 1.2f);
  EXPECT_EQ(entryDone, 0);
  Run(0.15);
  EXPECT_EQ(anim->state(), UIAnimState::Rest);
  ExpectRest();
  EXPECT_EQ(entryDone, 1);
}

TEST_F(UIAnimKit, ExitHidesThePanelAndPutsItBackAtRest) {
  panel->SetActive(true);
  Run(0.3);
  anim->PlayExit();
  Run(0.1);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_LT(rect->anchoredPosition.y, 20);  // on its way down
  EXPECT_LT(image->color.a, 0.8f);
  Run(0.1);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(exitDone, 1);
  ExpectRest();

  // Shown again, it enters again from the start.
  panel->SetActive(true);
  EXPECT_EQ(anim->state(), UIAnimState::Entering);
  Run(0.3);
  ExpectRest();
  EXPECT_EQ(entryDone, 2);
}

TEST_F(UIAnimKit, ExitWithoutHidingStaysAtItsFarPose) {
  anim->hideOnExit = false;
  anim->exit.slideDistance = 100;
  anim->PlayEntry();  // shows the hidden panel itself
  EXPECT_TRUE(panel->activeSelf());
  Run(0.3);
  anim->PlayExit();
  Run(0.2);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(anim->state(), UIAnimState::Exited);
  // The bottom exit moves down by its distance of 100, so y goes from 20 to 20 - 100 = -80 while x
  // keeps its 10.
  EXPECT_EQ(rect->anchoredPosition, Vector2(10, -80));
  EXPECT_FLOAT_EQ(image->color.a, 0);
  anim->PlayEntry();
  Run(0.3);
  ExpectRest();
}

TEST_F(UIAnimKit, PlayEntryDuringTheExitTurnsBackCleanly) {
  panel->SetActive(true);
  Run(0.3);
  anim->PlayExit();
  Run(0.1);
  const Vector2 midway = rect->anchoredPosition;
  anim->PlayEntry();
  EXPECT_EQ(rect->anchoredPosition, midway);  // carries on from where it stands
  // 0.1 s of the exit has already played, so these 0.2 s bring the total to 0.3 s, beyond its 0.2
  // s duration.
  Run(0.2);  // past the exit's end: the exit no longer hides it
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(exitDone, 0);
  Run(0.1);
  EXPECT_EQ(anim->state(), UIAnimState::Rest);
  ExpectRest();
  // The first showing counts once and the entry that replaced the exit counts once more.
  EXPECT_EQ(entryDone, 2);
  Run(0.5);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(exitDone, 0);
}

TEST_F(UIAnimKit, HiddenMidwayItIsPutBackAtRest) {
  panel->SetActive(true);
  Run(0.1);
  panel->SetActive(false);
  EXPECT_EQ(anim->state(), UIAnimState::Rest);
  ExpectRest();
  // Hiding restores the rest pose but does not count as a finished entry.
  EXPECT_EQ(entryDone, 0);
}

TEST_F(UIAnimKit, SlideDistanceDefaultsToTheParentsSize) {
  anim->entry.slideDistance = 0;
  anim->entry.slide = SlideEdge::Right;
  panel->SetActive(true);
  EXPECT_NEAR(rect->anchoredPosition.x, 10 + 800, 1e-3f);
  anim->entry.slide = SlideEdge::Top;
  // The entry starts when the panel becomes active, so it is hidden and shown again for the new
  // edge to be used.
  panel->SetActive(false);
  panel->SetActive(true);
  // From the top the offset is the parent's height: 20 + 600 = 620.
  EXPECT_NEAR(rect->anchoredPosition.y, 20 + 600, 1e-3f);
}

TEST_F(UIAnimKit, ABadDurationIsNamedAndTheEntryEndsAtOnce) {
  anim->entry.duration = -1;
  // The capture has to exist before the panel is shown, because that is when the message is
  // logged.
  LogCapture log;
  panel->SetActive(true);
  EXPECT_EQ(log.CountContaining("entry duration must be a number >= 0"), 1u);
  e.Frame(kFrame);
  e.Frame(kFrame);
  ExpectRest();
  EXPECT_EQ(entryDone, 1);
}

}  // namespace
