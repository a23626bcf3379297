// Presentation components: showroom taps (blocked by the UI, the 1.5 s effect re-scheduled
// by a second tap), the typewriter, the spinners, self-hiding pointers, the coin label and
// collectible splash and respawn.
#include "frontend/handle_map_icons.h"
#include "frontend/presentation/on_object_click.h"
#include "frontend/presentation/particle_handler.h"
#include "frontend/presentation/single_characotr_display.h"
#include "frontend/presentation/small_components.h"
#include "frontend/presentation/spinners.h"
#include "kits/minimap/minimap.h"
#include "platform/core/template.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "tests/game/frontend/frontend_test_support.h"

namespace fetest {
namespace {

using engine::Vector2;
using engine::Vector3;

// Builds a small showroom of two tappable exhibits in front of a camera, plus a canvas whose
// button covers the left exhibit's point on the screen. Tap sends a touch through the input
// system, so it has to get past the UI before an exhibit can react, and EffectShown reads the
// result. A test picks the reaction with CurrentPlayer before it taps, and hides the canvas when
// the button must not be in the way.
class Showroom : public FrontendTest {
 protected:
  void SetUp() override {
    FrontendTest::SetUp();
    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<engine::Camera>();
    cam->transform()->SetPosition({0, 0, -10});
    // Left and right of the view centre, both in the camera's view.
    left = Exhibit("Crane", {-3, 0, 0});
    right = Exhibit("Truck", {3, 0, 0});
    // The exhibit's box is 2 units deep around z = 0, so z = -1 is the middle of the face turned
    // to the camera. The camera has to be in place before this projection.
    leftPoint = Screen(cam, {-3, 0, -1});
    rightPoint = Screen(cam, {3, 0, -1});

    canvas = GameObject::Create("Canvas");
    engine::RectTransform::Of(canvas);
    canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<engine::GraphicRaycaster>();
    GameObject* button = GameObject::Create("MenuButton", canvas->transform());
    auto* rt = engine::RectTransform::Of(button);
    // Both anchors sit on the canvas's corner at (0, 0), so anchoredPosition counts from there and
    // can take the screen point as it is. With the pivot in the middle, the button reaches 100
    // units to either side of that point.
    rt->SetAnchors({0, 0}, {0, 0});
    rt->pivot = {0.5f, 0.5f};
    rt->anchoredPosition = leftPoint;
    rt->sizeDelta = {200, 200};
    button->AddComponent<engine::Image>();
    button->AddComponent<engine::Button>();
    e.Frame(kFrame);
  }
  static Vector2 Screen(GameObject* cam, Vector3 world) {
    const Vector3 p = cam->GetComponent<engine::Camera>()->WorldToScreenPoint(world);
    return {p.x, p.y};
  }
  OnObjectClick* Exhibit(const std::string& name, Vector3 pos) {
    GameObject* g = GameObject::Create(name);
    g->transform()->SetPosition(pos);
    g->AddComponent<engine::BoxCollider>()->SetSize({2, 2, 2});
    auto* c = g->AddComponent<OnObjectClick>();
    // The effect starts hidden, so finding it active later proves that the exhibit reacted.
    c->Particels = Hidden(name + "Effect", g);
    return c;
  }
  // A touch that goes down in the next frame and up in the one after.
  void Tap(Vector2 p) {
    // The two phases get a frame each, so the press and the release are seen as separate events.
    // Both frames pass before Tap returns and add a little to the times the tests run afterwards.
    auto& in = e.System<engine::InputSystem>();
    in.QueueTouch(0, engine::TouchPhase::Began, p);
    e.Frame(kFrame);
    in.QueueTouch(0, engine::TouchPhase::Ended, p);
    e.Frame(kFrame);
  }
  bool EffectShown(OnObjectClick* c) const { return c->Particels->activeSelf(); }

  OnObjectClick* left = nullptr;
  OnObjectClick* right = nullptr;
  Vector2 leftPoint, rightPoint;
  GameObject* canvas = nullptr;
};

TEST_F(Showroom, ATapThroughAMenuButtonDoesNothing) {
  left->CurrentPlayer = 1;
  Tap(leftPoint);
  EXPECT_FALSE(EffectShown(left));
  // Without a name, IsInvoking covers any scheduled call, so a blocked tap is shown to have left
  // nothing pending.
  EXPECT_FALSE(left->IsInvoking());
  // The same tap is repeated with nothing but the canvas changed, which pins the blocking on the
  // UI.
  canvas->SetActive(false);
  Tap(leftPoint);
  EXPECT_TRUE(EffectShown(left));
  EXPECT_FALSE(EffectShown(right));  // only the object tapped
}

TEST_F(Showroom, ASecondTapKeepsTheEffectForAnotherOneAndAHalfSeconds) {
  canvas->SetActive(false);
  right->CurrentPlayer = 1;
  Tap(rightPoint);
  EXPECT_TRUE(right->IsInvoking("StopAudioSource"));
  Run(1.0);
  Tap(rightPoint);
  // Counted from the first tap, the first effect would end at 1.5 s, while the second tap at 1.0 s
  // moves the end to 2.5 s. At 1.0 + 1.3 = 2.3 s it must still show, and at 2.55 s it must be
  // gone.
  Run(1.3);  // 2.3 s after the first tap
  EXPECT_TRUE(EffectShown(right));
  Run(0.25);
  EXPECT_FALSE(EffectShown(right));
}

TEST_F(Showroom, ReactionsByCurrentPlayer) {
  canvas->SetActive(false);
  right->CurrentPlayer = 3;  // the effect alone; the sound is not cut short
  Tap(rightPoint);
  EXPECT_TRUE(EffectShown(right));
  // Pending calls are looked up by string, so the spelling here must match the one used to
  // schedule them.
  EXPECT_TRUE(right->IsInvoking("inActiveCranePar"));
  EXPECT_FALSE(right->IsInvoking("StopAudioSource"));
  Run(1.6);
  EXPECT_FALSE(EffectShown(right));

  right->CurrentPlayer = 2;  // the lights blink for 2 s
  // The lights start hidden and are handed over before the tap, so the tap is what turns them on.
  right->lights = {Hidden("Light1"), Hidden("Light2")};
  Tap(rightPoint);
  EXPECT_TRUE(right->lights[0]->activeSelf());
  EXPECT_TRUE(right->lights[1]->activeSelf());
  EXPECT_FALSE(EffectShown(right));
  // A blinking light is dark part of the time, so this moment matters. The next step ends at 1.8 +
  // 0.3 = 2.1 s, past the end of the blinking.
  Run(1.8);
  EXPECT_TRUE(right->lights[1]->activeSelf());
  Run(0.3);
  EXPECT_FALSE(right->lights[0]->activeSelf());

  right->CurrentPlayer = 4;  // no such reaction
  Tap(rightPoint);
  EXPECT_FALSE(EffectShown(right));
  EXPECT_FALSE(right->lights[0]->activeSelf());
  // Zero means both that value 4 started no sequence and that the blinking from the tap before has
  // finished.
  EXPECT_EQ(right->runningSequenceCount(), 0);
}

class Presentation : public FrontendTest {};

TEST_F(Presentation, TypewriterShowsOneCharacterAtATime) {
  auto* label = GameObject::Create("Label")->AddComponent<engine::Text>();
  // Cutting this text by bytes would leave part of the euro sign on the label. Cut by characters,
  // it grows from "a" to "ab" to the full text in three steps.
  label->text = "ab\xE2\x82\xAC";  // "ab" and a euro sign: three bytes, one character
  auto* t = label->gameObject()->AddComponent<SingleCharacotrDisplay>();
  t->textComponent = label;
  t->timeLapse = 0.1f;
  e.Frame(kFrame);
  // The first frame takes the whole text over from the label and leaves its first character there,
  // without waiting for timeLapse.
  EXPECT_EQ(t->text, "ab\xE2\x82\xAC");
  EXPECT_EQ(label->text, "a");
  Run(0.1);
  EXPECT_EQ(label->text, "ab");
  // One character is left, and 0.5 s would be ample for it at 0.1 s a step, so an unchanged label
  // shows that the pause holds.
  engine::Time::timeScale = 0;  // scaled time: a pause stops it
  Run(0.5);
  EXPECT_EQ(label->text, "ab");
  engine::Time::timeScale = 1;
  Run(0.1);
  EXPECT_EQ(label->text, "ab\xE2\x82\xAC");
  Run(0.2);
  EXPECT_EQ(t->runningSequenceCount(), 0);

  auto* empty = GameObject::Create("Empty")->AddComponent<engine::Text>();
  auto* none = empty->gameObject()->AddComponent<SingleCharacotrDisplay>();
  // An empty label has no first character to show, so the sequence must end at once.
  none->textComponent = empty;
  e.Frame(kFrame);
  EXPECT_EQ(empty->text, "");
  EXPECT_EQ(none->runningSequenceCount(), 0);
}

TEST_F(Presentation, Spinners) {
  GameObject* turntable = GameObject::Create("Turntable");
  turntable->transform()->SetEulerAngles({0, 30, 0});
  auto* r = turntable->AddComponent<Rotate>();
  GameObject* dish = GameObject::Create("Dish");
  dish->transform()->SetEulerAngles({20, 10, 0});
  auto* rot = dish->AddComponent<Rotator>();
  // A curve that stays at 1 leaves speed alone to set the turn: 5 degrees a frame.
  rot->curve = engine::AnimationCurve::Constant(0, 100, 1);
  rot->speed = 5;
  GameObject* fan = GameObject::Create("Fan");
  fan->transform()->SetEulerAngles({90, 0, 0});  // its own up is the world's forward
  fan->AddComponent<RotatorX>();
  Run(0.5);
  // The angle starts from the object's own yaw, not from zero: 30 + 50 degrees in half a second.
  EXPECT_NEAR(r->angle_y, 80, 0.01f);
  EXPECT_NEAR(turntable->transform()->eulerAngles().y, 80, 0.05f);
  EXPECT_NEAR(dish->transform()->eulerAngles().x, 0, 0.01f);  // pitch reset
  // Half a second is 30 frames here, so the yaw is 10 + 150 = 160. Another frame length would
  // change this result.
  EXPECT_NEAR(dish->transform()->eulerAngles().y, 10 + 5 * 30, 0.05f);  // speed is per frame
  EXPECT_NEAR(rot->time_, 0.5f, 1e-4f);
  const Vector3 up = fan->transform()->up();
  EXPECT_NEAR(up.z, 1, 1e-4f);  // spinning about its own up leaves that axis where it was
  // The tilt about x leaves the fan's right on the world's right, so the angle between them is the
  // spin itself.
  EXPECT_NEAR(Vector3::Angle(fan->transform()->right(), Vector3::right), 50, 0.05f);
}

TEST_F(Presentation, PointerHidesItselfAfterTenSecondsAndEnableMeShows) {
  GameObject* pointer = Hidden("Pointer");
  pointer->AddComponent<DisablePointer>();
  GameObject::Create("Screen")->AddComponent<EnableMe>();  // nothing set: skipped
  auto* show = Hidden("Screen2")->AddComponent<EnableMe>();
  show->game = pointer;
  EXPECT_FALSE(pointer->activeSelf());  // not woken while hidden
  show->gameObject()->SetActive(true);
  EXPECT_TRUE(pointer->activeSelf());
  // The ten seconds count from the moment the pointer is shown: 9.9 s is just before the end,
  // 10.05 s just after.
  Run(9.9);
  EXPECT_TRUE(pointer->activeSelf());
  Run(0.15);
  EXPECT_FALSE(pointer->activeSelf());
}

TEST_F(Presentation, TopBarFollowsTheCoins) {
  auto* bar = GameObject::Create("Bar")->AddComponent<topBAr>();
  bar->totalCash = GameObject::Create("Label")->AddComponent<engine::Text>();
  e.Frame(kFrame);
  EXPECT_EQ(bar->totalCash->text, "0");
  // Nothing tells the bar about the change; it has to pick up the stored value by itself within a
  // frame.
  SetPref("CashEarned", 1234);
  e.Frame(kFrame);
  EXPECT_EQ(bar->totalCash->text, "1234");
}

TEST_F(Presentation, MapIconsOnWhenShownOffWhenCleared) {
  auto* a = GameObject::Create("MissionA")->AddComponent<kits::minimap::MinimapMarker>();
  auto* b = GameObject::Create("MissionB")->AddComponent<kits::minimap::MinimapMarker>();
  a->isActive = b->isActive = false;
  GameObject* holder = Hidden("Missions");
  auto* icons = holder->AddComponent<HandleMapIcons>();
  icons->icon = {a, b};
  // The frame after Destroy lets the marker go before the holder is shown, so the icon list is
  // walked with a dead entry in it.
  engine::Destroy(b->gameObject());  // a marker gone meanwhile is skipped
  e.Frame(kFrame);
  holder->SetActive(true);
  EXPECT_TRUE(a->isActive);
  icons->DisableIcons();
  EXPECT_FALSE(a->isActive);
}

TEST_F(Presentation, CollectiblesSplashAndComeBack) {
  // The spawned object is found under the registered name, not under the "Splash" its factory
  // gives it.
  const engine::Template* splash = engine::Templates::Register("TestCoinSplash", [] { return GameObject::Create("Splash"); });
  auto* coin = GameObject::Create("Coin")->AddComponent<particleHandler>();
  coin->transform()->SetPosition({1, 2, 3});
  coin->time_ = 3;
  coin->coinSplashPrefab = splash;
  coin->CoinSplash();  // neither flag: nothing
  EXPECT_EQ(engine::GameObject::Find("TestCoinSplash"), nullptr);

  coin->isCoins = true;
  coin->isDiamond = true;  // the diamond wins
  coin->CoinSplash();
  GameObject* s = engine::GameObject::Find("TestCoinSplash");
  ASSERT_NE(s, nullptr);
  EXPECT_NEAR((s->transform()->position() - Vector3(1, 2, 3)).magnitude(), 0, 1e-5f);
  // Angles read back between 0 and 360, so a tilt of -90 appears as 270.
  EXPECT_NEAR(s->transform()->eulerAngles().x, 270, 0.01f);
  // The splash lasts about 2 s: present at 1.9, gone at 2.1.
  Run(1.9);
  EXPECT_NE(engine::GameObject::Find("TestCoinSplash"), nullptr);
  Run(0.2);
  EXPECT_EQ(engine::GameObject::Find("TestCoinSplash"), nullptr);

  coin->gameObject()->SetActive(false);  // collected
  // The respawn delay is the 3 s set in time_, and it has to run on while the coin itself is
  // inactive: still off at 2.9 s, back at 3.1 s.
  Run(2.9);
  EXPECT_FALSE(coin->gameObject()->activeSelf());
  Run(0.2);
  EXPECT_TRUE(coin->gameObject()->activeSelf());
}

}  // namespace
}  // namespace fetest
