#include "app/script/script.h"

#include <fstream>
#include <sstream>

namespace app::script {

namespace {

struct CommandShape {
  const char* name;
  std::vector<const char*> second;  // empty: any
};

const std::vector<CommandShape>& Commands() {
  static const std::vector<CommandShape> c = {
      {"wait", {}},   {"frames", {}}, {"load", {}},       {"quit", {}},  {"tap", {}},
      {"call", {}},   {"key", {}},    {"axis", {}},       {"pointer", {}}, {"set", {}},
      {"dump", {}},   {"screenshot", {}},
      {"pref", {"set"}},
      {"print", {"pref"}},
      {"ads", {"banner", "interstitial", "rewarded", "appopen", "consent", "earn", "close"}},
      {"app", {"pause", "resume"}},
      {"expect", {"scene", "pref", "text", "shown", "enabled", "field", "log", "timescale", "opened", "call", "report"}},
  };
  return c;
}

}  // namespace

bool IsKnownCommand(const std::vector<Token>& words, std::string& error) {
  if (words.empty()) return true;
  const Token& first = words[0];
  for (const auto& c : Commands()) {
    if (first.quoted || first.text != c.name) continue;
    if (c.second.empty()) return true;
    std::string options;
    for (const char* s : c.second) {
      if (words.size() > 1 && !words[1].quoted && words[1].text == s) return true;
      options += (options.empty() ? "" : ", ") + std::string(s);
    }
    error = std::string("'") + c.name + "' is followed by one of: " + options;
    return false;
  }
  error = "unknown command '" + first.text + "'";
  return false;
}

bool ParseScript(std::string_view text, std::string fileName, Script& out, std::string& error) {
  out = Script{};
  out.file = std::move(fileName);
  std::size_t pos = 0;
  int number = 0;
  while (pos <= text.size()) {
    std::size_t nl = text.find('\n', pos);
    std::string_view raw = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
    ++number;
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    std::size_t first = raw.find_first_not_of(" \t");
    if (first == std::string_view::npos || raw[first] == '#') continue;
    Line line;
    line.number = number;
    line.text = std::string(raw.substr(first));
    std::string why;
    if (!Tokenize(raw, line.words, why) || !IsKnownCommand(line.words, why)) {
      error = out.file + ":" + std::to_string(number) + ": bad line: " + why + " (" + line.text + ")";
      return false;
    }
    out.lines.push_back(std::move(line));
  }
  return true;
}

bool LoadScript(const std::filesystem::path& file, Script& out, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "formshift: cannot read the script " + file.string();
    return false;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  return ParseScript(ss.str(), file.string(), out, error);
}

}  // namespace app::script
