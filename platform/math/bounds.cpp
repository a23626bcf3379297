#include "platform/math/bounds.h"

namespace engine {

bool Bounds::IntersectRay(const Ray& ray, float& distance) const {
  // Slab test: the ray is inside the box for t in [tEnter, tExit].
  const Vector3 lo = min(), hi = max();
  float tEnter = 0.0f;  // the ray starts at t = 0
  float tExit = Mathf::Infinity;
  for (int axis = 0; axis < 3; ++axis) {
    const float o = ray.origin[axis];
    const float d = ray.direction[axis];
    if (Mathf::Abs(d) < 1e-12f) {
      if (o < lo[axis] || o > hi[axis]) return false;  // parallel to this slab, outside it
      continue;
    }
    float t0 = (lo[axis] - o) / d;
    float t1 = (hi[axis] - o) / d;
    if (t0 > t1) {
      const float t = t0;
      t0 = t1;
      t1 = t;
    }
    if (t0 > tEnter) tEnter = t0;
    if (t1 < tExit) tExit = t1;
    if (tEnter > tExit) return false;
  }
  distance = tEnter;
  return true;
}

}  // namespace engine
