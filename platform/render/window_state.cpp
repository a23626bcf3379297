#include "platform/app/application.h"
#include "platform/audio/audio_listener.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs_store.h"
#include "platform/render/window.h"
#include "platform/ui/screen.h"

namespace engine {

void WindowState::Handle(WindowEvent e, int drawableWidth, int drawableHeight) {
  switch (e) {
    case WindowEvent::CloseRequested:
      // Whether it asks or quits, what was played is made safe first (as on focus loss).
      PlayerPrefs::Save();
      Application::RequestClose();
      break;
    case WindowEvent::Minimized:
      minimized_ = true;
      if (InputSystem* in = Input::System()) in->ReleaseMouseCapture();
      AudioListener::SetFocusMuted(true);
      Application::SetPaused(true);
      // The player may not come back: what was played is made safe now.
      PlayerPrefs::Save();
      break;
    case WindowEvent::Restored:
      minimized_ = false;
      AudioListener::SetFocusMuted(!focused_);
      Application::SetPaused(false);
      break;
    case WindowEvent::FocusLost:
      focused_ = false;
      // Coming back takes a click in the game view: the pointer is the player's meanwhile.
      if (InputSystem* in = Input::System()) in->ReleaseMouseCapture();
      AudioListener::SetFocusMuted(true);
      PlayerPrefs::Save();
      break;
    case WindowEvent::FocusGained:
      focused_ = true;
      AudioListener::SetFocusMuted(minimized_);
      break;
    case WindowEvent::Resized:
      if (drawableWidth > 0 && drawableHeight > 0) {
        Screen::width = drawableWidth;
        Screen::height = drawableHeight;
      }
      break;
  }
}

bool WindowState::wantsRelativeMouse() const {
  const InputSystem* in = Input::System();
  return in && in->mouseCaptured() && focused_ && !minimized_;
}

}  // namespace engine
