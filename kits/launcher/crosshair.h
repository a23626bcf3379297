// Weapon launcher kit: the lock-on crosshair. Each frame it looks for the target nearest
// its aim within a cone ahead (range, lockAngle), with a clear line of sight, and shows its
// marker over it on screen. The game hides the marker behind its panels with `suppressed`
// (all crosshairs) or `hidden` (this one); the lock itself goes on.
#pragma once

#include <string>

#include "platform/core/mono_behaviour.h"
#include "platform/math/vector3.h"

namespace engine {
class Camera;
}

namespace kits::launcher {

class LockOnCrosshair : public engine::MonoBehaviour {
  FS_OBJECT(LockOnCrosshair, engine::MonoBehaviour)

  float range = 120;              // m
  float lockAngle = 15;           // degrees either side of the aim
  int targetMask = ~0;            // layers searched
  std::string targetTag = "Enemy";  // only objects with this tag; empty: any body
  bool requireLineOfSight = true;
  engine::Ref<engine::Transform> aim;       // empty: this object (its forward is the aim)
  engine::Ref<engine::GameObject> marker;   // UI element placed over the target
  engine::Ref<engine::Camera> viewCamera;   // empty: the main camera

  static bool suppressed;  // hides every crosshair's marker
  bool hidden = false;

  engine::Transform* target() const { return target_.Get(); }
  bool locked() const { return target_.Get() != nullptr; }
  bool markerShown() const;
  // The point aimed at on a target: the middle of its colliders.
  engine::Vector3 AimPoint(engine::Transform* t) const;
  // Searches now; Update does this every frame.
  engine::Transform* FindTarget() const;

  void Update() override;
  void OnDisable() override;

 private:
  void PlaceMarker(engine::Transform* t);
  engine::Ref<engine::Transform> target_;
};

}  // namespace kits::launcher
