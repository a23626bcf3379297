#include "platform/app/application.h"
#include "platform/audio/audio_listener.h"
#include "platform/render/window.h"
#include "platform/ui/screen.h"

namespace engine {

void WindowState::Handle(WindowEvent e, int drawableWidth, int drawableHeight) {
  switch (e) {
    case WindowEvent::CloseRequested:
      Application::Quit();
      break;
    case WindowEvent::Minimized:
      minimized_ = true;
      Application::SetPaused(true);
      break;
    case WindowEvent::Restored:
      minimized_ = false;
      Application::SetPaused(false);
      break;
    case WindowEvent::FocusLost:
      focused_ = false;
      AudioListener::SetFocusMuted(true);
      break;
    case WindowEvent::FocusGained:
      focused_ = true;
      AudioListener::SetFocusMuted(false);
      break;
    case WindowEvent::Resized:
      if (drawableWidth > 0 && drawableHeight > 0) {
        Screen::width = drawableWidth;
        Screen::height = drawableHeight;
      }
      break;
  }
}

}  // namespace engine
