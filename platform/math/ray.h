// Ray: a half-line from origin along a unit direction.
#ifndef ENGINE_PLATFORM_MATH_RAY_H
#define ENGINE_PLATFORM_MATH_RAY_H

#include "platform/math/vector3.h"

namespace engine {

struct Ray {
  Vector3 origin;
  // Unit length when set by the constructor; code that assigns it directly keeps it so.
  Vector3 direction = Vector3::forward;

  constexpr Ray() = default;
  // direction is normalised (a zero direction stays zero).
  Ray(Vector3 origin_, Vector3 direction_) : origin(origin_), direction(direction_.normalized()) {}

  constexpr Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine

#endif  // ENGINE_PLATFORM_MATH_RAY_H
