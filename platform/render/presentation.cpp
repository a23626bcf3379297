#include "platform/render/presentation.h"

#include "platform/audio/audio_system.h"
#include "platform/input/input.h"
#include "platform/render/render_system.h"
#include "platform/render/window.h"

namespace engine {

void WindowSystem::BeginFrame() {
  if (Window* w = Window::Current()) w->PumpEvents();
}

void AttachPresentation(Engine& e, bool soundDevice) {
  const bool windowed = Window::Current() != nullptr;
  if (windowed) e.System<WindowSystem>();
  // Only a system made from here on picks the device: set it before the first audio use.
  AudioSystem::useDevice = windowed && soundDevice;
  e.System<InputSystem>();
  e.System<RenderSystem>();
  e.System<AudioSystem>();
}

}  // namespace engine
