// Pointer routing: which element a pointer hits, which handler hears it, and when a
// press becomes a click or a drag.
#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>

#include "platform/core/log.h"
#include "platform/core/mono_behaviour.h"
#include "platform/core/register.h"
#include "platform/ui/text.h"
#include "ui_test_support.h"

namespace engine::uitest {
namespace {

// Drives the event system with hand-made pointer input and checks who hears what, and in which
// order. Tests build canvases with the UiTest helpers, put probes or buttons on them, call
// PointerDown, PointerMove and PointerUp, then compare this shared log or a click counter. The log
// lives outside the fixture, so Routing empties it before each test; tests with several phases
// clear it again between them. Hover is also worked out again by a frame of the engine, which is
// why some tests step one without moving the pointer.
std::vector<std::string> g_events;

// Hears every pointer event and logs it as "object.event".
class UiPointerProbe : public MonoBehaviour,
                       public IPointerDownHandler,
                       public IPointerUpHandler,
                       public IPointerClickHandler,
                       public IPointerEnterHandler,
                       public IPointerExitHandler,
                       public IBeginDragHandler,
                       public IDragHandler,
                       public IEndDragHandler {
  FS_OBJECT(UiPointerProbe, MonoBehaviour)
  void OnPointerDown(const PointerEventData&) override { Log("down"); }
  void OnPointerUp(const PointerEventData&) override { Log("up"); }
  void OnPointerClick(const PointerEventData&) override { Log("click"); }
  void OnPointerEnter(const PointerEventData&) override { Log("enter"); }
  void OnPointerExit(const PointerEventData&) override { Log("exit"); }
  void OnBeginDrag(const PointerEventData&) override { Log("beginDrag"); }
  // The x position goes into the entry, cut to an integer, so a test can tell which move caused
  // the drag.
  void OnDrag(const PointerEventData& e) override { Log("drag@" + std::to_string(int(e.position.x))); }
  void OnEndDrag(const PointerEventData&) override { Log("endDrag"); }
  // Probes on different objects append to one list, so the order between objects can be checked as
  // well as the order within one.
  void Log(const std::string& what) { g_events.push_back(name() + "." + what); }
};

// Takes drags only, as a scrolling list does.
class UiDragProbe : public MonoBehaviour, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
  // There is no pointer-down handler here. A press on a button inside such a list therefore
  // belongs to the button while the drag belongs to the list, which is the split the threshold
  // test needs.
  FS_OBJECT(UiDragProbe, MonoBehaviour)
  void OnBeginDrag(const PointerEventData&) override { g_events.push_back(name() + ".beginDrag"); }
  void OnDrag(const PointerEventData&) override { g_events.push_back(name() + ".drag"); }
  void OnEndDrag(const PointerEventData&) override { g_events.push_back(name() + ".endDrag"); }
};

FS_REGISTER(UiPointerProbe) {}
FS_REGISTER(UiDragProbe) {}

class Routing : public UiTest {
 protected:
  void SetUp() override {
    // This override replaces the base version, so it has to call it to get the 1280x720 screen the
    // coordinates assume.
    UiTest::SetUp();
    g_events.clear();
  }
};

// The hit order is decided first by canvas sortingOrder, then by hierarchy: later roots over
// earlier ones, later siblings over earlier ones and children over their parent.
TEST_F(Routing, RaycastAllListsTopmostFirstAcrossCanvases) {
  // Made first but sorted above: sortingOrder beats hierarchy order.
  GameObject* top = MakeCanvas("Top", 5);
  MakeImage("S", top, {0, 0, 200, 200});
  GameObject* a = MakeCanvas("A", 0);
  Image* p = MakeImage("P", a, {0, 0, 400, 400});
  MakeImage("Q", p->gameObject(), {100, 100, 100, 100});  // child of P: drawn over it
  MakeImage("R", a, {50, 50, 100, 100});                  // later sibling: over P and Q
  GameObject* c = MakeCanvas("C", 0);                     // same order as A, later root
  MakeImage("T", c, {110, 110, 20, 20});

  // All five rectangles contain (120, 120). Q is placed relative to P, which starts at the
  // screen's corner, so it covers 100..200.
  EXPECT_EQ(HitNames({120, 120}), (std::vector<std::string>{"S", "T", "R", "Q", "P"}));
  EXPECT_EQ(HitNames({300, 300}), (std::vector<std::string>{"P"}));
  EXPECT_TRUE(HitNames({500, 500}).empty());

  std::vector<RaycastResult> hits;
  es().RaycastAll({120, 120}, hits);
  // An assertion that stops the test, because the lines below index into the list.
  ASSERT_EQ(hits.size(), 5u);
  EXPECT_EQ(hits[0].sortingOrder, 5);
  EXPECT_EQ(hits[0].canvas.Get(), top->GetComponent<Canvas>());
  // Depth falls strictly along the whole list, also where it passes from one canvas to the next,
  // so it can be compared between canvases.
  for (std::size_t i = 1; i < hits.size(); ++i) EXPECT_GT(hits[i - 1].depth, hits[i].depth);

  // The field is written directly and no refresh is called; the next raycast must already see S at
  // the back.
  top->GetComponent<Canvas>()->sortingOrder = -1;
  EXPECT_EQ(HitNames({120, 120}), (std::vector<std::string>{"T", "R", "Q", "P", "S"}));
  // Equal canvases keep the hierarchy's order, not the order they were last shown in.
  a->GetComponent<Canvas>()->SetEnabled(false);
  // Switching A off and on again must not move it past C, although A is now the one enabled last.
  a->GetComponent<Canvas>()->SetEnabled(true);
  EXPECT_EQ(HitNames({120, 120}), (std::vector<std::string>{"T", "R", "Q", "P", "S"}));
}

// An overlay over a button, changed so that it should (or should not) stop the click.
struct CoverCase {
  const char* name;
  // Runs after both canvases are built and before the click. It gets the overlay's canvas object
  // and the overlay image, and reaches the holder between them through the image's parent.
  std::function<void(GameObject* overlayCanvas, Image* overlay)> change;
  // True when the change leaves the overlay out of the pointer's way, so the button below is
  // expected to count one click.
  bool buttonClicks;
};

void PrintTo(const CoverCase& c, std::ostream* os) { *os << c.name; }

class Cover : public Routing, public ::testing::WithParamInterface<CoverCase> {};

TEST_P(Cover, OnlyAShownCatchingOverlayTakesTheClick) {
  int clicks = 0;
  GameObject* base = MakeCanvas("Base", 0);
  MakeButton("Play", base, {100, 100, 200, 80}, &clicks);
  GameObject* over = MakeCanvas("Over", 1);
  // An extra level without an image. It catches nothing itself, but lets a case hide the overlay's
  // parent or put a nested canvas on it while the outer canvas stays as it is.
  GameObject* holder = MakeRect("Holder", over, {0, 0, 1280, 720});
  Image* overlay = MakeImage("Overlay", holder, {150, 120, 100, 40});
  GetParam().change(over, overlay);

  // The point is the middle of both the button (x 100..300, y 100..180) and the overlay (x
  // 150..250, y 120..160), so whichever is on top receives the press.
  Click({200, 140});
  EXPECT_EQ(clicks, GetParam().buttonClicks ? 1 : 0);
  // Holds in every case: the pointer is over either the overlay or the button that shows through.
  EXPECT_TRUE(es().IsPointerOverGameObject());
}

// The two nested-canvas cases are a pair: neither nested canvas gets a raycaster, yet the enabled
// one must still block, so the outer canvas's raycaster covers it. The moved overlay ends up at
// (600, 600), clear of the click point.
INSTANTIATE_TEST_SUITE_P(
    Overlays, Cover,
    ::testing::Values(
        CoverCase{"ShownOverlayCovers", [](GameObject*, Image*) {}, false},
        CoverCase{"HiddenOverlay", [](GameObject*, Image* o) { o->gameObject()->SetActive(false); }, true},
        CoverCase{"HiddenParent", [](GameObject*, Image* o) { o->transform()->parent()->gameObject()->SetActive(false); }, true},
        CoverCase{"DisabledImage", [](GameObject*, Image* o) { o->SetEnabled(false); }, true},
        CoverCase{"NotARaycastTarget", [](GameObject*, Image* o) { o->raycastTarget = false; }, true},
        CoverCase{"CanvasWithoutRaycaster", [](GameObject* c, Image*) { DestroyImmediate(c->GetComponent<GraphicRaycaster>()); }, true},
        CoverCase{"DisabledRaycaster", [](GameObject* c, Image*) { c->GetComponent<GraphicRaycaster>()->SetEnabled(false); }, true},
        CoverCase{"DisabledCanvas", [](GameObject* c, Image*) { c->GetComponent<Canvas>()->SetEnabled(false); }, true},
        CoverCase{"InsideDisabledNestedCanvas",
                  [](GameObject*, Image* o) { o->transform()->parent()->gameObject()->AddComponent<Canvas>()->SetEnabled(false); },
                  true},
        CoverCase{"InsideEnabledNestedCanvas",
                  [](GameObject*, Image* o) { o->transform()->parent()->gameObject()->AddComponent<Canvas>(); }, false},
        CoverCase{"OverlayMovedAway", [](GameObject*, Image* o) { o->rectTransform()->anchoredPosition = {600, 600}; }, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Routing, ClickOnAChildBubblesToTheButton) {
  int clicks = 0;
  GameObject* canvas = MakeCanvas("HUD");
  Button* b = MakeButton("Play", canvas, {100, 100, 200, 80}, &clicks);
  GameObject* label = GameObject::Create("Label", b->transform());  // fills the button
  label->AddComponent<Text>()->text = "Play";
  // Makes sure the label really is the topmost hit; otherwise the click below would reach the
  // button directly and prove nothing about bubbling.
  ASSERT_EQ(HitNames({150, 120}).front(), "Label");

  Click({150, 120});
  EXPECT_EQ(clicks, 1);

  // Not interactable: still in the way of what is behind, but no click.
  int behindClicks = 0;
  // Sorted below HUD and filling the screen, so a click that leaked through the front button would
  // be counted here.
  GameObject* back = MakeCanvas("Back", -1);
  MakeButton("Behind", back, {0, 0, 1280, 720}, &behindClicks);
  b->interactable = false;
  Click({150, 120});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(behindClicks, 0);
  EXPECT_TRUE(es().IsPointerOverGameObject());
  // A disabled button is no handler at all: the press falls through to nothing above it.
  b->SetEnabled(false);
  Click({150, 120});
  EXPECT_EQ(clicks, 1);
  // The handler is looked for among the parents of the topmost hit, not further down the list of
  // hits. The label and the button's image still catch the pointer, so Behind hears nothing.
  EXPECT_EQ(behindClicks, 0);
}

TEST_F(Routing, ClickNeedsDownAndUpOnTheSameElement) {
  GameObject* canvas = MakeCanvas("HUD");
  MakeImage("A", canvas, {0, 0, 100, 100})->gameObject()->AddComponent<UiPointerProbe>();
  MakeImage("B", canvas, {200, 0, 100, 100})->gameObject()->AddComponent<UiPointerProbe>();

  es().PointerDown(0, {50, 50});
  // There is no move before this release, so PointerUp has to do the move's work too: hover passes
  // from A to B and the drag starts before A hears its up. The closing B.exit comes from the touch
  // being lifted.
  es().PointerUp(0, {250, 50});
  // The press hears its up (and, as a drag handler, its drag) wherever the pointer is
  // lifted; neither is clicked.
  EXPECT_EQ(g_events, (std::vector<std::string>{"A.enter", "A.down", "A.exit", "B.enter", "A.beginDrag",
                                                "A.drag@250", "A.up", "A.endDrag", "B.exit"}));

  g_events.clear();
  es().PointerDown(0, {50, 50});
  es().PointerMove(0, {250, 50});
  // What counts is the element under the release. The trip over B and the drag of more than ten
  // pixels do not cost A its click, because A handles both press and drag.
  es().PointerUp(0, {60, 50});  // back on A
  EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "A.click"), 1);
  EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "B.click"), 0);
}

TEST_F(Routing, PressAndDragOnOneHandlerDragsFromTheFirstMove) {
  GameObject* canvas = MakeCanvas("HUD");
  MakeImage("Stick", canvas, {0, 0, 200, 200})->gameObject()->AddComponent<UiPointerProbe>();
  es().PointerDown(3, {100, 100});
  // A single pixel is enough. The ten-pixel threshold applies when the drag belongs to a different
  // object than the press, and here Stick takes both.
  es().PointerMove(3, {101, 100});
  es().PointerMove(3, {150, 100});
  es().PointerMove(3, {150, 100});  // no movement: no drag event
  // The release is heard as up, click, endDrag and exit, in that order; a 50 pixel drag does not
  // cancel the click here.
  es().PointerUp(3, {150, 100});
  EXPECT_EQ(g_events, (std::vector<std::string>{"Stick.enter", "Stick.down", "Stick.beginDrag", "Stick.drag@101",
                                                "Stick.drag@150", "Stick.up", "Stick.click", "Stick.endDrag",
                                                "Stick.exit"}));
}

TEST_F(Routing, DragOfAnotherHandlerWaitsForTheThresholdThenCancelsThePress) {
  int clicks = 0;
  GameObject* canvas = MakeCanvas("HUD");
  GameObject* list = MakeImage("List", canvas, {0, 0, 400, 400})->gameObject();
  list->AddComponent<UiDragProbe>();
  Button* b = MakeButton("Item", list, {0, 0, 400, 100}, &clicks);
  // The distances below are chosen around this value: the shaky tap moves about 5.4 pixels, the
  // real drag 12.
  ASSERT_EQ(es().pixelDragThreshold(), 10);

  // A shaky tap is still a tap.
  es().PointerDown(0, {100, 50});
  es().PointerMove(0, {105, 52});
  es().PointerUp(0, {105, 52});
  EXPECT_TRUE(g_events.empty());
  EXPECT_EQ(clicks, 1);

  es().PointerDown(0, {100, 50});
  EXPECT_EQ(b->currentState(), SelectionState::Pressed);
  es().PointerMove(0, {100, 62});
  // The move that crosses the threshold delivers both events at once; the drag does not wait for
  // another move.
  EXPECT_EQ(g_events, (std::vector<std::string>{"List.beginDrag", "List.drag"}));
  // Highlighted, not Normal, because y 62 is still inside the 100 high button.
  EXPECT_EQ(b->currentState(), SelectionState::Highlighted);  // its press was cancelled
  EXPECT_EQ(es().pointer(0)->pointerPress.Get(), nullptr);
  // Released over the button, but the press is gone, so the counter stays at 1 while the list
  // still gets its endDrag.
  es().PointerUp(0, {100, 62});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(g_events.back(), "List.endDrag");
}

TEST_F(Routing, HoverEntersAndExitsUpToTheCommonAncestor) {
  GameObject* canvas = MakeCanvas("HUD");
  GameObject* panel = MakeImage("Panel", canvas, {0, 0, 400, 400})->gameObject();
  panel->AddComponent<UiPointerProbe>();
  MakeImage("Icon", panel, {0, 0, 100, 100})->gameObject()->AddComponent<UiPointerProbe>();

  es().PointerMove(kMouseLeft, {50, 50});
  // Enter goes to the innermost element first and then up to its parents.
  EXPECT_EQ(g_events, (std::vector<std::string>{"Icon.enter", "Panel.enter"}));
  g_events.clear();
  es().PointerMove(kMouseLeft, {300, 300});  // still inside the panel
  // The panel is an ancestor of the old hit and is itself the new one, so it hears neither an exit
  // nor a second enter.
  EXPECT_EQ(g_events, (std::vector<std::string>{"Icon.exit"}));
  g_events.clear();
  es().PointerMove(kMouseLeft, {800, 600});
  EXPECT_EQ(g_events, (std::vector<std::string>{"Panel.exit"}));
  EXPECT_FALSE(es().IsPointerOverGameObject());
}

TEST_F(Routing, ButtonStatesFollowTheMouse) {
  int clicks = 0;
  GameObject* canvas = MakeCanvas("HUD");
  Button* b = MakeButton("Play", canvas, {100, 100, 200, 80}, &clicks);
  EXPECT_EQ(b->currentState(), SelectionState::Normal);
  es().PointerMove(kMouseLeft, {150, 120});
  EXPECT_EQ(b->currentState(), SelectionState::Highlighted);
  EXPECT_EQ(b->currentTint(), b->colors.highlightedColor);
  es().PointerDown(kMouseLeft, {150, 120});
  EXPECT_EQ(b->currentState(), SelectionState::Pressed);
  // The button is still held but no longer under the pointer, so it shows Normal, and the release
  // out here must not click.
  es().PointerMove(kMouseLeft, {600, 600});
  EXPECT_EQ(b->currentState(), SelectionState::Normal);
  es().PointerUp(kMouseLeft, {600, 600});
  EXPECT_EQ(clicks, 0);
  b->interactable = false;
  // The state follows the field at once, with no pointer event or frame in between.
  EXPECT_EQ(b->currentState(), SelectionState::Disabled);

  // Something shown over a still mouse takes the hover at the next frame.
  b->interactable = true;
  es().PointerMove(kMouseLeft, {150, 120});
  GameObject* over = MakeCanvas("Over", 1);
  MakeImage("Curtain", over, {0, 0, 1280, 720});
  // No pointer event tells the system about the curtain, so the hover has to be worked out again
  // inside the frame.
  e.Frame(0.016);
  EXPECT_EQ(b->currentState(), SelectionState::Normal);
}

TEST_F(Routing, LiftedTouchCountsAsOverTheUiUntilTheNextFrame) {
  GameObject* canvas = MakeCanvas("HUD");
  MakeButton("Fire", canvas, {0, 0, 100, 100});
  EXPECT_FALSE(es().IsPointerOverGameObject(0));
  es().PointerDown(0, {50, 50});
  es().PointerDown(1, {600, 600});
  EXPECT_TRUE(es().IsPointerOverGameObject(0));
  EXPECT_FALSE(es().IsPointerOverGameObject(1));
  es().PointerUp(0, {50, 50});
  EXPECT_TRUE(es().IsPointerOverGameObject(0));  // game code reads the release this frame
  e.Frame(0.016);
  EXPECT_FALSE(es().IsPointerOverGameObject(0));
  // The lifted touch is kept for the rest of its frame and then dropped, so a pointer() lookup for
  // a finished touch gives null.
  EXPECT_EQ(es().pointer(0), nullptr);
  EXPECT_NE(es().pointer(1), nullptr);  // still down
  // The mouse stays known after its release: it still hovers.
  es().PointerDown(kMouseLeft, {50, 50});
  es().PointerUp(kMouseLeft, {50, 50});
  e.Frame(0.016);
  EXPECT_TRUE(es().IsPointerOverGameObject(kMouseLeft));
}

TEST_F(Routing, BadPointerInputIsReportedAndIgnored) {
  int clicks = 0;
  GameObject* canvas = MakeCanvas("HUD");
  MakeButton("Play", canvas, {0, 0, 100, 100}, &clicks);
  LogCapture log;
  es().PointerDown(2, {NAN, 10});
  // The refused press left pointer 2 up, so this release is reported too instead of being matched
  // with anything.
  es().PointerUp(2, {10, 10});
  es().SetPixelDragThreshold(-4);
  EXPECT_EQ(log.CountContaining("EventSystem.PointerDown: pointer 2 at (nan, 10) is not a screen position"), 1u);
  EXPECT_EQ(log.CountContaining("EventSystem.PointerUp: pointer 2 is not down"), 1u);
  EXPECT_EQ(log.CountContaining("pixelDragThreshold must be 0 or more, got -4"), 1u);
  EXPECT_EQ(es().pixelDragThreshold(), 10);
  EXPECT_EQ(clicks, 0);

  // A lost release: the second press ends the first where it was, without a click elsewhere.
  es().PointerDown(2, {50, 50});
  // The first press is closed at (50, 50), where it started, and so clicks Play once. The new
  // press at (500, 500) hits nothing, so its release adds no click.
  es().PointerDown(2, {500, 500});
  EXPECT_EQ(log.CountContaining("pointer 2 is already down"), 1u);
  EXPECT_EQ(clicks, 1);
  es().PointerUp(2, {500, 500});
  EXPECT_EQ(clicks, 1);
}

// Compares addresses: current() has to be the very object owned by the fixture's engine, not an
// equal one.
TEST_F(Routing, CurrentIsTheEnginesEventSystem) { EXPECT_EQ(EventSystem::current(), &e.System<EventSystem>()); }

}  // namespace
}  // namespace engine::uitest
