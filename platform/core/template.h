// Templates: named factories that build a fresh object tree each time they are spawned.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

namespace engine {

class GameObject;
class Transform;

struct Template {
  std::string name;
  // Builds the tree (GameObject::Create for the root and its parts) and returns the root.
  std::function<GameObject*()> build;
};

// A field that holds a template.
using TemplateRef = const Template*;

class Templates {
 public:
  // Registering a name again replaces its factory (the pointer stays valid).
  static const Template* Register(std::string name, std::function<GameObject*()> build);
  static const Template* Find(std::string_view name);
  static void ForEach(const std::function<void(const Template&)>& fn);
};

// Spawns a template; the new root takes the template's name. Its behaviours wake after the
// root is placed, so Awake sees the final pose and parent.
GameObject* Instantiate(const Template* t, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);
GameObject* Instantiate(const Template* t, Transform* parent = nullptr);

}  // namespace engine
