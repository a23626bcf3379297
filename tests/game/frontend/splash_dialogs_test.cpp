// The splash's first and later starts, the four-purpose dialog and its replaced handlers,
// and the UI scaling of wide screens.
#include "frontend/pop_up_manager.h"
#include "frontend/screen_resolution_handler.h"
#include "frontend/splash_screen.h"
#include "platform/core/register.h"
#include "platform/render/window.h"
#include "platform/ui/canvas.h"
#include "platform/ui/screen.h"
#include "tests/game/frontend/frontend_test_support.h"

namespace fetest {

// Counts the clicks a scene binding delivers.
class ClickCounter : public engine::MonoBehaviour {
  FS_OBJECT(ClickCounter, engine::MonoBehaviour)
  int clicks = 0;
  void Count() { ++clicks; }
};
// Binds Count to the name "Count", so the persistent listener that Dialog::SetUp adds as
// "ClickCounter.Count" can find it by text. Renaming one side means changing the other.
FS_REGISTER(ClickCounter) { t.Op("Count", &ClickCounter::Count); }

namespace {

class Splash : public FrontendTest {
 protected:
  void SetUp() override {
    FrontendTest::SetUp();
    // The scene holds a single "Menu" object. Arrival is judged by the active scene's name, which
    // Scene() reads, and not by the scene's contents.
    engine::SceneRegistry::Register("MenuForSplashTest", 1, [](engine::Scene&) { GameObject::Create("Menu"); });
  }
  void TearDown() override {
    // The registry is reached through static calls and outlives the fixture, so the same name is
    // registered again with -1 and an empty builder before the base class tears down.
    engine::SceneRegistry::Register("MenuForSplashTest", -1, [](engine::Scene&) {});
    FrontendTest::TearDown();
  }
  // Builds a splash with its panel and link. The fields are filled after AddComponent, so each
  // test runs its first frame only once this has returned.
  SplashScreen* Make() {
    auto* s = GameObject::Create("Splash")->AddComponent<SplashScreen>();
    s->ConsentPannel = Hidden("ConsentPannel");
    s->privacyPolicyLink = "https://example.org/privacy";
    return s;
  }
  std::string Scene() { return engine::SceneManager::GetActiveScene().name(); }
};

TEST_F(Splash, FirstStartPausesOnTheConsentPanel) {
  SplashScreen* s = Make();
  e.Frame(kFrame);
  EXPECT_TRUE(s->ConsentPannel->activeSelf());
  EXPECT_EQ(engine::Time::timeScale, 0.0f);
  EXPECT_EQ(Pref("FirstTime"), 1);  // written when shown, not when accepted
  // Twenty seconds of frames, four times the normal wait, must not reach the menu: with timeScale
  // at 0 the countdown stands still behind the panel.
  Run(20);
  EXPECT_NE(Scene(), "MenuForSplashTest");

  s->OpenLink();
  EXPECT_EQ(engine::Application::openedURLs(), std::vector<std::string>{"https://example.org/privacy"});
  s->AcceptFun();
  EXPECT_EQ(engine::Time::timeScale, 1.0f);
  EXPECT_FALSE(s->ConsentPannel->activeSelf());
  // The wait counts from the accept. 4.9 s falls just short of five seconds and the next 0.2 s
  // passes it, at 5.1 s, so the two checks bracket the moment of the change.
  Run(4.9);
  EXPECT_NE(Scene(), "MenuForSplashTest");
  Run(0.2);
  EXPECT_EQ(Scene(), "MenuForSplashTest");
}

TEST_F(Splash, LaterStartsGoToTheMenuAfterFiveSeconds) {
  // 1 is the value the first start stores, so this stands for a player who has seen the consent
  // panel before.
  SetPref("FirstTime", 1);
  engine::Time::timeScale = 0.5f;  // left from before: the splash plays at normal speed
  SplashScreen* s = Make();
  e.Frame(kFrame);
  EXPECT_FALSE(s->ConsentPannel->activeSelf());
  EXPECT_EQ(engine::Time::timeScale, 1.0f);
  Run(4.9);
  EXPECT_NE(Scene(), "MenuForSplashTest");
  Run(0.2);
  EXPECT_EQ(Scene(), "MenuForSplashTest");
}

TEST_F(Splash, AnUnexpectedFlagStillReachesTheMenu) {
  SetPref("FirstTime", 7);
  Make();
  // No separate first frame here: the 5.2 s cover both the splash's start and its five-second
  // wait.
  Run(5.2);
  EXPECT_EQ(Scene(), "MenuForSplashTest");
  EXPECT_EQ(log.CountContaining("unexpected FirstTime 7"), 1u);
  // The odd value is reported once but not corrected: 7 is still stored after the menu is reached.
  EXPECT_EQ(Pref("FirstTime"), 7);
}

class Dialog : public FrontendTest {
 protected:
  // Wires the whole manager by hand: four opener buttons outside the dialog, and yes, no and both
  // texts beneath it, so they show and hide with it.
  void SetUp() override {
    FrontendTest::SetUp();
    popUp = GameObject::Create("PopUp")->AddComponent<PopUpManager>();
    dialog = Hidden("Dialog", popUp->gameObject());
    // With no parent given, the button becomes a root object; yes and no pass the dialog instead.
    auto button = [](const std::string& n, GameObject* parent = nullptr) {
      return GameObject::Create(n, parent ? parent->transform() : nullptr)->AddComponent<engine::Button>();
    };
    popUp->rateButton = button("Rate");
    popUp->moreButton = button("More");
    popUp->exitButton = button("Exit");
    popUp->privacyButton = button("Privacy");
    popUp->yes = button("Yes", dialog);
    popUp->no = button("No", dialog);
    popUp->heading = GameObject::Create("Heading", dialog->transform())->AddComponent<engine::Text>();
    popUp->description = GameObject::Create("Text", dialog->transform())->AddComponent<engine::Text>();
    popUp->moreGamesLink = "https://example.org/more";
    popUp->privacyPolicyLink = "https://example.org/privacy";
    // A scene handler on yes (a click sound, say) that must survive every refill.
    sound = GameObject::Create("Sound")->AddComponent<ClickCounter>();
    // A persistent listener is counted apart from the runtime handlers which the manager adds on
    // each fill. That is what lets the tests tell replaced handlers from kept ones.
    popUp->yes->onClick.AddPersistentListener(sound, "ClickCounter.Count");
    // This frame comes after every field is set; the tests tap the openers only once the manager
    // has had it.
    e.Frame(kFrame);
  }
  // Invokes the button's event directly, without going through pointer input.
  static void Tap(const engine::Ref<engine::Button>& b) { b->onClick.Invoke(); }

  PopUpManager* popUp = nullptr;
  GameObject* dialog = nullptr;
  ClickCounter* sound = nullptr;
};

TEST_F(Dialog, EachPurposeFillsTheDialog) {
  // The opener is a pointer to member, so one table can name the button to tap and
  // popUp->*c.opener finds it on the fixture's manager.
  struct Case { engine::Ref<engine::Button> PopUpManager::*opener; const char* heading; const char* text; };
  const Case cases[] = {
      {&PopUpManager::rateButton, "RATE US", "DO YOU WANT TO RATE THIS GAME?"},
      {&PopUpManager::moreButton, "MORE GAMES", "DO YOU WANT TO VISIT OUR MORE GAMES"},
      {&PopUpManager::privacyButton, "PRIVACY POLICY", "DO YOU WANT TO VISIT OUR PRIVACY POLICY?"},
      {&PopUpManager::exitButton, "EXIT GAME", "DO YOU WANT TO QUIT THE GAME?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.heading);
    Tap(popUp->*c.opener);
    EXPECT_TRUE(dialog->activeSelf());
    EXPECT_EQ(popUp->heading->text, c.heading);
    EXPECT_EQ(popUp->description->text, c.text);
    // Each fill must replace the handlers, not add to them. If they piled up, the count on yes
    // would grow from pass to pass, since no pass here answers yes.
    EXPECT_EQ(popUp->yes->onClick.runtimeCount(), 1);
    EXPECT_EQ(popUp->no->onClick.runtimeCount(), 1);
    Tap(popUp->no);
    EXPECT_FALSE(dialog->activeSelf());
  }
  // All four questions were answered no, so neither the quit nor a page may have happened.
  EXPECT_FALSE(engine::Application::quitRequested());
  EXPECT_TRUE(engine::Application::openedURLs().empty());
}

TEST_F(Dialog, YesActsForThePurposeShown) {
  Tap(popUp->rateButton);
  // The second opener refills a dialog that is still open. Had the rate handler stayed on yes, the
  // tap below would open the store page as well as quit.
  Tap(popUp->exitButton);  // without answering the first
  Tap(popUp->yes);
  EXPECT_TRUE(engine::Application::quitRequested());
  EXPECT_TRUE(engine::Application::openedURLs().empty());
}

TEST_F(Dialog, YesOpensThePageClosesAndDropsItsHandlers) {
  // The url is a std::string because the store address is put together at run time from the
  // application's identifier.
  struct Case { engine::Ref<engine::Button> PopUpManager::*opener; std::string url; };
  const Case cases[] = {
      {&PopUpManager::rateButton, "market://details?id=" + engine::Application::identifier},
      {&PopUpManager::moreButton, "https://example.org/more"},
      {&PopUpManager::privacyButton, "https://example.org/privacy"},
  };
  int clicks = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    Tap(popUp->*c.opener);
    Tap(popUp->yes);
    ++clicks;
    EXPECT_EQ(engine::Application::openedURLs().back(), c.url);
    EXPECT_FALSE(dialog->activeSelf());
    // Yes removes the runtime handlers while its own click is being delivered, yet the scene's
    // handler must still get that click, which the running total in clicks checks.
    EXPECT_EQ(popUp->yes->onClick.runtimeCount(), 0);
    EXPECT_EQ(popUp->yes->onClick.persistentCount(), 1);  // the scene's handler stays
    EXPECT_EQ(sound->clicks, clicks);
    EXPECT_EQ(popUp->no->onClick.runtimeCount(), 1);  // no is left until the next fill
  }
  // Three answers, three addresses: a handler left from an earlier purpose would have added more.
  EXPECT_EQ(engine::Application::openedURLs().size(), 3u);
}

// The links are settings: one that is no web or store address, or that would reach the
// opener as an option, is refused by the opener; the dialog still closes.
TEST_F(Dialog, AnUnsafeLinkOpensNothing) {
  // The four cases are two schemes that are neither web nor store, a text that starts like a
  // command-line option, and a web address with a space in it.
  for (const char* bad : {"javascript:alert(1)", "file:///etc/passwd", "--help", "https://example.org/a b"}) {
    SCOPED_TRACE(bad);
    popUp->moreGamesLink = bad;
    Tap(popUp->moreButton);
    Tap(popUp->yes);
    EXPECT_FALSE(dialog->activeSelf());
  }
  EXPECT_TRUE(engine::Application::openedURLs().empty());
  // One refusal is logged for each of the four links, so none is dropped silently.
  EXPECT_EQ(log.CountContaining("OpenURL refused"), 4u);
}

// The window's close button asks as the EXIT button does; a second close while that
// question is up quits. Any other question shown is replaced by the exit one.
TEST_F(Dialog, TheWindowsCloseAsksFirstAndASecondCloseQuits) {
  engine::WindowState window;
  // A different question is already up, so the first close has to replace it. Counting any open
  // dialog as the exit question would quit here.
  Tap(popUp->rateButton);
  window.Handle(engine::WindowEvent::CloseRequested);
  EXPECT_FALSE(engine::Application::quitRequested());
  EXPECT_TRUE(dialog->activeSelf());
  EXPECT_EQ(popUp->heading->text, "EXIT GAME");
  // Answering no must also end the state in which a close quits; the next close then counts as a
  // first one again.
  Tap(popUp->no);
  EXPECT_FALSE(dialog->activeSelf());
  window.Handle(engine::WindowEvent::CloseRequested);
  EXPECT_FALSE(engine::Application::quitRequested()) << "answered no: the next close asks again";
  EXPECT_TRUE(dialog->activeSelf());
  window.Handle(engine::WindowEvent::CloseRequested);
  EXPECT_TRUE(engine::Application::quitRequested());
}

// With the manager's object inactive there is nothing to show the question on, so the close must
// not wait for an answer.
TEST_F(Dialog, WithoutTheMenuTheWindowsCloseQuitsAtOnce) {
  popUp->gameObject()->SetActive(false);  // the menu left for a level
  engine::WindowState window;
  window.Handle(engine::WindowEvent::CloseRequested);
  EXPECT_TRUE(engine::Application::quitRequested());
}

// Neither the lower-case "rate", the empty text nor "Quit" names a purpose. The heading stays
// empty and yes gets no handler, so nothing is half filled.
TEST_F(Dialog, OtherValuesDoNothing) {
  popUp->onMainButtonClicked("rate");
  popUp->onMainButtonClicked("");
  popUp->UpdatePopUpStatus("Quit");
  EXPECT_FALSE(dialog->activeSelf());
  EXPECT_EQ(popUp->heading->text, "");
  EXPECT_EQ(popUp->yes->onClick.runtimeCount(), 0);
}

class ScreenScaling : public FrontendTest {
 protected:
  // The screen size is static and outlasts the test, so it goes back to 1280 x 720 for whichever
  // test runs next.
  void TearDown() override {
    engine::Screen::width = 1280;
    engine::Screen::height = 720;
    FrontendTest::TearDown();
  }
};

TEST_F(ScreenScaling, WideScreensMatchByTheirAspectRatio) {
  struct Case { int w, h; float match; };
  // The ratios run 2.22, 2.0, 1.78, 1.7, 1.6, 1.5 and 1.33. From 2.0 up the match is 1, at 1.78 it
  // is 0.8, at 1.7 and 1.6 it is 0, and the last two keep the scaler's own value.
  const Case cases[] = {{2400, 1080, 1.0f}, {2000, 1000, 1.0f}, {1920, 1080, 0.8f}, {1700, 1000, 0.0f},
                        {1680, 1050, 0.0f}, {1500, 1000, 0.3f}, {1024, 768, 0.3f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    engine::Screen::width = c.w;
    engine::Screen::height = c.h;
    GameObject* shown = GameObject::Create("Canvas");
    auto* a = shown->AddComponent<engine::CanvasScaler>();
    GameObject* hidden = Hidden("HiddenCanvas");
    auto* b = hidden->AddComponent<engine::CanvasScaler>();
    // 0.3 is none of the values the handler sets in this table, so finding it afterwards means the
    // scaler was left alone.
    a->SetMatchWidthOrHeight(0.3f);
    b->SetMatchWidthOrHeight(0.3f);
    auto* handler = GameObject::Create("Handler")->AddComponent<ScreenResolutionHandler>();
    EXPECT_EQ(ScreenResolutionHandler::Instance.Get(), handler);
    // No frame has run since AddComponent, so the handler must have done its work while being
    // added, on the hidden canvas too.
    EXPECT_FLOAT_EQ(a->matchWidthOrHeight(), c.match);
    EXPECT_FLOAT_EQ(b->matchWidthOrHeight(), c.match);
    // No frame runs between the passes, so the objects are destroyed at once; the next handler
    // then meets only its own pass's canvases.
    engine::DestroyImmediate(shown);
    engine::DestroyImmediate(hidden);
    engine::DestroyImmediate(handler->gameObject());
  }
}

}  // namespace
}  // namespace fetest
