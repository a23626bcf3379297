/*
 * Drives cars along linked road nodes by setting their transforms in each physics step. A car
 * keeps its current segment as fromNode and toNode, plus a direction and a sideways lane offset;
 * PlaceAt or JoinNearestRoad fills these, and FixedUpdate then advances the segment, steers for a
 * point down the lane, picks a speed and moves. Enabled cars share one process-wide list, which
 * ScanAhead walks together with the reference transform to keep gaps. Driving and the NavMeshAgent
 * take turns: StopDriving enables the agent, ResumeDriving disables it.
 */
#include "kits/traffic/traffic_car.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/register.h"
#include "platform/math/mathf.h"
#include "platform/math/quaternion.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/time/time.h"

namespace kits::traffic {

using namespace engine;

namespace {
// Cars closer than this sideways share a lane, whatever the lane's width.
constexpr float kCarWidth = 2.2f;
// A node counts as reached this far before it.
constexpr float kReach = 0.75f;

std::vector<Ref<TrafficCar>> g_cars;
Ref<Transform> g_reference;
// The comma expression lets the initialiser of a constant run the registration; the callback
// empties the shared state so that no car or reference carries over a reset.
const bool g_reset = (RegisterStaticReset([] {
                        g_cars.clear();
                        g_reference = nullptr;
                      }),
                      true);

Vector3 Flat(Vector3 v) { return Vector3(v.x, 0, v.z); }
// The arguments are x then z, so yaw 0 faces +z and +x gives 90 degrees, matching the Euler yaw
// that FixedUpdate builds.
float YawOf(Vector3 v) { return Mathf::Atan2(v.x, v.z) * Mathf::Rad2Deg; }
Vector3 RightOf(Vector3 flatDir) { return Vector3::Cross(Vector3::up, flatDir); }
}  // namespace

TrafficSettings DefaultTrafficSettings() { return TrafficSettings{}; }

TrafficCar::TrafficCar() { Apply(DefaultTrafficSettings()); }

void TrafficCar::Apply(const TrafficSettings& s) {
  speed = s.speed;
  acceleration = s.acceleration;
  braking = s.braking;
  turnSpeed = s.turnSpeed;
  safeDistance = s.safeDistance;
  detectRange = s.detectRange;
  lookAhead = s.lookAhead;
}

RoadNode* TrafficCar::NodeAfter(RoadNode* n) const {
  if (!n) return nullptr;
  return direction == TravelDirection::Forward ? n->next.Get() : n->previous.Get();
}

// `along` is measured horizontally from a, but the interpolation carries height too. It is
// unclamped, so a value past b extends the line beyond it. laneOffset counts to the right of
// travel from a to b, which puts opposite directions on opposite sides. Nodes at the same spot in
// plan give no direction, so b is returned without the offset.
Vector3 TrafficCar::LanePoint(RoadNode* a, RoadNode* b, float along) const {
  Vector3 pa = a->position(), pb = b->position();
  Vector3 flat = Flat(pb - pa);
  float len = flat.magnitude();
  if (len < 1e-4f) return pb;
  Vector3 d = flat / len;
  float t = along / len;
  Vector3 p = Vector3::LerpUnclamped(pa, pb, t);
  return p + RightOf(d) * laneOffset;
}

bool TrafficCar::PlaceAt(RoadNode* node, TravelDirection dir, float offset) {
  if (!node) {
    Debug::LogError("TrafficCar '" + name() + "'.PlaceAt: no node given");
    return false;
  }
  // The target is checked before any field is written, so a refused call leaves the car's route as
  // it was.
  RoadNode* target = dir == TravelDirection::Forward ? node->next.Get() : node->previous.Get();
  if (!target) {
    Debug::LogError("TrafficCar '" + name() + "'.PlaceAt: node '" + node->name() + "' has no " +
                    (dir == TravelDirection::Forward ? "next" : "previous") + " node");
    return false;
  }
  fromNode = node;
  toNode = target;
  direction = dir;
  laneOffset = offset;
  waiting_ = false;
  Vector3 d = Flat(target->position() - node->position()).normalized();
  // A normalised direction has squared length near 1, so 0.5 separates it from the zero vector of
  // two nodes that coincide in plan; the car then keeps its own heading.
  if (d.sqrMagnitude() < 0.5f) d = Flat(transform()->forward()).normalized();
  Move(node->position() + RightOf(d) * offset, Quaternion::LookRotation(d));
  return true;
}

// Picks the closest segment in plan, ignoring height, and sets the route without moving the car.
// Returns false with the old route untouched when nothing lies nearer than maxDistance.
bool TrafficCar::JoinNearestRoad(float maxDistance) {
  const Vector3 pos = transform()->position();
  const Vector3 fwd = Flat(transform()->forward()).normalized();
  RoadNode* bestA = nullptr;
  RoadNode* bestB = nullptr;
  float best = maxDistance;
  for (RoadNode* n : FindObjectsOfType<RoadNode>()) {
    RoadNode* m = n->next.Get();
    if (!m) continue;
    Vector3 a = Flat(n->position()), b = Flat(m->position());
    Vector3 ab = b - a;
    float len2 = ab.sqrMagnitude();
    // Clamping to 0..1 measures to the segment and not to its endless line; a zero-length segment
    // is measured to its first node.
    float t = len2 > 0 ? Mathf::Clamp01(Vector3::Dot(Flat(pos) - a, ab) / len2) : 0;
    float d = Vector3::Distance(Flat(pos), a + ab * t);
    if (d < best) {
      best = d;
      bestA = n;
      bestB = m;
    }
  }
  if (!bestA) return false;
  Vector3 segDir = Flat(bestB->position() - bestA->position()).normalized();
  // Only a two-way road may be joined against its links; on a one-way road a car facing the wrong
  // way still travels forward and has to turn.
  bool backward = Vector3::Dot(fwd, segDir) < 0 && bestA->twoWay();
  direction = backward ? TravelDirection::Backward : TravelDirection::Forward;
  fromNode = backward ? bestB : bestA;
  toNode = backward ? bestA : bestB;
  Vector3 travel = backward ? -segDir : segDir;
  // The car's present sideways distance becomes its lane, so joining causes no jump: travelling
  // along +z, a car 2 m towards +x of the line gets an offset of 2.
  laneOffset = Vector3::Dot(Flat(pos - fromNode->position()), RightOf(travel));
  waiting_ = false;
  return true;
}

void TrafficCar::SetAgent(bool on) {
  if (auto* agent = GetComponent<NavMeshAgent>(); agent && agent->enabled() != on) agent->SetEnabled(on);
}

void TrafficCar::StopDriving() {
  driving = false;
  currentSpeed_ = 0;
  SetAgent(true);
}

// The agent goes off first so that two movers never steer the car together. The road is searched
// again because the car may have moved while stopped; if none is in reach, it drives on with the
// nodes it had.
void TrafficCar::ResumeDriving() {
  SetAgent(false);
  driving = true;
  JoinNearestRoad();
}

void TrafficCar::Move(const Vector3& pos, const Quaternion& rot) { transform()->SetPositionAndRotation(pos, rot); }

void TrafficCar::Awake() {
  // The kit places the car each step; a free body would fight it.
  if (auto* rb = GetComponent<Rigidbody>(); rb && !rb->isKinematic()) rb->SetIsKinematic(true);
  if (driving) SetAgent(false);
}

void TrafficCar::Start() {
  // A car already given a route, for example through PlaceAt, keeps it.
  if (driving && !toNode) JoinNearestRoad();
}

void TrafficCar::OnEnable() {
  // Keeps a car from being listed twice.
  for (auto& r : g_cars)
    if (r == this) return;
  g_cars.push_back(this);
}

void TrafficCar::OnDisable() {
  std::erase_if(g_cars, [&](const Ref<TrafficCar>& r) { return !r || r == this; });
}

// Drops dead entries, then returns a copy, so callers can enable or disable cars while looping
// over it.
std::vector<TrafficCar*> TrafficCar::All() {
  std::erase_if(g_cars, [](const Ref<TrafficCar>& r) { return !r; });
  std::vector<TrafficCar*> out;
  for (auto& r : g_cars) out.push_back(r.Get());
  return out;
}

// Returns the distance to the nearest thing found ahead, or detectRange when the way is free.
// Colliders are found by one ray, other cars and the reference by their positions.
float TrafficCar::ScanAhead(const Vector3& pos, const Vector3& fwd, float halfLane) const {
  float best = detectRange;
  Transform* self = transform();
  RaycastHit hits[8];
  // The ray starts 0.7 above the car's position and ignores triggers, so the spheres on road nodes
  // do not stop traffic.
  int n = Physics::RaycastNonAlloc(Ray(pos + Vector3::up * 0.7f, fwd), hits, 8, detectRange, obstacleMask,
                                   QueryTriggerInteraction::Ignore);
  for (int i = 0; i < n; ++i) {
    if (!hits[i].collider || hits[i].collider->transform()->IsChildOf(self)) continue;
    best = std::min(best, hits[i].distance);
    break;
  }
  const Vector3 right = RightOf(fwd);
  // This is a half-width on either side: a 3.5 m lane gives 1.75, so kCarWidth raises it to 2.2.
  const float lane = std::max(halfLane, kCarWidth);
  auto consider = [&](const Vector3& other) {
    Vector3 rel = Flat(other - pos);
    float ahead = Vector3::Dot(rel, fwd);
    // Things behind or farther than the best so far are dropped, so `best` can only shrink.
    if (ahead <= 0 || ahead > best) return;
    if (std::fabs(Vector3::Dot(rel, right)) > lane) return;
    best = ahead;
  };
  // Every car scans every step: walk the live list in place rather than copying it.
  for (const Ref<TrafficCar>& r : g_cars)
    if (TrafficCar* c = r.Get(); c && c != this && c->isActiveAndEnabled()) consider(c->transform()->position());
  // A reference inside this car's hierarchy, or one the car is parented under, would otherwise
  // block the car with itself.
  if (Transform* r = g_reference.Get(); r && !r->IsChildOf(self) && !self->IsChildOf(r)) consider(r->position());
  return best;
}

void TrafficCar::FixedUpdate() {
  if (!driving) return;
  RoadNode* a = fromNode.Get();
  RoadNode* b = toNode.Get();
  if (!b) {
    currentSpeed_ = 0;
    return;
  }
  // Without a from node the segment has zero length, so the loop below moves straight on to the
  // node after b.
  if (!a) a = b;
  const float dt = Time::deltaTime;
  Vector3 pos = transform()->position();

  // Move on to the next segment once this one's end is reached.
  float segLen = 0, progress = 0;
  // One step may pass several short segments; the limit of four stops closely packed nodes from
  // looping endlessly. With a 20 m segment the switch comes at 19.25 m, kReach before the node.
  for (int guard = 0; guard < 4; ++guard) {
    Vector3 seg = Flat(b->position() - a->position());
    segLen = seg.magnitude();
    Vector3 d = segLen > 1e-4f ? seg / segLen : Flat(transform()->forward()).normalized();
    progress = Vector3::Dot(Flat(pos - a->position()), d);
    if (progress < segLen - kReach) break;
    RoadNode* c = NodeAfter(b);
    if (!c && b->twoWay()) {
      // End of a two-way road: turn round onto the other lane.
      direction = direction == TravelDirection::Forward ? TravelDirection::Backward : TravelDirection::Forward;
      c = NodeAfter(b);
    }
    if (!c) {
      waiting_ = true;
      break;
    }
    a = b;
    b = c;
    fromNode = a;
    toNode = b;
  }

  // Steer for a point a little way down the lane, round the corner if it is near.
  const float along = progress + lookAhead;
  Vector3 aim;
  // With 18 m done of a 20 m segment and lookAhead 6, along is 24, so the aim lies 4 m into the
  // next segment and the car cuts the corner smoothly. Where no node follows, the aim stays at the
  // segment's end.
  if (along <= segLen || waiting_) {
    aim = LanePoint(a, b, std::min(along, segLen));
  } else {
    RoadNode* c = NodeAfter(b);
    aim = c ? LanePoint(b, c, along - segLen) : LanePoint(a, b, segLen);
  }
  Vector3 fwd = Flat(transform()->forward()).normalized();
  Vector3 want = Flat(aim - pos);
  float yaw = YawOf(fwd);
  // An aim almost on top of the car has no usable direction, so the heading is kept.
  if (want.sqrMagnitude() > 1e-4f) yaw = Mathf::MoveTowardsAngle(yaw, YawOf(want), turnSpeed * dt);
  Quaternion rot = Quaternion::Euler(0, yaw, 0);
  fwd = rot * Vector3::forward;

  // Speed: cruise; slow for the corner at the next node (or stop where a one-way road
  // ends) in time; keep the gap to what is ahead.
  float target = speed;
  {
    RoadNode* c = NodeAfter(b);
    float cornerSpeed = 0;  // a dead end: stop there
    if (c || b->twoWay()) {
      Vector3 inDir = Flat(b->position() - a->position()).normalized();
      Vector3 outDir = c ? Flat(c->position() - b->position()).normalized() : -inDir;
      float turn = Vector3::Angle(inDir, outDir);
      // Steering for a point lookAhead down the lane, the car turns on about that radius.
      float turnable = turnSpeed * Mathf::Deg2Rad * lookAhead * 0.6f * 90.0f / std::max(turn, 90.0f);
      // With turnSpeed 90 and lookAhead 6, a 90 degree corner gives about 5.7 m/s and a U-turn
      // half of that. Bends under 15 degrees need no slowing.
      cornerSpeed = turn < 15 ? speed : std::clamp(turnable, 2.5f, speed);
    }
    // The cap below follows v² = u² + 2as: with braking 8 and 10 m left before a dead end it is
    // sqrt(2 * 8 * 0.6 * 10), about 9.8 m/s, falling to cornerSpeed as the distance runs out.
    float toCorner = std::max(0.0f, segLen - progress - kReach);
    // A gentle share of the braking, as a driver would.
    target = std::min(target, Mathf::Sqrt(cornerSpeed * cornerSpeed + 2 * braking * 0.6f * toCorner));
  }
  float halfLane = (a ? a->laneWidth : 3.5f) * 0.5f;
  obstacle_ = ScanAhead(pos, fwd, halfLane);
  float room = obstacle_ - safeDistance;
  // The same formula with full braking: 9 m of room at braking 8 allows 12 m/s.
  target = std::min(target, Mathf::Sqrt(2 * braking * std::max(0.0f, room)));
  if (want.sqrMagnitude() > 1e-4f && Vector3::Angle(fwd, want) > 45) target *= 0.5f;
  float rate = target < currentSpeed_ ? braking : acceleration;
  currentSpeed_ = Mathf::MoveTowards(currentSpeed_, target, rate * dt);
  // Inside the safe distance the car stops at once, bypassing the braking rate.
  if (room <= 0) currentSpeed_ = 0;

  // Movement follows the new heading and not the aim itself, so the car drives an arc and cannot
  // slide sideways.
  Vector3 next = pos + fwd * (currentSpeed_ * dt);
  // Height follows the road line between the nodes.
  float t = segLen > 1e-4f ? Mathf::Clamp01(progress / segLen) : 1.0f;
  next.y = Mathf::Lerp(a->position().y, b->position().y, t);
  Move(next, rot);
}

// ---- TrafficSystem -------------------------------------------------------------------

void TrafficSystem::SetReference(Transform* t) { g_reference = t; }
Transform* TrafficSystem::reference() { return g_reference.Get(); }

// Unlike JoinNearestRoad this measures to the nodes in full 3D, height included. Returns null when
// none is nearer than maxDistance.
RoadNode* TrafficSystem::NearestNode(const Vector3& p, float maxDistance) {
  RoadNode* best = nullptr;
  float bestD = maxDistance;
  for (RoadNode* n : FindObjectsOfType<RoadNode>()) {
    float d = Vector3::Distance(n->position(), p);
    if (d < bestD) {
      bestD = d;
      best = n;
    }
  }
  return best;
}

static void SetReferenceOp(Transform* t) { TrafficSystem::SetReference(t); }
static Transform* ReferenceOp() { return TrafficSystem::reference(); }

FS_REGISTER(TrafficCar) {
  t.Namespace("kits.traffic");
  t.Field("speed", &TrafficCar::speed);
  t.Field("acceleration", &TrafficCar::acceleration);
  t.Field("braking", &TrafficCar::braking);
  t.Field("safeDistance", &TrafficCar::safeDistance);
  t.Field("detectRange", &TrafficCar::detectRange);
  t.Field("laneOffset", &TrafficCar::laneOffset);
  t.Field("isShootingCar", &TrafficCar::isShootingCar);
  t.Field("isPolice", &TrafficCar::isPolice);
  // Writing goes through the two methods, so a script that sets the flag also switches the agent
  // and rejoins a road.
  t.Property<bool>("driving", [](TrafficCar& c) { return c.driving; },
                   [](TrafficCar& c, bool on) { on ? c.ResumeDriving() : c.StopDriving(); });
  t.Field("fromNode", &TrafficCar::fromNode);
  t.Field("toNode", &TrafficCar::toNode);
  t.Field("direction", &TrafficCar::direction);
  t.Property<float>("currentSpeed", [](TrafficCar& c) { return c.currentSpeed(); }, nullptr);
  t.Op("PlaceAt", &TrafficCar::PlaceAt);
  t.Op("JoinNearestRoad", &TrafficCar::JoinNearestRoad);
  t.Op("StopDriving", &TrafficCar::StopDriving);
  t.Op("ResumeDriving", &TrafficCar::ResumeDriving);
  t.StaticOp("SetReference", &SetReferenceOp);
  t.StaticOp("Reference", &ReferenceOp);
}

}  // namespace kits::traffic
