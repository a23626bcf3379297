// Automation scripts: the bytes as a script file, read as a script is before it runs
// (lines, words, command names), then every word read as a value or a target the way a
// line reads them when it runs. No frames run and no object is looked up.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/script/lexer.h"
#include "app/script/script.h"
#include "app/script/targets.h"
#include "app/script/values.h"

namespace {

[[noreturn]] void Broken(const char* what, const std::string& detail) {
  std::fprintf(stderr, "script_parser_fuzz: %s: %s\n", what, detail.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace app::script;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Script script;
  std::string error;
  if (!ParseScript(text, "fuzz.fs", script, error)) {
    if (error.rfind("fuzz.fs:", 0) != 0) Broken("a bad script's message does not name the file and line", error);
    return 0;
  }
  for (const Line& line : script.lines) {
    for (const Token& word : line.words) {
      // A word printed the way scripts write it must read back as the same string.
      std::vector<Token> again;
      std::string why;
      if (!Tokenize(Quote(word.text), again, why) || again.size() != 1 || !again[0].quoted ||
          again[0].text != word.text) {
        Broken("Quote does not read back", word.text);
      }
      Literal literal;
      Status status = ParseLiteral(word, literal);
      if (!status.ok() && status.message.empty()) Broken("a value rejected without a reason", word.text);
      if (!word.quoted && !word.text.empty() && (word.text[0] == '@' || word.text.find('/') != std::string::npos)) {
        TargetSpec target;
        status = ParseTarget(word.text, target);
        if (!status.ok() && status.message.empty()) Broken("a target rejected without a reason", word.text);
      }
    }
  }
  return 0;
}
