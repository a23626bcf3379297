// Keyboard keys, by the names scripts and key bindings use ("T", "Space", "LeftArrow").
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/core/value.h"

namespace engine {

// The numbers follow the usual desktop key-code table (printable keys are their ASCII
// code), so a saved binding stays readable.
enum class KeyCode : std::int16_t {
  None = 0,
  Backspace = 8,
  Tab = 9,
  Return = 13,
  Escape = 27,
  Space = 32,
  Quote = 39,
  Comma = 44,
  Minus = 45,
  Period = 46,
  Slash = 47,
  Alpha0 = 48, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  Semicolon = 59,
  Equals = 61,
  LeftBracket = 91,
  Backslash = 92,
  RightBracket = 93,
  BackQuote = 96,
  A = 97, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Delete = 127,
  Keypad0 = 256, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
  KeypadPeriod = 266,
  KeypadDivide = 267,
  KeypadMultiply = 268,
  KeypadMinus = 269,
  KeypadPlus = 270,
  KeypadEnter = 271,
  UpArrow = 273,
  DownArrow = 274,
  RightArrow = 275,
  LeftArrow = 276,
  Insert = 277,
  Home = 278,
  End = 279,
  PageUp = 280,
  PageDown = 281,
  F1 = 282, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  CapsLock = 301,
  RightShift = 303,
  LeftShift = 304,
  RightControl = 305,
  LeftControl = 306,
  RightAlt = 307,
  LeftAlt = 308,
};

// One past the largest code: the size of per-key tables.
inline constexpr int kKeyCodeCount = 309;

// The enumeration's names for the registry (found by ADL, like FS_ENUM).
const EnumInfo& FsEnumInfo(KeyCode*);

// "T", "Space", "LeftArrow", "Alpha1"; a digit "1" also names Alpha1 and a single letter
// may be lower case. False for anything else.
bool ParseKeyName(std::string_view name, KeyCode& out);
// The declared name, or "None" for a code without one.
std::string_view KeyName(KeyCode k);

}  // namespace engine
