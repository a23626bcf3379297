// Touch input kit: fingers on the on-screen stick, look area and buttons reach the named
// axes and buttons through the UI event system, and combine with the other sources.
#include <gtest/gtest.h>

#include "kits/touch/touch_controls.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/register.h"
#include "platform/input/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen.h"
#include "platform/ui/text.h"

using namespace engine;
using namespace kits::touch;

namespace {

class TouchKit : public ::testing::Test {
 protected:
  void SetUp() override {
    Screen::width = 1280;
    Screen::height = 720;
    canvas = GameObject::Create("Controls");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<GraphicRaycaster>();
    input = Input::System();
  }
  void Frames(int n = 1) {
    for (int i = 0; i < n; ++i) e.Frame(0.02);
  }
  // A touch goes down, then (a frame later) moves; the registry shows its effect one frame on.
  void Touch(int finger, TouchPhase phase, Vector2 at) {
    input->QueueTouch(finger, phase, at);
    Frames();
  }

  Engine e;
  GameObject* canvas = nullptr;
  InputSystem* input = nullptr;
};

struct StickCase {
  const char* name;
  Vector2 to;  // where the finger is dragged, the stick's centre at (120, 120), radius 100
  float h, v;
};

class StickDrag : public TouchKit, public ::testing::WithParamInterface<StickCase> {};

TEST_P(StickDrag, ReadsTheDeflectionInsideTheCircleAndZeroOnceReleased) {
  const StickCase& c = GetParam();
  TouchJoystick* stick = CreateJoystick(canvas->transform(), "Stick", Rect{20, 20, 200, 200});
  Touch(0, TouchPhase::Began, {120, 120});
  Touch(0, TouchPhase::Moved, c.to);
  EXPECT_TRUE(stick->held());
  Frames();
  EXPECT_NEAR(Input::GetAxis("Horizontal"), c.h, 1e-4f);
  EXPECT_NEAR(Input::GetAxis("Vertical"), c.v, 1e-4f);
  // The knob shows the same deflection, in the stick's units.
  EXPECT_NEAR(stick->handle->anchoredPosition.x, c.h * 100, 1e-2f);

  Touch(0, TouchPhase::Ended, c.to);
  Frames();
  EXPECT_FALSE(stick->held());
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
  EXPECT_EQ(Input::GetAxis("Vertical"), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Drags, StickDrag,
    ::testing::Values(StickCase{"RightPastTheEdge", {400, 120}, 1, 0},
                      StickCase{"HalfLeft", {70, 120}, -0.5f, 0},
                      StickCase{"UpRightPastTheEdge", {320, 320}, 0.70710678f, 0.70710678f},
                      StickCase{"Down", {120, 40}, 0, -0.8f},
                      StickCase{"InsideTheDeadZone", {125, 124}, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TouchKit, StickHiddenWhileHeldLetsGo) {
  TouchJoystick* stick = CreateJoystick(canvas->transform(), "Stick", Rect{20, 20, 200, 200});
  Touch(0, TouchPhase::Began, {120, 120});
  Touch(0, TouchPhase::Moved, {400, 120});
  Frames();
  ASSERT_EQ(Input::GetAxis("Horizontal"), 1.0f);
  stick->gameObject()->SetActive(false);
  Frames();
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
}

TEST_F(TouchKit, LookAreaGivesOneFrameOfDragDistance) {
  CreateLookArea(canvas->transform(), "Look", Rect{640, 0, 640, 720});
  Touch(1, TouchPhase::Began, {900, 300});
  EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f);
  Touch(1, TouchPhase::Moved, {930, 290});  // 30 right, 10 down
  Frames();
  EXPECT_NEAR(Input::GetAxis("Mouse X"), 3.0f, 1e-4f);
  EXPECT_NEAR(Input::GetAxis("Mouse Y"), -1.0f, 1e-4f);
  Frames();  // the finger rests
  EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f);
  EXPECT_EQ(Input::GetAxis("Mouse Y"), 0.0f);
}

TEST_F(TouchKit, ButtonHeldReadsDownAndReleasedReadsUp) {
  TouchButton* jump = CreateButton(canvas->transform(), "JumpButton", "Jump", Rect{1100, 40, 120, 120});
  int downs = 0, ups = 0;
  jump->onDown.AddListener([&] { ++downs; });
  jump->onUp.AddListener([&] { ++ups; });

  Touch(2, TouchPhase::Began, {1160, 100});
  EXPECT_TRUE(jump->isPressed());
  EXPECT_EQ(downs, 1);
  Frames();
  EXPECT_TRUE(Input::GetButton("Jump"));
  EXPECT_TRUE(Input::GetButtonDown("Jump"));
  Frames();
  EXPECT_TRUE(Input::GetButton("Jump"));
  EXPECT_FALSE(Input::GetButtonDown("Jump"));

  // Sliding off the button keeps it held until the finger lifts.
  Touch(2, TouchPhase::Moved, {600, 400});
  Touch(2, TouchPhase::Ended, {600, 400});
  EXPECT_EQ(ups, 1);
  Frames();
  EXPECT_FALSE(Input::GetButton("Jump"));
  EXPECT_TRUE(Input::GetButtonUp("Jump"));
}

TEST_F(TouchKit, ButtonCanHoldAnAxisAndIsLetGoWhenHidden) {
  TouchButton* up = CreateButton(canvas->transform(), "Up", "T", Rect{1100, 200, 100, 100});
  Touch(0, TouchPhase::Began, {1150, 250});
  Frames();
  // A held button counts as 1 on the axis of its name: the drone bridge reads "T" as an axis.
  EXPECT_EQ(Input::GetAxis("T"), 1.0f);
  up->gameObject()->SetActive(false);
  Frames();
  EXPECT_FALSE(Input::GetButton("T"));
  EXPECT_EQ(Input::GetAxis("T"), 0.0f);

  TouchButton* gas = CreateButton(canvas->transform(), "Gas", "Gas", Rect{900, 40, 100, 100});
  gas->axisName = "Vertical";
  gas->axisValue = 0.75f;
  gas->Press();
  Frames();
  EXPECT_EQ(Input::GetAxis("Vertical"), 0.75f);
  EXPECT_TRUE(Input::GetButton("Gas"));
  gas->Release();
  Frames();
  EXPECT_EQ(Input::GetAxis("Vertical"), 0.0f);
}

TEST_F(TouchKit, SourcesCombineByLargestMagnitudeAndAnyHolder) {
  TouchJoystick* stick = CreateJoystick(canvas->transform(), "Stick", Rect{20, 20, 200, 200});
  Touch(0, TouchPhase::Began, {120, 120});
  Touch(0, TouchPhase::Moved, {170, 120});  // half right
  Frames();
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.5f, 1e-4f);

  // The keyboard's A pushes the other way harder (raw, unsmoothed value).
  input->QueueKey(KeyCode::A, true);
  Frames();
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), -1.0f);
  input->QueueKey(KeyCode::A, false);
  Frames();
  EXPECT_NEAR(Input::GetAxisRaw("Horizontal"), 0.5f, 1e-4f);
  EXPECT_TRUE(stick->held());

  // Two on-screen buttons on one name: held while either is.
  TouchButton* a = CreateButton(canvas->transform(), "FireL", "Fire", Rect{900, 300, 80, 80});
  TouchButton* b = CreateButton(canvas->transform(), "FireR", "Fire", Rect{1000, 300, 80, 80});
  EXPECT_NE(a->sourceName(), b->sourceName());
  a->Press();
  b->Press();
  Frames();
  a->Release();
  Frames();
  EXPECT_TRUE(Input::GetButton("Fire"));
  b->Release();
  Frames();
  EXPECT_FALSE(Input::GetButton("Fire"));
}

TEST_F(TouchKit, BadSettingsAreReportedByName) {
  LogCapture log;
  TouchJoystick* stick = CreateJoystick(canvas->transform(), "Stick", Rect{20, 20, 200, 200});
  stick->radius = -5;
  stick->verticalAxis = "";
  Touch(0, TouchPhase::Began, {120, 120});
  Touch(0, TouchPhase::Moved, {400, 120});
  EXPECT_EQ(log.CountContaining("TouchJoystick on 'Controls/Stick': radius must be 0 or more, got -5"), 1u);
  EXPECT_EQ(log.CountContaining("TouchJoystick on 'Controls/Stick': its axis names must not be empty"), 1u);
  // The radius falls back to half the rectangle, so the value is still right.
  EXPECT_EQ(stick->value().x, 1.0f);

  TouchButton* none = CreateButton(canvas->transform(), "Blank", "", Rect{900, 40, 100, 100});
  none->Press();
  EXPECT_EQ(log.CountContaining("TouchButton on 'Controls/Blank': it has neither a button name nor an axis name"), 1u);
}

}  // namespace

namespace {

// A control of another kit: it takes pointers, so it is sized with the rest.
class PressPad : public MonoBehaviour, public IPointerDownHandler {
  FS_OBJECT(PressPad, MonoBehaviour)
  void OnPointerDown(const PointerEventData&) override {}
};
FS_REGISTER(PressPad) {}

TEST_F(TouchKit, ControlsFollowTheSizeButALookAreaKeepsItsRegion) {
  TouchJoystick* stick = CreateJoystick(canvas->transform(), "Stick", Rect{20, 20, 200, 200});
  TouchLookArea* look = CreateLookArea(canvas->transform(), "Look", Rect{640, 0, 640, 720});
  GameObject* pad = GameObject::Create("Pad", canvas->transform());
  pad->AddComponent<RectTransform>();
  pad->AddComponent<PressPad>();
  canvas->AddComponent<OnScreenControls>();
  OnScreenControls::scale = 1.5f;
  Frames(2);
  EXPECT_FLOAT_EQ(RectTransform::Of(stick->gameObject())->localScale().x, 1.5f);
  EXPECT_FLOAT_EQ(RectTransform::Of(pad)->localScale().x, 1.5f);
  EXPECT_FLOAT_EQ(RectTransform::Of(look->gameObject())->localScale().x, 1.0f);
  OnScreenControls::scale = 1;
}

// A canvas of controls that lies under another form's canvas shows only with it, and a
// gamepad hides it whatever it goes with.
TEST_F(TouchKit, ControlsShownWithAnotherObjectFollowItAndGiveWayToAGamepad) {
  GameObject* form = GameObject::Create("FormCanvas");
  GameObject* other = GameObject::Create("OtherCanvas");
  auto* shows = canvas->AddComponent<OnScreenControls>();
  shows->showWith = {form, other};
  auto* c = canvas->GetComponent<Canvas>();
  struct Case {
    bool form, other;
    int pads;
    bool shown;
  } cases[] = {{true, false, 0, true}, {false, true, 0, true}, {false, false, 0, false}, {true, true, 1, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.form) + std::to_string(k.other) + std::to_string(k.pads));
    form->SetActive(k.form);
    other->SetActive(k.other);
    input->SetGamepadCount(k.pads);
    Frames();
    EXPECT_EQ(shows->ShowsNow(), k.shown);
    EXPECT_EQ(c->enabled(), k.shown);
  }
  // Gone: it no longer holds the canvas up.
  input->SetGamepadCount(0);
  other->SetActive(false);
  Destroy(form);
  Frames(2);
  EXPECT_FALSE(c->enabled());
}

// Where the window can capture the mouse, a click on the look area takes it for looking
// (as a click into the open view does); a finger still drags the area.
TEST_F(TouchKit, AMouseClickOnTheLookAreaTakesTheMouseWhereItCanBeCaptured) {
  TouchLookArea* look = CreateLookArea(canvas->transform(), "Look", Rect{640, 0, 640, 720});
  input->SetMouseCaptureAvailable(true);
  input->SetMouseLookAllowed(true);
  Touch(0, TouchPhase::Began, {900, 300});
  EXPECT_TRUE(look->held());
  EXPECT_FALSE(input->mouseCaptured());
  Touch(0, TouchPhase::Ended, {900, 300});
  input->QueueMouseMove({900, 300});
  input->QueueMouseButton(0, true);
  Frames();
  EXPECT_TRUE(input->mouseCaptured());
  EXPECT_FALSE(look->held());
  input->QueueMouseButton(0, false);
  Frames();
  // Without capture (headless, a touch screen) the mouse drags the area as a finger would.
  input->SetMouseCaptureAvailable(false);
  input->QueueMouseButton(0, true);
  Frames();
  EXPECT_TRUE(look->held());
}

}  // namespace

// Controls grown past the screen's edge, into each other or onto what they must keep clear
// of are packed: inside the margin, apart, and off the kept-clear HUD; the labels follow the
// size on one line and never under the floor.
namespace {
GameObject* Box(GameObject* parent, const char* name, Vector2 centre, Vector2 size, const char* label = nullptr) {
  GameObject* g = GameObject::Create(name, parent->transform());
  auto* rt = g->AddComponent<RectTransform>();
  rt->SetAnchors(centre, centre);
  rt->sizeDelta = size;
  if (label) {
    GameObject* l = GameObject::Create("Label", g->transform());
    l->AddComponent<RectTransform>()->Stretch();
    auto* t = l->AddComponent<Text>();
    t->text = label;
    t->SetFontSize(22);
  }
  return g;
}
bool Apart(const Rect& a, const Rect& b) {
  return a.xMax() <= b.xMin() + 0.01f || b.xMax() <= a.xMin() + 0.01f || a.yMax() <= b.yMin() + 0.01f ||
         b.yMax() <= a.yMin() + 0.01f;
}
}  // namespace

TEST_F(TouchKit, GrownControlsStayInsideApartAndOffTheKeptClearHud) {
  GameObject* a = Box(canvas, "A", {0.9f, 0.5f}, {200, 64}, "LAUNCHER");
  GameObject* b = Box(canvas, "B", {0.9f, 0.6f}, {200, 64}, "JET");
  GameObject* top = Box(canvas, "Hud", {0.9f, 0.93f}, {200, 64});
  for (GameObject* g : {a, b}) g->AddComponent<PressPad>();
  auto* c = canvas->AddComponent<OnScreenControls>();
  c->keepClear = {top};
  struct Case {
    float scale;
    int font;  // the label's size
  } cases[] = {{2, 44}, {0.5f, 12}, {1, 22}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.scale);
    OnScreenControls::scale = k.scale;
    Frames(2);
    EXPECT_FLOAT_EQ(c->appliedScale(), k.scale);
    const Rect ra = RectTransform::Of(a)->GetWorldRect(), rb = RectTransform::Of(b)->GetWorldRect();
    const Rect rt = RectTransform::Of(top)->GetWorldRect();
    for (const Rect& r : {ra, rb}) {
      EXPECT_GE(r.xMin(), 8 - 0.01f);
      EXPECT_LE(r.xMax(), 1280 - 8 + 0.01f);
      EXPECT_GE(r.yMin(), 8 - 0.01f);
      EXPECT_TRUE(Apart(r, rt));
    }
    EXPECT_TRUE(Apart(ra, rb));
    EXPECT_NEAR(ra.height, 64 * k.scale, 0.01f);
    EXPECT_EQ(a->transform()->GetChild(0)->gameObject()->GetComponent<Text>()->fontSize(), k.font);
  }
  // Back at its own size a control is where it was laid out.
  EXPECT_NEAR(RectTransform::Of(a)->GetWorldRect().center().x, 0.9f * 1280, 0.01f);
  OnScreenControls::scale = 1;
}

TEST_F(TouchKit, ControlsThatCannotAllFitAtTheSizeTakeTheLargestThatFits) {
  // Four bars across the screen fill its height at their own size: no room on either axis.
  std::vector<GameObject*> column;
  for (int i = 0; i < 4; ++i) {
    column.push_back(Box(canvas, "B", {0.5f, 0.125f + 0.25f * static_cast<float>(i)}, {1200, 160}));
    column.back()->AddComponent<PressPad>();
  }
  auto* c = canvas->AddComponent<OnScreenControls>();
  OnScreenControls::scale = 2;
  Frames(2);
  EXPECT_GT(c->appliedScale(), 1.0f);
  EXPECT_LT(c->appliedScale(), 2.0f);
  for (std::size_t i = 0; i < column.size(); ++i)
    for (std::size_t j = i + 1; j < column.size(); ++j)
      EXPECT_TRUE(Apart(RectTransform::Of(column[i])->GetWorldRect(), RectTransform::Of(column[j])->GetWorldRect()));
  OnScreenControls::scale = 1;
}

TEST_F(TouchKit, ALabelTooLongForItsShrunkControlWidensIt) {
  GameObject* b = Box(canvas, "B", {0.5f, 0.5f}, {130, 56}, "FIRE BREATH");
  b->AddComponent<PressPad>();
  canvas->AddComponent<OnScreenControls>();
  OnScreenControls::scale = 0.5f;
  Frames(2);
  auto* t = b->transform()->GetChild(0)->gameObject()->GetComponent<Text>();
  EXPECT_EQ(t->fontSize(), 12);
  EXPECT_GT(RectTransform::Of(b)->GetWorldRect().width, 65.0f);
  EXPECT_NEAR(RectTransform::Of(b)->GetWorldRect().height, 28.0f, 0.01f);
  OnScreenControls::scale = 1;
}

// A control keeps to the side it sits against as it shrinks, and a group filling the canvas
// keeps its buttons' corner: both drifted towards the screen's centre at a small size.
TEST_F(TouchKit, ShrunkControlsKeepToTheirSides) {
  GameObject* group = GameObject::Create("Steering", canvas->transform());
  group->AddComponent<RectTransform>()->Stretch();
  group->AddComponent<TouchControlGroup>();
  GameObject* left = Box(group, "Left", {0.08f, 0.1f}, {160, 100}, "LEFT");
  GameObject* right = Box(group, "Right", {0.22f, 0.1f}, {160, 100}, "RIGHT");
  GameObject* fire = Box(canvas, "Fire", {0.92f, 0.5f}, {160, 80}, "FIRE");
  GameObject* gas = Box(canvas, "Gas", {0.5f, 0.1f}, {160, 80}, "GAS");
  for (GameObject* g : {left, right, fire, gas}) g->AddComponent<PressPad>();
  canvas->AddComponent<OnScreenControls>();
  Frames(2);
  const Rect l1 = RectTransform::Of(left)->GetWorldRect(), f1 = RectTransform::Of(fire)->GetWorldRect();
  const Rect g1 = RectTransform::Of(gas)->GetWorldRect();
  OnScreenControls::scale = 0.5f;
  Frames(2);
  const Rect l2 = RectTransform::Of(left)->GetWorldRect(), f2 = RectTransform::Of(fire)->GetWorldRect();
  const Rect g2 = RectTransform::Of(gas)->GetWorldRect();
  EXPECT_NEAR(l2.xMin(), l1.xMin(), 0.01f);  // the group's outer corner stays
  EXPECT_NEAR(l2.yMin(), l1.yMin(), 0.01f);
  EXPECT_NEAR(f2.xMax(), f1.xMax(), 0.01f);  // the right side stays; its height centred
  EXPECT_NEAR(f2.center().y, f1.center().y, 0.01f);
  EXPECT_NEAR(g2.center().x, g1.center().x, 0.01f);  // one in the middle keeps its centre
  EXPECT_NEAR(g2.yMin(), g1.yMin(), 0.01f);
  EXPECT_NEAR(l2.width, l1.width / 2, 0.01f);
  OnScreenControls::scale = 1;
}

TEST_F(TouchKit, AGroupOfControlsGrowsAndMovesAsOne) {
  GameObject* group = GameObject::Create("Selector", canvas->transform());
  group->AddComponent<RectTransform>()->Stretch();
  group->AddComponent<TouchControlGroup>();
  GameObject* prev = Box(group, "Previous", {0.9f, 0.1f}, {100, 50}, "<");
  GameObject* next = Box(group, "Next", {0.97f, 0.1f}, {60, 50}, ">");  // past the edge once grown
  for (GameObject* g : {prev, next}) g->AddComponent<PressPad>();
  canvas->AddComponent<OnScreenControls>();
  const float before = RectTransform::Of(next)->GetWorldRect().center().x - RectTransform::Of(prev)->GetWorldRect().center().x;
  OnScreenControls::scale = 2;
  Frames(2);
  const Rect rp = RectTransform::Of(prev)->GetWorldRect(), rn = RectTransform::Of(next)->GetWorldRect();
  EXPECT_NEAR(rn.center().x - rp.center().x, 2 * before, 0.01f);  // still side by side, twice as far
  EXPECT_NEAR(rp.center().y, rn.center().y, 0.01f);
  EXPECT_LE(rn.xMax(), 1280 - 8 + 0.01f);
  EXPECT_GE(rp.yMin(), 8 - 0.01f);
  OnScreenControls::scale = 1;
}
