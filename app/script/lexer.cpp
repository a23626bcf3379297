/*
 * Turns a line of script text into words, and the inside of a bracketed group into items, by
 * scanning from left to right. Tokenize picks ReadQuoted or ReadWord by a word's first character,
 * and both move the shared index i past what they consumed. Quoted words come out unescaped, while
 * strings nested in a group stay raw so that SplitItems can still recognize them later. Failures
 * return false with a reason in error. Quote goes the other way, from plain text to a quoted word.
 */
#include "app/script/lexer.h"

namespace app::script {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

char Closer(char open) { return open == '(' ? ')' : ']'; }

// Reads a quoted string starting at s[i] == '"'; leaves i after the closing quote.
bool ReadQuoted(std::string_view s, std::size_t& i, std::string& out, std::string& error) {
  ++i;
  while (i < s.size()) {
    char c = s[i++];
    if (c == '"') return true;
    if (c != '\\') { out += c; continue; }
    // A backslash at the very end has nothing to escape, so it falls out to the unterminated
    // error.
    if (i >= s.size()) break;
    char e = s[i++];
    switch (e) {
      case '"': out += '"'; break;
      case '\\': out += '\\'; break;
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      default:
        error = std::string("unknown escape \\") + e + " in a quoted string";
        return false;
    }
  }
  error = "unterminated quoted string";
  return false;
}

// Reads a bare word (with any bracketed groups in it) starting at s[i].
bool ReadWord(std::string_view s, std::size_t& i, std::string& out, std::string& error) {
  // Kept as a stack so that bracket kinds must match: after `([` it holds `)]`, and only `]` is
  // accepted next. A blank ends the word only while it is empty.
  std::string stack;  // the closers expected
  while (i < s.size()) {
    char c = s[i];
    if (stack.empty() && IsBlank(c)) break;
    if (c == '"') {
      if (stack.empty()) {
        error = "a quote inside the word '" + out + "...' (put blanks around quoted strings)";
        return false;
      }
      // ReadQuoted runs here only to find the string's end and check its escapes. The raw slice is
      // kept, so the bracket in `f("a) b")` closes nothing.
      std::size_t start = i;
      std::string ignored;
      if (!ReadQuoted(s, i, ignored, error)) return false;
      out.append(s.substr(start, i - start));
      continue;
    }
    if (c == '(' || c == '[') {
      stack += Closer(c);
    } else if (c == ')' || c == ']') {
      if (stack.empty() || stack.back() != c) {
        error = std::string("unexpected '") + c + "'";
        return false;
      }
      stack.pop_back();
    }
    out += c;
    ++i;
  }
  if (!stack.empty()) {
    error = std::string("missing '") + stack.back() + "' in '" + out + "'";
    return false;
  }
  return true;
}

}  // namespace

bool Tokenize(std::string_view line, std::vector<Token>& out, std::string& error) {
  out.clear();
  std::size_t i = 0;
  while (true) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    if (i >= line.size()) return true;
    Token t;
    if (line[i] == '"') {
      t.quoted = true;
      if (!ReadQuoted(line, i, t.text, error)) return false;
      // Words need a blank between them, so `"a"b` is refused rather than split in two. On
      // failure, out still holds the words read before.
      if (i < line.size() && !IsBlank(line[i])) {
        error = "a quoted string runs into '" + std::string(line.substr(i, 10)) + "'";
        return false;
      }
    } else {
      if (!ReadWord(line, i, t.text, error)) return false;
    }
    out.push_back(std::move(t));
  }
}

bool SplitItems(std::string_view inside, std::vector<std::string>& out, std::string& error) {
  out.clear();
  std::size_t i = 0;
  bool needItem = false;  // after a comma
  while (true) {
    while (i < inside.size() && IsBlank(inside[i])) ++i;
    if (i >= inside.size()) break;
    if (inside[i] == ',') {
      // A comma must follow an item: `,1` and `1,,2` fail here, while `1 2` needs no comma.
      if (out.empty() || needItem) {
        error = "an empty item in '" + std::string(inside) + "'";
        return false;
      }
      needItem = true;
      ++i;
      continue;
    }
    std::string item;
    if (inside[i] == '"') {
      std::size_t start = i;
      std::string ignored;
      if (!ReadQuoted(inside, i, ignored, error)) return false;
      item.assign(inside.substr(start, i - start));
    } else {
      // A word ends at a blank or a comma outside its groups.
      std::string stack;
      while (i < inside.size()) {
        char c = inside[i];
        if (stack.empty() && (IsBlank(c) || c == ',')) break;
        if (c == '"') {
          std::size_t start = i;
          std::string ignored;
          if (!ReadQuoted(inside, i, ignored, error)) return false;
          item.append(inside.substr(start, i - start));
          continue;
        }
        // Tracks nesting so that `(1, 2), b` gives `(1, 2)` and `b`. A closer that doesn't match
        // the innermost group is kept as ordinary text.
        if (c == '(' || c == '[') stack += Closer(c);
        else if ((c == ')' || c == ']') && !stack.empty() && stack.back() == c) stack.pop_back();
        item += c;
        ++i;
      }
    }
    out.push_back(std::move(item));
    needItem = false;
  }
  if (needItem) {
    error = "a trailing comma in '" + std::string(inside) + "'";
    return false;
  }
  return true;
}

// Writes exactly the escapes ReadQuoted decodes, so Tokenize gives the same text back; change both
// together.
std::string Quote(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      default: out += c;
    }
  }
  return out + "\"";
}

}  // namespace app::script
