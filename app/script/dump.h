// The object tree as JSON, for `dump`: each object's path, its registered object fields,
// its components with their registered fields, and its children.
#pragma once

#include <string>

namespace engine {
class GameObject;
struct Value;
}

namespace app::script {

// One object and everything under it; with no object, every loaded tree:
// {"scene": NAME, "roots": [...], "persistent": [...]}.
std::string DumpJson(const engine::GameObject* target);
// A value as JSON: enumerations by name, objects by path (or null), vectors as arrays.
std::string ValueJson(const engine::Value& v);
std::string JsonString(const std::string& s);

}  // namespace app::script
