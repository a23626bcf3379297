// Connects the presentation side (window, rendering, audio output, input devices, UI
// drawing) to an engine. The runner opens the window (or not, headless) and then calls
// AttachPresentation once for its engine:
//
//   auto window = engine::Window::Open(config);   // null: headless
//   engine::Engine e;
//   engine::AttachPresentation(e);
//   while (!engine::Application::quitRequested()) {
//     if (window && !window->shouldAdvance()) { window->WaitEvents(100); continue; }
//     e.Frame(dt);
//   }
#pragma once

#include "platform/core/engine.h"

namespace engine {

// Pumps the open window's events at the start of every frame, before the input system
// applies what they queued.
class WindowSystem : public EngineSystem {
 public:
  int order() const override { return -2000; }
  void BeginFrame() override;
};

// With a window: its events every frame, GL drawing and presenting, the UI drawn over the
// 3D view, and (with soundDevice) the sound device. Headless: visibility only, the null
// audio output, and no UI drawing. Call it before the first frame; again is harmless.
void AttachPresentation(Engine& e, bool soundDevice = true);

}  // namespace engine
