/*
 * Types out a label's text one character at a time: Start takes the text and empties the label,
 * then BuildText adds it back with a pause of timeLapse after each character.
 */
#include "frontend/presentation/single_characotr_display.h"

#include "platform/core/register.h"
#include "platform/ui/text.h"

FS_REGISTER(SingleCharacotrDisplay) {
  t.Field("text", &SingleCharacotrDisplay::text);
  t.Field("textComponent", &SingleCharacotrDisplay::textComponent);
  t.Field("timeLapse", &SingleCharacotrDisplay::timeLapse);
  t.Op("BuildText", &SingleCharacotrDisplay::StartBuildText);
}

namespace {
// The length of the UTF-8 sequence that starts at s[i]: a character is never cut in two.
std::size_t CharLength(const std::string& s, std::size_t i) {
  const auto c = static_cast<unsigned char>(s[i]);
  // The top bits of the first byte give the length: 0xC3 >> 5 is 6, so 2 bytes; 0xE2 >> 4 is 0xE,
  // so 3. A byte that starts no sequence counts as 1.
  std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
  // Starts at 1, so even a broken sequence moves the caller's loop forward.
  std::size_t len = 1;
  while (len < n && i + len < s.size() && (static_cast<unsigned char>(s[i + len]) & 0xC0) == 0x80) ++len;
  return len;
}
}  // namespace

void SingleCharacotrDisplay::Start() {
  if (!textComponent) textComponent = GetComponent<engine::Text>();
  if (!textComponent) return;
  // Must be read before the clear below, and replaces whatever the field held.
  text = textComponent->text;
  textComponent->text.clear();
  StartSequence(BuildText());
}

engine::Sequence SingleCharacotrDisplay::BuildText() {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = CharLength(text, i);
    // Looked up again after every wait, since the label may be gone by then.
    if (engine::Text* t = textComponent.Get()) t->text += text.substr(i, n);
    i += n;
    co_await engine::Wait(timeLapse);
  }
}
