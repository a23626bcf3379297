/*
 * Assembles aeroplanes, chase cameras and a demo field from box meshes and colliders.
 * CreateAeroplane gives the root object its rigid body before the controller, then hangs the
 * wings, tail and fin on it as children. BuildDemoScene lays out light, ground and hills, then
 * hands the finished aeroplane to CreateAeroplaneCamera, whose camera follows it.
 */
#include "kits/aeroplane/aeroplane_builder.h"

#include <memory>

#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"

namespace kits::aeroplane {

using namespace engine;

namespace {

void AddMesh(GameObject* g, std::shared_ptr<Mesh> mesh, Color c) {
  g->AddComponent<MeshFilter>()->mesh = std::move(mesh);
  g->AddComponent<MeshRenderer>()->SetSharedMaterial(Material::Create(g->name + " material", c));
}

GameObject* Part(const std::string& name, Transform* parent, Vector3 at, Vector3 size, Color c, bool collide) {
  GameObject* g = GameObject::Create(name, parent);
  g->transform()->SetLocalPosition(at);
  AddMesh(g, Mesh::Box(size), c);
  if (collide) g->AddComponent<BoxCollider>()->SetSize(size);
  return g;
}

}  // namespace

GameObject* CreateAeroplane(const std::string& name, const Vector3& position, const Quaternion& rotation, float speed,
                            const AeroplaneSettings& s, Transform* parent) {
  GameObject* plane = GameObject::Create(name, parent);
  plane->transform()->SetPositionAndRotation(position, rotation);
  auto* rb = plane->AddComponent<Rigidbody>();
  rb->SetMass(s.mass);
  // The controller sets the angular velocity at each physics step, so angular drag would only eat
  // into the rates it asks for.
  rb->SetAngularDrag(0);
  auto* hull = plane->AddComponent<BoxCollider>();
  hull->SetSize(s.bodySize);
  hull->SetFriction(0.1f);
  AddMesh(plane, Mesh::Box(s.bodySize), Color(0.75f, 0.78f, 0.82f, 1));
  Part("Wings", plane->transform(), Vector3(0, 0, 0.3f), Vector3(s.wingSpan, 0.15f, 1.6f), Color(0.6f, 0.62f, 0.7f, 1), true);
  // Tail and fin sit 45 percent of the body length behind the centre, 3.15 m for a 7 m body. They
  // have no colliders, so only the hull and wings can hit anything.
  Part("Tail", plane->transform(), Vector3(0, 0.2f, -s.bodySize.z * 0.45f), Vector3(3, 0.1f, 0.9f),
       Color(0.6f, 0.62f, 0.7f, 1), false);
  Part("Fin", plane->transform(), Vector3(0, 0.8f, -s.bodySize.z * 0.45f), Vector3(0.1f, 1.2f, 0.9f),
       Color(0.8f, 0.2f, 0.15f, 1), false);
  auto* ctl = plane->AddComponent<AeroplaneController>();
  ctl->Apply(s);
  // Needs the rotation set above, since the velocity follows the nose in world space.
  if (speed != 0) rb->SetVelocity(plane->transform()->forward() * speed);
  return plane;
}

AeroplaneCamera* CreateAeroplaneCamera(const std::string& name, GameObject* target) {
  GameObject* cam = GameObject::Create(name);
  cam->tag = "MainCamera";
  auto* c = cam->AddComponent<Camera>();
  c->farClipPlane = 3000;
  auto* ac = cam->AddComponent<AeroplaneCamera>();
  ac->FollowTarget(target);
  return ac;
}

void BuildDemoScene(Scene&) {
  GameObject* sun = GameObject::Create("Sun");
  sun->transform()->SetEulerAngles(Vector3(50, -30, 0));
  sun->AddComponent<Light>();

  GameObject* ground = GameObject::Create("Ground");
  // The box is 1 m thick, so its centre at -0.5 puts the top face at y = 0.
  ground->transform()->SetPosition(Vector3(0, -0.5f, 0));
  ground->AddComponent<BoxCollider>()->SetSize(Vector3(3000, 1, 3000));
  AddMesh(ground, Mesh::Box(Vector3(3000, 1, 3000)), Color(0.35f, 0.5f, 0.3f, 1));
  for (int i = 0; i < 8; ++i) {
    GameObject* hill = GameObject::Create("Hill " + std::to_string(i));
    // Heights cycle through 20, 35 and 50 m, and a centre at half the height stands each hill on
    // the ground. Hill 4 is 35 m tall at x = 100, z = 400.
    const float h = 20.0f + 15.0f * (i % 3);
    hill->transform()->SetPosition(Vector3(-700.0f + 200.0f * i, h * 0.5f, 400.0f + 90.0f * (i % 4)));
    hill->AddComponent<BoxCollider>()->SetSize(Vector3(60, h, 60));
    AddMesh(hill, Mesh::Box(Vector3(60, h, 60)), Color(0.45f, 0.42f, 0.35f, 1));
  }

  // Starts 120 m up, clear of the tallest hill, and at 60 m/s, above the default stall speed.
  GameObject* plane = CreateAeroplane("Aeroplane", Vector3(0, 120, -600), Quaternion::identity, 60);
  CreateAeroplaneCamera("AeroplaneCamera", plane);
}

}  // namespace kits::aeroplane
