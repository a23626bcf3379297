// Scene queries and the process-wide physics settings.
//
// Queries see the simulation as of the last step, plus colliders added since; a transform
// moved since then is seen once the next step (or SyncTransforms) pushes it. They do not
// allocate in steady state, except the forms that return a vector.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/math/mathf.h"
#include "platform/math/ray.h"
#include "platform/math/vector3.h"
#include "platform/physics/layer_mask.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

enum class QueryTriggerInteraction {
  UseGlobal,  // Physics::queriesHitTriggers decides
  Ignore,
  Collide,
};

struct RaycastHit {
  Vector3 point;
  Vector3 normal;       // of the surface hit, unit
  float distance = 0;   // from the query's origin along its direction
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;  // the collider's body, if any
  int triangleIndex = -1;          // for mesh colliders

  // The body's transform if the collider has one, else the collider's.
  Transform* transform() const;
};

class Physics {
 public:
  // Settings below are reset when an Engine is created.
  static Vector3 gravity;          // (0, -9.81, 0)
  static bool queriesHitTriggers;  // true

  static constexpr int IgnoreRaycastLayer = 1 << LayerMask::kIgnoreRaycast;
  static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
  static constexpr int AllLayers = ~0;

  // The collision matrix: colliders on ignored layer pairs pass through each other and
  // report nothing. All pairs collide by default.
  static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layer1, int layer2);
  // Triggers on the layer carried by a body never meet colliders without one (scenery):
  // for sensing volumes that look only for moving things. Off for every layer by default.
  static void IgnoreStaticForTriggers(int layer, bool ignore = true);
  static bool GetIgnoreStaticForTriggers(int layer);

  // The closest hit along the ray within maxDistance. Rays starting inside a collider do
  // not hit it.
  static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                      float maxDistance = Mathf::Infinity, int layerMask = DefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = Mathf::Infinity,
                      int layerMask = DefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Mathf::Infinity,
                      int layerMask = DefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(const Ray& ray, float maxDistance = Mathf::Infinity, int layerMask = DefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

  // Every collider along the ray, once each, nearest first. `out` is cleared and refilled.
  static void RaycastAll(const Ray& ray, std::vector<RaycastHit>& out, float maxDistance = Mathf::Infinity,
                         int layerMask = DefaultRaycastLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                            float maxDistance = Mathf::Infinity,
                                            int layerMask = DefaultRaycastLayers,
                                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = Mathf::Infinity,
                                            int layerMask = DefaultRaycastLayers,
                                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // The nearest maxResults of RaycastAll; returns how many were stored.
  static int RaycastNonAlloc(const Ray& ray, RaycastHit* results, int maxResults, float maxDistance = Mathf::Infinity,
                             int layerMask = DefaultRaycastLayers,
                             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

  // Whether anything lies on the segment from start to end.
  static bool Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit, int layerMask = DefaultRaycastLayers,
                       QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool Linecast(const Vector3& start, const Vector3& end, int layerMask = DefaultRaycastLayers,
                       QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

  // Sweeps a sphere along the ray: the first collider it would touch. Colliders the
  // sphere already overlaps at the start are not reported.
  static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                         float maxDistance = Mathf::Infinity, int layerMask = DefaultRaycastLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool SphereCast(const Ray& ray, float radius, RaycastHit& hit, float maxDistance = Mathf::Infinity,
                         int layerMask = DefaultRaycastLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

  // Colliders whose shape is within `radius` of `center` (touching counts), tested
  // against the exact shapes.
  static std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, int layerMask = AllLayers,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // The same into `results` (cleared first), which keeps its capacity from call to call so
  // that a query made every frame allocates nothing once warm; returns how many.
  static int OverlapSphere(const Vector3& center, float radius, std::vector<Collider*>& results,
                           int layerMask = AllLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Stores up to maxResults of them; returns how many were stored.
  static int OverlapSphereNonAlloc(const Vector3& center, float radius, Collider** results, int maxResults,
                                   int layerMask = AllLayers,
                                   QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Whether any collider is within `radius` of `center`.
  static bool CheckSphere(const Vector3& center, float radius, int layerMask = DefaultRaycastLayers,
                          QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

  // Pushes transforms moved since the last step to the simulation now, for queries that
  // must see them before the next step.
  static void SyncTransforms();

  // ---- used by the physics system ----
  static const std::uint32_t* collisionMatrix();  // row a: bit b set when a and b collide
  static std::uint32_t collisionMatrixVersion();
  static std::uint32_t triggerLayersIgnoringStatic();  // bit l set: see IgnoreStaticForTriggers
};

}  // namespace engine
