// Script values: reading literals, how well they fit a type (which decides overloads),
// printing in the shortest form that reads back, and the comparison tolerance.
#include <gtest/gtest.h>

#include "app/script/values.h"
#include "platform/core/engine.h"
#include "platform/core/register.h"
#include "tests/app/app_test_support.h"

using namespace app::script;
using engine::ParamInfo;
using engine::Value;
using engine::ValueKind;

namespace {

// Follows a value from script text to a Literal, and from there to a score against a C++ type, a
// comparison with a found Value, or back to text. Lit parses text that must be valid and TypeOf
// describes a C++ type, and the tests pass the two to Fit and Matches. Fit's scores are what tells
// overloads apart; Matches reports a bad comparison through its Status and a plain difference
// through its bool.
Literal Lit(const std::string& text) {
  Literal l;
  Status s = ParseLiteralText(text, l);
  EXPECT_TRUE(s.ok()) << text << ": " << s.message;
  return l;
}

template <class T>
ParamInfo TypeOf() {
  return engine::ValueTraits<T>::Describe();
}

TEST(Literals, KindsAsWritten) {
  using K = Literal::Kind;
  // Kinds come from the spelling alone. "nan" and "inf" are words, not numbers, and a slash or a
  // leading @ makes a target.
  struct Case { const char* text; K kind; } cases[] = {
      {"5", K::Int}, {"-3", K::Int}, {"+7", K::Int}, {"2.5", K::Float}, {"-1e-3", K::Float}, {".5", K::Float},
      {"true", K::Bool}, {"false", K::Bool}, {"\"x y\"", K::String}, {"Career", K::Word}, {"nan", K::Word},
      {"inf", K::Word}, {"Canvas/Play", K::Target}, {"@Bot.follow", K::Target}, {"none", K::None},
      {"(1, 2, 3)", K::Tuple}, {"[1, 2]", K::List}, {"Pack(30 @Bot)", K::Record}, {"Info(Explosion, 3)", K::Record},
  };
  for (const auto& c : cases) EXPECT_EQ(Lit(c.text).kind, c.kind) << c.text;
  EXPECT_EQ(Lit("Pack(30 @Bot)").items.size(), 2u);
  EXPECT_EQ(Lit("[1, (2, 3), \"a\"]").items[1].kind, K::Tuple);
  Literal l;
  // A tuple of one number or of five is refused, as is one holding a word.
  for (const char* bad : {"(1)", "(1, 2, 3, 4, 5)", "(1, x)", "a(b)c", "[1,,2]"})
    EXPECT_EQ(ParseLiteralText(bad, l).kind, Status::Kind::BadLine) << bad;
}

TEST(Literals, AnIntFitsAnIntBeforeAFloatAndAFloatNeverAnInt) {
  // 2 is an exact fit, 1 a fit by conversion and 0 none.
  EXPECT_EQ(Fit(Lit("5"), TypeOf<int>()), 2);
  EXPECT_EQ(Fit(Lit("5"), TypeOf<float>()), 1);
  EXPECT_EQ(Fit(Lit("5.0"), TypeOf<float>()), 2);
  EXPECT_EQ(Fit(Lit("5.0"), TypeOf<int>()), 0);
  EXPECT_EQ(Fit(Lit("Explosion"), TypeOf<apptest::Blast>()), 2);
  EXPECT_EQ(Fit(Lit("1"), TypeOf<apptest::Blast>()), 1);
  EXPECT_EQ(Fit(Lit("Boom"), TypeOf<apptest::Blast>()), 0);
  EXPECT_EQ(Fit(Lit("(1, 2)"), TypeOf<engine::Vector3>()), 0);
  EXPECT_EQ(Fit(Lit("(1, 2, 3)"), TypeOf<engine::Vector3>()), 2);
  EXPECT_EQ(Fit(Lit("\"5\""), TypeOf<int>()), 0);
  // A list is as good as its weakest entry: 1 scores 1 as a float and 2.5 scores 2, so the list
  // scores 1.
  EXPECT_EQ(Fit(Lit("[1, 2.5]"), TypeOf<std::vector<float>>()), 1);
  EXPECT_EQ(Fit(Lit("Info(Fall 3)"), TypeOf<apptest::Info>()), 2);
  // Items are matched by position, and Fall cannot be the int in second place. In the next line
  // the record's name is wrong for the type.
  EXPECT_EQ(Fit(Lit("Info(3 Fall)"), TypeOf<apptest::Info>()), 0);
  EXPECT_EQ(Fit(Lit("Pack(3 Fall)"), TypeOf<apptest::Info>()), 0);
}

TEST(Printing, ShortestFormThatReadsBack) {
  // 0.1f widened to double is about 0.100000001, yet "0.1" is enough to read back the same float.
  // 16777217 is 2^24 + 1, which no float can hold, so it needs its digits as a double.
  struct Case { double v; const char* text; } cases[] = {
      {0.1f, "0.1"}, {1.0, "1"}, {-2.5, "-2.5"}, {1.0 / 3, "0.3333333333333333"}, {1e-7f, "1e-07"},
      {16777217.0, "16777217"}, {100000000.0, "1e+08"}, {0.30000001192092896, "0.3"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatNumber(c.v), c.text) << c.v;
}

TEST(Printing, ValuesAsScriptsWriteThem) {
  engine::Engine e;
  engine::GameObject* g = engine::GameObject::Create("A");
  engine::GameObject* c = engine::GameObject::Create("B", g->transform());
  auto* bot = c->AddComponent<apptest::Bot>();
  // The null pointer only selects the overload for Blast by its type.
  const engine::EnumInfo* blast = &FsEnumInfo(static_cast<apptest::Blast*>(nullptr));
  Value v3;
  v3.kind = ValueKind::Vector3;
  v3.v[0] = 1;
  v3.v[1] = 2.5f;
  v3.v[2] = -3;
  EXPECT_EQ(PrintValue(v3), "(1, 2.5, -3)");
  EXPECT_EQ(PrintValue(Value::Enum(blast, 1)), "Explosion");
  // No name belongs to 9, so the number is printed, which a script can read again.
  EXPECT_EQ(PrintValue(Value::Enum(blast, 9)), "9");
  EXPECT_EQ(PrintValue(Value::ObjectRef(bot)), "A/B");
  EXPECT_EQ(PrintValue(Value::ObjectRef(nullptr)), "none");
  EXPECT_EQ(PrintValue(Value::String("say \"hi\"")), R"("say \"hi\"")");
  EXPECT_EQ(PrintValue(Value::List({Value::Int(1), Value::Float(0.5)})), "[1, 0.5]");
  EXPECT_EQ(PrintValue(engine::ValueTraits<apptest::Pack>::To(apptest::Pack(3, g))), "Pack(3 A)");
  // Taken while the object is alive, so that the print below goes through a reference whose object
  // has been destroyed since.
  Value ref = Value::ObjectRef(c);
  engine::DestroyImmediate(c);
  EXPECT_EQ(PrintValue(ref), "none") << "a destroyed object prints as none";
}

TEST(Comparison, IntegersExactlyOtherNumbersWithinTolerance) {
  // The tolerance grows with the size of the numbers: near 1 a difference of 0.00009 passes and
  // 0.00011 does not, while at 1000 even 0.09 passes. Near zero a small fixed margin takes over,
  // since 1e-7 still matches 0 and 2.1e-7 does not.
  struct Case { double found, expected; bool match; } cases[] = {
      {1.00009, 1, true}, {1.00011, 1, false}, {0, 1e-7, true}, {2.1e-7, 0, false},
      {-1000.09, -1000, true}, {-1000.2, -1000, false},
  };
  for (const auto& c : cases) EXPECT_EQ(NumbersMatch(c.found, c.expected), c.match) << c.found << " vs " << c.expected;

  bool m = false;
  EXPECT_TRUE(Matches(Value::Int(5), Lit("5"), TypeOf<int>(), m).ok());
  EXPECT_TRUE(m);
  // A different value is no error: the Status stays ok and only m turns false.
  EXPECT_TRUE(Matches(Value::Int(5), Lit("6"), TypeOf<int>(), m).ok());
  EXPECT_FALSE(m);
  EXPECT_EQ(Matches(Value::Int(5), Lit("5.0"), TypeOf<int>(), m).kind, Status::Kind::BadLine)
      << "an int field is never compared with a float";
  EXPECT_TRUE(Matches(Value::Float(2.50001), Lit("2.5"), TypeOf<float>(), m).ok());
  EXPECT_TRUE(m);
  const engine::EnumInfo* blast = &FsEnumInfo(static_cast<apptest::Blast*>(nullptr));
  for (const char* same : {"Explosion", "1"}) {
    EXPECT_TRUE(Matches(Value::Enum(blast, 1), Lit(same), TypeOf<apptest::Blast>(), m).ok());
    EXPECT_TRUE(m) << same;
  }
  EXPECT_EQ(Matches(Value::Enum(blast, 1), Lit("explosion"), TypeOf<apptest::Blast>(), m).kind, Status::Kind::BadLine)
      << "names compare with their declared case";
  // An int described with an enum's names, like Bot.modeAsInt, takes Fall and compares it as 2.
  ParamInfo intAsEnum = TypeOf<int>();
  intAsEnum.enumInfo = blast;
  EXPECT_TRUE(Matches(Value::Int(2), Lit("Fall"), intAsEnum, m).ok());
  EXPECT_TRUE(m);
  // A template type is refused before any value is compared, so the empty Value does not matter.
  EXPECT_EQ(Matches(Value(), Lit("x"), TypeOf<const engine::Template*>(), m).kind, Status::Kind::BadLine);
}

}  // namespace
