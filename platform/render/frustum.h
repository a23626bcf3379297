// The six planes of a view-projection matrix, for culling boxes against a camera.
#pragma once

#include "platform/math/bounds.h"
#include "platform/math/matrix4x4.h"
#include "platform/math/vector4.h"

namespace engine {

struct Frustum {
  Vector4 planes[6];  // (normal, d) with the inside where dot(normal, p) + d >= 0

  // From an OpenGL-style view-projection (clip x, y, z within [-w, w]).
  static Frustum FromMatrix(const Matrix4x4& viewProjection);

  // Conservative: a box near a corner may pass though just outside it.
  bool Intersects(const Bounds& b) const {
    for (const Vector4& p : planes) {
      const float d = p.x * b.center.x + p.y * b.center.y + p.z * b.center.z + p.w;
      const float r = Mathf::Abs(p.x) * b.extents.x + Mathf::Abs(p.y) * b.extents.y + Mathf::Abs(p.z) * b.extents.z;
      if (d + r < 0) return false;
    }
    return true;
  }
};

// The world box around `local` moved by an affine matrix.
Bounds TransformBounds(const Bounds& local, const Matrix4x4& m);

}  // namespace engine
