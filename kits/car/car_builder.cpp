/*
 * Builds drivable cars and a test ground from simple shapes. CreateCar works out the mount and
 * body heights from the settings, sets up the rigid body and chassis collider, and then gives the
 * controller four wheel descriptions, each tied to a visible pivot. BuildDemoScene places the
 * ground and obstacles, a settings object and a car, registers that car as the player's vehicle
 * and points the camera at it.
 */
#include "kits/car/car_builder.h"

#include <memory>

#include "kits/car/car_camera.h"
#include "kits/car/car_controller.h"
#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"

namespace kits::car {

using namespace engine;

namespace {

void AddMesh(GameObject* g, std::shared_ptr<Mesh> mesh, Color c) {
  g->AddComponent<MeshFilter>()->mesh = std::move(mesh);
  g->AddComponent<MeshRenderer>()->SetSharedMaterial(Material::Create(g->name + " material", c));
}

// A mass of zero or less adds no rigid body, which leaves a fixed obstacle such as the ramp; the
// crates pass 40 and can be pushed.
GameObject* Block(const std::string& name, Vector3 pos, Vector3 size, Color c, float mass) {
  GameObject* g = GameObject::Create(name);
  g->transform()->SetPosition(pos);
  g->AddComponent<BoxCollider>()->SetSize(size);
  AddMesh(g, Mesh::Box(size), c);
  if (mass > 0) g->AddComponent<Rigidbody>()->SetMass(mass);
  return g;
}

}  // namespace

GameObject* CreateFlatGround(const std::string& name, const Vector3& center, float size) {
  GameObject* g = GameObject::Create(name);
  g->transform()->SetPosition(center);
  const float h = size * 0.5f;
  // Clockwise seen from above: the top face is the front face that rays hit.
  g->AddComponent<MeshCollider>()->SetMesh({{-h, 0, -h}, {-h, 0, h}, {h, 0, h}, {h, 0, -h}}, {0, 1, 2, 0, 2, 3});
  // The visible plane is built apart from the collider, so a change of size must reach both.
  AddMesh(g, Mesh::Plane(Vector2(size, size), 1), Color(0.35f, 0.5f, 0.3f, 1));
  return g;
}

GameObject* CreateCar(const std::string& name, const Vector3& position, const Quaternion& rotation,
                      const CarSettings& s, Transform* parent) {
  GameObject* car = GameObject::Create(name, parent);
  car->transform()->SetPositionAndRotation(position, rotation);

  // Mounts sit inside the chassis, high enough that the loaded springs leave the origin
  // near road level.
  const float mountY = s.wheelRadius + s.suspensionTravel * 0.7f;
  // Puts the underside of the body 0.1 below the mounts. A wheel radius of 0.4, travel of 0.2 and
  // body height of 1 give a mount at 0.54, a body centre at 0.94 and an underside at 0.44.
  const float bodyY = mountY - 0.1f + s.bodySize.y * 0.5f;

  auto* rb = car->AddComponent<Rigidbody>();
  rb->SetMass(s.mass);
  rb->SetAngularDrag(0.5f);
  auto* box = car->AddComponent<BoxCollider>();
  box->SetSize(s.bodySize);
  // The car's origin is near road level, so the collider is raised to the same height as the
  // visible body below.
  box->SetCenter(Vector3(0, bodyY, 0));
  box->SetFriction(0.3f);

  GameObject* body = GameObject::Create("Body", car->transform());
  body->transform()->SetLocalPosition(Vector3(0, bodyY, 0));
  AddMesh(body, Mesh::Box(s.bodySize), Color(0.8f, 0.15f, 0.1f, 1));

  auto* ctl = car->AddComponent<CarController>();
  ctl->Apply(s);
  std::vector<WheelSpec> wheels;
  const float hx = s.trackWidth * 0.5f, hz = s.wheelBase * 0.5f;
  const struct { const char* n; float x, z; bool front; } layout[] = {
      {"Wheel FL", -hx, hz, true}, {"Wheel FR", hx, hz, true}, {"Wheel RL", -hx, -hz, false}, {"Wheel RR", hx, -hz, false}};
  auto tyre = Mesh::Cylinder(s.wheelRadius, 0.3f, 20);
  for (const auto& l : layout) {
    // The controller gets the pivot as the wheel's visual. The tyre's quarter turn sits on a
    // child, so posing the pivot does not undo it.
    GameObject* pivot = GameObject::Create(l.n, car->transform());
    pivot->transform()->SetLocalPosition(Vector3(l.x, s.wheelRadius, l.z));
    GameObject* rim = GameObject::Create("Tyre", pivot->transform());
    rim->transform()->SetLocalEulerAngles(Vector3(0, 0, 90));  // the cylinder's axis along the axle
    AddMesh(rim, tyre, Color(0.1f, 0.1f, 0.1f, 1));
    WheelSpec w;
    w.mount = Vector3(l.x, mountY, l.z);
    w.front = l.front;
    // Rear wheels are driven in either case; the front pair joins them unless rearWheelDrive is
    // set.
    w.driven = !l.front || !s.rearWheelDrive;
    w.visual = pivot->transform();
    wheels.push_back(w);
  }
  ctl->SetWheels(std::move(wheels));
  return car;
}

void BuildDemoScene(Scene&) {
  GameObject* sun = GameObject::Create("Sun");
  sun->transform()->SetEulerAngles(Vector3(50, -30, 0));
  sun->AddComponent<Light>();

  CreateFlatGround("Ground", Vector3::zero, 600);
  // With the 12 degree tilt, the near edge of the top face lies about 0.36 m below the ground, so
  // a car coming from the origin meets no step.
  Block("Ramp", Vector3(0, 0.4f, 40), Vector3(8, 1, 12), Color(0.6f, 0.6f, 0.6f, 1), 0)
      ->transform()
      ->SetEulerAngles(Vector3(-12, 0, 0));
  for (int i = 0; i < 6; ++i)
    Block("Crate " + std::to_string(i), Vector3(-12.0f + 5.0f * i, 0.5f, 20), Vector3(1, 1, 1),
          Color(0.7f, 0.5f, 0.2f, 1), 40);

  GameObject* settings = GameObject::Create("CarKitSettings");
  settings->AddComponent<CarKitSettings>();

  // Starts 0.2 above the road and settles onto its springs.
  GameObject* car = CreateCar("Car", Vector3(0, 0.2f, 0));
  CarController::RegisterPlayerVehicle(car, true);

  GameObject* cam = GameObject::Create("CarCamera");
  cam->tag = "MainCamera";
  cam->AddComponent<Camera>();
  cam->AddComponent<CarCamera>()->SetTarget(car);
}

}  // namespace kits::car
