// An agent that walks the navigation mesh on the shared crowd (DetourCrowd): it follows
// its path, steers round other agents and moves its object.
//
// Agents are updated in the animator stage (after Update and sequences), before the
// animators, so that an animator reads this frame's velocity. Each update moves the object
// to the agent's position plus baseOffset (through a kinematic Rigidbody on the object when
// there is one) and, with updateRotation, turns it towards its motion. An object moved by
// other code is taken as a teleport: the agent continues from the mesh point below it.
#pragma once

#include <cstdint>
#include <limits>

#include "platform/core/component.h"
#include "platform/math/vector3.h"

namespace engine {

enum class ObstacleAvoidanceType { None, Low, Medium, Good, High };

class NavMeshAgent : public Behaviour {
  FS_OBJECT(NavMeshAgent, Behaviour)
  NavMeshAgent();
  ~NavMeshAgent() override;

  // Asks for a path to the mesh point nearest target. False when there is no mesh, the
  // agent is not on it, or nothing of the mesh is near target.
  bool SetDestination(const Vector3& target);
  // The point the agent is heading for (on the mesh), or its position when it has none.
  Vector3 destination() const;
  // Clears the path; the agent slows to a stop.
  void ResetPath();
  // Moves the agent (and its object) to the mesh point nearest position; clears the path.
  bool Warp(const Vector3& position);
  void Stop() { isStopped = true; }
  void Resume() { isStopped = false; }

  // Walking distance left along the path; infinity while the path is pending, 0 without one.
  float remainingDistance() const;
  bool hasPath() const;
  bool pathPending() const;
  bool isOnNavMesh() const;
  // The mesh has no complete path to the destination (it goes as close as it can).
  bool isPathPartial() const;
  Vector3 velocity() const;
  Vector3 desiredVelocity() const;
  Vector3 nextPosition() const;

  float speed = 3.5f;          // metres per second
  float angularSpeed = 120;    // degrees per second
  float acceleration = 8;      // metres per second squared
  float stoppingDistance = 0;  // stops this far from the destination
  float radius = 0.5f;
  float height = 2.0f;
  float baseOffset = 0;        // the object sits this far above the mesh
  bool isStopped = false;      // keeps the path but stands still
  bool updatePosition = true;
  bool updateRotation = true;
  int areaMask = -1;           // NavMesh::AllAreas
  ObstacleAvoidanceType obstacleAvoidanceType = ObstacleAvoidanceType::High;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class NavigationSystem;
  int crowdIndex_ = -1;
  bool registered_ = false;
  bool hasTarget_ = false;
  bool arrived_ = false;
  Vector3 target_;            // on the mesh
  std::uint32_t writtenVersion_ = 0;  // the transform version after our last move
  bool wrote_ = false;
  bool warnedNoMesh_ = false;
  bool warnedBody_ = false;
  mutable float remainingCache_ = 0;
  mutable std::uint64_t remainingSerial_ = ~std::uint64_t{0};
};

}  // namespace engine
