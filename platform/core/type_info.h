// Run-time type information of components: the registry of named operations and fields.
//
// Each component type registers, once, the operations that buttons, animation events,
// messages and scripts may call, and the run-time fields that scripts read and write and
// the state dump prints. Strings are confined to this boundary: a binding is resolved to an
// OperationInfo once, when its scene is built.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/value.h"

namespace engine {

class Object;

struct ParamInfo {
  ValueKind kind = ValueKind::None;
  const EnumInfo* enumInfo = nullptr;      // Enum
  const RecordInfo* record = nullptr;      // Record
  // Object: the expected type (null for GameObject or an interface). Looked up when asked,
  // since a type's own members may refer to it while it is being registered.
  const TypeInfo* (*objectTypeFn)() = nullptr;
  const TypeInfo* objectType() const { return objectTypeFn ? objectTypeFn() : nullptr; }
  bool wantsGameObject = false;
  std::string typeName;                    // for messages: "int", "float", "DamagePack", ...
  const ParamInfo* element = nullptr;      // List: the element description (owned by the type)
};

// Invokers return false and fill `error` when an argument cannot be converted.
using InvokeFn = std::function<bool(Object* self, std::span<const Value> args, Value& result, std::string& error)>;
using GetFn = std::function<Value(Object* self)>;
using SetFn = std::function<bool(Object* self, const Value& v, std::string& error)>;

struct OperationInfo {
  std::string name;
  std::vector<ParamInfo> params;
  ParamInfo result;  // kind None: no result
  InvokeFn invoke;
  bool isStatic = false;
  const TypeInfo* owner = nullptr;
  std::string Signature() const;  // "MainManager.EnemyKilled()" with parameter types
};

struct FieldInfo {
  std::string name;
  ParamInfo type;
  GetFn get;
  SetFn set;          // empty when read-only
  bool isStatic = false;
  const TypeInfo* owner = nullptr;
};

struct RecordInfo {
  struct Ctor {
    std::vector<ParamInfo> params;
    std::function<bool(std::span<const Value>, std::shared_ptr<const void>&, std::string&)> make;
  };
  std::string name;
  std::vector<Ctor> ctors;
  std::function<std::string(const void*)> print;
};

struct TypeInfo {
  std::string name;       // "AI"
  std::string ns;         // "Varnel.Brawlbots"
  const TypeInfo* base = nullptr;
  int executionOrder = 0;
  std::vector<FieldInfo> fields;
  std::vector<OperationInfo> operations;
  std::vector<std::unique_ptr<ParamInfo>> ownedParams;  // list element descriptions

  static TypeInfo Make(std::string name, std::string ns, const TypeInfo* base);
  std::string FullName() const { return ns.empty() ? name : ns + "." + name; }
  bool IsA(const TypeInfo& other) const;
  // Inherited members are found under the derived type's name.
  const FieldInfo* FindField(std::string_view field) const;
  void FindOperations(std::string_view op, std::vector<const OperationInfo*>& out) const;
  bool HasOperation(std::string_view op) const;
};

// Every registered type, for look-ups by name ("AI" or "Varnel.Brawlbots.AI").
struct TypeRegistry {
  static void Add(const TypeInfo* t);
  static const std::vector<const TypeInfo*>& All();
  static const TypeInfo* Find(std::string_view name);
};

}  // namespace engine

// Inside a class body: gives the type its registry entry.
#define FS_OBJECT(Type, Base)                                                  \
 public:                                                                       \
  using Super = Base;                                                          \
  [[maybe_unused]] static constexpr const char* kTypeName = #Type;             \
  static const ::engine::TypeInfo& StaticType();                               \
  const ::engine::TypeInfo& GetType() const override { return StaticType(); } \
                                                                               \
 public:
