// The whole math module in one include. Conventions: see mathf.h and quaternion.h.
#ifndef ENGINE_PLATFORM_MATH_MATH_H
#define ENGINE_PLATFORM_MATH_MATH_H

#include "platform/math/bounds.h"
#include "platform/math/color.h"
#include "platform/math/mathf.h"
#include "platform/math/matrix4x4.h"
#include "platform/math/quaternion.h"
#include "platform/math/random.h"
#include "platform/math/ray.h"
#include "platform/math/rect.h"
#include "platform/math/vector2.h"
#include "platform/math/vector3.h"
#include "platform/math/vector4.h"

#endif  // ENGINE_PLATFORM_MATH_MATH_H
