/*
 * Keeps one navigation mesh, its query object and the crowd walking on it in step with the scene.
 * EnsureFresh is the gate: it looks for changed geometry at most once a frame and has Build gather
 * the colliders, make the mesh and then the crowd, and put the agents back. Point and path queries
 * pass through it, then ask Detour with a filter made from an area mask and the shared area costs.
 * AfterSequences drives the agents: place them, push their parameters, update the crowd, write the
 * results to their objects. Free tears it all down, leaving agents with crowd index -1 until they
 * are placed again.
 */
#include "platform/navigation/navigation_system.h"

#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/nav_mesh_surface.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/time/time.h"

namespace engine {

namespace {

// Bounds the stack buffers for paths and corners; a longer route is cut off here and reported as
// partial by CalculatePath.
constexpr int kMaxPathPolys = 256;
constexpr int kMaxNodes = 4096;

void ToF(const Vector3& v, float* f) {
  f[0] = v.x;
  f[1] = v.y;
  f[2] = v.z;
}
Vector3 FromF(const float* f) { return {f[0], f[1], f[2]}; }

bool Pending(unsigned char state) {
  return state == DT_CROWDAGENT_TARGET_REQUESTING || state == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         state == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

// How far to look for the mesh around an agent's feet and around a destination.
Vector3 PlacementExtents(const NavMeshAgent* a) {
  // Half extents: the default agent (radius 0.5, height 2) searches 1 metre sideways and 2 up and
  // down for its feet, and TargetExtents gives it 2 and 4 for a destination. The minimums keep
  // tiny agents placeable.
  const float r = std::max(a->radius * 2, 0.5f);
  return {r, std::max(a->height, 1.0f), r};
}
Vector3 TargetExtents(const NavMeshAgent* a) {
  const float r = std::max(a->radius * 4, 2.0f);
  return {r, std::max(a->height * 2, 4.0f), r};
}

std::string AgentName(const NavMeshAgent* a) { return "NavMeshAgent on '" + a->gameObject()->Path() + "'"; }

// Moves when a solid collider without a body comes or goes: only then can the set the
// mesh is built from have changed, and only then is the scene searched.
std::int64_t StaticSolidVersion() {
  PhysicsWorld* w = PhysicsWorld::Find();
  return w ? static_cast<std::int64_t>(w->staticSolidVersion()) : -1;
}

}  // namespace

// ---- settings -----------------------------------------------------------------------

std::string NavMeshBuildSettings::Validate() const {
  // Each test is written as the negation of the valid case, so that a NaN is refused as well.
  if (!(agentRadius > 0)) return "agentRadius must be above 0";
  if (!(agentHeight > 0)) return "agentHeight must be above 0";
  if (!(agentClimb >= 0)) return "agentClimb must not be negative";
  if (!(agentSlope >= 0 && agentSlope < 90)) return "agentSlope must be from 0 to below 90 degrees";
  if (!(cellSize >= 0) || !(cellHeight >= 0)) return "cellSize and cellHeight must not be negative";
  if (NavCellSize(*this) < 0.01f || NavCellHeight(*this) < 0.005f) return "cells below 1 cm are too small";
  if (!(minRegionArea >= 0)) return "minRegionArea must not be negative";
  return "";
}

// ---- the system ---------------------------------------------------------------------

NavigationSystem::NavigationSystem() {
  for (float& c : areaCost_) c = 1;
  filterMasks_.push_back(NavMesh::AllAreas);
}

NavigationSystem::~NavigationSystem() { Free(); }

void NavigationSystem::Free() {
  // The crowd and the query point into the mesh, so they go first.
  if (crowd_) dtFreeCrowd(crowd_);
  if (query_) dtFreeNavMeshQuery(query_);
  if (mesh_) dtFreeNavMesh(mesh_);
  crowd_ = nullptr;
  query_ = nullptr;
  mesh_ = nullptr;
  crowdCapacity_ = 0;
  // The indices named entries of the freed crowd. Destinations are kept, so that PlaceAgent can
  // ask for them again.
  for (auto& r : agents_)
    if (NavMeshAgent* a = r.Get()) a->crowdIndex_ = -1;
}

void NavigationSystem::FillFilter(dtQueryFilter& f, int areaMask) const {
  // The mask is matched against the one flag bit per area set by BuildDetourMesh: 5 admits areas 0
  // and 2, and AllAreas (-1) becomes 0xffff.
  f.setIncludeFlags(static_cast<unsigned short>(areaMask & 0xffff));
  f.setExcludeFlags(0);
  for (int i = 0; i < NavMesh::kAreaCount; ++i) f.setAreaCost(i, areaCost_[i]);
}

void NavigationSystem::InitCrowd() {
  // Capacity doubles from 64 until it holds twice the registered agents: 40 agents need 80 and get
  // 128.
  int capacity = 64;
  float maxRadius = settings_.agentRadius;
  for (auto& r : agents_)
    if (NavMeshAgent* a = r.Get()) maxRadius = std::max(maxRadius, a->radius);
  while (capacity < static_cast<int>(agents_.size()) * 2) capacity *= 2;
  crowd_ = dtAllocCrowd();
  if (!crowd_ || !crowd_->init(capacity, maxRadius, mesh_)) {
    Debug::LogError("NavMesh: could not make the crowd");
    if (crowd_) dtFreeCrowd(crowd_);
    crowd_ = nullptr;
    return;
  }
  crowdCapacity_ = capacity;
  // Avoidance qualities Low, Medium, Good, High in slots 0..3.
  dtObstacleAvoidanceParams p = *crowd_->getObstacleAvoidanceParams(0);
  const unsigned char divs[4] = {5, 5, 7, 7}, rings[4] = {2, 2, 2, 3}, depth[4] = {1, 2, 3, 3};
  for (int i = 0; i < 4; ++i) {
    p.velBias = 0.5f;
    p.adaptiveDivs = divs[i];
    p.adaptiveRings = rings[i];
    p.adaptiveDepth = depth[i];
    crowd_->setObstacleAvoidanceParams(i, &p);
  }
  for (std::size_t i = 0; i < filterMasks_.size(); ++i) FillFilter(*crowd_->getEditableFilter(static_cast<int>(i)), filterMasks_[i]);
  // AddAgent replaces a full crowd without calling Free, so old indices are cleared here too.
  for (auto& r : agents_)
    if (NavMeshAgent* a = r.Get()) a->crowdIndex_ = -1;
}

int NavigationSystem::FilterSlot(int areaMask) {
  for (std::size_t i = 0; i < filterMasks_.size(); ++i)
    if (filterMasks_[i] == areaMask) return static_cast<int>(i);
  if (filterMasks_.size() >= DT_CROWD_MAX_QUERY_FILTER_TYPE) {
    Debug::LogWarning("NavMesh: more than 16 different agent area masks; the extra ones walk every area");
    filterMasks_.push_back(areaMask);  // remembered so the warning is given once per mask
    return 0;
  }
  filterMasks_.push_back(areaMask);
  const int slot = static_cast<int>(filterMasks_.size()) - 1;
  if (crowd_) FillFilter(*crowd_->getEditableFilter(slot), areaMask);
  return slot;
}

// Refused settings leave the old mesh and settings in use. Past that check the old mesh is freed
// first, so a failed build leaves none.
bool NavigationSystem::Build(const NavMeshBuildSettings& s) {
  const std::string problem = s.Validate();
  if (!problem.empty()) {
    Debug::LogError("NavMesh: settings refused: " + problem);
    return false;
  }
  settings_ = s;
  Free();
  GatherNavInput(settings_, scratch_, inputs_);
  inputSet_.clear();
  for (const auto& r : inputs_) inputSet_.insert(r.collider.Get());
  lastStaticVersion_ = StaticSolidVersion();
  // Cleared before the outcome is known. A failing build is then not repeated each frame, and the
  // EnsureFresh inside PlaceAgent below does not start another build from within this one.
  dirty_ = false;
  checkedFrame_ = Time::frameCount;
  ++builds_;
  std::string err;
  mesh_ = BuildDetourMesh(settings_, scratch_, err);
  if (!mesh_) {
    if (!err.empty()) Debug::LogError("NavMesh: build failed: " + err);
    return false;
  }
  query_ = dtAllocNavMeshQuery();
  if (!query_ || dtStatusFailed(query_->init(mesh_, kMaxNodes))) {
    Debug::LogError("NavMesh: could not make the query object");
    Free();
    return false;
  }
  // If the crowd fails, point and path queries still work and the build counts as a success;
  // PlaceAgent then returns false.
  InitCrowd();
  // Agents go back on the new mesh, towards the destinations they had.
  for (std::size_t i = 0; i < agents_.size(); ++i)
    if (NavMeshAgent* a = agents_[i].Get()) PlaceAgent(a);
  return true;
}

// Cheap tests come first: the gathered colliders are checked for being gone, unfit or moved. The
// scene is searched only when the version of the static solids has moved on.
bool NavigationSystem::ChangedSinceBuild() {
  for (const auto& r : inputs_) {
    const Collider* c = r.collider.Get();
    if (!c || !IsNavCollider(c) || c->transform()->version() != r.version) return true;
  }
  const std::int64_t version = StaticSolidVersion();
  if (version == lastStaticVersion_) return false;
  // Stored even when the set turns out the same, so that one unrelated change costs one search and
  // not one per frame.
  lastStaticVersion_ = version;
  CollectNavColliders(collidersScratch_, &searchScratch_);
  // Equal size alone is not enough: one collider removed and another added leaves 5 and 5, which
  // the membership test below catches.
  if (collidersScratch_.size() != inputs_.size()) return true;
  for (const Collider* c : collidersScratch_)
    if (!inputSet_.count(c)) return true;
  return false;
}

// A dirty flag is acted on at once, but the comparison with the scene runs once per frame, so a
// collider moved after it is noticed in a later frame.
bool NavigationSystem::EnsureFresh() {
  if (!dirty_ && checkedFrame_ != Time::frameCount) {
    checkedFrame_ = Time::frameCount;
    if (ChangedSinceBuild()) dirty_ = true;
  }
  if (dirty_) Build(settings_);
  return mesh_ != nullptr;
}

void NavigationSystem::OnObjectDestroyed(GameObject* go) {
  if (dirty_) return;
  for (Component* c : go->components())
    if (auto* col = dynamic_cast<Collider*>(c); col && inputSet_.count(col)) {
      dirty_ = true;
      return;
    }
}

void NavigationSystem::OnActiveChanged(GameObject* go) {
  if (dirty_) return;
  for (Component* c : go->components()) {
    auto* col = dynamic_cast<Collider*>(c);
    // A collider being hidden is found in inputSet_; one being shown is not there yet and has to
    // qualify through IsNavCollider.
    if (col && (inputSet_.count(col) || IsNavCollider(col))) {
      dirty_ = true;
      return;
    }
  }
}

int NavigationSystem::polygonCount() const {
  if (!mesh_) return 0;
  // The builder makes one tile, so tile 0 holds the whole mesh. The const pointer picks Detour's
  // public getTile overload.
  const dtNavMesh* m = mesh_;
  const dtMeshTile* tile = m->getTile(0);
  return tile && tile->header ? tile->header->polyCount : 0;
}

bool NavigationSystem::Nearest(const Vector3& p, const Vector3& extents, int areaMask, std::uint64_t& ref, Vector3& out) const {
  ref = 0;
  if (!query_) return false;
  dtQueryFilter f;
  FillFilter(f, areaMask);
  float c[3], e[3], n[3];
  ToF(p, c);
  ToF(extents, e);
  dtPolyRef r = 0;
  // Detour reports success even when the box holds no polygon, leaving the reference 0, so both
  // are tested.
  if (dtStatusFailed(query_->findNearestPoly(c, e, &f, &r, n)) || !r) return false;
  ref = r;
  out = FromF(n);
  return true;
}

bool NavigationSystem::SamplePosition(const Vector3& point, NavMeshHit& hit, float maxDistance, int areaMask) {
  hit = NavMeshHit{};
  if (!(maxDistance >= 0) || !EnsureFresh()) return false;
  std::uint64_t ref;
  Vector3 nearest;
  // A distance of 0 would give an empty box; the small one still finds a point lying on the mesh,
  // and the test below keeps the exact limit.
  const float d = std::max(maxDistance, 1e-4f);
  if (!Nearest(point, {d, d, d}, areaMask, ref, nearest)) return false;
  // The search is a box: a corner of it is farther than maxDistance.
  const float dist = Vector3::Distance(point, nearest);
  if (dist > maxDistance) return false;
  unsigned char area = 0;
  mesh_->getPolyArea(static_cast<dtPolyRef>(ref), &area);
  hit.position = nearest;
  hit.normal = Vector3::up;
  hit.distance = dist;
  hit.mask = 1 << area;
  hit.hit = true;
  return true;
}

bool NavigationSystem::CalculatePath(const Vector3& source, const Vector3& target, int areaMask, NavMeshPath& path) {
  path.ClearCorners();
  if (!EnsureFresh()) return false;
  const Vector3 ext{settings_.agentRadius * 4, settings_.agentHeight * 2, settings_.agentRadius * 4};
  std::uint64_t sref, eref;
  Vector3 spos, epos;
  if (!Nearest(source, ext, areaMask, sref, spos) || !Nearest(target, ext, areaMask, eref, epos)) return false;
  dtQueryFilter f;
  FillFilter(f, areaMask);
  dtPolyRef polys[kMaxPathPolys];
  int npolys = 0;
  float s[3], e[3];
  ToF(spos, s);
  ToF(epos, e);
  const dtStatus st = query_->findPath(static_cast<dtPolyRef>(sref), static_cast<dtPolyRef>(eref), s, e, &f, polys, &npolys, kMaxPathPolys);
  if (dtStatusFailed(st) || npolys == 0) return false;
  // The second test catches a path cut off at kMaxPathPolys, whose last polygon is not the
  // target's.
  const bool partial = dtStatusDetail(st, DT_PARTIAL_RESULT) || polys[npolys - 1] != static_cast<dtPolyRef>(eref);
  if (partial) {
    float closest[3];
    if (dtStatusSucceed(query_->closestPointOnPoly(polys[npolys - 1], e, closest, nullptr))) dtVcopy(e, closest);
  }
  float straight[kMaxPathPolys * 3];
  int ns = 0;
  query_->findStraightPath(s, e, polys, npolys, straight, nullptr, nullptr, &ns, kMaxPathPolys);
  for (int i = 0; i < ns; ++i) path.corners.push_back(FromF(&straight[i * 3]));
  path.status = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
  return ns > 0;
}

void NavigationSystem::SetAreaCost(int area, float cost) {
  // Detour's search estimates the rest of the way at about 1 per metre; a cheaper area would break
  // that estimate and could yield paths that are not the cheapest. Writing !(cost >= 1) refuses
  // NaN too.
  if (area < 0 || area >= NavMesh::kAreaCount || !(cost >= 1)) {
    Debug::LogError("NavMesh: SetAreaCost(" + std::to_string(area) + ", " + std::to_string(cost) +
                    ") refused: areas are 0..15 and costs at least 1");
    return;
  }
  areaCost_[area] = cost;
  if (crowd_)
    for (std::size_t i = 0; i < filterMasks_.size() && i < DT_CROWD_MAX_QUERY_FILTER_TYPE; ++i)
      FillFilter(*crowd_->getEditableFilter(static_cast<int>(i)), filterMasks_[i]);
}

float NavigationSystem::GetAreaCost(int area) const {
  return area >= 0 && area < NavMesh::kAreaCount ? areaCost_[area] : 0.0f;
}

// ---- agents -------------------------------------------------------------------------

std::size_t NavigationSystem::agentCount() const {
  std::size_t n = 0;
  for (const auto& r : agents_) n += r ? 1 : 0;
  return n;
}

void NavigationSystem::AddAgent(NavMeshAgent* a) {
  if (a->registered_) return;
  a->registered_ = true;
  a->crowdIndex_ = -1;
  agents_.push_back(Ref<NavMeshAgent>(a));
  // A 65th agent on a crowd for 64 asks for 130 places, so InitCrowd picks 256.
  if (crowd_ && static_cast<int>(agentCount()) > crowdCapacity_) {
    // Full: a larger crowd, and every agent placed again on the next update.
    dtFreeCrowd(crowd_);
    crowd_ = nullptr;
    InitCrowd();
  }
}

void NavigationSystem::RemoveAgent(NavMeshAgent* a) {
  if (!a->registered_) return;
  a->registered_ = false;
  if (crowd_ && a->crowdIndex_ >= 0) crowd_->removeAgent(a->crowdIndex_);
  a->crowdIndex_ = -1;
  a->hasTarget_ = false;
  a->arrived_ = false;
  for (auto& r : agents_)
    if (r.Get() == a) {
      // AfterSequences walks the list by index, so during its loops a removal leaves a hole that
      // is swept out afterwards.
      r = nullptr;
      holes_ = true;
      break;
    }
  if (!iterating_ && holes_) {
    std::erase_if(agents_, [](const Ref<NavMeshAgent>& r) { return !r; });
    holes_ = false;
  }
}

// Runs for each placed agent before the crowd update, so changes to the public fields take effect
// without a call.
void NavigationSystem::PushParams(NavMeshAgent* a) {
  dtCrowdAgentParams p{};
  p.radius = std::max(a->radius, 0.01f);
  p.height = std::max(a->height, 0.01f);
  p.maxAcceleration = std::max(a->acceleration, 0.0f);
  // Speed 0 keeps the path while standing still. arrived_ comes from UpdateArrival after the
  // previous crowd update.
  p.maxSpeed = (a->isStopped || a->arrived_) ? 0.0f : std::max(a->speed, 0.0f);
  p.collisionQueryRange = p.radius * 12;
  p.pathOptimizationRange = p.radius * 30;
  p.separationWeight = 2;
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
  if (a->obstacleAvoidanceType != ObstacleAvoidanceType::None) {
    p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    // Low is 1 and uses slot 0, High is 4 and uses slot 3, as filled by InitCrowd.
    p.obstacleAvoidanceType = static_cast<unsigned char>(static_cast<int>(a->obstacleAvoidanceType) - 1);
  }
  p.queryFilterType = static_cast<unsigned char>(FilterSlot(a->areaMask));
  if (a->crowdIndex_ >= 0) crowd_->updateAgentParameters(a->crowdIndex_, &p);
}

// Puts the agent into the crowd at the mesh point nearest its feet and asks again for the
// destination it had. Calling it for a placed agent changes nothing.
bool NavigationSystem::PlaceAgent(NavMeshAgent* a) {
  if (a->crowdIndex_ >= 0) return true;
  if (!EnsureFresh() || !crowd_) return false;
  if (a->crowdIndex_ >= 0) return true;  // the build just now placed it
  const Vector3 feet = a->transform()->position() - Vector3{0, a->baseOffset, 0};
  std::uint64_t ref;
  Vector3 onMesh;
  if (!Nearest(feet, PlacementExtents(a), a->areaMask, ref, onMesh)) return false;
  dtCrowdAgentParams p{};
  p.radius = std::max(a->radius, 0.01f);
  p.height = std::max(a->height, 0.01f);
  p.pathOptimizationRange = p.radius * 30;
  p.collisionQueryRange = p.radius * 12;
  float f[3];
  ToF(onMesh, f);
  const int idx = crowd_->addAgent(f, &p);
  if (idx < 0) return false;
  a->crowdIndex_ = idx;
  // No position has been written for this crowd entry yet; AfterSequences must not compare the
  // transform with an old version and take the agent out again.
  a->wrote_ = false;
  PushParams(a);
  if (a->hasTarget_) {
    Vector3 target;
    if (Nearest(a->target_, TargetExtents(a), a->areaMask, ref, target)) {
      ToF(target, f);
      crowd_->requestMoveTarget(idx, static_cast<dtPolyRef>(ref), f);
      a->target_ = target;
    } else {
      a->hasTarget_ = false;
    }
  }
  return true;
}

bool NavigationSystem::AgentSetDestination(NavMeshAgent* a, const Vector3& target) {
  if (!PlaceAgent(a)) {
    if (!a->warnedNoMesh_) {
      a->warnedNoMesh_ = true;
      Debug::LogWarning(AgentName(a) + ": " + (mesh_ ? "is not on the navigation mesh" : "there is no navigation mesh") +
                        ", so it cannot set a destination");
    }
    return false;
  }
  std::uint64_t ref;
  Vector3 onMesh;
  if (!Nearest(target, TargetExtents(a), a->areaMask, ref, onMesh)) return false;
  // The same place means within 1 cm, 1e-4 being the square of 0.01. A failed or missing request
  // is sent again.
  const dtCrowdAgent* ag = crowd_->getAgent(a->crowdIndex_);
  // Asked every frame for the same place: keep the path that is being followed.
  if (a->hasTarget_ && (onMesh - a->target_).sqrMagnitude() < 1e-4f && ag->targetState != DT_CROWDAGENT_TARGET_FAILED &&
      ag->targetState != DT_CROWDAGENT_TARGET_NONE)
    return true;
  float f[3];
  ToF(onMesh, f);
  if (!crowd_->requestMoveTarget(a->crowdIndex_, static_cast<dtPolyRef>(ref), f)) return false;
  a->hasTarget_ = true;
  // Left true, it would hold the agent at speed 0 through the next crowd update.
  a->arrived_ = false;
  a->target_ = onMesh;
  return true;
}

void NavigationSystem::AgentResetPath(NavMeshAgent* a) {
  if (crowd_ && a->crowdIndex_ >= 0) crowd_->resetMoveTarget(a->crowdIndex_);
  // Without this, PlaceAgent would request the old destination again after a rebuild.
  a->hasTarget_ = false;
  a->arrived_ = false;
}

bool NavigationSystem::AgentWarp(NavMeshAgent* a, const Vector3& position) {
  if (!EnsureFresh() || !crowd_) return false;
  std::uint64_t ref;
  Vector3 onMesh;
  // Searched before the agent is touched, so a target off the mesh leaves it where it was, with
  // its path.
  if (!Nearest(position, PlacementExtents(a), a->areaMask, ref, onMesh)) return false;
  if (a->crowdIndex_ >= 0) crowd_->removeAgent(a->crowdIndex_);
  a->crowdIndex_ = -1;
  a->hasTarget_ = false;
  a->arrived_ = false;
  a->transform()->SetPosition(onMesh + Vector3{0, a->baseOffset, 0});
  if (!PlaceAgent(a)) return false;
  // Counted as the agent's own move, or AfterSequences would take it for other code's and place
  // the agent again.
  a->writtenVersion_ = a->transform()->version();
  a->wrote_ = true;
  return true;
}

bool NavigationSystem::AgentOnMesh(const NavMeshAgent* a) const {
  if (!crowd_ || a->crowdIndex_ < 0) return false;
  return crowd_->getAgent(a->crowdIndex_)->state != DT_CROWDAGENT_STATE_INVALID;
}

bool NavigationSystem::AgentPathPending(const NavMeshAgent* a) const {
  if (!crowd_ || a->crowdIndex_ < 0 || !a->hasTarget_) return false;
  return Pending(crowd_->getAgent(a->crowdIndex_)->targetState);
}

bool NavigationSystem::AgentHasPath(const NavMeshAgent* a) const {
  if (!crowd_ || a->crowdIndex_ < 0 || !a->hasTarget_) return false;
  const dtCrowdAgent* ag = crowd_->getAgent(a->crowdIndex_);
  return ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->corridor.getPathCount() > 0;
}

bool NavigationSystem::AgentPathPartial(const NavMeshAgent* a) const {
  return AgentHasPath(a) && crowd_->getAgent(a->crowdIndex_)->partial;
}

float NavigationSystem::AgentRemainingDistance(const NavMeshAgent* a) const {
  if (AgentPathPending(a)) return Mathf::Infinity;
  if (!AgentHasPath(a)) return 0;
  // Build count from bit 40 up and crowd updates below it: 1 build and 5 updates give 2^40 + 5.
  // Either one changing makes the cached distance stale.
  const std::uint64_t serial = (builds_ << 40) ^ updates_;
  if (a->remainingSerial_ == serial) return a->remainingCache_;
  const dtCrowdAgent* ag = crowd_->getAgent(a->crowdIndex_);
  const dtPathCorridor& c = ag->corridor;
  float straight[kMaxPathPolys * 3];
  unsigned char flags[kMaxPathPolys];
  int n = 0;
  query_->findStraightPath(ag->npos, c.getTarget(), c.getPath(), c.getPathCount(), straight, flags, nullptr, &n, kMaxPathPolys);
  float d = 0;
  Vector3 prev = FromF(ag->npos);
  for (int i = 0; i < n; ++i) {
    const Vector3 p = FromF(&straight[i * 3]);
    d += Vector3::Distance(prev, p);
    prev = p;
  }
  // When the corner buffer fills up before the end, the rest is added as a straight line, which
  // can fall short of the true distance.
  if (n == 0 || !(flags[n - 1] & DT_STRAIGHTPATH_END)) d += Vector3::Distance(prev, FromF(c.getTarget()));
  a->remainingCache_ = d;
  a->remainingSerial_ = serial;
  return d;
}

Vector3 NavigationSystem::AgentPosition(const NavMeshAgent* a) const {
  if (!crowd_ || a->crowdIndex_ < 0) return a->transform()->position() - Vector3{0, a->baseOffset, 0};
  return FromF(crowd_->getAgent(a->crowdIndex_)->npos);
}

Vector3 NavigationSystem::AgentVelocity(const NavMeshAgent* a, bool desired) const {
  if (!crowd_ || a->crowdIndex_ < 0) return Vector3::zero;
  const dtCrowdAgent* ag = crowd_->getAgent(a->crowdIndex_);
  // dvel is the velocity the path asks for, before avoidance; vel is the one the agent moves with.
  return FromF(desired ? ag->dvel : ag->vel);
}

void NavigationSystem::UpdateArrival(NavMeshAgent* a) {
  const dtCrowdAgent* ag = crowd_->getAgent(a->crowdIndex_);
  if (!a->hasTarget_ || ag->targetState != DT_CROWDAGENT_TARGET_VALID) {
    a->arrived_ = false;
    return;
  }
  // The crowd's next corners; when they reach the end they give the distance left.
  float d = Mathf::Infinity;
  // Three cases: no corners means the end is next to the agent, and the straight distance serves;
  // corners that include the end give a summed distance; otherwise the end is beyond the few
  // corners the crowd looks ahead, d stays infinite and the agent has not arrived.
  if (ag->ncorners == 0) {
    d = Vector3::Distance(FromF(ag->npos), a->target_);
  } else if (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END) {
    d = 0;
    Vector3 prev = FromF(ag->npos);
    for (int i = 0; i < ag->ncorners; ++i) {
      const Vector3 p = FromF(&ag->cornerVerts[i * 3]);
      d += Vector3::Distance(prev, p);
      prev = p;
    }
  }
  // The 1 cm minimum lets an agent with stoppingDistance 0 arrive although it rarely stands
  // exactly on the target. Tested after each update, so an agent pushed away sets off again.
  a->arrived_ = d <= std::max(a->stoppingDistance, 0.01f);
}

void NavigationSystem::WriteBack(NavMeshAgent* a, float dt) {
  const dtCrowdAgent* ag = crowd_->getAgent(a->crowdIndex_);
  Transform* t = a->transform();
  const Vector3 pos = FromF(ag->npos) + Vector3{0, a->baseOffset, 0};
  const Vector3 vel = FromF(ag->vel);
  Quaternion rot = t->rotation();
  bool turn = false;
  if (a->updateRotation && dt > 0) {
    const Vector3 flat{vel.x, 0, vel.z};
    // Below 1 cm per second the direction means little, so a standing agent keeps its heading.
    if (flat.sqrMagnitude() > 1e-4f) {
      rot = Quaternion::RotateTowards(rot, Quaternion::LookRotation(flat), a->angularSpeed * dt);
      turn = true;
    }
  }
  if (!a->updatePosition && !turn) return;
  Rigidbody* body = a->GetComponent<Rigidbody>();
  if (body && body->isKinematic()) {
    if (a->updatePosition) body->SetPosition(pos);
    if (turn) body->SetRotation(rot);
  } else {
    if (body && !a->warnedBody_) {
      a->warnedBody_ = true;
      Debug::LogWarning(AgentName(a) + ": its Rigidbody is not kinematic, so physics and the agent both move it");
    }
    if (a->updatePosition) t->SetPosition(pos);
    if (turn) t->SetRotation(rot);
  }
  // Read after the writes, so that the next update does not mistake this move for one by other
  // code.
  a->writtenVersion_ = t->version();
  a->wrote_ = true;
}

void NavigationSystem::AfterSequences() {
  if (agents_.empty()) return;  // nothing asks for the mesh
  // May replace or drop the crowd, which is why crowd_ is tested only afterwards.
  EnsureFresh();
  if (!crowd_) return;
  iterating_ = true;
  const std::size_t n = agents_.size();
  for (std::size_t i = 0; i < n; ++i) {
    NavMeshAgent* a = agents_[i].Get();
    if (!a) continue;
    if (a->crowdIndex_ >= 0 && a->updatePosition && a->wrote_ && a->transform()->version() != a->writtenVersion_) {
      // Moved by other code: continue from there, towards the same destination.
      crowd_->removeAgent(a->crowdIndex_);
      a->crowdIndex_ = -1;
    }
    if (a->crowdIndex_ < 0 && !PlaceAgent(a)) continue;
    PushParams(a);
  }
  const float dt = Time::deltaTime;
  // With time standing still the crowd is not stepped, yet positions are still written below.
  if (dt > 0) {
    crowd_->update(dt, nullptr);
    ++updates_;
  }
  for (std::size_t i = 0; i < n; ++i) {
    NavMeshAgent* a = agents_[i].Get();
    if (!a || a->crowdIndex_ < 0) continue;
    UpdateArrival(a);
    WriteBack(a, dt);
  }
  iterating_ = false;
  if (holes_) {
    std::erase_if(agents_, [](const Ref<NavMeshAgent>& r) { return !r; });
    holes_ = false;
  }
}

}  // namespace engine
