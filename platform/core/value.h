// A dynamically typed value: what scripts, scene bindings, messages and the state dump
// pass to and read from registered operations and fields.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/object.h"

namespace engine {

struct EnumInfo;
struct RecordInfo;
struct Template;

enum class ValueKind : std::uint8_t {
  None, Int, Float, Bool, String, Enum, Vector2, Vector3, Quaternion, Color, Object, List,
  Record, Template
};
const char* ValueKindName(ValueKind k);

struct Value {
  ValueKind kind = ValueKind::None;
  std::int64_t i = 0;        // Int, Enum (the number)
  double f = 0;              // Float
  bool b = false;            // Bool
  std::string s;             // String
  float v[4] = {0, 0, 0, 0}; // Vector2/3, Quaternion (x y z w), Color (r g b a)
  Ref<Object> obj;           // Object (a GameObject or a component)
  const EnumInfo* enumInfo = nullptr;
  const RecordInfo* record = nullptr;
  std::shared_ptr<const void> recordData;
  std::vector<Value> list;
  const engine::Template* templ = nullptr;
  bool objectIsNull = true;  // for Object: the reference was none

  static Value Int(std::int64_t x) { Value r; r.kind = ValueKind::Int; r.i = x; return r; }
  static Value Float(double x) { Value r; r.kind = ValueKind::Float; r.f = x; return r; }
  static Value Bool(bool x) { Value r; r.kind = ValueKind::Bool; r.b = x; return r; }
  static Value String(std::string x) { Value r; r.kind = ValueKind::String; r.s = std::move(x); return r; }
  static Value Enum(const EnumInfo* e, std::int64_t x) { Value r; r.kind = ValueKind::Enum; r.enumInfo = e; r.i = x; return r; }
  static Value ObjectRef(engine::Object* o) { Value r; r.kind = ValueKind::Object; r.obj = o; r.objectIsNull = o == nullptr; return r; }
  static Value List(std::vector<Value> l) { Value r; r.kind = ValueKind::List; r.list = std::move(l); return r; }

  bool IsNumber() const { return kind == ValueKind::Int || kind == ValueKind::Float || kind == ValueKind::Enum; }
  double AsDouble() const { return kind == ValueKind::Float ? f : static_cast<double>(i); }
};

// Enumerations known by name. Declare one next to the enum with FS_ENUM (found by ADL).
struct EnumInfo {
  std::string name;
  std::vector<std::pair<std::string, int>> items;
  const char* NameOf(std::int64_t v) const;
  bool Parse(std::string_view text, std::int64_t& out) const;  // a declared name (exact case) or a number
};

}  // namespace engine

// FS_ENUM(GameMode, {"Career", 0}, {"RocketLauncher", 1}) beside the enum, in its namespace.
#define FS_ENUM(E, ...)                                                              \
  inline const ::engine::EnumInfo& FsEnumInfo(E*) {                                  \
    static const ::engine::EnumInfo info{#E, {__VA_ARGS__}};                         \
    return info;                                                                     \
  }
