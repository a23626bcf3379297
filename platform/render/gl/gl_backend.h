// The OpenGL 3.3 core backend. It draws each frame into its own framebuffer, then copies
// that to the window, so the finished frame can still be read back after it is presented
// (screenshots).
#pragma once

#include <memory>

#include "platform/render/render_backend.h"

namespace engine {

class Window;

// Needs the window's context current on this thread. Null, with a log line, when the
// shaders do not build (the caller then falls back to the null backend).
std::unique_ptr<RenderBackend> MakeGlBackend(Window& window);

}  // namespace engine
