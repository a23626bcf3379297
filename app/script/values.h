// Values in scripts: literals as written, their conversion to registry Values by the type
// a field or parameter expects, printing, and comparison.
//
//   5  -3            int (also an enumeration by number, or a float)
//   2.5  1e-3        float
//   true false       bool
//   "text"           string
//   Career           a bare word: an enumeration name (case as declared), or a root object
//   Canvas/Play @T   a target: an object (see targets.h); `none` is no object
//   (1, 2, 3)        a Vector2/Vector3 (2 or 3 numbers), Quaternion or Color (4)
//   [1, 2, 3]        a list
//   DamagePack(30 @MainManager.Robot)   a record, built by one of its constructors
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/script/lexer.h"
#include "app/script/status.h"
#include "platform/core/type_info.h"
#include "platform/core/value.h"

namespace app::script {

struct Literal {
  enum class Kind { Int, Float, Bool, String, Word, Target, None, Tuple, List, Record };
  Kind kind = Kind::None;
  std::int64_t i = 0;
  double f = 0;
  bool b = false;
  std::string text;              // String contents, Word, Target text, Record name
  std::vector<Literal> items;    // Tuple, List, Record arguments
  std::string source;            // as written
};

Status ParseLiteral(const Token& token, Literal& out);
// An item of a group, as SplitItems gives it (quoted items keep their quotes).
Status ParseLiteralText(std::string_view text, Literal& out);

// How well a literal fits a type: 0 not at all, 1 by conversion (an int for a float, a
// number for an enumeration, a bare word for an object), 2 exactly.
int Fit(const Literal& lit, const engine::ParamInfo& type);

// Builds the Value; targets are resolved now (an object not there fails the line).
Status ToValue(const Literal& lit, const engine::ParamInfo& type, engine::Value& out);

// Numbers in the shortest form that reads back the same (a value that is exactly a float
// prints as that float).
std::string FormatNumber(double d);
// As scripts write values: enumerations by name, objects by path or `none`,
// vectors "(x, y, z)", strings quoted.
std::string PrintValue(const engine::Value& v);

// Compares a found value with the expected literal. A literal that cannot be read as the
// type is a bad line; so is a template.
Status Matches(const engine::Value& found, const Literal& expected, const engine::ParamInfo& type, bool& match);

// Integers exactly; other numbers within 1e-7 + 1e-4 × |expected|.
bool NumbersMatch(double found, double expected);

}  // namespace app::script
