// Buttons, toggles, sliders and images: their values, their events and the fields
// scripts reach through the registry.
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>

#include "platform/core/log.h"
#include "platform/core/mono_behaviour.h"
#include "platform/core/register.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "ui_test_support.h"

namespace engine::uitest {
namespace {

// What a scene binds widget events to.
class UiListener : public MonoBehaviour {
  FS_OBJECT(UiListener, MonoBehaviour)
  int count = 0;
  // Each call is appended, so a test sees how many events came and in which order, not just the
  // last value.
  std::vector<bool> flags;
  std::vector<float> levels;
  void Count() { ++count; }
  void SetFlag(bool on) { flags.push_back(on); }
  void SetLevel(float v) { levels.push_back(v); }
};

// Scene bindings find these methods by text, as "UiListener.Count", so the strings here must match
// the ones passed to AddPersistentListener. Each parameter has to fit the event's: none for a
// click, bool for a toggle, float for a slider.
FS_REGISTER(UiListener) {
  t.Op("Count", &UiListener::Count);
  t.Op("SetFlag", &UiListener::SetFlag);
  t.Op("SetLevel", &UiListener::SetLevel);
}

// Writes a field by name through the type's registry entry, as a script would. False means that
// the field is unknown, has no setter, or that the setter refused; the error text is dropped. True
// does not mean the value was stored as given, since a setter may clamp it or keep the old one.
bool SetField(Object* o, const char* field, const Value& v) {
  const FieldInfo* f = o->GetType().FindField(field);
  if (!f || !f->set) return false;
  std::string err;
  return f->set(o, v, err);
}

TEST_F(UiTest, RemovingRuntimeListenersKeepsTheScenesOnes) {
  int runtime = 0;
  GameObject* canvas = MakeCanvas("HUD");
  Button* b = MakeButton("Play", canvas, {0, 0, 100, 100}, &runtime);
  auto* listener = GameObject::Create("Manager")->AddComponent<UiListener>();
  b->onClick.AddPersistentListener(listener, "UiListener.Count");
  // Checked before clicking, so that a name that failed to bind shows up here and not as a missing
  // count later.
  ASSERT_TRUE(e.bindingErrors().empty());

  Click({50, 50});
  EXPECT_EQ(runtime, 1);
  EXPECT_EQ(listener->count, 1);
  // Removes the listener MakeButton added in code but leaves the bound one, so the next click
  // raises count to 2 while runtime stays at 1.
  b->onClick.RemoveAllListeners();
  Click({50, 50});
  EXPECT_EQ(runtime, 1);
  EXPECT_EQ(listener->count, 2);

  // Scripts switch the button off through its registered field.
  ASSERT_TRUE(SetField(b, "interactable", Value::Bool(false)));
  Click({50, 50});
  // Press() bypasses the pointer, so the interactable check has to hold there as well as in the
  // click path.
  b->Press();
  EXPECT_EQ(listener->count, 2);
}

TEST_F(UiTest, ToggleClickFlipsItAndShowsItsGraphic) {
  GameObject* canvas = MakeCanvas("HUD");
  GameObject* go = MakeImage("Sound", canvas, {0, 0, 40, 40})->gameObject();
  auto* t = go->AddComponent<Toggle>();
  Image* check = MakeImage("Check", go, {5, 5, 30, 30});
  // Attaching the graphic also brings it in line with the toggle, which is off, so the check mark
  // is hidden at once and not at the first change.
  t->SetGraphic(check);
  EXPECT_FALSE(check->enabled());
  auto* listener = GameObject::Create("Settings")->AddComponent<UiListener>();
  t->onValueChanged.AddPersistentListener(listener, "UiListener.SetFlag");
  std::vector<bool> seen;
  t->onValueChanged.AddListener([&](bool on) { seen.push_back(on); });

  Click({20, 20});  // lands on the hidden check mark's spot: the toggle takes it
  EXPECT_TRUE(t->isOn());
  EXPECT_TRUE(check->enabled());
  Click({20, 20});  // now on the check mark, which bubbles to the toggle
  EXPECT_FALSE(t->isOn());
  EXPECT_FALSE(check->enabled());
  t->SetIsOn(false);  // no change: no event
  // Leaves out the event but still updates the graphic. That is why both lists below hold two
  // entries although the toggle is on again.
  t->SetIsOnWithoutNotify(true);
  EXPECT_TRUE(check->enabled());
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
  EXPECT_EQ(listener->flags, (std::vector<bool>{true, false}));
}

// The toggles here have no canvas or image and are driven by calls alone, so the group rule is
// tested apart from pointer routing.
TEST_F(UiTest, ToggleGroupKeepsOneOn) {
  auto* group = GameObject::Create("Tabs")->AddComponent<ToggleGroup>();
  std::vector<std::string> events;
  Toggle* tabs[3];
  for (int i = 0; i < 3; ++i) {
    tabs[i] = GameObject::Create("Tab" + std::to_string(i))->AddComponent<Toggle>();
    tabs[i]->SetGroup(group);
    // The index is captured by value because the loop variable is gone by the time the events
    // fire.
    tabs[i]->onValueChanged.AddListener([&events, i](bool on) { events.push_back(std::to_string(i) + (on ? "+" : "-")); });
  }
  tabs[0]->SetIsOn(true);
  tabs[1]->SetIsOn(true);
  // The old toggle reports off before the new one reports on, so a listener does not hear of two
  // tabs being on.
  EXPECT_EQ(events, (std::vector<std::string>{"0+", "0-", "1+"}));
  EXPECT_EQ(group->ActiveToggle(), tabs[1]);

  tabs[1]->SetIsOn(false);  // the last one on stays on
  EXPECT_TRUE(tabs[1]->isOn());
  // With this set the same call that was refused above goes through, and the group may be left
  // with none on.
  group->allowSwitchOff = true;
  tabs[1]->SetIsOn(false);
  EXPECT_FALSE(group->AnyTogglesOn());

  // Joining a group while on turns the group's other toggle off.
  tabs[2]->SetGroup(nullptr);
  tabs[0]->SetIsOn(true);
  tabs[2]->SetIsOn(true);
  tabs[2]->SetGroup(group);
  EXPECT_FALSE(tabs[0]->isOn());
  group->allowSwitchOff = false;
  // This call empties the group even with allowSwitchOff false; that flag holds back single
  // toggles, not this reset.
  group->SetAllTogglesOff();
  EXPECT_FALSE(group->AnyTogglesOn());
}

// One slider setup with the value put in and the value expected back. min may be larger than max,
// as in the 10..0 rows.
struct SliderCase {
  float min, max;
  bool whole;
  float input, expected;
};

// GoogleTest finds this by argument type and uses it to describe the parameter in its messages.
void PrintTo(const SliderCase& c, std::ostream* os) {
  *os << "range " << c.min << ".." << c.max << (c.whole ? " whole" : "") << ", set " << c.input;
}

class SliderValue : public UiTest, public ::testing::WithParamInterface<SliderCase> {};

TEST_P(SliderValue, IsClampedAndRounded) {
  const SliderCase& c = GetParam();
  auto* s = GameObject::Create("Volume")->AddComponent<Slider>();
  s->SetMinValue(c.min);
  s->SetMaxValue(c.max);
  s->SetWholeNumbers(c.whole);
  // Set last, because the value is fitted to the range and rounding in force at the time of the
  // call.
  s->SetValue(c.input);
  EXPECT_FLOAT_EQ(s->value(), c.expected);
}

// Halves go to the even neighbour: 2.5 gives 2 but 3.5 gives 4. In the last row 0.5 would round to
// 0, which is below the minimum, so the range is applied after rounding and gives 0.5 back. With
// the bounds reversed, -1 is still held at 0.
INSTANTIATE_TEST_SUITE_P(Values, SliderValue,
                         ::testing::Values(SliderCase{0, 10, false, 5.5f, 5.5f}, SliderCase{0, 10, false, -3, 0},
                                           SliderCase{0, 10, false, 12, 10}, SliderCase{0, 10, true, 2.4f, 2},
                                           SliderCase{0, 10, true, 2.5f, 2}, SliderCase{0, 10, true, 3.5f, 4},
                                           SliderCase{0, 10, true, 9.7f, 10}, SliderCase{0, 10, true, 14, 10},
                                           SliderCase{10, 0, false, 3, 3}, SliderCase{10, 0, false, -1, 0},
                                           // Rounding would leave the range: the bound holds.
                                           SliderCase{0.5f, 2.5f, true, 0.5f, 0.5f}));

// Three of the calls change the value with notice: 80, then 150 cut to 100, then the new maximum
// that pulls 20 down to 10. Repeated values and the silent set leave no entry.
TEST_F(UiTest, SliderTellsOnlyRealChanges) {
  auto* s = GameObject::Create("Health")->AddComponent<Slider>();
  auto* listener = GameObject::Create("Hud")->AddComponent<UiListener>();
  s->onValueChanged.AddPersistentListener(listener, "UiListener.SetLevel");
  s->SetMaxValue(100);
  s->SetValue(80);
  s->SetValue(80);
  s->SetValue(150);  // clamped to 100
  s->SetValueWithoutNotify(20);
  s->SetMaxValue(10);  // re-clamps the value: 20 -> 10
  s->SetValue(10);
  EXPECT_EQ(listener->levels, (std::vector<float>{80, 100, 10}));

  // The value is already 10, so raising the minimum to 10 leaves it where it is.
  s->SetMinValue(10);
  s->SetMaxValue(20);
  s->SetValue(15);
  // The share of the range, not of the maximum: (15-10)/(20-10) = 0.5. The other way round, 0.25
  // gives 10+0.25*10 = 12.5.
  EXPECT_FLOAT_EQ(s->normalizedValue(), 0.5f);
  s->SetNormalizedValue(0.25f);
  EXPECT_FLOAT_EQ(s->value(), 12.5f);

  LogCapture log;
  // Clamping cannot repair NaN, so it is refused and the old value stays. The message names the
  // kept 12.5, which is how this is still checked after the field write has stored 17.
  s->SetValue(NAN);
  ASSERT_TRUE(SetField(s, "value", Value::Float(17)));
  EXPECT_FLOAT_EQ(s->value(), 17);
  EXPECT_EQ(log.CountContaining("Slider on 'Health': value must be a number, got nan; kept 12.5"), 1u);
}

// A horizontal slider at x 100..300: a fill area with its fill, a handle area with a
// handle 20 wide.
class SliderDrag : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    GameObject* canvas = MakeCanvas("HUD");
    GameObject* go = MakeImage("Slider", canvas, {100, 100, 200, 20})->gameObject();
    slider = go->AddComponent<Slider>();
    // Has no RectTransform, so it passes on the slider's rectangle, and the fill is measured
    // against the full 200 pixels.
    GameObject* fillArea = GameObject::Create("FillArea", go->transform());
    fill = GameObject::Create("Fill", fillArea->transform())->AddComponent<RectTransform>();
    fill->Stretch();
    // Keeps the fill from catching the pointer. The handle's image stays a target, which the grab
    // test below relies on.
    fill->gameObject()->AddComponent<Image>()->raycastTarget = false;
    GameObject* handleArea = GameObject::Create("HandleArea", go->transform());
    handle = GameObject::Create("Handle", handleArea->transform())->AddComponent<RectTransform>();
    // Only the width is given; the slider sets the anchors along its direction as the value
    // changes, and the handle is as tall as the slider.
    handle->sizeDelta = {20, 0};
    handle->gameObject()->AddComponent<Image>();
    slider->SetFillRect(fill);
    slider->SetHandleRect(handle);
  }
  Slider* slider = nullptr;
  RectTransform* fill = nullptr;
  RectTransform* handle = nullptr;
};

TEST_F(SliderDrag, PressAndDragSetTheValueAlongTheDirection) {
  std::vector<float> seen;
  slider->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
  // (150-100)/200 = 0.25, so the fill covers x 100..150 and the 20 wide handle is centred on 150.
  es().PointerDown(0, {150, 110});
  EXPECT_FLOAT_EQ(slider->value(), 0.25f);
  EXPECT_EQ(fill->anchorMax, Vector2(0.25f, 1));
  ExpectRect(fill->GetWorldRect(), {100, 100, 50, 20});
  ExpectRect(handle->GetWorldRect(), {140, 100, 20, 20});
  es().PointerMove(0, {250, 500});  // off the slider: only x counts
  EXPECT_FLOAT_EQ(slider->value(), 0.75f);
  // Past the right end the value stops at 1. The release at the same spot changes nothing, so
  // three events are seen in all.
  es().PointerMove(0, {900, 110});
  EXPECT_FLOAT_EQ(slider->value(), 1.0f);
  es().PointerUp(0, {900, 110});
  EXPECT_EQ(seen, (std::vector<float>{0.25f, 0.75f, 1.0f}));

  // The same press now counts from the right: 1-0.25 = 0.75. The fill keeps to the right end, so
  // its lower anchor moves instead of the upper one.
  slider->SetDirection(SliderDirection::RightToLeft);
  es().PointerDown(0, {150, 110});
  EXPECT_FLOAT_EQ(slider->value(), 0.75f);
  EXPECT_EQ(fill->anchorMin, Vector2(0.25f, 0));
  es().PointerUp(0, {150, 110});

  slider->SetDirection(SliderDirection::LeftToRight);
  slider->SetMaxValue(4);
  slider->SetWholeNumbers(true);
  es().PointerDown(0, {160, 110});  // 0.3 of the way: 1.2
  EXPECT_FLOAT_EQ(slider->value(), 1.0f);
  es().PointerUp(0, {160, 110});
}

TEST_F(SliderDrag, PressOnTheHandleDoesNotMakeItJump) {
  slider->SetValue(0.5f);  // handle over x 190..210
  // The press is 5 pixels right of the handle's centre at 200, and that offset is kept during the
  // drag. At 255 the centre is 250, which gives 0.75; without the offset it would be 0.775.
  es().PointerDown(0, {205, 110});
  EXPECT_FLOAT_EQ(slider->value(), 0.5f);
  es().PointerMove(0, {255, 110});
  EXPECT_FLOAT_EQ(slider->value(), 0.75f);
  es().PointerUp(0, {255, 110});

  slider->interactable = false;
  // At this point an active slider would go to 0.1.
  es().PointerDown(0, {120, 110});
  EXPECT_FLOAT_EQ(slider->value(), 0.75f);
}

TEST_F(UiTest, ImageFillIsKeptValid) {
  auto* img = GameObject::Create("Cooldown")->AddComponent<Image>();
  // Out-of-range numbers are accepted and clamped to 0..1, so the write through the registry still
  // succeeds. NaN, further down, is refused and leaves 0.4 in place.
  ASSERT_TRUE(SetField(img, "fillAmount", Value::Float(1.5)));
  EXPECT_FLOAT_EQ(img->fillAmount(), 1.0f);
  ASSERT_TRUE(SetField(img, "fillAmount", Value::Float(-0.5)));
  EXPECT_FLOAT_EQ(img->fillAmount(), 0.0f);
  img->SetFillAmount(0.4f);

  LogCapture log;
  img->SetFillAmount(NAN);
  EXPECT_FLOAT_EQ(img->fillAmount(), 0.4f);
  img->SetFillOrigin(static_cast<int>(Origin360::Left));  // horizontal has two origins
  EXPECT_EQ(img->fillOrigin(), 0);
  EXPECT_EQ(log.CountContaining("Image on 'Cooldown': fillAmount must be a number, got nan"), 1u);
  EXPECT_EQ(log.CountContaining("Image on 'Cooldown': fillOrigin 3 does not exist for fill method Horizontal (0..1)"), 1u);

  // The method has to change before the origin, since the range of valid origins depends on it: 3
  // is refused for Horizontal and accepted here.
  img->SetFillMethod(FillMethod::Radial360);
  img->SetFillOrigin(static_cast<int>(Origin360::Left));
  EXPECT_EQ(img->fillOrigin(), 3);
  ASSERT_TRUE(SetField(img, "fillMethod", Value::String("Vertical")));
  EXPECT_EQ(img->fillMethod(), FillMethod::Vertical);
  // Origin 3 does not exist for Vertical, so changing the method sets it back to 0 and does not
  // leave an invalid value behind.
  EXPECT_EQ(img->fillOrigin(), 0);
}

TEST_F(UiTest, TextFieldsThroughTheRegistry) {
  auto* t = GameObject::Create("Score")->AddComponent<Text>();
  ASSERT_TRUE(SetField(t, "text", Value::String("Score: " + ui::FormatNumber(1200))));
  EXPECT_EQ(t->text, "Score: 1200");
  // Enum fields are written by the enumerator's name, as text.
  ASSERT_TRUE(SetField(t, "alignment", Value::String("LowerRight")));
  EXPECT_EQ(t->alignment, TextAnchor::LowerRight);
  LogCapture log;
  // The write reports success although 0 is not taken: the setter logs the problem and keeps 14.
  ASSERT_TRUE(SetField(t, "fontSize", Value::Int(0)));
  EXPECT_EQ(t->fontSize(), 14);
  EXPECT_EQ(log.CountContaining("Text on 'Score': fontSize must be positive, got 0"), 1u);
}

struct NumberCase {
  double value;
  int decimals;
  const char* expected;
};

void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.value << " with " << c.decimals << " decimals"; }

class FormatNumberCase : public ::testing::TestWithParam<NumberCase> {};

TEST_P(FormatNumberCase, WritesThePointWhateverTheLocale) {
  EXPECT_EQ(ui::FormatNumber(GetParam().value, GetParam().decimals), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Numbers, FormatNumberCase,
                         ::testing::Values(NumberCase{1.5, 1, "1.5"}, NumberCase{2.26, 1, "2.3"},
                                           NumberCase{1234567.0, 0, "1234567"}, NumberCase{-3.76, 1, "-3.8"},
                                           NumberCase{0.6, 0, "1"}, NumberCase{12.0, 2, "12.00"},
                                           NumberCase{-0.004, 2, "0.00"}, NumberCase{-0.0, 0, "0"},
                                           NumberCase{-0.4, 0, "0"}));

TEST(FormatNumber, IntegersAndBadDecimals) {
  EXPECT_EQ(ui::FormatNumber(-7), "-7");
  // A double cannot hold this number exactly and would round it up to a final 6, so integers must
  // not be formatted by way of double.
  EXPECT_EQ(ui::FormatNumber(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615");
  LogCapture log;
  // Too many decimals are reported and cut to the limit of 9, so nine digits follow the point.
  EXPECT_EQ(ui::FormatNumber(0.5, 12), "0.500000000");
  EXPECT_EQ(log.CountContaining("ui::FormatNumber: decimals must be 0..9, got 12"), 1u);
}

}  // namespace
}  // namespace engine::uitest
