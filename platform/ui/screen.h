// The size of the window the UI is laid out in, in pixels (origin bottom-left, y up).
// The runner writes it when the window opens or resizes; headless runs keep the default.
#pragma once

namespace engine {

struct Screen {
  static inline int width = 1280;
  static inline int height = 720;
  // Pixels per inch as the display reports it; 0 when unknown.
  static inline float dpi = 96.0f;
};

}  // namespace engine
