// The game window: an SDL2 window with an OpenGL 3.3 core context.
//
// Open it before the first frame; with none open (headless), rendering and audio use their
// null backends. What window events do to the game:
//   close                 Application::RequestClose(): the scene's confirm, or quit
//   minimise / restore    Application::SetPaused(true / false): OnApplicationPause reaches
//                         every behaviour once per change; muted while minimised
//   focus lost / gained   the sound is muted / unmuted and the window reads unfocused;
//                         the runner stops advancing frames until focus returns
//   focus lost, minimise  PlayerPrefs::Save(): progress is on disk before the player leaves;
//                         a mouse captured for looking is let go
//   resize                Screen::width / height follow the drawable size (high-DPI pixels)
//   F11 or Alt+Enter      fullscreen on / off;  F12 screenshot;  F3 frame-time display
#pragma once

#include <memory>
#include <string>

namespace engine {

struct WindowConfig {
  std::string title = "formshift";
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  bool vsync = true;
  bool resizable = true;
  bool hidden = false;  // no window on the desktop (tests, offscreen capture)
};

// What the window reports, in the backend-free form the game reacts to.
enum class WindowEvent { CloseRequested, Minimized, Restored, FocusLost, FocusGained, Resized };

// The reactions above, apart from any window system, so they run (and are tested) headless.
class WindowState {
 public:
  void Handle(WindowEvent e, int drawableWidth = 0, int drawableHeight = 0);
  bool focused() const { return focused_; }
  bool minimized() const { return minimized_; }
  // Whether the runner should advance frames now.
  bool shouldAdvance() const { return focused_ && !minimized_; }
  // Whether the pointer should be captured (relative mouse mode) now: the input system's
  // mouse look holds it, and the window has the focus and is shown.
  bool wantsRelativeMouse() const;

 private:
  bool focused_ = true;
  bool minimized_ = false;
};

class Window {
 public:
  // Null, with a log line saying why, when no window or GL 3.3 context can be made.
  static std::unique_ptr<Window> Open(const WindowConfig& config = {});
  // The open window, or null (headless).
  static Window* Current() { return current_; }
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Reads every pending event: window events, the keys above, and keyboard, mouse, touch
  // and gamepad input for the input system and the UI. Called at the start of each frame.
  void PumpEvents();
  // Sleeps until an event arrives or `timeoutMs` passes, then pumps (the runner's idle
  // loop while unfocused or minimised).
  void WaitEvents(int timeoutMs);
  void Present();

  const WindowState& state() const { return state_; }
  bool focused() const { return state_.focused(); }
  bool minimized() const { return state_.minimized(); }
  bool shouldAdvance() const { return state_.shouldAdvance(); }

  int width() const;           // window size in screen coordinates
  int height() const;
  int drawableWidth() const;   // in pixels (larger on high-DPI displays)
  int drawableHeight() const;
  bool fullscreen() const;
  void SetFullscreen(bool on);
  void ToggleFullscreen() { SetFullscreen(!fullscreen()); }
  void SetTitle(const std::string& title);
  // Mouse captured for relative motion (Mouse X / Mouse Y keep moving at the edges).
  void SetRelativeMouse(bool on);
  // The GL version string, or empty.
  std::string glVersion() const;

  // For backends.
  void* nativeWindow() const;   // SDL_Window*
  void* glContext() const;      // SDL_GLContext

  struct Impl;

 private:
  explicit Window(std::unique_ptr<Impl> impl);
  static inline Window* current_ = nullptr;
  std::unique_ptr<Impl> impl_;
  WindowState state_;
};

}  // namespace engine
