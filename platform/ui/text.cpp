/*
 * Registers a text label's fields for access by name, with fontSize going through its checking
 * setter, and prints doubles in fixed notation for labels.
 */
#include "platform/ui/text.h"

#include <system_error>

#include "platform/core/log.h"
#include "platform/core/register.h"
#include "platform/ui/ui_log.h"

namespace engine {

FS_REGISTER(Text) {
  t.Field("text", &Text::text);
  t.Field("alignment", &Text::alignment);
  t.Field("wrap", &Text::wrap);
  t.Property<int>("fontSize", [](Text& x) { return x.fontSize(); }, [](Text& x, int v) { x.SetFontSize(v); });
}

void Text::SetFontSize(int size) {
  if (size <= 0) {
    Debug::LogError(ui::Describe(this) + ": fontSize must be positive, got " + std::to_string(size) + "; kept " +
                    std::to_string(fontSize_));
    return;
  }
  fontSize_ = size;
}

std::string ui::FormatNumber(double value, int decimals) {
  if (decimals < 0 || decimals > 9) {
    Debug::LogError("ui::FormatNumber: decimals must be 0..9, got " + std::to_string(decimals));
    decimals = decimals < 0 ? 0 : 9;
  }
  // The longest result is a '-', 309 digits, the '.' and 9 decimals: 320 characters.
  char buf[400];  // fixed notation of the largest double with 9 decimals fits
  auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
  if (r.ec != std::errc()) return std::string();
  // With 2 decimals, -0.004 prints as "-0.00" and leaves as "0.00"; "-0.01" keeps its sign because
  // the search finds the 1, and "-inf" because it finds the i.
  std::string s(buf, r.ptr);
  // "-0.00" reads as a fault on a HUD: rounding to zero drops the sign.
  if (s.size() > 1 && s[0] == '-' && s.find_first_not_of("0.", 1) == std::string::npos) s.erase(0, 1);
  return s;
}

}  // namespace engine
