/*
 * Builds the road network that traffic drives on. CreateRoad makes one trigger-sphere object per
 * point and then joins neighbours through Link, which writes both directions at once so that a
 * road can be walked either way. The registration at the end exposes the node's fields by name.
 */
#include "kits/traffic/road_node.h"

#include "platform/core/log.h"
#include "platform/core/register.h"
#include "platform/physics/collider.h"
#include "platform/physics/layer_mask.h"

namespace kits::traffic {

using namespace engine;

Vector3 RoadNode::position() const { return transform()->position(); }

bool RoadNode::Link(RoadNode* a, RoadNode* b) {
  if (!a || !b) {
    // Only one end is reported: when both are null the message names the first.
    Debug::LogError(std::string("RoadNode.Link: the ") + (a ? "second" : "first") + " node is missing");
    return false;
  }
  if (a == b) {
    Debug::LogError("RoadNode.Link: '" + a->name() + "' cannot follow itself");
    return false;
  }
  a->next = b;
  b->previous = a;
  return true;
}

RoadNode* CreateRoadNode(const std::string& name, const Vector3& position, RoadMode mode, float laneWidth,
                         Transform* parent) {
  GameObject* g = GameObject::Create(name, parent);
  g->layer = LayerMask::kIgnoreRaycast;
  g->transform()->SetPosition(position);
  auto* s = g->AddComponent<SphereCollider>();
  s->SetIsTrigger(true);
  s->SetRadius(1);
  auto* n = g->AddComponent<RoadNode>();
  n->mode = mode;
  n->laneWidth = laneWidth;
  return n;
}

std::vector<RoadNode*> CreateRoad(const std::vector<Vector3>& points, bool closed, RoadMode mode, float laneWidth,
                                  Transform* parent) {
  std::vector<RoadNode*> nodes;
  for (std::size_t i = 0; i < points.size(); ++i)
    nodes.push_back(CreateRoadNode("Road Node " + std::to_string(i), points[i], mode, laneWidth, parent));
  // Starts at 1 because each pass joins a node to the one before it; empty or single-point input
  // makes no links.
  for (std::size_t i = 1; i < nodes.size(); ++i) RoadNode::Link(nodes[i - 1], nodes[i]);
  // With one or two points `closed` has no effect and the road keeps its open ends.
  if (closed && nodes.size() > 2) RoadNode::Link(nodes.back(), nodes.front());
  return nodes;
}

FS_REGISTER(RoadNode) {
  t.Namespace("kits.traffic");
  t.Field("next", &RoadNode::next);
  t.Field("previous", &RoadNode::previous);
  t.Field("laneWidth", &RoadNode::laneWidth);
  t.Field("mode", &RoadNode::mode);
  t.Property<Vector3>("position", [](RoadNode& n) { return n.position(); }, nullptr);
}

}  // namespace kits::traffic
