// Canvas scale factors and the placement of rectangles on screen.
#include <cmath>
#include <ostream>

#include "platform/core/log.h"
#include "ui_test_support.h"

namespace engine::uitest {
namespace {

// Checks the arithmetic from screen size to canvas scale to on-screen rectangle. A parameter table
// drives one test that builds a scaled root canvas and compares its factor, its size in units and
// its size in pixels. The remaining tests use the UiTest fixture to place nested rectangles by
// anchors, pivot and offsets, and compare the results with rectangles worked out by hand. The
// screen size is global state, so a test that needs another size sets it before building its
// canvas, and the fixture puts 1280x720 back afterwards.
struct ScaleCase {
  const char* name;
  int w, h;
  ScaleMode mode;
  ScreenMatchMode matchMode;
  float match;
  float expected;
};

void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.name; }

class ScaleFactor : public UiTest, public ::testing::WithParamInterface<ScaleCase> {};

// Each row sets the same 1280x720 reference, so the two candidate scales are w/1280 and h/720. For
// 2400x1080 these are 1.875 and 1.5.
TEST_P(ScaleFactor, FollowsTheScreenAndFillsIt) {
  const ScaleCase& c = GetParam();
  SetScreen(c.w, c.h);
  GameObject* go = MakeCanvas("HUD");
  auto* scaler = go->AddComponent<CanvasScaler>();
  scaler->uiScaleMode = c.mode;
  scaler->screenMatchMode = c.matchMode;
  scaler->SetReferenceResolution({1280, 720});
  scaler->SetMatchWidthOrHeight(c.match);
  scaler->SetScaleFactor(1.5f);  // read in constant pixel size only
  const Canvas* canvas = go->GetComponent<Canvas>();
  EXPECT_NEAR(canvas->scaleFactor(), c.expected, 1e-4f);
  // The root canvas covers the screen; its size in canvas units shrinks as the scale grows.
  const RectTransform* rt = go->GetComponent<RectTransform>();
  // Dividing pixels by the scale gives canvas units: 2400x1080 at 1.875 is 1280x576, and at 1.5 it
  // is 1600x720. The world rectangle below stays 2400x1080 in both cases.
  EXPECT_NEAR(rt->rect().width, c.w / c.expected, 1e-2f);
  EXPECT_NEAR(rt->rect().height, c.h / c.expected, 1e-2f);
  ExpectRect(rt->GetWorldRect(), {0, 0, float(c.w), float(c.h)});
}

// On the wide screen Expand expects the smaller ratio, 1.5, and Shrink the larger, 1.875, whatever
// match says. HalfSize has equal ratios, so its odd match of 0.3 must not change the result.
INSTANTIATE_TEST_SUITE_P(
    Screens, ScaleFactor,
    ::testing::Values(
        ScaleCase{"SameAsReference", 1280, 720, ScaleMode::ScaleWithScreenSize, ScreenMatchMode::MatchWidthOrHeight, 0.0f, 1.0f},
        ScaleCase{"DoubleBothWays", 2560, 1440, ScaleMode::ScaleWithScreenSize, ScreenMatchMode::MatchWidthOrHeight, 0.5f, 2.0f},
        ScaleCase{"WideMatchWidth", 2400, 1080, ScaleMode::ScaleWithScreenSize, ScreenMatchMode::MatchWidthOrHeight, 0.0f, 1.875f},
        // Logarithmic blend: the geometric mean of 1.875 and 1.5, not their average.
        ScaleCase{"WideMatchHalf", 2400, 1080, ScaleMode::ScaleWithScreenSize, ScreenMatchMode::MatchWidthOrHeight, 0.5f, 1.6770510f},
        ScaleCase{"WideMatchHeight", 2400, 1080, ScaleMode::ScaleWithScreenSize, ScreenMatchMode::MatchWidthOrHeight, 1.0f, 1.5f},
        ScaleCase{"HalfSize", 640, 360, ScaleMode::ScaleWithScreenSize, ScreenMatchMode::MatchWidthOrHeight, 0.3f, 0.5f},
        ScaleCase{"WideExpand", 2400, 1080, ScaleMode::ScaleWithScreenSize, ScreenMatchMode::Expand, 0.0f, 1.5f},
        ScaleCase{"WideShrink", 2400, 1080, ScaleMode::ScaleWithScreenSize, ScreenMatchMode::Shrink, 0.0f, 1.875f},
        ScaleCase{"ConstantPixelSize", 2400, 1080, ScaleMode::ConstantPixelSize, ScreenMatchMode::MatchWidthOrHeight, 1.0f, 1.5f}),
    [](const auto& info) { return std::string(info.param.name); });

// No reference resolution is set here, so the expected 2 comes from the default 1280x720 against a
// 2560x1440 screen.
TEST_F(UiTest, ScaleFactorComesFromTheRootCanvasAndOnlyAnEnabledScaler) {
  SetScreen(2560, 1440);
  GameObject* root = MakeCanvas("HUD");
  auto* scaler = root->AddComponent<CanvasScaler>();
  scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
  GameObject* inner = MakeRect("Inner", root, {0, 0, 10, 10});
  // This canvas sits below another one and has no scaler of its own, so it has to report the
  // root's factor.
  const Canvas* nested = inner->AddComponent<Canvas>();
  EXPECT_FALSE(nested->isRootCanvas());
  EXPECT_FLOAT_EQ(nested->scaleFactor(), 2.0f);
  // Switching the scaler off must take effect on the next read and fall back to 1, without
  // rebuilding the canvas.
  scaler->SetEnabled(false);
  EXPECT_FLOAT_EQ(nested->scaleFactor(), 1.0f);
}

TEST_F(UiTest, BadScalerSettingsAreRefusedWithAMessage) {
  GameObject* go = MakeCanvas("HUD");
  auto* scaler = go->AddComponent<CanvasScaler>();
  LogCapture log;
  // One zero component is enough to refuse the whole vector; the valid 720 is not taken on its
  // own.
  scaler->SetReferenceResolution({0, 720});
  scaler->SetScaleFactor(-2);
  // NaN fails every ordered comparison, so a plain "less than or equal to zero" check would let it
  // in. It has to be reported like -2, which makes two messages.
  scaler->SetScaleFactor(NAN);
  EXPECT_EQ(scaler->referenceResolution(), Vector2(1280, 720));
  EXPECT_FLOAT_EQ(scaler->scaleFactor(), 1.0f);
  EXPECT_EQ(log.CountContaining("CanvasScaler on 'HUD': referenceResolution must be positive"), 1u);
  EXPECT_EQ(log.CountContaining("CanvasScaler on 'HUD': scaleFactor must be positive"), 2u);
  // Match is treated differently from the two settings above: 1.5 is reported but clamped to 1,
  // not refused.
  scaler->SetMatchWidthOrHeight(1.5f);
  EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight(), 1.0f);
  EXPECT_EQ(log.CountContaining("matchWidthOrHeight 1.5 is outside 0..1"), 1u);
}

TEST_F(UiTest, StretchedRectKeepsItsInsetsInCanvasUnits) {
  SetScreen(2560, 1440);
  GameObject* root = MakeCanvas("HUD");
  root->AddComponent<CanvasScaler>()->uiScaleMode = ScaleMode::ScaleWithScreenSize;
  GameObject* go = GameObject::Create("Panel", root->transform());
  auto* rt = go->AddComponent<RectTransform>();
  // The first vector is the lower-left inset, the second the upper-right one, negative because it
  // points inwards. The size is 1280-10-30 = 1240 by 720-20-40 = 660.
  rt->Stretch({10, 20}, {-30, -40});
  EXPECT_EQ(rt->offsetMin(), Vector2(10, 20));
  EXPECT_EQ(rt->offsetMax(), Vector2(-30, -40));
  // 1280x720 units less the insets, around the centre pivot.
  ExpectRect(rt->rect(), {-620, -330, 1240, 660});
  // Scale 2 on screen.
  ExpectRect(rt->GetWorldRect(), {20, 40, 2480, 1320});
  // Moving one corner leaves the other where it was.
  rt->SetOffsetMax({0, 0});
  EXPECT_EQ(rt->offsetMin(), Vector2(10, 20));
  // With the upper-right inset gone, the size is (1280-10)*2 = 2540 by (720-20)*2 = 1400, from the
  // same lower-left corner.
  ExpectRect(rt->GetWorldRect(), {20, 40, 2540, 1400});
}

TEST_F(UiTest, CentreAnchorsPlaceThePivotAndChildrenFollowParentScale) {
  GameObject* root = MakeCanvas("HUD");
  GameObject* box = GameObject::Create("Box", root->transform());
  auto* rt = box->AddComponent<RectTransform>();
  // The pivot lands at the screen centre plus the offset: (640+50, 360-10) = (690, 350). As it is
  // the top-left corner, the box spans y 250..350.
  rt->pivot = {0, 1};  // top-left corner
  rt->sizeDelta = {200, 100};
  rt->anchoredPosition = {50, -10};
  ExpectRect(rt->rect(), {0, -100, 200, 100});
  ExpectRect(rt->GetWorldRect(), {690, 250, 200, 100});

  // A strip on the right edge, stretched vertically and 10 units shorter.
  GameObject* strip = GameObject::Create("Strip", box->transform());
  auto* s = strip->AddComponent<RectTransform>();
  // Both anchors lie on the parent's right edge, x 890, and the pivot is on the strip's right
  // side, so it covers x 870..890. Its height is 100-10 = 90 around y 300, hence 255..345.
  s->SetAnchors({1, 0}, {1, 1});
  s->pivot = {1, 0.5f};
  s->sizeDelta = {20, -10};
  ExpectRect(s->GetWorldRect(), {870, 255, 20, 90});

  // Scaling works about the pivot, so (690, 350) stays put while the box grows down and to the
  // right. The strip's right edge moves to 1090 and its size doubles to 40x180.
  rt->SetLocalScale({2, 2});
  ExpectRect(rt->GetWorldRect(), {690, 150, 400, 200});
  ExpectRect(s->GetWorldRect(), {1050, 160, 40, 180});

  Vector2 local;
  // The conversion undoes both the pivot offset and the scale: (790-690)/2 = 50 and (300-350)/2 =
  // -25.
  ASSERT_TRUE(rt->ScreenPointToLocal({790, 300}, local));
  EXPECT_EQ(local, Vector2(50, -25));
}

TEST_F(UiTest, ObjectWithoutRectTransformPassesItsParentsRectThrough) {
  GameObject* root = MakeCanvas("HUD");
  Image* frame = MakeImage("Frame", root, {100, 100, 300, 200});
  GameObject* group = GameObject::Create("Group", frame->transform());  // no RectTransform
  GameObject* fill = GameObject::Create("Fill", group->transform());
  // Fill stretches against Frame's 300x200 through Group. Ten units off each side leave 280x180 at
  // (110, 110).
  fill->AddComponent<RectTransform>()->Stretch({10, 10}, {-10, -10});
  ExpectRect(UiFrame::Of(group).WorldRect(), {100, 100, 300, 200});
  ExpectRect(fill->GetComponent<RectTransform>()->GetWorldRect(), {110, 110, 280, 180});
}

}  // namespace
}  // namespace engine::uitest
