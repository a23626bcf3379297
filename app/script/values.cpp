/*
 * Reads the values written in a script, converts them to engine values, compares them and prints
 * them. Text first becomes a Literal, which records only its form; what it means is settled later
 * against a ParamInfo. Fit decides whether a literal suits a type and how well, and both ToValue
 * and Matches ask it before doing anything else. Objects are looked up only in those two, so
 * parsing needs no scene. Groups recurse through all of these steps, item by item.
 */
#include "app/script/values.h"

#include <charconv>
#include <cmath>

#include "app/script/targets.h"
#include "platform/core/game_object.h"
#include "platform/core/template.h"

namespace app::script {

using engine::ParamInfo;
using engine::Value;
using engine::ValueKind;

namespace {

bool IsIdentStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsIdentChar(char c) { return IsIdentStart(c) || (c >= '0' && c <= '9'); }

// from_chars takes a minus but no plus, so a plus is removed first. A number beyond 64 bits gives
// false, and ParseLiteral then tries it as a float.
bool ParseInt(std::string_view s, std::int64_t& out) {
  if (!s.empty() && s[0] == '+') s.remove_prefix(1);
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

bool ParseFloat(std::string_view s, double& out) {
  if (!s.empty() && s[0] == '+') s.remove_prefix(1);
  if (s.empty()) return false;
  // Only decimal notation: "inf", "nan" and hex are words.
  char c = s[0] == '-' && s.size() > 1 ? s[1] : s[0];
  // Looks at the first character after a minus sign, so "-.5" passes and "-inf" does not.
  if (!((c >= '0' && c <= '9') || c == '.')) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  // Trailing characters and values out of range, such as "1e400", are refused.
  return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

// Gives 0 for kinds that are not tuples, so loops bounded by it do nothing for them.
int TupleSize(ValueKind k) {
  switch (k) {
    case ValueKind::Vector2: return 2;
    case ValueKind::Vector3: return 3;
    case ValueKind::Quaternion:
    case ValueKind::Color: return 4;
    default: return 0;
  }
}

// Names must match exactly, including case. `out` is left alone when there is no match, and a null
// enum simply has no names.
bool ParseEnumWord(const engine::EnumInfo* e, const std::string& word, std::int64_t& out) {
  if (!e) return false;
  for (const auto& [n, v] : e->items)
    if (n == word) { out = v; return true; }
  return false;
}

std::string EnumNames(const engine::EnumInfo& e) {
  std::string s;
  for (const auto& [n, v] : e.items) s += (s.empty() ? "" : ", ") + n;
  return s;
}

// Gives the form shown in messages, such as "Name(int, float)", from the type names of the
// parameters.
std::string CtorSignature(const engine::RecordInfo& r, const engine::RecordInfo::Ctor& c) {
  std::string s = r.name + "(";
  for (std::size_t i = 0; i < c.params.size(); ++i) s += (i ? ", " : "") + c.params[i].typeName;
  return s + ")";
}

const char* KindWord(Literal::Kind k) {
  switch (k) {
    case Literal::Kind::Int: return "an int";
    case Literal::Kind::Float: return "a float";
    case Literal::Kind::Bool: return "a bool";
    case Literal::Kind::String: return "a string";
    case Literal::Kind::Word: return "a word";
    case Literal::Kind::Target: return "a target";
    case Literal::Kind::None: return "none";
    case Literal::Kind::Tuple: return "a tuple";
    case Literal::Kind::List: return "a list";
    case Literal::Kind::Record: return "a record";
  }
  return "?";
}

// Always a bad line. Where names are accepted they are listed, which includes an int parameter
// that has an enum attached. For a template the whole message is replaced, since no other spelling
// would help.
Status CannotRead(const Literal& lit, const ParamInfo& type) {
  std::string want = type.typeName.empty() ? engine::ValueKindName(type.kind) : type.typeName;
  std::string msg = "'" + lit.source + "' (" + KindWord(lit.kind) + ") cannot be read as " + want;
  if (type.kind == ValueKind::Enum && type.enumInfo) msg += " (names: " + EnumNames(*type.enumInfo) + ")";
  if (type.kind == ValueKind::Int && type.enumInfo) msg += " (or one of: " + EnumNames(*type.enumInfo) + ")";
  if (type.kind == ValueKind::Template) msg = "a template cannot be written or compared by a script";
  return Status::Bad(msg);
}

// Each level of a group is a call: a line of brackets must not run the stack out.
constexpr int kMaxNesting = 32;
// The depth is kept outside the calls because the recursion passes through ParseLiteral and
// ParseLiteralText, whose signatures have no place for it. It is per thread so that parsing on one
// thread does not use up the limit of another.
thread_local int t_nesting = 0;

// Ties the count to a scope, so each early return in readItems gives its level back. A copy would
// count down twice for one count up, hence no copying.
struct NestingLevel {
  NestingLevel() { ++t_nesting; }
  ~NestingLevel() { --t_nesting; }
  NestingLevel(const NestingLevel&) = delete;
  NestingLevel& operator=(const NestingLevel&) = delete;
};

// Picks the constructor whose parameters suit the items best, by the sum of their Fit scores. For
// the item 3, a constructor taking a float scores 1 and one taking an int scores 2, so the int
// wins. Equal best scores are an error, not a choice by order: (1, 2) scores 3 for both (int,
// float) and (float, int).
Status BuildRecord(const Literal& lit, const engine::RecordInfo& rec, Value& out) {
  const engine::RecordInfo::Ctor* best = nullptr;
  // Starts below 0 because a constructor without parameters scores 0 and must still be able to
  // win.
  int bestScore = -1;
  bool tie = false;
  std::string all;
  for (const auto& c : rec.ctors) {
    all += (all.empty() ? "" : ", ") + CtorSignature(rec, c);
    if (c.params.size() != lit.items.size()) continue;
    int score = 0;
    for (std::size_t i = 0; i < c.params.size() && score >= 0; ++i) {
      int f = Fit(lit.items[i], c.params[i]);
      // One item that does not fit rules the constructor out, whatever the others scored; -1 also
      // ends the loop.
      score = f == 0 ? -1 : score + f;
    }
    if (score < 0) continue;
    // A better score clears a tie found among weaker candidates.
    if (score > bestScore) { best = &c; bestScore = score; tie = false; }
    else if (score == bestScore) tie = true;
  }
  if (!best) return Status::Bad("no constructor of " + rec.name + " takes '" + lit.source + "' (constructors: " + all + ")");
  if (tie) return Status::Bad("'" + lit.source + "' fits several constructors: " + all);
  std::vector<Value> args(lit.items.size());
  for (std::size_t i = 0; i < args.size(); ++i) {
    // Can still fail after a good fit, for example when an item names an object that is not in the
    // scene.
    Status s = ToValue(lit.items[i], best->params[i], args[i]);
    if (!s.ok()) return s;
  }
  std::string err;
  std::shared_ptr<const void> data;
  if (!best->make(args, data, err)) return Status::Bad("'" + lit.source + "': " + err);
  out = Value();
  out.kind = ValueKind::Record;
  // The value points at the record description and does not own it, so the description must
  // outlive the value.
  out.record = &rec;
  out.recordData = std::move(data);
  return Status::Ok();
}

}  // namespace

Status ParseLiteralText(std::string_view text, Literal& out) {
  // An item cut out of a group is plain text again, without the quoted flag of a token. A leading
  // quote therefore sends it back through the tokenizer, and anything that comes out as more than
  // one token is refused.
  if (!text.empty() && text[0] == '"') {
    std::vector<Token> toks;
    std::string err;
    if (!Tokenize(text, toks, err)) return Status::Bad(err);
    if (toks.size() != 1) return Status::Bad("cannot read '" + std::string(text) + "'");
    return ParseLiteral(toks[0], out);
  }
  return ParseLiteral(Token{std::string(text), false}, out);
}

// The order of the tests decides the meaning. Quoted text is settled first, so "true" in quotes is
// a string; then come the fixed words, groups, targets and numbers, and what remains is a path or
// a word.
Status ParseLiteral(const Token& token, Literal& out) {
  out = Literal{};
  const std::string& t = token.text;
  out.source = token.quoted ? Quote(t) : t;
  if (token.quoted) {
    out.kind = Literal::Kind::String;
    out.text = t;
    return Status::Ok();
  }
  if (t.empty()) return Status::Bad("an empty value");
  if (t == "true" || t == "false") {
    out.kind = Literal::Kind::Bool;
    out.b = t == "true";
    return Status::Ok();
  }
  // An object really named none has to be written in quotes, because a quoted string is also
  // accepted as a target.
  if (t == "none") {
    out.kind = Literal::Kind::None;
    return Status::Ok();
  }
  // Fills out.items and leaves setting the kind to the caller. It calls ParseLiteralText for each
  // item, which may come back here for a group inside a group.
  auto readItems = [&](std::string_view inside) -> Status {
    // Tested before the level is counted: the 32nd nested group sees 31 and passes, the 33rd sees
    // 32 and is refused. The message quotes only the first 40 characters, as such a line can be
    // very long.
    if (t_nesting >= kMaxNesting) {
      return Status::Bad("'" + t.substr(0, 40) + (t.size() > 40 ? "...'" : "'") + ": groups nested more than " +
                         std::to_string(kMaxNesting) + " deep");
    }
    NestingLevel level;
    std::vector<std::string> items;
    std::string err;
    if (!SplitItems(inside, items, err)) return Status::Bad(err);
    for (const auto& it : items) {
      Literal l;
      Status s = ParseLiteralText(it, l);
      if (!s.ok()) return s;
      out.items.push_back(std::move(l));
    }
    return Status::Ok();
  };
  // The first and last characters differ, so there are at least two and size - 2 cannot wrap below
  // zero.
  if (t.front() == '(' && t.back() == ')') {
    out.kind = Literal::Kind::Tuple;
    Status s = readItems(std::string_view(t).substr(1, t.size() - 2));
    if (!s.ok()) return s;
    if (out.items.size() < 2 || out.items.size() > 4) return Status::Bad("'" + t + "': a vector has 2, 3 or 4 numbers");
    // Only plain numbers may stand in a tuple, which lets ToValue read i or f of each item without
    // further checks.
    for (const auto& it : out.items)
      if (it.kind != Literal::Kind::Int && it.kind != Literal::Kind::Float)
        return Status::Bad("'" + t + "': '" + it.source + "' is not a number");
    return Status::Ok();
  }
  if (t.front() == '[' && t.back() == ']') {
    out.kind = Literal::Kind::List;
    // Items of a list may be of any form and mixed; whether they suit the element type is for Fit
    // to say.
    return readItems(std::string_view(t).substr(1, t.size() - 2));
  }
  // The text is kept as it stands. A mistake in the target shows up only when ResolveTarget reads
  // it.
  if (t.front() == '@') {
    out.kind = Literal::Kind::Target;
    out.text = t;
    return Status::Ok();
  }
  std::size_t paren = t.find('(');
  if (paren != std::string::npos && paren > 0 && t.back() == ')' && IsIdentStart(t[0])) {
    bool ident = true;
    // If anything before the parenthesis is not part of an identifier, as in "a.b(1)", this is no
    // record. The text then falls through to the check for stray brackets below and is refused.
    for (std::size_t i = 0; i < paren; ++i) ident = ident && IsIdentChar(t[i]);
    if (ident) {
      out.kind = Literal::Kind::Record;
      out.text = t.substr(0, paren);
      // For "P(1,2)" paren is 1 and the size is 6, so the 3 characters from 2 on are taken: "1,2".
      return readItems(std::string_view(t).substr(paren + 1, t.size() - paren - 2));
    }
  }
  // Int goes before float, so "5" is an Int and "5.0" a Float. An integer too large for 64 bits
  // ends up as a Float and may lose digits.
  if (ParseInt(t, out.i)) {
    out.kind = Literal::Kind::Int;
    return Status::Ok();
  }
  if (ParseFloat(t, out.f)) {
    out.kind = Literal::Kind::Float;
    return Status::Ok();
  }
  // Object names with brackets or parentheses in a path have to be quoted because of this.
  if (t.find_first_of("()[]\"") != std::string::npos) return Status::Bad("cannot read the value '" + t + "'");
  // A slash marks a path. A single name stays a Word, since it may be an enum name or a root
  // object; the type it is read for decides.
  out.kind = t.find('/') != std::string::npos ? Literal::Kind::Target : Literal::Kind::Word;
  out.text = t;
  return Status::Ok();
}

// Returns 2 for a direct match, 1 for one that needs a conversion and 0 for none. BuildRecord adds
// these up to choose a constructor. It must accept only what ToValue can handle, because ToValue
// does not repeat the checks. No object is looked up here, so a fit does not mean that the target
// exists.
int Fit(const Literal& lit, const ParamInfo& type) {
  using K = Literal::Kind;
  std::int64_t n = 0;
  switch (type.kind) {
    case ValueKind::Int:
      if (lit.kind == K::Int) return 2;
      if (lit.kind == K::Word && ParseEnumWord(type.enumInfo, lit.text, n)) return 2;
      return 0;
    case ValueKind::Float:
      return lit.kind == K::Float ? 2 : lit.kind == K::Int ? 1 : 0;
    case ValueKind::Bool:
      return lit.kind == K::Bool ? 2 : 0;
    case ValueKind::String:
      return lit.kind == K::String ? 2 : 0;
    case ValueKind::Enum:
      if (lit.kind == K::Word && ParseEnumWord(type.enumInfo, lit.text, n)) return 2;
      // A number is accepted for an enum without asking whether it belongs to a named item.
      return lit.kind == K::Int ? 1 : 0;
    case ValueKind::Vector2:
    case ValueKind::Vector3:
    case ValueKind::Quaternion:
    case ValueKind::Color:
      return lit.kind == K::Tuple && static_cast<int>(lit.items.size()) == TupleSize(type.kind) ? 2 : 0;
    case ValueKind::Object:
      if (lit.kind == K::Target || lit.kind == K::None) return 2;
      // A bare word or a string may name a root object, but ranks below an explicit target so that
      // a parameter of another type can win.
      return lit.kind == K::Word || lit.kind == K::String ? 1 : 0;
    case ValueKind::List: {
      if (lit.kind != K::List || !type.element) return 0;
      // A list is as good as its worst item: [1, 2.5] scores 1 for a list of floats. An empty list
      // scores 2 for every element type, so it cannot tell two list constructors apart.
      int worst = 2;
      for (const auto& it : lit.items) worst = std::min(worst, Fit(it, *type.element));
      return worst;
    }
    case ValueKind::Record: {
      if (lit.kind != K::Record || !type.record || lit.text != type.record->name) return 0;
      // One suitable constructor is enough here; choosing among several, and reporting a tie, is
      // left to BuildRecord.
      for (const auto& c : type.record->ctors) {
        if (c.params.size() != lit.items.size()) continue;
        bool ok = true;
        for (std::size_t i = 0; i < c.params.size() && ok; ++i) ok = Fit(lit.items[i], c.params[i]) > 0;
        if (ok) return 2;
      }
      return 0;
    }
    case ValueKind::Template:
    case ValueKind::None:
      return 0;
  }
  return 0;
}

Status ToValue(const Literal& lit, const ParamInfo& type, Value& out) {
  // The cases below rely on this test: enum words are known, tuples have the right length, and
  // element and record are not null.
  if (Fit(lit, type) == 0) return CannotRead(lit, type);
  using K = Literal::Kind;
  out = Value();
  switch (type.kind) {
    case ValueKind::Int:
      if (lit.kind == K::Word) ParseEnumWord(type.enumInfo, lit.text, out.i);
      else out.i = lit.i;
      out.kind = ValueKind::Int;
      return Status::Ok();
    case ValueKind::Float:
      out = Value::Float(lit.kind == K::Int ? static_cast<double>(lit.i) : lit.f);
      return Status::Ok();
    case ValueKind::Bool:
      out = Value::Bool(lit.b);
      return Status::Ok();
    case ValueKind::String:
      out = Value::String(lit.text);
      return Status::Ok();
    case ValueKind::Enum: {
      std::int64_t n = lit.i;
      if (lit.kind == K::Word) ParseEnumWord(type.enumInfo, lit.text, n);
      out = Value::Enum(type.enumInfo, n);
      return Status::Ok();
    }
    case ValueKind::Vector2:
    case ValueKind::Vector3:
    case ValueKind::Quaternion:
    case ValueKind::Color:
      out.kind = type.kind;
      for (std::size_t i = 0; i < lit.items.size(); ++i) {
        const Literal& it = lit.items[i];
        // Components are stored as floats, so 0.1 becomes the nearest float. Matches allows for
        // that with its tolerance.
        out.v[i] = static_cast<float>(it.kind == K::Int ? static_cast<double>(it.i) : it.f);
      }
      return Status::Ok();
    case ValueKind::Object: {
      if (lit.kind == K::None) {
        out = Value::ObjectRef(nullptr);
        return Status::Ok();
      }
      engine::GameObject* g = nullptr;
      // A missing object comes back as a failed check, not as a bad line, and the status is passed
      // on unchanged. The value refers to the object itself, even when the text reached it through
      // a component.
      Status s = ResolveTarget(lit.text, g);
      if (!s.ok()) return s;
      out = Value::ObjectRef(g);
      return Status::Ok();
    }
    case ValueKind::List: {
      std::vector<Value> items(lit.items.size());
      for (std::size_t i = 0; i < items.size(); ++i) {
        Status s = ToValue(lit.items[i], *type.element, items[i]);
        if (!s.ok()) return s;
      }
      out = Value::List(std::move(items));
      return Status::Ok();
    }
    case ValueKind::Record:
      return BuildRecord(lit, *type.record, out);
    case ValueKind::Template:
    case ValueKind::None:
      break;
  }
  return CannotRead(lit, type);
}

// Writes the shortest text that reads back as the same number.
std::string FormatNumber(double d) {
  if (std::isnan(d)) return "nan";
  if (std::isinf(d)) return d > 0 ? "inf" : "-inf";
  char buf[64];
  std::to_chars_result r;
  const float f = static_cast<float>(d);
  // A double that came from a float is printed as one. The float 0.1 widened to double would
  // otherwise show as 0.10000000149011612 in place of 0.1.
  if (static_cast<double>(f) == d) r = std::to_chars(buf, buf + sizeof buf, f);
  else r = std::to_chars(buf, buf + sizeof buf, d);
  return std::string(buf, r.ptr);
}

// The text is not only for display: Matches compares records by it, so a change to a record's
// print function also changes which records count as equal.
std::string PrintValue(const Value& v) {
  switch (v.kind) {
    case ValueKind::None: return "nothing";
    case ValueKind::Int: return std::to_string(v.i);
    case ValueKind::Float: return FormatNumber(v.f);
    case ValueKind::Bool: return v.b ? "true" : "false";
    case ValueKind::String: return Quote(v.s);
    case ValueKind::Enum: {
      const char* n = v.enumInfo ? v.enumInfo->NameOf(v.i) : nullptr;
      // An enum number without a name is printed as the number.
      return n ? std::string(n) : std::to_string(v.i);
    }
    case ValueKind::Vector2:
    case ValueKind::Vector3:
    case ValueKind::Quaternion:
    case ValueKind::Color: {
      std::string s = "(";
      for (int i = 0; i < TupleSize(v.kind); ++i) s += (i ? ", " : "") + FormatNumber(v.v[i]);
      return s + ")";
    }
    case ValueKind::Object: {
      // A component is shown by the path of its object, the same view that Matches takes.
      engine::GameObject* g = v.objectIsNull ? nullptr : ObjectOf(v.obj.Get());
      return g ? g->Path() : "none";
    }
    case ValueKind::List: {
      std::string s = "[";
      for (std::size_t i = 0; i < v.list.size(); ++i) s += (i ? ", " : "") + PrintValue(v.list[i]);
      return s + "]";
    }
    case ValueKind::Record:
      // Without a print function or data only the name and "(...)" can be shown.
      if (v.record && v.record->print && v.recordData) return v.record->print(v.recordData.get());
      return (v.record ? v.record->name : std::string("record")) + "(...)";
    case ValueKind::Template:
      return v.templ ? v.templ->name : "none";
  }
  return "?";
}

bool NumbersMatch(double found, double expected) {
  // The margin grows with the expected value: about 0.01 for 100, and just 1e-7 for 0, where a
  // relative margin would vanish. The arguments are therefore not interchangeable. NaN matches
  // nothing, not even itself.
  return std::fabs(found - expected) <= 1e-7 + 1e-4 * std::fabs(expected);
}

// The status says whether the comparison could be made, `match` what it gave. A plain difference
// is Ok with `match` false, so callers need both.
Status Matches(const Value& found, const Literal& expected, const ParamInfo& type, bool& match) {
  match = false;
  if (type.kind == ValueKind::Template) return CannotRead(expected, type);
  if (Fit(expected, type) == 0) return CannotRead(expected, type);
  using K = Literal::Kind;
  switch (type.kind) {
    case ValueKind::Object: {
      // A reference to a component is compared by its object, so two components of one object
      // count as the same.
      engine::GameObject* f = found.objectIsNull ? nullptr : ObjectOf(found.obj.Get());
      if (expected.kind == K::None) {
        match = f == nullptr;
        return Status::Ok();
      }
      engine::GameObject* want = nullptr;
      Status s = ResolveTarget(expected.text, want);
      // An expected object that is not in the scene fails the line; it is not treated as a mere
      // difference.
      if (!s.ok()) return s;
      match = f == want;
      return Status::Ok();
    }
    case ValueKind::List: {
      if (found.kind != ValueKind::List) return Status::Ok();
      if (found.list.size() != expected.items.size()) return Status::Ok();
      for (std::size_t i = 0; i < found.list.size(); ++i) {
        bool m = false;
        Status s = Matches(found.list[i], expected.items[i], *type.element, m);
        if (!s.ok()) return s;
        // Stops at the first difference, so targets in later items are not looked up.
        if (!m) return Status::Ok();
      }
      match = true;
      return Status::Ok();
    }
    case ValueKind::Record: {
      // Without a print function all values of a record type would print alike and seem equal, so
      // the comparison is refused.
      if (!type.record || !type.record->print)
        return Status::Bad(type.typeName + " values cannot be compared: the record has no printed form");
      Value want;
      Status s = ToValue(expected, type, want);
      if (!s.ok()) return s;
      match = found.kind == ValueKind::Record && PrintValue(found) == PrintValue(want);
      return Status::Ok();
    }
    default: break;
  }
  Value want;
  Status s = ToValue(expected, type, want);
  if (!s.ok()) return s;
  switch (type.kind) {
    case ValueKind::Int:
    case ValueKind::Enum:
      // A found float does not match here even if its value is whole. For enums only the numbers
      // are compared.
      match = found.IsNumber() && found.kind != ValueKind::Float && found.i == want.i;
      break;
    case ValueKind::Float:
      match = found.IsNumber() && NumbersMatch(found.AsDouble(), want.f);
      break;
    case ValueKind::Bool: match = found.kind == ValueKind::Bool && found.b == want.b; break;
    case ValueKind::String: match = found.kind == ValueKind::String && found.s == want.s; break;
    case ValueKind::Vector2:
    case ValueKind::Vector3:
    case ValueKind::Quaternion:
    case ValueKind::Color:
      match = found.kind == type.kind;
      // Each component has its own margin. A quaternion with all signs flipped is therefore a
      // mismatch, although it stands for the same rotation.
      for (int i = 0; i < TupleSize(type.kind) && match; ++i) match = NumbersMatch(found.v[i], want.v[i]);
      break;
    default: break;
  }
  return Status::Ok();
}

}  // namespace app::script
