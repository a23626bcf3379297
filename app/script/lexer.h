// Splitting automation script lines into words.
//
// Words are separated by blanks. A word in double quotes is a string ("a \"b\"", with the
// escapes \" \\ \n \t); a word may hold a bracketed group with blanks inside it, kept
// whole: `(1, 2, 3)`, `DamagePack(30 @MainManager.Robot)`, `[1, 2]`, `@Type[2]`. A line
// whose first word starts with '#' is a comment.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace app::script {

struct Token {
  std::string text;     // unescaped contents for a quoted word
  bool quoted = false;
};

// False, with the reason in `error`, for an unterminated quote or group, an unknown escape
// or a stray closing bracket.
bool Tokenize(std::string_view line, std::vector<Token>& out, std::string& error);

// The items of a group's inside ("1, 2 3" → 1 / 2 / 3): separated by commas or blanks,
// nested groups and quotes kept whole. Quoted items keep their quotes, so the caller can
// tell a string from a word.
bool SplitItems(std::string_view inside, std::vector<std::string>& out, std::string& error);

// The word as a script would write it (quoted and escaped when needed).
std::string Quote(std::string_view s);

}  // namespace app::script
