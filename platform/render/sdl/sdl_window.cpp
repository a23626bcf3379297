// The SDL2 side of the window: the window and GL context, and the translation of SDL's
// events into window reactions and input-system events.
#define GL_GLEXT_PROTOTYPES 1
#include <SDL2/SDL.h>
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/gamepad.h"
#include "platform/input/input.h"
#include "platform/math/vector2.h"
#include "platform/render/render_system.h"
#include "platform/render/screenshot.h"
#include "platform/render/window.h"
#include "platform/ui/screen.h"

namespace engine {

namespace {

// Fraction of full travel treated as rest. PumpEvents applies it to the triggers as well as to
// both sticks.
constexpr float kStickDeadZone = 0.2f;
constexpr const char* kWheelAxis = "Mouse ScrollWheel";
constexpr const char* kWheelSource = "mouse wheel";

KeyCode MapKey(SDL_Keycode k) {
  // The range cases add an offset to the first key, so they need the KeyCode entries to run in the
  // same unbroken order as SDL's: SDLK_c becomes A + 2. SDL places keypad 0 after keypad 9, which
  // is why Keypad0 has its own case below.
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
  if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Keypad1) + (k - SDLK_KP_1));
  switch (k) {
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_RETURN: return KeyCode::Return;
    case SDLK_ESCAPE: return KeyCode::Escape;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_QUOTE: return KeyCode::Quote;
    case SDLK_COMMA: return KeyCode::Comma;
    case SDLK_MINUS: return KeyCode::Minus;
    case SDLK_PERIOD: return KeyCode::Period;
    case SDLK_SLASH: return KeyCode::Slash;
    case SDLK_SEMICOLON: return KeyCode::Semicolon;
    case SDLK_EQUALS: return KeyCode::Equals;
    case SDLK_LEFTBRACKET: return KeyCode::LeftBracket;
    case SDLK_BACKSLASH: return KeyCode::Backslash;
    case SDLK_RIGHTBRACKET: return KeyCode::RightBracket;
    case SDLK_BACKQUOTE: return KeyCode::BackQuote;
    case SDLK_DELETE: return KeyCode::Delete;
    case SDLK_KP_0: return KeyCode::Keypad0;
    case SDLK_KP_PERIOD: return KeyCode::KeypadPeriod;
    case SDLK_KP_DIVIDE: return KeyCode::KeypadDivide;
    case SDLK_KP_MULTIPLY: return KeyCode::KeypadMultiply;
    case SDLK_KP_MINUS: return KeyCode::KeypadMinus;
    case SDLK_KP_PLUS: return KeyCode::KeypadPlus;
    case SDLK_KP_ENTER: return KeyCode::KeypadEnter;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_INSERT: return KeyCode::Insert;
    case SDLK_HOME: return KeyCode::Home;
    case SDLK_END: return KeyCode::End;
    case SDLK_PAGEUP: return KeyCode::PageUp;
    case SDLK_PAGEDOWN: return KeyCode::PageDown;
    case SDLK_CAPSLOCK: return KeyCode::CapsLock;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RCTRL: return KeyCode::RightControl;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_RALT: return KeyCode::RightAlt;
    case SDLK_LALT: return KeyCode::LeftAlt;
    // PumpEvents drops None, so a key without a mapping never reaches the input system.
    default: return KeyCode::None;
  }
}

// SDL's pad buttons and axes as the game's gamepad mapping names them.
PadButton ToPadButton(Uint8 b) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A: return PadButton::A;
    case SDL_CONTROLLER_BUTTON_B: return PadButton::B;
    case SDL_CONTROLLER_BUTTON_X: return PadButton::X;
    case SDL_CONTROLLER_BUTTON_Y: return PadButton::Y;
    case SDL_CONTROLLER_BUTTON_BACK: return PadButton::Back;
    case SDL_CONTROLLER_BUTTON_START: return PadButton::Start;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return PadButton::LeftStick;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return PadButton::RightStick;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return PadButton::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return PadButton::RightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadButton::DPadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadButton::DPadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadButton::DPadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadButton::DPadRight;
    // Count stands for a button with no counterpart here, such as the guide button. PumpEvents
    // hands it to the pad's mapping without filtering.
    default: return PadButton::Count;
  }
}

// The 32x32 window icon, drawn here: a faceted diamond on a dark disc.
SDL_Surface* MakeIcon() {
  constexpr int kSize = 32;
  // RGBA32 means the bytes lie in memory as R, G, B, A on either endianness, which the p[0] to
  // p[3] writes below depend on.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return nullptr;
  auto* px = static_cast<std::uint8_t*>(s->pixels);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      // Pixel centres mapped to -1..1 across the icon: x = 0 gives -0.96875 and x = 31 gives
      // 0.96875, so the shape is symmetric.
      const float fx = (static_cast<float>(x) + 0.5f) / kSize * 2 - 1, fy = (static_cast<float>(y) + 0.5f) / kSize * 2 - 1;
      // The pitch is the row length in bytes and may include padding, so rows are not assumed to
      // be kSize * 4 apart.
      std::uint8_t* p = px + y * s->pitch + x * 4;
      const float r = std::sqrt(fx * fx + fy * fy);
      // |x| + |y| is constant along the edges of a square standing on its corner, so one threshold
      // cuts out the diamond.
      const float diamond = std::fabs(fx) + std::fabs(fy);
      if (diamond < 0.72f) {
        // y grows downwards here, so the upper-left and lower-right quarters get the bright colour
        // and the other two the dark one.
        const bool lit = fx < 0 ? fy < 0 : fy > 0;  // alternate facets
        p[0] = lit ? 255 : 200; p[1] = lit ? 170 : 110; p[2] = lit ? 60 : 30; p[3] = 255;
      } else if (r < 0.98f) {
        p[0] = 28; p[1] = 34; p[2] = 48; p[3] = 255;
      } else {
        p[0] = p[1] = p[2] = p[3] = 0;
      }
    }
  return s;
}

}  // namespace

// Owns the SDL handles and the input state that must last from one PumpEvents call to the next. It
// is created only once the video subsystem has started, because its destructor shuts that
// subsystem down unconditionally.
struct Window::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext gl = nullptr;
  // Set only when the controller subsystem started, so the destructor does not quit something that
  // was never begun.
  bool controllersOn = false;
  struct Pad {
    SDL_GameController* pad;
    Gamepad mapping;
  };
  // Keyed by joystick instance ID, the number that the removal, axis and button events carry.
  std::map<SDL_JoystickID, Pad> pads;
  // SDL's finger ID to the small touch number given to the game, for fingers now on the screen.
  std::map<SDL_FingerID, int> fingers;
  int nextFinger = 0;
  // Scrolling added up over the events of one pump, sent and zeroed at its end.
  float wheel = 0;
  // True when the last value sent was not zero, so a zero still has to follow it.
  bool wheelSent = false;
  // Whether SDL has the mouse captured. It changes only when SDL accepts the switch, so it can be
  // compared with the wanted state.
  bool relative = false;
  // Nothing resets this: after one refused capture, PumpEvents stops asking.
  bool relativeFailed = false;
  bool mouseTouchDown = false;  // the left button standing in for a touch

  // Pads are closed before their subsystem quits, and the context goes before its window. The null
  // checks let this also clean up after an Open that gave up halfway.
  ~Impl() {
    for (auto& [id, p] : pads) SDL_GameControllerClose(p.pad);
    if (gl) SDL_GL_DeleteContext(gl);
    if (window) SDL_DestroyWindow(window);
    if (controllersOn) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  // Window coordinates to drawable pixels, which differ on high-DPI displays. With an 800x600
  // window and a 1600x1200 drawable, (100, 50) becomes (200, 1100). The lower bound of 1 keeps a
  // zero window size from dividing by zero.
  Vector2 ToPixels(int x, int y) const {
    int ww = 1, wh = 1, dw = 1, dh = 1;
    SDL_GetWindowSize(window, &ww, &wh);
    SDL_GL_GetDrawableSize(window, &dw, &dh);
    const float sx = static_cast<float>(dw) / static_cast<float>(std::max(1, ww));
    const float sy = static_cast<float>(dh) / static_cast<float>(std::max(1, wh));
    // SDL counts from the top-left; the game from the bottom-left.
    return {static_cast<float>(x) * sx, static_cast<float>(dh) - static_cast<float>(y) * sy};
  }
};

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Window::~Window() {
  // Clearing the pointer lets Open create a window again. The comparison matters because only the
  // registered window may clear it.
  if (current_ == this) current_ = nullptr;
}

// Returns null on failure so that the caller can carry on without a window. The order is fixed:
// video subsystem, GL attributes, window, context, then whatever needs a current context.
std::unique_ptr<Window> Window::Open(const WindowConfig& config) {
  if (current_) {
    Debug::LogError("window: one window is already open");
    return nullptr;
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    Debug::Logf("window: no display (%s); running without a window", SDL_GetError());
    return nullptr;
  }
  // From here on each early return destroys impl, which releases what has been created so far.
  auto impl = std::make_unique<Impl>();
  // SDL reads these attributes when it creates the window and the context, so they have to be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  // High-DPI support is what allows the drawable to have more pixels than the window has units,
  // hence the separate size getters.
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
  flags |= config.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  impl->window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  std::max(1, config.width), std::max(1, config.height), flags);
  if (!impl->window) {
    Debug::Logf("window: cannot open a %dx%d OpenGL window (%s); running without a window", config.width,
                config.height, SDL_GetError());
    return nullptr;
  }
  impl->gl = SDL_GL_CreateContext(impl->window);
  if (!impl->gl) {
    Debug::Logf("window: no OpenGL 3.3 core context (%s); running without a window", SDL_GetError());
    return nullptr;
  }
  // Creating the context also made it current, which these queries need. The version is folded
  // into one number: 3.2 gives 32 and is refused, 4.0 gives 40 and passes.
  GLint major = 0, minor = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  glGetIntegerv(GL_MINOR_VERSION, &minor);
  if (major * 10 + minor < 33) {
    Debug::Logf("window: OpenGL %d.%d is below the 3.3 needed; running without a window", major, minor);
    return nullptr;
  }
  if (config.vsync) {
    // The swap interval belongs to the current context, so this cannot move above its creation. An
    // interval of 1 is plain vsync.
    if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);  // adaptive when the driver has it
  } else {
    SDL_GL_SetSwapInterval(0);
  }
  if (SDL_Surface* icon = MakeIcon()) {
    SDL_SetWindowIcon(impl->window, icon);
    // SDL keeps its own copy of the icon, so the surface can be freed at once.
    SDL_FreeSurface(icon);
  }
  // Gamepads are optional: a failure here is logged and the window still opens.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
    impl->controllersOn = true;  // pads already plugged in arrive as "device added" events
  } else {
    Debug::Logf("window: gamepads are not available (%s)", SDL_GetError());
  }
  std::unique_ptr<Window> w(new Window(std::move(impl)));
  current_ = w.get();
  // Screen holds drawable pixels, not window units, and never less than 1, so it can be divided
  // by.
  Screen::width = std::max(1, w->drawableWidth());
  Screen::height = std::max(1, w->drawableHeight());
  float ddpi = 0;
  // When SDL cannot tell the density, or reports zero, Screen::dpi keeps the value it had.
  if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(w->impl_->window), &ddpi, nullptr, nullptr) == 0 && ddpi > 0)
    Screen::dpi = ddpi;
  Debug::Logf("window: %dx%d pixels, %s, OpenGL %s (%s)", Screen::width, Screen::height, SDL_GetCurrentVideoDriver(),
              reinterpret_cast<const char*>(glGetString(GL_VERSION)),
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  return w;
}

// In window units, the ones SDL uses for mouse positions. SDL accepts null for the dimension that
// is not wanted.
int Window::width() const {
  int w = 0;
  SDL_GetWindowSize(impl_->window, &w, nullptr);
  return w;
}
int Window::height() const {
  int h = 0;
  SDL_GetWindowSize(impl_->window, nullptr, &h);
  return h;
}
// In real pixels, the units of Screen and of the positions queued as input.
int Window::drawableWidth() const {
  int w = 0;
  SDL_GL_GetDrawableSize(impl_->window, &w, nullptr);
  return w;
}
int Window::drawableHeight() const {
  int h = 0;
  SDL_GL_GetDrawableSize(impl_->window, nullptr, &h);
  return h;
}
// SDL's desktop fullscreen flag contains the plain fullscreen bit, so this test recognises both
// kinds.
bool Window::fullscreen() const { return (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_FULLSCREEN) != 0; }
void Window::SetFullscreen(bool on) {
  if (SDL_SetWindowFullscreen(impl_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
    Debug::Logf("window: cannot switch fullscreen %s (%s)", on ? "on" : "off", SDL_GetError());
}
void Window::SetTitle(const std::string& title) { SDL_SetWindowTitle(impl_->window, title.c_str()); }
void Window::SetRelativeMouse(bool on) {
  if (SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE) == 0) {
    impl_->relative = on;
    return;
  }
  // A refused release leaves relative true, so the next PumpEvents sees the mismatch and tries
  // again.
  if (!on) return;
  // No capture here: mouse look gives way to the free pointer for the rest of the run.
  if (!impl_->relativeFailed) Debug::Logf("window: the mouse cannot be captured for looking (%s)", SDL_GetError());
  // Set after the log line above, so the reason is printed once. It also stops PumpEvents from
  // announcing capture as available again.
  impl_->relativeFailed = true;
  if (InputSystem* in = Input::System()) in->SetMouseCaptureAvailable(false);
}
std::string Window::glVersion() const {
  // glGetString can return null, for example without a current context, and a std::string must not
  // be built from null.
  const auto* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  return v ? v : "";
}
void* Window::nativeWindow() const { return impl_->window; }
void* Window::glContext() const { return impl_->gl; }
void Window::Present() { SDL_GL_SwapWindow(impl_->window); }

void Window::WaitEvents(int timeoutMs) {
  // With a null event SDL only waits and leaves what arrived in the queue, so PumpEvents still
  // gets it. A negative timeout becomes zero, which returns at once.
  SDL_WaitEventTimeout(nullptr, std::max(0, timeoutMs));
  PumpEvents();
}

// Empties SDL's queue, then brings the mouse capture in line with the window state, and last sends
// the wheel total. Window reactions work even without an input system, so each input branch checks
// the pointer first. SDL expects this on the thread that started video.
void Window::PumpEvents() {
  Impl& m = *impl_;
  InputSystem* input = Input::System();
  // SDL's range is -32768..32767, so the lowest value falls just under -1 and is clamped. A tilt
  // of 0.1 gives 0, and 0.6 gives (0.6 - 0.2) / 0.8 = 0.5.
  auto stick = [](Sint16 v) {
    const float f = std::clamp(static_cast<float>(v) / 32767.0f, -1.0f, 1.0f);
    // Rescaled past the dead zone so small drift reads as rest and full tilt as 1.
    return std::fabs(f) < kStickDeadZone ? 0.0f : (f - std::copysign(kStickDeadZone, f)) / (1 - kStickDeadZone);
  };
  // With a touch device present, the left mouse button no longer doubles as a touch.
  const bool touchScreen = SDL_GetNumTouchDevices() > 0;

  if (input && !m.relativeFailed) input->SetMouseCaptureAvailable(true);

  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: state_.Handle(WindowEvent::CloseRequested); break;
      case SDL_APP_WILLENTERBACKGROUND: state_.Handle(WindowEvent::Minimized); break;
      case SDL_APP_DIDENTERFOREGROUND: state_.Handle(WindowEvent::Restored); break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          // Closing the last window makes SDL send this event and SDL_QUIT as well, so one click
          // can deliver CloseRequested twice.
          case SDL_WINDOWEVENT_CLOSE: state_.Handle(WindowEvent::CloseRequested); break;
          case SDL_WINDOWEVENT_MINIMIZED: state_.Handle(WindowEvent::Minimized); break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_MAXIMIZED:
            // SDL also reports "restored" when a maximized window shrinks back, so only a window
            // that was minimized counts as coming back.
            if (state_.minimized()) state_.Handle(WindowEvent::Restored);
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST: state_.Handle(WindowEvent::FocusLost); break;
          case SDL_WINDOWEVENT_FOCUS_GAINED: state_.Handle(WindowEvent::FocusGained); break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            // The event carries window units, so the size is asked for again in pixels.
            state_.Handle(WindowEvent::Resized, drawableWidth(), drawableHeight());
            break;
          default: break;
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        const bool down = e.type == SDL_KEYDOWN;
        const SDL_Keycode sym = e.key.keysym.sym;
        // Ignoring key repeat here keeps a held F11 from flipping fullscreen back and forth.
        if (down && !e.key.repeat) {
          const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
          if (sym == SDLK_F11 || (alt && (sym == SDLK_RETURN || sym == SDLK_KP_ENTER))) {
            ToggleFullscreen();
            // Only the press is held back; the matching release is still queued below.
            break;  // not game input
          }
          // Unlike the fullscreen keys, F12 and F3 go on to the input system after doing their
          // work.
          if (sym == SDLK_F12) render::SaveScreenshot(render::NextScreenshotPath().string());
          if (sym == SDLK_F3)
            if (Engine* eng = Engine::Current()) {
              auto& rs = eng->System<RenderSystem>();
              rs.showFrameTime = !rs.showFrameTime;
            }
        }
        // A held key reaches the game as one press and one release.
        if (e.key.repeat) break;
        if (const KeyCode k = MapKey(sym); input && k != KeyCode::None) input->QueueDeviceKey(k, down);
        break;
      }
      case SDL_MOUSEMOTION: {
        if (e.motion.which == SDL_TOUCH_MOUSEID || !input) break;  // touches arrive as touches
        // ToPixels flips y about the drawable height, so a movement is the difference of two
        // converted points. At scale 2 and height 1200, (3, 4) gives (6, 1192) - (0, 1200) = (6,
        // -8): moving the mouse down is negative.
        if (m.relative) {
          // Captured for looking: motion turns the camera and leaves the pointer where it was.
          input->QueueMouseDelta(m.ToPixels(e.motion.xrel, e.motion.yrel) - m.ToPixels(0, 0));
          break;
        }
        const Vector2 p = m.ToPixels(e.motion.x, e.motion.y);
        input->QueueMouseMove(p);
        if (!touchScreen && m.mouseTouchDown) input->QueueTouch(0, TouchPhase::Moved, p);
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID || !input) break;
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        // Buttons are numbered 0 left, 1 right, 2 middle. Others, such as side buttons, become -1
        // and are not queued.
        const int b = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1
                    : e.button.button == SDL_BUTTON_MIDDLE ? 2 : -1;
        // Kept for ending a touch while the mouse is captured, when the event's own coordinates do
        // not describe the pointer.
        const Vector2 p = input->mousePosition();
        // Queued before the button, so the press applies at the place that was clicked.
        if (!m.relative) input->QueueMouseMove(m.ToPixels(e.button.x, e.button.y));
        if (b >= 0) input->QueueMouseButton(b, down);
        // Without a touch screen the left button is also touch 0, so touch controls work;
        // a captured mouse has no pointer to touch with (a touch in progress still ends).
        if (b == 0 && !touchScreen && down != m.mouseTouchDown && (!down || !m.relative)) {
          // Comparing with this flag keeps Began and Ended paired. A press made during capture
          // starts no touch, so its release finds the flag already false and sends nothing; a
          // touch begun before the capture still gets its end.
          m.mouseTouchDown = down;
          input->QueueTouch(0, down ? TouchPhase::Began : TouchPhase::Ended,
                            m.relative ? p : m.ToPixels(e.button.x, e.button.y));
        }
        break;
      }
      case SDL_MOUSEWHEEL:
        // Flipped devices report the opposite sign, which is undone here: -1 flipped counts as +1.
        m.wheel += e.wheel.preciseY * (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f);
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        if (!input) break;
        int id;
        if (e.type == SDL_FINGERDOWN) {
          // Small, reused finger numbers, as touch screens report them.
          id = 0;
          // Finds the lowest free number. With fingers 0 and 1 down, lifting 0 makes the next
          // finger 0 again while the other stays 1.
          auto used = [&](int n) {
            for (const auto& f : m.fingers)
              if (f.second == n) return true;
            return false;
          };
          while (used(id)) ++id;
          m.fingers[e.tfinger.fingerId] = id;
        } else {
          auto it = m.fingers.find(e.tfinger.fingerId);
          // The finger may be unknown, for instance because it went down while there was no input
          // system. Its later events are then ignored.
          if (it == m.fingers.end()) break;
          id = it->second;
          if (e.type == SDL_FINGERUP) m.fingers.erase(it);
        }
        const float dw = static_cast<float>(drawableWidth()), dh = static_cast<float>(drawableHeight());
        // SDL gives finger positions as fractions from the top-left. With a height of 1000, y =
        // 0.25 becomes 750 from the bottom.
        const Vector2 p{e.tfinger.x * dw, (1 - e.tfinger.y) * dh};
        const TouchPhase ph = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                              : e.type == SDL_FINGERUP ? TouchPhase::Ended : TouchPhase::Moved;
        input->QueueTouch(id, ph, p);
        break;
      }
      case SDL_CONTROLLERDEVICEADDED: {
        if (!m.controllersOn) break;
        // In this event "which" is a device index, while later events carry the instance ID, so
        // the pad has to be opened to learn its key.
        SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which);
        if (!pad) break;
        const SDL_JoystickID jid = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
        // SDL counts how often a controller is opened, so the extra open is given back without
        // closing the pad already in use.
        if (m.pads.count(jid)) {
          SDL_GameControllerClose(pad);
          break;
        }
        m.pads.emplace(jid, Impl::Pad{pad, Gamepad("gamepad " + std::to_string(jid))});
        if (input) input->SetGamepadCount(static_cast<int>(m.pads.size()));
        Debug::Logf("input: gamepad connected: %s", SDL_GameControllerName(pad) ? SDL_GameControllerName(pad) : "?");
        break;
      }
      case SDL_CONTROLLERDEVICEREMOVED: {
        auto it = m.pads.find(e.cdevice.which);
        if (it == m.pads.end()) break;
        // Must run before the erase, which destroys the mapping that knows what is held.
        if (input) it->second.mapping.Unplug(*input);  // nothing stays pressed
        Debug::Log("input: gamepad disconnected");
        SDL_GameControllerClose(it->second.pad);
        m.pads.erase(it);
        if (input) input->SetGamepadCount(static_cast<int>(m.pads.size()));
        break;
      }
      case SDL_CONTROLLERAXISMOTION: {
        auto it = m.pads.find(e.caxis.which);
        if (it == m.pads.end() || !input) break;
        const float v = stick(e.caxis.value);
        switch (e.caxis.axis) {
          case SDL_CONTROLLER_AXIS_LEFTX: it->second.mapping.Axis(*input, PadAxis::LeftX, v); break;
          case SDL_CONTROLLER_AXIS_LEFTY: it->second.mapping.Axis(*input, PadAxis::LeftY, -v); break;  // SDL's y points down
          case SDL_CONTROLLER_AXIS_RIGHTX: it->second.mapping.Axis(*input, PadAxis::RightX, v); break;
          case SDL_CONTROLLER_AXIS_RIGHTY: it->second.mapping.Axis(*input, PadAxis::RightY, -v); break;
          // Triggers rest at 0 and only go positive, so after the dead zone they span 0..1.
          case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: it->second.mapping.Axis(*input, PadAxis::RightTrigger, v); break;
          case SDL_CONTROLLER_AXIS_TRIGGERLEFT: it->second.mapping.Axis(*input, PadAxis::LeftTrigger, v); break;
          default: break;
        }
        break;
      }
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP: {
        auto it = m.pads.find(e.cbutton.which);
        if (it == m.pads.end() || !input) break;
        it->second.mapping.Button(*input, ToPadButton(e.cbutton.button), e.type == SDL_CONTROLLERBUTTONDOWN);
        break;
      }
      default: break;
    }
  }
  // The capture follows the mouse look's state as of the last frame and the window's focus.
  if (const bool want = state_.wantsRelativeMouse(); want != m.relative && !(want && m.relativeFailed))
    SetRelativeMouse(want);
  // The wheel is a per-frame movement: sent once, then withdrawn the next frame.
  if (input && (m.wheel != 0 || m.wheelSent)) {
    // A scroll of 2 sends 2 now and 0 on the next pump. After that nothing is sent until the wheel
    // turns again, because both conditions are false.
    input->QueueAxisSource(kWheelSource, kWheelAxis, m.wheel);
    m.wheelSent = m.wheel != 0;
    m.wheel = 0;
  }
}

}  // namespace engine
