/*
 * Assembles ready-made objects from components: a drone with its collider, visual body and four
 * propellers, a camera that follows it, and a small demo field. The drone's root carries the
 * physics and the controller, while the meshes sit on a child that can lean without turning the
 * collider. CreateDroneCamera also hands control to its target, so the drone has to exist first.
 */
#include "kits/drone/drone_builder.h"

#include <memory>

#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"

namespace kits::drone {

using namespace engine;

namespace {

void AddMesh(GameObject* g, std::shared_ptr<Mesh> mesh, Color c) {
  g->AddComponent<MeshFilter>()->mesh = std::move(mesh);
  g->AddComponent<MeshRenderer>()->SetSharedMaterial(Material::Create(g->name + " material", c));
}

// `pos` is the centre of the box, and the collider and mesh share one size.
GameObject* Block(const std::string& name, Vector3 pos, Vector3 size, Color c) {
  GameObject* g = GameObject::Create(name);
  g->transform()->SetPosition(pos);
  g->AddComponent<BoxCollider>()->SetSize(size);
  AddMesh(g, Mesh::Box(size), c);
  return g;
}

}  // namespace

GameObject* CreateDrone(const std::string& name, const Vector3& position, const DroneSettings& s, Transform* parent) {
  GameObject* drone = GameObject::Create(name, parent);
  drone->transform()->SetPosition(position);
  // Adding the body here is what gives the drone s.mass; the controller would otherwise add one
  // with the default mass.
  auto* rb = drone->AddComponent<Rigidbody>();
  rb->SetMass(s.mass);
  rb->SetUseGravity(false);
  rb->SetConstraints(RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ);
  drone->AddComponent<BoxCollider>()->SetSize(s.bodySize);

  GameObject* body = GameObject::Create("Body", drone->transform());
  AddMesh(body, Mesh::Box(s.bodySize * 0.6f), Color(0.2f, 0.2f, 0.25f, 1));
  // Rotors sit near the collider's corners, just above its top: a size of 0.8 x 0.2 x 0.8 gives
  // 0.36 sideways and 0.12 up.
  const float hx = s.bodySize.x * 0.45f, hz = s.bodySize.z * 0.45f, top = s.bodySize.y * 0.5f + 0.02f;
  // Diagonal pairs turn the same way and neighbours turn opposite ways, as on a real quadcopter.
  const struct { const char* n; float x, z; bool cw; } rotors[] = {
      {"Propeller FL", -hx, hz, true}, {"Propeller FR", hx, hz, false},
      {"Propeller RL", -hx, -hz, false}, {"Propeller RR", hx, -hz, true}};
  auto blade = Mesh::Box(Vector3(s.bodySize.x * 0.5f, 0.01f, 0.05f));
  for (const auto& r : rotors) {
    // Parented to the body so that the propellers lean with it; each finds the controller further
    // up through its parents.
    GameObject* p = GameObject::Create(r.n, body->transform());
    p->transform()->SetLocalPosition(Vector3(r.x, top, r.z));
    AddMesh(p, blade, Color(0.85f, 0.85f, 0.9f, 1));
    auto* prop = p->AddComponent<DronePropeller>();
    prop->idleSpeed = s.propellerIdleSpeed;
    prop->maxSpeed = s.propellerMaxSpeed;
    prop->clockwise = r.cw;
  }

  auto* ctl = drone->AddComponent<DroneMovementController>();
  ctl->Apply(s);
  ctl->body = body->transform();
  return drone;
}

DroneCamera* CreateDroneCamera(const std::string& name, GameObject* target) {
  GameObject* cam = GameObject::Create(name);
  cam->tag = "MainCamera";
  cam->AddComponent<Camera>();
  auto* dc = cam->AddComponent<DroneCamera>();
  // Goes through FollowTarget rather than setting the field, because that call also makes the
  // drone the controlled one. A null target leaves the camera where it is.
  dc->FollowTarget(target);
  return dc;
}

void BuildDemoScene(Scene&) {
  GameObject* sun = GameObject::Create("Sun");
  sun->transform()->SetEulerAngles(Vector3(50, -30, 0));
  sun->AddComponent<Light>();

  Block("Ground", Vector3(0, -0.5f, 0), Vector3(200, 1, 200), Color(0.35f, 0.5f, 0.3f, 1));
  // Height grows by 2 and the centre rises by 1, so each tower stands on the ground's top at y =
  // 0: tower 4 is 12 high with its centre at 6.
  for (int i = 0; i < 5; ++i)
    Block("Tower " + std::to_string(i), Vector3(-20.0f + 10.0f * i, 2.0f + i, 25), Vector3(3, 4.0f + 2.0f * i, 3),
          Color(0.6f, 0.55f, 0.5f, 1));

  GameObject* drone = CreateDrone("Drone", Vector3(0, 2, 0));
  // Nothing else feeds this drone, and readInput is off by default.
  drone->GetComponent<DroneMovementController>()->readInput = true;
  CreateDroneCamera("DroneCamera", drone);
}

}  // namespace kits::drone
