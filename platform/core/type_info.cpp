/*
 * Looks up registered types, fields, operations and enum names by text, and turns dynamic values
 * into object pointers. Types form chains through their base pointer, and member searches walk
 * from the derived type upwards, so the nearest declaration is met first. The registry is one
 * process-wide list of pointers filled by Add; Find scans it in order of registration.
 */
#include "platform/core/type_info.h"

#include <charconv>
#include <unordered_map>

#include "platform/core/game_object.h"
#include "platform/core/register.h"

namespace engine {

const char* ValueKindName(ValueKind k) {
  switch (k) {
    case ValueKind::None: return "nothing";
    case ValueKind::Int: return "int";
    case ValueKind::Float: return "float";
    case ValueKind::Bool: return "bool";
    case ValueKind::String: return "string";
    case ValueKind::Enum: return "enum";
    case ValueKind::Vector2: return "Vector2";
    case ValueKind::Vector3: return "Vector3";
    case ValueKind::Quaternion: return "Quaternion";
    case ValueKind::Color: return "Color";
    case ValueKind::Object: return "object";
    case ValueKind::List: return "list";
    case ValueKind::Record: return "record";
    case ValueKind::Template: return "template";
  }
  // Reached only by a number outside the enumerators, since the switch names all of them.
  return "?";
}

const char* EnumInfo::NameOf(std::int64_t v) const {
  // Where two names share a number, the first one listed is returned. The pointer is into items,
  // so it lasts only while they stay unchanged.
  for (auto& [n, x] : items)
    if (x == v) return n.c_str();
  return nullptr;
}

bool EnumInfo::Parse(std::string_view text, std::int64_t& out) const {
  for (auto& [n, x] : items)
    if (n == text) { out = x; return true; }
  // Names come first, then a decimal number that must use up the whole text: "12" and "-3" parse,
  // "12x" and "" do not. The number need not belong to a declared item, and out is untouched on
  // failure.
  std::int64_t n = 0;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (ec == std::errc() && p == text.data() + text.size()) { out = n; return true; }
  return false;
}

TypeInfo TypeInfo::Make(std::string name, std::string ns, const TypeInfo* base) {
  TypeInfo t;
  t.name = std::move(name);
  t.ns = std::move(ns);
  t.base = base;
  // Copied once, so the base must have its order set before a derived type is made.
  t.executionOrder = base ? base->executionOrder : 0;
  return t;
}

bool TypeInfo::IsA(const TypeInfo& other) const {
  // Types are compared by address: a type must have a single TypeInfo object. A type is also its
  // own kind.
  for (const TypeInfo* t = this; t; t = t->base)
    if (t == &other) return true;
  return false;
}

const FieldInfo* TypeInfo::FindField(std::string_view field) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (const FieldInfo& f : t->fields)
      if (f.name == field) return &f;
  return nullptr;
}

void TypeInfo::FindOperations(std::string_view op, std::vector<const OperationInfo*>& out) const {
  // Results are appended, so entries the caller already had in out must not hide anything.
  const std::size_t first = out.size();
  for (const TypeInfo* t = this; t; t = t->base) {
    // A derived type's operation hides a base one with the same parameter count; overloads
    // of one type with the same count all stay (callers choose by argument kind).
    const std::size_t derived = out.size();
    for (const OperationInfo& o : t->operations) {
      if (o.name != op) continue;
      bool hidden = false;
      // Example: the derived type has Hit(int), its base Hit(float) and Hit(int, int). The
      // one-parameter base overload is dropped and the other is added.
      for (std::size_t i = first; i < derived; ++i)
        if (out[i]->params.size() == o.params.size()) hidden = true;
      if (!hidden) out.push_back(&o);
    }
  }
}

bool TypeInfo::HasOperation(std::string_view op) const {
  std::vector<const OperationInfo*> v;
  FindOperations(op, v);
  return !v.empty();
}

std::string OperationInfo::Signature() const {
  std::string s = (owner ? owner->name + "." : std::string()) + name + "(";
  for (std::size_t i = 0; i < params.size(); ++i) {
    if (i) s += ", ";
    s += params[i].typeName;
  }
  return s + ")";
}

namespace {
std::vector<const TypeInfo*>& Types() {
  // A local static exists from its first use, so types may be added during static initialisation
  // in any order.
  static std::vector<const TypeInfo*> v;
  return v;
}
}  // namespace

// Keeps the pointer, not a copy: the type must outlive the registry's use.
void TypeRegistry::Add(const TypeInfo* t) { Types().push_back(t); }
const std::vector<const TypeInfo*>& TypeRegistry::All() { return Types(); }

namespace {
// Whether `n` is the full name "ns.name" (or just "name" with no namespace), compared in
// place: lookups run in frames and must not build strings.
bool IsFullName(std::string_view n, const TypeInfo& t) {
  if (t.ns.empty()) return n == t.name;
  // The length test comes first and keeps the index of the dot in range.
  return n.size() == t.ns.size() + 1 + t.name.size() && n.starts_with(t.ns) && n[t.ns.size()] == '.' &&
         n.ends_with(t.name);
}
}  // namespace

const TypeInfo* TypeRegistry::Find(std::string_view name) {
  // "Varnel.Brawlbots.AI", "Varnel::Brawlbots::AI" or just "AI"; short names are spelt
  // with dots in a buffer on the stack.
  char buffer[256];
  std::string heap;
  char* out = buffer;
  // Respelling never lengthens a name, so its own length is enough room in either buffer.
  if (name.size() > sizeof buffer) {
    heap.resize(name.size());
    out = heap.data();
  }
  std::size_t len = 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') {
      out[len++] = '.';
      ++i;
    } else {
      out[len++] = name[i];
    }
  }
  // Full names are tried against the whole list before short ones. If two types share a short
  // name, the one registered first wins.
  const std::string_view n(out, len);
  for (const TypeInfo* t : Types())
    if (IsFullName(n, *t)) return t;
  for (const TypeInfo* t : Types())
    if (t->name == n) return t;
  return nullptr;
}

bool ValueToObjectPtr(const Value& v, const TypeInfo* want, bool wantGameObject, Object*& out, std::string& err) {
  // A null reference is a success with a null out; a destroyed object is an error.
  out = nullptr;
  if (v.objectIsNull) return true;
  Object* o = v.obj.Get();
  if (!o) {
    err = "the object was destroyed";
    return false;
  }
  if (wantGameObject) {
    if (auto* g = dynamic_cast<GameObject*>(o)) { out = g; return true; }
    if (auto* c = dynamic_cast<Component*>(o)) { out = c->gameObject(); return true; }
  }
  if (!want) { out = o; return true; }  // an interface; the caller casts
  if (o->GetType().IsA(*want)) { out = o; return true; }
  // Not the wanted type itself, so look on the same game object: a reference to one component can
  // stand for a sibling.
  GameObject* g = dynamic_cast<GameObject*>(o);
  if (!g) {
    if (auto* c = dynamic_cast<Component*>(o)) g = c->gameObject();
  }
  if (g) {
    if (want == &Transform::StaticType()) { out = g->transform(); return true; }
    if (Component* c = g->GetComponentByType(*want)) { out = c; return true; }
  }
  err = "the object has no " + want->name;
  return false;
}

}  // namespace engine
