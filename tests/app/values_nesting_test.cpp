// Groups nested in a value: refused past a fixed depth with a message, never by running
// the stack out (tests/fuzz_corpus/script_parser/regress-deep-nesting is the same input
// as a whole script).
#include <gtest/gtest.h>

#include <string>

#include "app/script/values.h"

using namespace app::script;

namespace {

std::string Nested(const std::string& open, const std::string& inner, const std::string& close, int depth) {
  std::string s;
  for (int i = 0; i < depth; ++i) s += open;
  s += inner;
  for (int i = 0; i < depth; ++i) s += close;
  return s;
}

TEST(ValueNesting, DeepGroupsAreRefusedWithAMessage) {
  struct Case {
    const char* what;
    std::string open, inner, close;
  } cases[] = {
      {"lists", "[", "1", "]"},
      {"records", "Pack(", "1", ")"},
      {"lists in records", "Pack([", "1", "])"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Literal lit;
    Status fine = ParseLiteralText(Nested(c.open, c.inner, c.close, 16), lit);
    EXPECT_TRUE(fine.ok()) << fine.message;
    for (int depth : {40, 100000}) {
      Status s = ParseLiteralText(Nested(c.open, c.inner, c.close, depth), lit);
      EXPECT_FALSE(s.ok()) << "depth " << depth;
      EXPECT_NE(s.message.find("nested more than 32 deep"), std::string::npos) << s.message;
    }
  }
  Literal lit;
  EXPECT_TRUE(ParseLiteralText(Nested("[", "1", "]", 32), lit).ok()) << "the depth count unwinds after a refusal";
  EXPECT_FALSE(ParseLiteralText(Nested("[", "1", "]", 33), lit).ok());
}

}  // namespace
