// Helpers for the UI's error messages (internal to platform/ui).
#pragma once

#include <charconv>
#include <string>

#include "platform/core/game_object.h"

namespace engine::ui {

// "Image on 'HUD/Health'": which component a message is about.
inline std::string Describe(const Component* c) { return c->GetType().name + " on '" + c->gameObject()->Path() + "'"; }
// Shortest form that reads back as the same float, whatever the locale.
inline std::string Num(float v) {
  char b[32];
  const auto r = std::to_chars(b, b + sizeof b, v);
  return std::string(b, r.ptr);
}

}  // namespace engine::ui
