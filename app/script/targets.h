// Script targets: which object a line means.
//
//   Canvas/MainMenu/Play     a path of names from a scene root
//   @Type  @Type[K]          the first (K-th, from 0) object carrying a component of Type or
//                            a subclass, shown or hidden: the active scene first, then the
//                            objects that survive scene loads, depth-first in hierarchy order
//   @Type.field  @Type.field[i]   the object a reference field (or list entry) of that
//                            component points at; a component's object for a component
//   .../NAME  .../#K         then a child by name, or the child at index K (repeatable)
//
// Namespaces may be left out of type names. An unknown type or field, or bad syntax, makes
// a bad line; an object that is not there fails the line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/script/status.h"
#include "platform/core/type_info.h"

namespace engine {
class GameObject;
class Component;
}

namespace app::script {

struct TargetSpec {
  // A path from a root (rootName set), or a component search (type set).
  std::string rootName;
  const engine::TypeInfo* type = nullptr;
  int occurrence = 0;                      // K of @Type[K]
  const engine::FieldInfo* field = nullptr;
  int fieldIndex = -1;                     // i of @Type.field[i]
  struct Step {
    std::string name;  // empty: by index
    int index = -1;
  };
  std::vector<Step> steps;
  std::string text;  // as written, for messages
};

Status ParseTarget(std::string_view text, TargetSpec& out);
Status ResolveTarget(const TargetSpec& targetSpec, engine::GameObject*& out);
// Both steps at once.
Status ResolveTarget(std::string_view text, engine::GameObject*& out);

// The first / K-th component of `type` in search order (see above).
engine::Component* FindComponent(const engine::TypeInfo& type, int occurrence);

// The object a component or object reference stands for (a component's own object).
engine::GameObject* ObjectOf(engine::Object* o);

// "Type.member" with namespaces allowed in Type: the type and the member name.
Status SplitMember(std::string_view text, const engine::TypeInfo*& type, std::string& member);

}  // namespace app::script
