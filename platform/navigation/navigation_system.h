// The navigation service of an engine: owns the Detour mesh, its query object and the
// crowd, rebuilds the mesh when the walkable geometry changed, and updates agents in the
// animator stage, before animators (order -10).
#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/core/engine.h"
#include "platform/navigation/nav_build.h"
#include "platform/navigation/nav_mesh.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtCrowd;
class dtQueryFilter;

namespace engine {

class NavMeshAgent;

class NavigationSystem : public EngineSystem {
 public:
  NavigationSystem();
  ~NavigationSystem() override;

  void AfterSequences() override;
  void OnObjectDestroyed(GameObject* go) override;
  void OnActiveChanged(GameObject* go) override;
  int order() const override { return -10; }

  bool Build(const NavMeshBuildSettings& s);
  // Rebuilds when the geometry changed; true when there is a mesh.
  bool EnsureFresh();
  void MarkDirty() { dirty_ = true; }
  const NavMeshBuildSettings& settings() const { return settings_; }
  int polygonCount() const;
  std::uint64_t buildCount() const { return builds_; }

  bool SamplePosition(const Vector3& point, NavMeshHit& hit, float maxDistance, int areaMask);
  bool CalculatePath(const Vector3& source, const Vector3& target, int areaMask, NavMeshPath& path);
  void SetAreaCost(int area, float cost);
  float GetAreaCost(int area) const;

  // ---- used by NavMeshAgent ----
  void AddAgent(NavMeshAgent* a);
  void RemoveAgent(NavMeshAgent* a);
  bool PlaceAgent(NavMeshAgent* a);   // into the crowd at the mesh point below it
  bool AgentSetDestination(NavMeshAgent* a, const Vector3& target);
  void AgentResetPath(NavMeshAgent* a);
  bool AgentWarp(NavMeshAgent* a, const Vector3& position);
  float AgentRemainingDistance(const NavMeshAgent* a) const;
  bool AgentPathPending(const NavMeshAgent* a) const;
  bool AgentHasPath(const NavMeshAgent* a) const;
  bool AgentPathPartial(const NavMeshAgent* a) const;
  bool AgentOnMesh(const NavMeshAgent* a) const;
  Vector3 AgentPosition(const NavMeshAgent* a) const;
  Vector3 AgentVelocity(const NavMeshAgent* a, bool desired) const;
  std::size_t agentCount() const;

 private:
  void Free();
  void InitCrowd();
  bool ChangedSinceBuild();
  void PushParams(NavMeshAgent* a);
  void WriteBack(NavMeshAgent* a, float dt);
  void UpdateArrival(NavMeshAgent* a);
  int FilterSlot(int areaMask);
  void FillFilter(dtQueryFilter& f, int areaMask) const;
  bool Nearest(const Vector3& p, const Vector3& extents, int areaMask, std::uint64_t& ref, Vector3& out) const;

  NavMeshBuildSettings settings_;
  dtNavMesh* mesh_ = nullptr;
  dtNavMeshQuery* query_ = nullptr;
  dtCrowd* crowd_ = nullptr;
  int crowdCapacity_ = 0;
  bool dirty_ = true;
  std::uint64_t builds_ = 0;
  std::uint64_t updates_ = 0;
  int checkedFrame_ = -1;
  std::int64_t lastStaticVersion_ = -2;
  std::vector<NavInputRecord> inputs_;
  std::unordered_set<const Collider*> inputSet_;
  NavBuildInput scratch_;
  std::vector<Collider*> collidersScratch_;
  std::vector<Collider*> searchScratch_;
  float areaCost_[NavMesh::kAreaCount];
  std::vector<int> filterMasks_;  // crowd filter slot -> area mask
  std::vector<Ref<NavMeshAgent>> agents_;
  bool iterating_ = false;
  bool holes_ = false;
};

}  // namespace engine
