/*
 * Turns the text of a target into an object in two stages, with a TargetSpec passed between them.
 * Parsing looks types and fields up in the registry and never touches the scene, so its errors are
 * bad lines. Resolving walks the live scene from the roots, and its errors are failed checks,
 * worded with what was found instead. A spec holds no object, so each resolve searches the scene
 * anew.
 */
#include "app/script/targets.h"

#include <charconv>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace app::script {

using engine::Component;
using engine::FieldInfo;
using engine::GameObject;
using engine::TypeInfo;
using engine::TypeRegistry;
using engine::Value;
using engine::ValueKind;

namespace {

// The whole text must be digits. from_chars stops quietly at the first odd character, hence the
// test on p: "3x" is refused although 3 was already written to `out`. It also accepts a minus
// sign, which is why the sign is checked at the end.
bool ParseIndex(std::string_view s, int& out) {
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size() && out >= 0;
}

// Reads "[n]" at s[i]; false when there is none. `bad` is set for a malformed one.
bool ReadBracket(std::string_view s, std::size_t& i, int& n, bool& bad) {
  // There are three outcomes, so a caller has to look at `bad` after a false result. The cursor
  // moves only on success: for "[2]" at i = 0 the index is 2 and i becomes 3, just past the
  // bracket.
  if (i >= s.size() || s[i] != '[') return false;
  std::size_t close = s.find(']', i);
  if (close == std::string_view::npos || !ParseIndex(s.substr(i + 1, close - i - 1), n)) {
    bad = true;
    return false;
  }
  i = close + 1;
  return true;
}

// `isList` is set even when the answer is false. A list counts by its element type, and a list
// without a known element type is not a reference field.
bool IsReferenceField(const FieldInfo& f, bool& isList) {
  isList = f.type.kind == ValueKind::List;
  const engine::ParamInfo* t = isList ? f.type.element : &f.type;
  return t && t->kind == ValueKind::Object;
}

std::string ChildNames(const GameObject* g) {
  std::string s;
  for (auto* t : g->transform()->children()) s += (s.empty() ? "" : ", ") + t->gameObject()->name;
  return s.empty() ? "none" : s;
}

// Walks each root depth-first with its own stack. An object counts once, however many matching
// components it carries. On a miss `seen` is the total number of carriers, which ResolveTarget
// puts in its message; on a hit it is occurrence + 1. An engine must be running.
GameObject* FindCarrier(const TypeInfo& type, int occurrence, int& seen) {
  GameObject* found = nullptr;
  seen = 0;
  std::vector<GameObject*> stack;
  engine::Engine::Current()->ForEachRoot([&](GameObject* root) {
    // ForEachRoot goes on to the remaining roots after a hit, so they are skipped here.
    if (found) return;
    stack.assign(1, root);
    while (!stack.empty() && !found) {
      GameObject* g = stack.back();
      stack.pop_back();
      if (g->GetComponentByType(type)) {
        if (seen == occurrence) found = g;
        ++seen;
      }
      const auto& kids = g->transform()->children();
      // Children are pushed last to first so that the first one is popped next. For A with
      // children B and C the order is A, B, then all of B's subtree, then C.
      for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back((*it)->gameObject());
    }
  });
  return found;
}

}  // namespace

// Null goes in and null comes out, since dynamic_cast of a null pointer gives null. ResolveTarget
// relies on this for empty references.
GameObject* ObjectOf(engine::Object* o) {
  if (auto* g = dynamic_cast<GameObject*>(o)) return g;
  if (auto* c = dynamic_cast<Component*>(o)) return c->gameObject();
  return nullptr;
}

// Gives null when no more than `occurrence` objects carry the type; the count itself is dropped.
Component* FindComponent(const TypeInfo& type, int occurrence) {
  int seen = 0;
  GameObject* g = FindCarrier(type, occurrence, seen);
  return g ? g->GetComponentByType(type) : nullptr;
}

Status SplitMember(std::string_view text, const TypeInfo*& type, std::string& member) {
  // The last dot separates the member, so dots of a namespace stay with the type: "a.b.C.m" gives
  // type "a.b.C" and member "m". Whether the type has such a member is left to the caller.
  std::size_t dot = text.rfind('.');
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == text.size())
    return Status::Bad("'" + std::string(text) + "' is not Type.member");
  type = TypeRegistry::Find(text.substr(0, dot));
  if (!type) return Status::Bad("unknown type '" + std::string(text.substr(0, dot)) + "'");
  member = std::string(text.substr(dot + 1));
  return Status::Ok();
}

// Resets `out` first, and on failure leaves it partly filled, so a spec is usable only after an Ok
// status.
Status ParseTarget(std::string_view text, TargetSpec& out) {
  out = TargetSpec{};
  out.text = std::string(text);
  if (text.empty()) return Status::Bad("an empty target");
  std::size_t slash = text.find('/');
  if (text[0] == '@') {
    // The component search: only the part before the first '/' (brackets hold no '/').
    std::string_view seg = text.substr(1, slash == std::string_view::npos ? std::string_view::npos : slash - 1);
    // From here on i is the cursor in the segment: the first '[' or, without one, the end.
    std::size_t i = seg.find('[');
    std::string_view head = seg.substr(0, i);
    if (i == std::string_view::npos) i = seg.size();
    bool bad = false;
    std::string fieldName;
    int n = -1;
    // The whole head is tried as a type before any dot is taken as the start of a field, because a
    // type name with its namespace has dots too.
    if (const TypeInfo* t = TypeRegistry::Find(head)) {
      out.type = t;
      if (ReadBracket(seg, i, n, bad)) out.occurrence = n;
      if (bad) return Status::Bad("bad index in target '" + out.text + "'");
      if (i < seg.size()) {
        if (seg[i] != '.') return Status::Bad("unexpected '" + std::string(seg.substr(i)) + "' in target '" + out.text + "'");
        // For "Type[1].items[2]" the cursor stands on the dot at 7 and j is 13, so the name is the
        // 5 characters "items" and the cursor moves to 13, ready for the entry index.
        std::size_t j = seg.find('[', i);
        fieldName = std::string(seg.substr(i + 1, j == std::string_view::npos ? std::string_view::npos : j - i - 1));
        i = j == std::string_view::npos ? seg.size() : j;
      }
    } else {
      if (head.find('.') == std::string_view::npos)
        return Status::Bad("unknown type '" + std::string(head) + "' in target '" + out.text + "'");
      std::string member;
      Status s = SplitMember(head, out.type, member);
      if (!s.ok()) return Status::Bad(s.message + " in target '" + out.text + "'");
      // The cursor still stands on the '[' after the field name, so in "@Type.items[2]" the 2 is
      // read below as the entry, not as the occurrence.
      fieldName = member;
    }
    if (!out.type->IsA(Component::StaticType()))
      return Status::Bad(out.type->name + " is not a component type (target '" + out.text + "')");
    if (!fieldName.empty()) {
      out.field = out.type->FindField(fieldName);
      if (!out.field) return Status::Bad(out.type->name + " has no field '" + fieldName + "'");
      bool isList = false;
      if (!IsReferenceField(*out.field, isList))
        return Status::Bad(out.type->name + "." + fieldName + " does not refer to an object");
      if (ReadBracket(seg, i, n, bad)) out.fieldIndex = n;
      if (bad) return Status::Bad("bad index in target '" + out.text + "'");
      if (isList && out.fieldIndex < 0)
        return Status::Bad(out.type->name + "." + fieldName + " is a list: give an entry, " + fieldName + "[i]");
      if (!isList && out.fieldIndex >= 0) return Status::Bad(out.type->name + "." + fieldName + " is not a list");
    }
    if (i < seg.size()) return Status::Bad("unexpected '" + std::string(seg.substr(i)) + "' in target '" + out.text + "'");
  } else {
    out.rootName = std::string(text.substr(0, slash));
    // An empty root name is also how ResolveTarget recognises a component search, so it must not
    // get through here.
    if (out.rootName.empty()) return Status::Bad("target '" + out.text + "' starts with '/'");
  }
  while (slash != std::string_view::npos) {
    std::size_t next = text.find('/', slash + 1);
    std::string_view step = text.substr(slash + 1, next == std::string_view::npos ? std::string_view::npos : next - slash - 1);
    // Catches a doubled slash as well as one at the end.
    if (step.empty()) return Status::Bad("an empty name in target '" + out.text + "'");
    TargetSpec::Step st;
    // A leading '#' always means an index, so a child whose own name starts with '#' can be
    // reached only by its position.
    if (step[0] == '#') {
      if (!ParseIndex(step.substr(1), st.index)) return Status::Bad("bad child index '" + std::string(step) + "' in target '" + out.text + "'");
    } else {
      st.name = std::string(step);
    }
    out.steps.push_back(std::move(st));
    slash = next;
  }
  return Status::Ok();
}

// Expects a spec that ParseTarget accepted: without a root name the type is used unchecked. `out`
// stays null unless every step succeeds.
Status ResolveTarget(const TargetSpec& targetSpec, GameObject*& out) {
  out = nullptr;
  engine::Engine* e = engine::Engine::Current();
  if (!e) return Status::Fail("no engine is running");
  GameObject* g = nullptr;
  std::string where;
  if (!targetSpec.rootName.empty()) {
    std::string roots;
    // All roots are visited, even after a match, to collect their names for the message. The first
    // of several roots with the same name wins.
    e->ForEachRoot([&](GameObject* r) {
      roots += (roots.empty() ? "" : ", ") + r->name;
      if (!g && r->name == targetSpec.rootName) g = r;
    });
    if (!g)
      return Status::Fail("no root object '" + targetSpec.rootName + "' in scene " + e->activeScene().name() +
                          " (roots: " + (roots.empty() ? "none" : roots) + ")");
    where = targetSpec.rootName;
  } else {
    engine::Object* holder = nullptr;
    // A static field needs no carrier, so it is read with a null holder even when no object has
    // the component. Asking for a later occurrence still requires that object to exist.
    if (!targetSpec.field || !targetSpec.field->isStatic || targetSpec.occurrence > 0) {
      int seen = 0;
      g = FindCarrier(*targetSpec.type, targetSpec.occurrence, seen);
      if (!g) {
        if (seen == 0) return Status::Fail("no object carries a " + targetSpec.type->name);
        return Status::Fail("only " + std::to_string(seen) + " object(s) carry a " + targetSpec.type->name + ", not " +
                            std::to_string(targetSpec.occurrence + 1));
      }
      holder = g->GetComponentByType(*targetSpec.type);
    }
    where = "@" + targetSpec.type->name;
    if (targetSpec.field) {
      Value v = targetSpec.field->get(holder);
      where += "." + targetSpec.field->name;
      if (targetSpec.fieldIndex >= 0) {
        if (v.kind != ValueKind::List || targetSpec.fieldIndex >= static_cast<int>(v.list.size()))
          return Status::Fail(where + " has " + std::to_string(v.list.size()) + " entries, not " +
                              std::to_string(targetSpec.fieldIndex + 1));
        // The entry lives inside v, so it is copied out before v is overwritten.
        Value item = v.list[static_cast<std::size_t>(targetSpec.fieldIndex)];
        v = item;
        where += "[" + std::to_string(targetSpec.fieldIndex) + "]";
      }
      g = v.kind == ValueKind::Object ? ObjectOf(v.obj.Get()) : nullptr;
      if (!g) return Status::Fail(where + " is none");
    }
  }
  for (const auto& st : targetSpec.steps) {
    GameObject* next = nullptr;
    if (st.name.empty()) {
      if (st.index < g->transform()->childCount()) next = g->transform()->GetChild(st.index)->gameObject();
      if (!next)
        return Status::Fail(where + " has " + std::to_string(g->transform()->childCount()) + " children, no #" +
                            std::to_string(st.index));
      where += "/#" + std::to_string(st.index);
    } else {
      // Among children with the same name the first wins; the others need "#K".
      for (auto* t : g->transform()->children())
        if (t->gameObject()->name == st.name) { next = t->gameObject(); break; }
      if (!next) return Status::Fail(where + " has no child '" + st.name + "' (children: " + ChildNames(g) + ")");
      where += "/" + st.name;
    }
    g = next;
  }
  out = g;
  return Status::Ok();
}

Status ResolveTarget(std::string_view text, GameObject*& out) {
  TargetSpec targetSpec;
  // When parsing fails `out` is not touched, unlike in the other overload, so look at the status
  // first.
  Status s = ParseTarget(text, targetSpec);
  if (!s.ok()) return s;
  return ResolveTarget(targetSpec, out);
}

}  // namespace app::script
