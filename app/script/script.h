// An automation script: its lines, split into words, checked for what can be seen without
// running anything (quotes and brackets, command names). Everything else about a line is
// checked when the line is reached.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/script/lexer.h"
#include "app/script/status.h"

namespace app::script {

struct Line {
  int number = 0;  // from 1
  std::string text;
  std::vector<Token> words;
};

struct Script {
  std::string file;  // for messages
  std::vector<Line> lines;  // blank and comment lines left out
};

// The commands a script may use, and the second word some of them take.
bool IsKnownCommand(const std::vector<Token>& words, std::string& error);

// On failure `error` is the whole message ("file:line: bad line: ...").
bool ParseScript(std::string_view text, std::string fileName, Script& out, std::string& error);
bool LoadScript(const std::filesystem::path& file, Script& out, std::string& error);

}  // namespace app::script
