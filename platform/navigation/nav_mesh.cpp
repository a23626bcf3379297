/*
 * Connects the static NavMesh calls and the surface and agent components to the NavigationSystem
 * of the current engine, which does the actual work. Each call looks the system up afresh and
 * falls back to false, zero, defaults or a locally computed value when there is none. Surfaces
 * mark the mesh dirty as they come and go, while agents add and remove themselves and must be
 * registered before they accept a destination or a warp. The registration blocks expose the
 * components' fields and operations by name.
 */
#include "platform/navigation/nav_mesh.h"

#include "platform/core/log.h"
#include "platform/core/register.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/nav_mesh_surface.h"
#include "platform/navigation/navigation_system.h"

namespace engine {

namespace {
// System returns a reference, so this is null only when no engine is current.
NavigationSystem* Sys() {
  Engine* e = Engine::Current();
  return e ? &e->System<NavigationSystem>() : nullptr;
}
// Unlike Sys, this can also be null while an engine exists, if FindSystem finds no navigation
// system. The teardown paths and the agent's queries use it and must handle that case.
NavigationSystem* FindSys() {
  Engine* e = Engine::Current();
  return e ? e->FindSystem<NavigationSystem>() : nullptr;
}
}  // namespace

// ---- NavMesh ------------------------------------------------------------------------

bool NavMesh::Build(const NavMeshBuildSettings& s) {
  NavigationSystem* n = Sys();
  return n && n->Build(s);
}
bool NavMesh::Build() {
  NavigationSystem* n = Sys();
  // Rebuilds with the settings the system already holds.
  return n && n->Build(n->settings());
}
const NavMeshBuildSettings& NavMesh::settings() {
  // The function returns a reference, so the fallback has to outlive the call; a static does.
  static const NavMeshBuildSettings defaults;
  NavigationSystem* n = Sys();
  return n ? n->settings() : defaults;
}
void NavMesh::MarkDirty() {
  if (NavigationSystem* n = FindSys()) n->MarkDirty();
}
bool NavMesh::HasMesh() {
  NavigationSystem* n = Sys();
  return n && n->EnsureFresh();
}
int NavMesh::polygonCount() {
  NavigationSystem* n = Sys();
  // EnsureFresh comes before the count is read, and its failure is reported as 0 polygons.
  return n && n->EnsureFresh() ? n->polygonCount() : 0;
}
bool NavMesh::SamplePosition(const Vector3& point, NavMeshHit& hit, float maxDistance, int areaMask) {
  // Cleared before the lookup, so a call that fails for lack of an engine does not leave the
  // caller's previous hit in place.
  hit = NavMeshHit{};
  NavigationSystem* n = Sys();
  return n && n->SamplePosition(point, hit, maxDistance, areaMask);
}
bool NavMesh::CalculatePath(const Vector3& source, const Vector3& target, int areaMask, NavMeshPath& path) {
  // The old corners go first, even when no system is there to compute new ones.
  path.ClearCorners();
  NavigationSystem* n = Sys();
  return n && n->CalculatePath(source, target, areaMask, path);
}
void NavMesh::SetAreaCost(int area, float cost) {
  if (NavigationSystem* n = Sys()) n->SetAreaCost(area, cost);
}
float NavMesh::GetAreaCost(int area) {
  NavigationSystem* n = Sys();
  return n ? n->GetAreaCost(area) : 0.0f;
}

// ---- NavMeshSurface -----------------------------------------------------------------

void NavMeshSurface::OnEnable() {
  // Enabling or disabling a surface changes which colliders SurfaceOf can match, and so which area
  // their triangles get in a build.
  if (NavigationSystem* n = Sys()) n->MarkDirty();
}
void NavMeshSurface::OnDisable() {
  if (NavigationSystem* n = FindSys()) n->MarkDirty();
}

FS_REGISTER(NavMeshSurface) {
  t.Field("area", &NavMeshSurface::area);
  t.Field("includeChildren", &NavMeshSurface::includeChildren);
}

// ---- NavMeshAgent -------------------------------------------------------------------

NavMeshAgent::NavMeshAgent() = default;

NavMeshAgent::~NavMeshAgent() {
  // The system is handed raw agent pointers, so an agent still registered at this point must be
  // withdrawn before its memory goes.
  if (registered_)
    if (NavigationSystem* n = FindSys()) n->RemoveAgent(this);
}

void NavMeshAgent::OnEnable() {
  if (NavigationSystem* n = Sys()) n->AddAgent(this);
}
void NavMeshAgent::OnDisable() {
  if (NavigationSystem* n = FindSys()) n->RemoveAgent(this);
}
// OnDisable does not test registered_, so RemoveAgent has to accept an agent that has already been
// removed.
void NavMeshAgent::OnDestroy() { OnDisable(); }

bool NavMeshAgent::SetDestination(const Vector3& target) {
  // An unregistered agent is treated like a missing system: the call fails, and the warning is
  // logged once per agent, since nothing here resets the flag. Repeated calls from an update loop
  // therefore do not flood the log.
  NavigationSystem* n = registered_ ? FindSys() : nullptr;
  if (!n) {
    if (!warnedNoMesh_) {
      warnedNoMesh_ = true;
      Debug::LogWarning("NavMeshAgent on '" + gameObject()->Path() + "': is not active, so it cannot set a destination");
    }
    return false;
  }
  return n->AgentSetDestination(this, target);
}

Vector3 NavMeshAgent::destination() const {
  // Without a target the agent's own position is reported, so a caller cannot tell from this value
  // alone whether a destination is set.
  if (hasTarget_) return target_;
  return nextPosition();
}

void NavMeshAgent::ResetPath() {
  if (NavigationSystem* n = FindSys()) n->AgentResetPath(this);
}

bool NavMeshAgent::Warp(const Vector3& position) {
  // Needs a registered agent just as SetDestination does, but fails without logging.
  NavigationSystem* n = registered_ ? FindSys() : nullptr;
  return n && n->AgentWarp(this, position);
}

float NavMeshAgent::remainingDistance() const {
  NavigationSystem* n = FindSys();
  // 0 is also the answer when there is no system, so a zero distance alone does not prove arrival.
  return n ? n->AgentRemainingDistance(this) : 0.0f;
}
bool NavMeshAgent::hasPath() const {
  NavigationSystem* n = FindSys();
  return n && n->AgentHasPath(this);
}
bool NavMeshAgent::pathPending() const {
  NavigationSystem* n = FindSys();
  return n && n->AgentPathPending(this);
}
bool NavMeshAgent::isOnNavMesh() const {
  NavigationSystem* n = FindSys();
  return n && n->AgentOnMesh(this);
}
bool NavMeshAgent::isPathPartial() const {
  NavigationSystem* n = FindSys();
  return n && n->AgentPathPartial(this);
}
Vector3 NavMeshAgent::velocity() const {
  NavigationSystem* n = FindSys();
  // The flag selects which velocity is returned: false here, true for desiredVelocity.
  return n ? n->AgentVelocity(this, false) : Vector3::zero;
}
Vector3 NavMeshAgent::desiredVelocity() const {
  NavigationSystem* n = FindSys();
  return n ? n->AgentVelocity(this, true) : Vector3::zero;
}
Vector3 NavMeshAgent::nextPosition() const {
  NavigationSystem* n = FindSys();
  // The fallback takes baseOffset off the transform's height to get the point beneath the agent: a
  // transform at y = 1.5 with baseOffset 1 gives y = 0.5.
  return n ? n->AgentPosition(this) : transform()->position() - Vector3{0, baseOffset, 0};
}

FS_REGISTER(NavMeshAgent) {
  t.Op("SetDestination", &NavMeshAgent::SetDestination);
  t.Op("ResetPath", &NavMeshAgent::ResetPath);
  t.Op("Warp", &NavMeshAgent::Warp);
  t.Op("Stop", &NavMeshAgent::Stop);
  t.Op("Resume", &NavMeshAgent::Resume);
  // Assigning this property runs the full SetDestination, including its warning, but the success
  // result is dropped; callers that need it should use the operation instead.
  t.Property<Vector3>("destination", [](NavMeshAgent& a) { return a.destination(); },
                      [](NavMeshAgent& a, Vector3 v) { a.SetDestination(v); });
  // The properties from here to velocity pass nullptr in place of a setter, as their values are
  // computed by the system and have no field to write to.
  t.Property<float>("remainingDistance", [](NavMeshAgent& a) { return a.remainingDistance(); }, nullptr);
  t.Property<bool>("hasPath", [](NavMeshAgent& a) { return a.hasPath(); }, nullptr);
  t.Property<bool>("pathPending", [](NavMeshAgent& a) { return a.pathPending(); }, nullptr);
  t.Property<bool>("isOnNavMesh", [](NavMeshAgent& a) { return a.isOnNavMesh(); }, nullptr);
  t.Property<Vector3>("velocity", [](NavMeshAgent& a) { return a.velocity(); }, nullptr);
  t.Field("speed", &NavMeshAgent::speed);
  t.Field("angularSpeed", &NavMeshAgent::angularSpeed);
  t.Field("acceleration", &NavMeshAgent::acceleration);
  t.Field("stoppingDistance", &NavMeshAgent::stoppingDistance);
  t.Field("isStopped", &NavMeshAgent::isStopped);
  t.Field("updatePosition", &NavMeshAgent::updatePosition);
  t.Field("updateRotation", &NavMeshAgent::updateRotation);
  t.Field("baseOffset", &NavMeshAgent::baseOffset);
  t.Field("radius", &NavMeshAgent::radius);
  t.Field("height", &NavMeshAgent::height);
  t.Field("areaMask", &NavMeshAgent::areaMask);
}

}  // namespace engine
