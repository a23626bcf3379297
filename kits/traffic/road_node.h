// Road traffic kit: the road network. A road is a chain of nodes, each linked to the next
// and previous one. On a one-way road traffic drives from node to next node; on a two-way
// road it drives either way, keeping to the right of its direction of travel, so the two
// directions use lanes on opposite sides of the line through the nodes.
#pragma once

#include <string>
#include <vector>

#include "platform/core/mono_behaviour.h"
#include "platform/math/vector3.h"

namespace kits::traffic {

enum class RoadMode { OneWay = 0, TwoWay = 1 };
FS_ENUM(RoadMode, {"OneWay", 0}, {"TwoWay", 1})

class RoadNode : public engine::MonoBehaviour {
  FS_OBJECT(RoadNode, engine::MonoBehaviour)
  engine::Ref<RoadNode> next;
  engine::Ref<RoadNode> previous;
  float laneWidth = 3.5f;  // m
  RoadMode mode = RoadMode::OneWay;

  engine::Vector3 position() const;
  bool twoWay() const { return mode == RoadMode::TwoWay; }

  // a.next = b and b.previous = a. Null ends are refused with a logged error.
  static bool Link(RoadNode* a, RoadNode* b);
};

// A node object with a small trigger sphere (on the Ignore Raycast layer) so that sphere
// queries for spawn points find it while rays and traffic pass through.
RoadNode* CreateRoadNode(const std::string& name, const engine::Vector3& position,
                         RoadMode mode = RoadMode::OneWay, float laneWidth = 3.5f,
                         engine::Transform* parent = nullptr);
// Nodes through `points`, linked in order; `closed` links the last back to the first.
std::vector<RoadNode*> CreateRoad(const std::vector<engine::Vector3>& points, bool closed,
                                  RoadMode mode = RoadMode::OneWay, float laneWidth = 3.5f,
                                  engine::Transform* parent = nullptr);

}  // namespace kits::traffic
