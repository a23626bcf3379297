/*
 * Holds the one table that pairs key codes with their names and answers lookups in both
 * directions. The table is built on first use and kept for the rest of the run; name parsing and
 * name printing both go through it, so a spelling is defined in one place. Parsing also takes
 * one-character shorthands for letters and digits before it turns to the table.
 */
#include "platform/input/key_code.h"

#include <string>

namespace engine {

namespace {

EnumInfo BuildKeyInfo() {
  EnumInfo info;
  info.name = "KeyCode";
  auto add = [&](std::string n, KeyCode k) { info.items.emplace_back(std::move(n), static_cast<int>(k)); };
  add("None", KeyCode::None);
  add("Backspace", KeyCode::Backspace);
  add("Tab", KeyCode::Tab);
  add("Return", KeyCode::Return);
  add("Escape", KeyCode::Escape);
  add("Space", KeyCode::Space);
  add("Quote", KeyCode::Quote);
  add("Comma", KeyCode::Comma);
  add("Minus", KeyCode::Minus);
  add("Period", KeyCode::Period);
  add("Slash", KeyCode::Slash);
  // Names are derived from the offset, so Alpha0 to Alpha9 must be consecutive in the enum: d = 3
  // pairs "Alpha3" with Alpha0 + 3. The letter, keypad and function key loops rely on the same
  // thing.
  for (int d = 0; d <= 9; ++d)
    add("Alpha" + std::to_string(d), static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + d));
  add("Semicolon", KeyCode::Semicolon);
  add("Equals", KeyCode::Equals);
  add("LeftBracket", KeyCode::LeftBracket);
  add("Backslash", KeyCode::Backslash);
  add("RightBracket", KeyCode::RightBracket);
  add("BackQuote", KeyCode::BackQuote);
  for (char c = 'A'; c <= 'Z'; ++c)
    add(std::string(1, c), static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (c - 'A')));
  add("Delete", KeyCode::Delete);
  for (int d = 0; d <= 9; ++d)
    add("Keypad" + std::to_string(d), static_cast<KeyCode>(static_cast<int>(KeyCode::Keypad0) + d));
  add("KeypadPeriod", KeyCode::KeypadPeriod);
  add("KeypadDivide", KeyCode::KeypadDivide);
  add("KeypadMultiply", KeyCode::KeypadMultiply);
  add("KeypadMinus", KeyCode::KeypadMinus);
  add("KeypadPlus", KeyCode::KeypadPlus);
  add("KeypadEnter", KeyCode::KeypadEnter);
  add("UpArrow", KeyCode::UpArrow);
  add("DownArrow", KeyCode::DownArrow);
  add("RightArrow", KeyCode::RightArrow);
  add("LeftArrow", KeyCode::LeftArrow);
  add("Insert", KeyCode::Insert);
  add("Home", KeyCode::Home);
  add("End", KeyCode::End);
  add("PageUp", KeyCode::PageUp);
  add("PageDown", KeyCode::PageDown);
  // Counts from 1 to match the key names, hence the - 1: f = 12 gives F1 + 11.
  for (int f = 1; f <= 12; ++f)
    add("F" + std::to_string(f), static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + f - 1));
  add("CapsLock", KeyCode::CapsLock);
  add("RightShift", KeyCode::RightShift);
  add("LeftShift", KeyCode::LeftShift);
  add("RightControl", KeyCode::RightControl);
  add("LeftControl", KeyCode::LeftControl);
  add("RightAlt", KeyCode::RightAlt);
  add("LeftAlt", KeyCode::LeftAlt);
  return info;
}

}  // namespace

// The pointer only selects the overload and is never read, so callers pass null.
const EnumInfo& FsEnumInfo(KeyCode*) {
  static const EnumInfo info = BuildKeyInfo();
  return info;
}

// A single letter matches in either case and "7" means Alpha7, while longer names must match
// exactly: "Space" is found, "space" is not. On failure `out` keeps its old value.
bool ParseKeyName(std::string_view name, KeyCode& out) {
  if (name.size() == 1) {
    char c = name[0];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c >= 'A' && c <= 'Z') { out = static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (c - 'A')); return true; }
    if (c >= '0' && c <= '9') { out = static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (c - '0')); return true; }
  }
  // Names only: a number here would be a typo more often than a key code.
  for (const auto& [n, v] : FsEnumInfo(static_cast<KeyCode*>(nullptr)).items)
    if (n == name) { out = static_cast<KeyCode>(v); return true; }
  return false;
}

// A code missing from the table also reads as "None".
std::string_view KeyName(KeyCode k) {
  const char* n = FsEnumInfo(static_cast<KeyCode*>(nullptr)).NameOf(static_cast<int>(k));
  return n ? std::string_view(n) : std::string_view("None");
}

}  // namespace engine
