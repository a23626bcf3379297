// The window's devices feeding the input registry: SDL events (pushed into SDL's queue as
// the system would deliver them) reach keys, named axes, the mouse, touches and gamepads,
// and window events reach the game. Needs a window (SDL's offscreen driver without X).
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <memory>

#include "platform/app/application.h"
#include "platform/audio/audio_listener.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/render/presentation.h"
#include "platform/render/render_system.h"
#include "platform/render/window.h"
#include "platform/ui/screen.h"

using namespace engine;

namespace {

// Opens a window and an engine for each test. The helpers only queue events; nothing reaches Input
// or Application until Frame, PumpEvents or WaitEvents takes them from SDL's queue.
class Devices : public ::testing::Test {
 protected:
  void SetUp() override {
    // Pause and quit are static state, so they are cleared here and again in TearDown; otherwise
    // the quit requested at the end of one test would still stand in the next.
    Application::ResetRunState();
    // A hidden test window never has focus, and SDL drops gamepad input of unfocused apps.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    WindowConfig cfg;
    cfg.width = 400;
    cfg.height = 300;
    cfg.hidden = true;
    cfg.vsync = false;
    window = Window::Open(cfg);
    if (!window) {
      // The variable stays set for the rest of the process, so later tests start with the
      // offscreen driver.
      setenv("SDL_VIDEODRIVER", "offscreen", 1);
      window = Window::Open(cfg);
    }
    // A skip here leaves out the test body, but TearDown still runs; resetting an empty engine
    // pointer is harmless.
    if (!window) GTEST_SKIP() << "no display of any kind could start (neither X nor SDL's offscreen EGL driver)";
    engine = std::make_unique<Engine>();
    AttachPresentation(*engine, /*soundDevice=*/false);
    Frame();  // drain what the window system queued on opening
  }
  void TearDown() override {
    // The engine goes first, while the window it was set up after still exists.
    engine.reset();
    window.reset();
    Application::ResetRunState();
    // Screen's size is static too, so it is put back to a fixed value rather than left to leak
    // into other tests.
    Screen::width = 1280;
    Screen::height = 720;
  }
  void Frame() { engine->Frame(1.0 / 60); }
  void Key(SDL_Keycode k, bool down, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = k;
    e.key.keysym.mod = mod;
    // Key and window events carry the real window's id, so they count as meant for this window.
    e.key.windowID = SDL_GetWindowID(static_cast<SDL_Window*>(window->nativeWindow()));
    // SDL copies the event into its queue, so the local may go out of scope at once.
    SDL_PushEvent(&e);
  }
  void WindowEv(SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = id;
    e.window.windowID = SDL_GetWindowID(static_cast<SDL_Window*>(window->nativeWindow()));
    SDL_PushEvent(&e);
  }
  std::unique_ptr<Window> window;
  std::unique_ptr<Engine> engine;
};

TEST_F(Devices, KeysReachKeysAndBoundAxes) {
  Key(SDLK_w, true);
  Key(SDLK_t, true);
  Frame();
  EXPECT_TRUE(Input::GetKey(KeyCode::W));
  // GetKeyDown holds for the frame of the press, GetKey for as long as the key is down.
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::T));
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Vertical"), 1.0f);
  Key(SDLK_w, false);
  Frame();
  EXPECT_FALSE(Input::GetKey(KeyCode::W));
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::W));
  // T was never released, so letting go of W must not disturb it.
  EXPECT_TRUE(Input::GetKey(KeyCode::T));
}

TEST_F(Devices, MouseIsInPixelsFromTheBottomLeftAndStandsInForATouch) {
  // SDL gives mouse positions in window units, Input in drawable pixels. With a 400x300 window and
  // an 800x600 drawable both factors are 2, so (40, 100) becomes x = 80 and y = 600 - 200 = 400.
  const float sx = static_cast<float>(window->drawableWidth()) / static_cast<float>(window->width());
  const float sy = static_cast<float>(window->drawableHeight()) / static_cast<float>(window->height());
  SDL_Event m{};
  m.type = SDL_MOUSEMOTION;
  m.motion.x = 40;
  m.motion.y = 100;
  SDL_PushEvent(&m);
  Frame();
  EXPECT_FLOAT_EQ(Input::mousePosition().x, 40 * sx);
  EXPECT_FLOAT_EQ(Input::mousePosition().y, static_cast<float>(window->drawableHeight()) - 100 * sy);

  SDL_Event b{};
  b.type = SDL_MOUSEBUTTONDOWN;
  b.button.button = SDL_BUTTON_LEFT;
  b.button.state = SDL_PRESSED;
  b.button.x = 40;
  b.button.y = 100;
  SDL_PushEvent(&b);
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  ASSERT_EQ(SDL_GetNumTouchDevices(), 0);  // so the left button is touch 0 as well
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  b.type = SDL_MOUSEBUTTONUP;
  b.button.state = SDL_RELEASED;
  SDL_PushEvent(&b);
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  // A lifted touch stays listed for one more frame with phase Ended, so the count is still 1 here.
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);

  // The wheel is a movement of one frame.
  SDL_Event w{};
  w.type = SDL_MOUSEWHEEL;
  // SDL carries the wheel both as whole steps and as a float; both are filled in so that they
  // agree.
  w.wheel.y = 2;
  w.wheel.preciseY = 2;
  SDL_PushEvent(&w);
  Frame();
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse ScrollWheel"), 2.0f);
  Frame();
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse ScrollWheel"), 0.0f);
}

TEST_F(Devices, TouchesGetSmallReusedFingerIds) {
  // Finger positions are fractions of the window from 0 to 1 with y growing downwards, so y = 0 is
  // the top edge and maps to the full drawable height.
  auto finger = [](Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    SDL_PushEvent(&e);
  };
  // SDL's own ids may be any number; Input numbers the fingers from 0 in order of arrival.
  finger(SDL_FINGERDOWN, 9001, 0.25f, 0.5f);
  finger(SDL_FINGERDOWN, 9002, 0.75f, 0.0f);
  Frame();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
  EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
  EXPECT_FLOAT_EQ(Input::GetTouch(1).position.y, static_cast<float>(window->drawableHeight()));  // top edge
  // Lifting 9001 frees id 0 while 9002 still holds 1. The frame in between lets the old touch end
  // before 9003 lands and takes over the free id.
  finger(SDL_FINGERUP, 9001, 0.25f, 0.5f);
  Frame();
  finger(SDL_FINGERDOWN, 9003, 0.5f, 0.5f);
  Frame();
  // The search goes by id and phase because the order of touches in the list is not part of what
  // is tested.
  bool reused = false;
  for (int i = 0; i < Input::touchCount(); ++i)
    reused |= Input::GetTouch(i).fingerId == 0 && Input::GetTouch(i).phase == TouchPhase::Began;
  EXPECT_TRUE(reused);
}

TEST_F(Devices, WindowEventsPauseMuteAndQuit) {
  WindowEv(SDL_WINDOWEVENT_MINIMIZED);
  Frame();
  EXPECT_TRUE(Application::isPaused());
  EXPECT_FALSE(window->shouldAdvance());
  // Both events are handled in one pump, in order: restoring ends the pause, and losing focus then
  // mutes without pausing again.
  WindowEv(SDL_WINDOWEVENT_RESTORED);
  WindowEv(SDL_WINDOWEVENT_FOCUS_LOST);
  window->PumpEvents();  // the runner's idle loop pumps without advancing frames
  EXPECT_FALSE(Application::isPaused());
  EXPECT_FALSE(window->focused());
  EXPECT_FLOAT_EQ(AudioListener::effectiveVolume(), 0.0f);
  WindowEv(SDL_WINDOWEVENT_FOCUS_GAINED);
  // Waiting handles queued events as pumping does, so the volume is back without a frame.
  window->WaitEvents(10);
  EXPECT_TRUE(window->shouldAdvance());
  EXPECT_FLOAT_EQ(AudioListener::effectiveVolume(), 1.0f);
  WindowEv(SDL_WINDOWEVENT_CLOSE);
  Frame();
  EXPECT_TRUE(Application::quitRequested());
}

TEST_F(Devices, FunctionKeysToggleTheFrameTimeDisplay) {
  RenderSystem& rs = engine->System<RenderSystem>();
  EXPECT_FALSE(rs.showFrameTime);
  // Press and release arrive within one frame and must flip the display once; a toggle on both
  // would leave it off.
  Key(SDLK_F3, true);
  Key(SDLK_F3, false);
  Frame();
  EXPECT_TRUE(rs.showFrameTime);
  Frame();  // drawn with the display on
  // Alt+Enter is the fullscreen toggle, not a Return press for the game.
  Key(SDLK_RETURN, true, KMOD_LALT);
  Frame();
  EXPECT_FALSE(Input::GetKey(KeyCode::Return));
}

TEST_F(Devices, MouseLookCapturesThePointerAndFocusLossGivesItBack) {
  InputSystem& in = engine->System<InputSystem>();
  ASSERT_TRUE(in.mouseCaptureAvailable()) << "a window offers the capture";
  // Capture needs this permission first; the left click below then takes the pointer.
  in.SetMouseLookAllowed(true);
  SDL_Event b{};
  b.type = SDL_MOUSEBUTTONDOWN;
  b.button.button = SDL_BUTTON_LEFT;
  b.button.state = SDL_PRESSED;
  b.button.x = 200;
  b.button.y = 150;
  SDL_PushEvent(&b);
  Frame();
  Frame();  // the window follows the input system's state a frame later
  // Checked a second time because a driver's refusal only shows once capture has been tried.
  if (!in.mouseCaptureAvailable()) GTEST_SKIP() << "this video driver cannot capture the mouse";
  EXPECT_TRUE(in.mouseCaptured());
  EXPECT_TRUE(SDL_GetRelativeMouseMode());
  SDL_Event m{};
  m.type = SDL_MOUSEMOTION;
  // A captured pointer has no useful position, so looking around goes by the relative motion.
  m.motion.xrel = 10;
  m.motion.yrel = 0;
  SDL_PushEvent(&m);
  Frame();
  EXPECT_GT(Input::GetAxisRaw("Mouse X"), 0.0f) << "captured motion looks";
  WindowEv(SDL_WINDOWEVENT_FOCUS_LOST);
  // Pumping without a frame shows that the pointer is released while the event is handled, not a
  // frame later.
  window->PumpEvents();
  EXPECT_FALSE(in.mouseCaptured());
  EXPECT_FALSE(SDL_GetRelativeMouseMode());
  in.SetMouseLookAllowed(false);
}

TEST_F(Devices, GamepadsArePlugAndPlay) {
  // A virtual pad with the full set of controller axes and buttons lets the test use SDL's
  // controller constants as its axis and button numbers.
  const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                              SDL_CONTROLLER_BUTTON_MAX, 0);
  if (index < 0) GTEST_SKIP() << "SDL has no virtual joysticks here: " << SDL_GetError();
  // This handle is the test's own, needed to set the virtual pad's state; the engine opens the
  // device for itself.
  SDL_Joystick* joy = SDL_JoystickOpen(index);
  ASSERT_NE(joy, nullptr);
  Frame();  // the "device added" event opens it
  EXPECT_EQ(Input::gamepadCount(), 1) << "a connected pad hides the on-screen controls";
  SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTX, 32767);
  // SDL's stick y grows downwards, so full negative has to come out as Vertical +1.
  SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTY, -32768);  // pushed up
  // About 0.03 of full travel, which must read as exactly 0 and not as a slow drift.
  SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_RIGHTX, 1000);   // inside the dead zone
  SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_A, 1);
  Frame();
  Frame();
  EXPECT_NEAR(Input::GetAxisRaw("Horizontal"), 1.0f, 1e-3f);
  EXPECT_NEAR(Input::GetAxisRaw("Vertical"), 1.0f, 1e-3f);
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse X"), 0.0f);
  EXPECT_TRUE(Input::GetButton("Jump"));
  EXPECT_TRUE(Input::GetKey(KeyCode::Space)) << "A is the game's jump key too";

  // Unplugged while held: nothing stays pressed.
  SDL_JoystickClose(joy);
  // The stick and the button were never set back, so letting go has to follow from the removal
  // alone.
  SDL_JoystickDetachVirtual(index);
  Frame();
  Frame();
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
  EXPECT_FALSE(Input::GetButton("Jump"));
  EXPECT_FALSE(Input::GetKey(KeyCode::Space)) << "a pad pulled out lets go of its keys";
  EXPECT_EQ(Input::gamepadCount(), 0);
}

}  // namespace
