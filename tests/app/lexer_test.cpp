// Splitting script lines into words: quotes, bracketed groups kept whole, and the
// lexical errors reported before a script runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/script/lexer.h"
#include "app/script/script.h"

using namespace app::script;

namespace {

// Checks the two steps that come before a script runs: Tokenize cuts a line into words, and
// ParseScript applies it to a whole text, drops comments and blank lines and keeps line numbers.
// SplitItems then cuts the inside of a group that Tokenize left as one word. Words wraps quoted
// tokens in <>, so that a quoted word and a plain one with the same text compare as different.
std::vector<std::string> Words(const std::string& line) {
  std::vector<Token> t;
  std::string err;
  EXPECT_TRUE(Tokenize(line, t, err)) << line << ": " << err;
  std::vector<std::string> out;
  for (auto& x : t) out.push_back(x.quoted ? "<" + x.text + ">" : x.text);
  return out;
}

TEST(Lexer, SplitsWordsKeepingQuotesAndGroupsWhole) {
  using V = std::vector<std::string>;
  EXPECT_EQ(Words("  tap\tCanvas/Start  "), (V{"tap", "Canvas/Start"}));
  // Escapes are resolved here: the expected text holds bare quotes, one backslash and a real line
  // break.
  EXPECT_EQ(Words(R"(expect text A "1 2 \"3\" \\ \n")"), (V{"expect", "text", "A", "<1 2 \"3\" \\ \n>"}));
  EXPECT_EQ(Words("call @R R.Take DamagePack(30 @MainManager.Robot)"),
            (V{"call", "@R", "R.Take", "DamagePack(30 @MainManager.Robot)"}));
  EXPECT_EQ(Words("set @R R.home (1, 2, 3)"), (V{"set", "@R", "R.home", "(1, 2, 3)"}));
  // The ] inside the quotes does not close the list, and the quotes stay in the token so that the
  // group can be split correctly later.
  EXPECT_EQ(Words(R"(expect field @T[2] T.p [1, "a ] b", (1, 2)])"),
            (V{"expect", "field", "@T[2]", "T.p", R"([1, "a ] b", (1, 2)])"}));
  // An empty quoted string is still a word, otherwise the command would seem to lack an argument.
  EXPECT_EQ(Words(R"(expect text A "")"), (V{"expect", "text", "A", "<>"}));
}

TEST(Lexer, RejectsBrokenQuotesAndBrackets) {
  const char* bad[][2] = {
      {R"(expect text A "abc)", "unterminated quoted string"},
      {"call A B.C Pack(1 2", "missing ')'"},
      {"set A B.c a)b", "unexpected ')'"},
      {"set A B.c (1, 2]", "unexpected ']'"},
      {R"(say "a\q")", "unknown escape \\q"},
      {R"(say ab"c")", "a quote inside the word"},
      {R"(say "a"b)", "runs into"},
  };
  for (auto& c : bad) {
    std::vector<Token> t;
    std::string err;
    EXPECT_FALSE(Tokenize(c[0], t, err)) << c[0];
    EXPECT_NE(err.find(c[1]), std::string::npos) << c[0] << " gave: " << err;
  }
}

TEST(Lexer, SplitsGroupItemsByCommasOrBlanks) {
  std::vector<std::string> items;
  std::string err;
  ASSERT_TRUE(SplitItems(R"(1, 2 3 , "a, b" Pack(1, 2) [4, 5])", items, err)) << err;
  EXPECT_EQ(items, (std::vector<std::string>{"1", "2", "3", R"("a, b")", "Pack(1, 2)", "[4, 5]"}));
  // A comma needs an item on both sides, though blanks alone also separate items.
  for (const char* s : {"1,,2", ", 1", "1,"}) EXPECT_FALSE(SplitItems(s, items, err)) << s;
  // Empty text is a valid empty group, and the items of earlier calls must be cleared.
  EXPECT_TRUE(SplitItems("", items, err));
  EXPECT_TRUE(items.empty());
}

TEST(ScriptFile, ReportsLexicalErrorsWithTheirLineBeforeRunning) {
  Script s;
  std::string err;
  ASSERT_TRUE(ParseScript("# comment\n\n  wait 1\r\nexpect scene A\n", "a.fs", s, err)) << err;
  ASSERT_EQ(s.lines.size(), 2u);
  EXPECT_EQ(s.lines[0].number, 3);
  EXPECT_EQ(s.lines[0].text, "wait 1");
  EXPECT_EQ(s.lines[1].number, 4);

  // A quoted "pref" is plain text and does not serve as the keyword.
  const char* bad[][2] = {
      {"wait 1\nfrob 2\n", "a.fs:2: bad line: unknown command 'frob'"},
      {"wait 1\n\nexpect colour A\n", "a.fs:3: bad line: 'expect' is followed by one of: scene, pref"},
      {"pref get A\n", "a.fs:1: bad line: 'pref' is followed by one of: set"},
      {"print \"pref\" A\n", "a.fs:1: bad line: 'print' is followed by one of: pref"},
      {"wait 1\nexpect text A \"x\n", "a.fs:2: bad line: unterminated quoted string"},
  };
  for (auto& c : bad) {
    EXPECT_FALSE(ParseScript(c[0], "a.fs", s, err)) << c[0];
    // rfind from position 0 asks that the message begins with this text, file and line included.
    EXPECT_EQ(err.rfind(c[1], 0), 0u) << err;
  }
}

}  // namespace
