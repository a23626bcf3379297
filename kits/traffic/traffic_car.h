// Road traffic kit: a traffic car. It drives its lane from node to node at its own speed,
// keeping `laneOffset` metres to the right of the line through the nodes (measured against
// its direction of travel), and slows to keep its distance from whatever is ahead in its
// lane: a collider its forward ray meets, another traffic car, or the reference object.
// At the end of a two-way road it turns round; at the end of a one-way road it waits.
//
// Police cars drive as traffic until their pursuit takes over: StopDriving ends the
// traffic driving and switches on the car's navigation agent, if it has one, which the
// kit keeps switched off while it drives.
//
// The car moves its transform (through its body when it has one, which is made kinematic
// while the kit drives).
#pragma once

#include <vector>

#include "kits/traffic/road_node.h"
#include "platform/core/mono_behaviour.h"
#include "platform/math/vector3.h"

namespace kits::traffic {

struct TrafficSettings {
  float speed = 11;           // m/s cruising speed (about 40 km/h)
  float acceleration = 3;     // m/s²
  float braking = 8;          // m/s²
  float turnSpeed = 120;      // degrees per second of heading change
  float safeDistance = 7;     // m kept from the centre of this car to what is ahead
  float detectRange = 30;     // m looked ahead
  float lookAhead = 5;        // m along the lane to the point it steers for
};
TrafficSettings DefaultTrafficSettings();

enum class TravelDirection { Forward = 1, Backward = 2 };  // towards next / previous
FS_ENUM(TravelDirection, {"Forward", 1}, {"Backward", 2})

class TrafficCar : public engine::MonoBehaviour {
  FS_OBJECT(TrafficCar, engine::MonoBehaviour)
  TrafficCar();

  float speed = 11;
  float acceleration = 3;
  float braking = 8;
  float turnSpeed = 120;
  float safeDistance = 7;
  float detectRange = 30;
  float lookAhead = 5;
  int obstacleMask = ~(1 << 2);
  float laneOffset = 0;       // m to the right of the road line
  bool isShootingCar = false; // the spawner's marked car
  bool isPolice = false;
  bool driving = true;

  engine::Ref<RoadNode> fromNode;
  engine::Ref<RoadNode> toNode;
  TravelDirection direction = TravelDirection::Forward;

  void Apply(const TrafficSettings& s);

  // Puts the car on `node`'s lane, `offset` metres to the right of the road line, facing
  // the next (Forward) or previous (Backward) node. False, with a logged error, when the
  // node is missing or has no node that way.
  bool PlaceAt(RoadNode* node, TravelDirection dir, float offset);
  // Joins the road nearest the car as it stands: the segment it is closest to, the
  // direction it faces more, and its present sideways offset. False when no road is near.
  bool JoinNearestRoad(float maxDistance = 50);

  // The traffic driving stops (the car stands) and the navigation agent takes over.
  void StopDriving();
  void ResumeDriving();

  float currentSpeed() const { return currentSpeed_; }
  // Distance to the nearest obstacle ahead in the last step; detectRange when none.
  float obstacleDistance() const { return obstacle_; }

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void OnEnable() override;
  void OnDisable() override;

  static std::vector<TrafficCar*> All();

 private:
  RoadNode* NodeAfter(RoadNode* n) const;
  engine::Vector3 LanePoint(RoadNode* a, RoadNode* b, float along) const;
  float ScanAhead(const engine::Vector3& pos, const engine::Vector3& fwd, float halfLane) const;
  void Move(const engine::Vector3& pos, const engine::Quaternion& rot);
  void SetAgent(bool on);

  float currentSpeed_ = 0;
  float obstacle_ = 0;
  bool waiting_ = false;
};

// The object traffic and spawners work around (the player's current form).
class TrafficSystem {
 public:
  static void SetReference(engine::Transform* t);
  static engine::Transform* reference();
  // The node nearest `p` within maxDistance, or null.
  static RoadNode* NearestNode(const engine::Vector3& p, float maxDistance = 1e9f);
};

}  // namespace kits::traffic
