/*
 * Turns live objects and reflected values into JSON by appending to one string. DumpJson picks the
 * starting objects, ObjectJson walks down through their transforms, and the fields of each object
 * and component go through ValueJson, which leaves text to JsonString and floating-point numbers
 * to Number. An object held in a field is written as its path and not expanded, so references that
 * form a cycle cannot make the walk endless.
 */
#include "app/script/dump.h"

#include <cmath>

#include "app/script/targets.h"
#include "app/script/values.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/template.h"

namespace app::script {

using engine::FieldInfo;
using engine::GameObject;
using engine::TypeInfo;
using engine::Value;
using engine::ValueKind;

// Bytes from 0x80 up pass through unchanged, so UTF-8 text stays UTF-8. The loop variable is
// unsigned because a negative char would pass the test for control characters and index the digit
// table wrongly.
std::string JsonString(const std::string& s) {
  static const char* hex = "0123456789abcdef";
  std::string out = "\"";
  for (unsigned char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default:
        // The remaining control characters become a four-digit escape: byte 0x1b gives 001b after
        // the u, from the high digit 1 and the low digit b.
        if (c < 0x20) {
          out += "\\u00";
          out += hex[c >> 4];
          out += hex[c & 15];
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

namespace {

// JSON has no literal for infinity or NaN, so both become null.
std::string Number(double d) { return std::isfinite(d) ? FormatNumber(d) : "null"; }

// Instance fields of a type and its bases, base fields first; a derived field hides a
// base one of the same name.
std::vector<const FieldInfo*> InstanceFields(const TypeInfo& t) {
  std::vector<const TypeInfo*> chain;
  for (const TypeInfo* x = &t; x; x = x->base) chain.push_back(x);
  std::vector<const FieldInfo*> out;
  // The chain was collected from derived to base, so it is walked backwards.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    for (const FieldInfo& f : (*it)->fields) {
      if (f.isStatic) continue;
      bool replaced = false;
      // A derived field takes over the slot of the base field it hides, so each name appears once
      // in the object.
      for (auto& o : out)
        if (o->name == f.name) { o = &f; replaced = true; }
      if (!replaced) out.push_back(&f);
    }
  return out;
}

std::string FieldsJson(engine::Object* o) {
  std::string s = "{";
  bool first = true;
  for (const FieldInfo* f : InstanceFields(o->GetType())) {
    s += (first ? "" : ",") + JsonString(f->name) + ":" + ValueJson(f->get(o));
    first = false;
  }
  return s + "}";
}

void ObjectJson(const GameObject* g, std::string& s) {
  auto* go = const_cast<GameObject*>(g);
  s += "{\"path\":" + JsonString(g->Path()) + ",\"fields\":" + FieldsJson(go) + ",\"components\":[";
  // The transform goes first and without a comma, so each component in the loop below can start
  // with one.
  s += "{\"type\":" + JsonString(go->transform()->GetType().name) + ",\"fields\":" + FieldsJson(go->transform()) + "}";
  for (engine::Component* c : g->components())
    s += ",{\"type\":" + JsonString(c->GetType().name) + ",\"fields\":" + FieldsJson(c) + "}";
  s += "],\"children\":[";
  bool first = true;
  for (auto* t : g->transform()->children()) {
    if (!first) s += ",";
    first = false;
    ObjectJson(t->gameObject(), s);
  }
  s += "]}";
}

}  // namespace

std::string ValueJson(const Value& v) {
  switch (v.kind) {
    case ValueKind::None: return "null";
    case ValueKind::Int: return std::to_string(v.i);
    case ValueKind::Float: return Number(v.f);
    case ValueKind::Bool: return v.b ? "true" : "false";
    case ValueKind::String: return JsonString(v.s);
    case ValueKind::Enum: {
      // A value that has no name in its enumeration is still shown, as a bare number.
      const char* n = v.enumInfo ? v.enumInfo->NameOf(v.i) : nullptr;
      return n ? JsonString(n) : std::to_string(v.i);
    }
    case ValueKind::Vector2:
    case ValueKind::Vector3:
    case ValueKind::Quaternion:
    case ValueKind::Color: {
      int n = v.kind == ValueKind::Vector2 ? 2 : v.kind == ValueKind::Vector3 ? 3 : 4;
      std::string s = "[";
      for (int i = 0; i < n; ++i) s += (i ? "," : "") + Number(v.v[i]);
      return s + "]";
    }
    case ValueKind::Object: {
      GameObject* g = v.objectIsNull ? nullptr : ObjectOf(v.obj.Get());
      return g ? JsonString(g->Path()) : "null";
    }
    case ValueKind::List: {
      std::string s = "[";
      for (std::size_t i = 0; i < v.list.size(); ++i) s += (i ? "," : "") + ValueJson(v.list[i]);
      return s + "]";
    }
    case ValueKind::Record: return JsonString(PrintValue(v));
    case ValueKind::Template: return v.templ ? JsonString(v.templ->name) : "null";
  }
  return "null";
}

std::string DumpJson(const GameObject* target) {
  std::string s;
  if (target) {
    ObjectJson(target, s);
    return s;
  }
  engine::Engine* e = engine::Engine::Current();
  if (!e) return "null";
  s = "{\"scene\":" + JsonString(e->activeScene().name()) + ",\"roots\":[";
  bool first = true;
  for (GameObject* r : e->activeScene().GetRootGameObjects()) {
    if (!first) s += ",";
    first = false;
    ObjectJson(r, s);
  }
  s += "],\"persistent\":[";
  // The flag starts over for the second array; otherwise its first entry would follow a stray
  // comma.
  first = true;
  for (GameObject* r : e->persistentScene().GetRootGameObjects()) {
    if (!first) s += ",";
    first = false;
    ObjectJson(r, s);
  }
  return s + "]}";
}

}  // namespace app::script
