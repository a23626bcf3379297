// Ready-made tank objects and the tank kit's hand-driving scene.
#include <memory>
#include <string>

#include "kits/tank/tank.h"
#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"

namespace kits::tank {

using namespace engine;

namespace {

// The object needs its name before this call, because the material is named after it.
void AddMesh(GameObject* g, std::shared_ptr<Mesh> mesh, Color c) {
  g->AddComponent<MeshFilter>()->mesh = std::move(mesh);
  g->AddComponent<MeshRenderer>()->SetSharedMaterial(Material::Create(g->name + " material", c));
}

// Without a mesh this makes a bare joint, such as the barrel's pivot. Without a parent the local
// position serves as the world position.
GameObject* Part(const std::string& name, Transform* parent, Vector3 local, std::shared_ptr<Mesh> mesh, Color c) {
  GameObject* g = GameObject::Create(name, parent);
  g->transform()->SetLocalPosition(local);
  if (mesh) AddMesh(g, std::move(mesh), c);
  return g;
}

}  // namespace

TemplateRef DefaultShellTemplate() {
  // The static registers the template on the first call, and later calls return the same one. The
  // shell has no collider or body, as TankShell finds its hits by ray casts.
  static const Template* t = Templates::Register("kit-tank-shell", [] {
    GameObject* g = GameObject::Create("Shell");
    g->AddComponent<TankShell>();
    AddMesh(g, Mesh::Sphere(0.12f, 10, 8), Color(0.9f, 0.8f, 0.3f, 1));
    return g;
  });
  return t;
}

GameObject* CreateTank(const std::string& name, const Vector3& position, const TankSettings& s, TemplateRef shell) {
  GameObject* tank = GameObject::Create(name);
  tank->transform()->SetPosition(position);
  auto* rb = tank->AddComponent<Rigidbody>();
  // Set here because the controller's Apply reaches the body only after its Awake. Adding the body
  // before the controller also lets that Awake find it instead of adding another.
  rb->SetMass(s.mass);
  rb->SetAngularDrag(0.5f);
  auto* hull = tank->AddComponent<BoxCollider>();
  hull->SetSize(Vector3(3.4f, 1.2f, 6.0f));
  // The box spans 0.1 to 1.3 above the origin. The controller's ground ray reaches 0.3 below the
  // origin, so changing this height affects when the tank counts as grounded.
  hull->SetCenter(Vector3(0, 0.7f, 0));
  hull->SetFriction(0);  // the tracks are the controller's; the hull slides freely
  const Color green(0.3f, 0.4f, 0.25f, 1);
  Part("Hull", tank->transform(), Vector3(0, 0.7f, 0), Mesh::Box(Vector3(3.4f, 1.2f, 6.0f)), green);
  // At 1.65 with a height of 0.7 the turret's underside is at 1.3, right on the hull's top.
  GameObject* turret = Part("Turret", tank->transform(), Vector3(0, 1.65f, -0.3f), Mesh::Box(Vector3(2.2f, 0.7f, 2.6f)), green);
  // An empty pivot at the turret's front, so elevation swings the tube about its rear end. The
  // tube sits 1.6 ahead, half its length of 3.2.
  GameObject* barrel = Part("Barrel", turret->transform(), Vector3(0, 0.05f, 1.2f), nullptr, green);
  GameObject* tube = Part("Tube", barrel->transform(), Vector3(0, 0, 1.6f), Mesh::Cylinder(0.12f, 3.2f, 12), green);
  tube->transform()->SetLocalEulerAngles(Vector3(90, 0, 0));  // the cylinder's axis along the barrel
  // 0.15 beyond the tube's end at 3.2, and a child of the barrel, so shells leave along its
  // elevation.
  GameObject* muzzle = Part("Muzzle", barrel->transform(), Vector3(0, 0, 3.35f), nullptr, green);

  tank->AddComponent<TankController>()->Apply(s);
  auto* gun = tank->AddComponent<TankGun>();
  gun->Apply(s);
  gun->turret = turret->transform();
  gun->barrel = barrel->transform();
  gun->muzzle = muzzle->transform();
  gun->shell = shell ? shell : DefaultShellTemplate();
  return tank;
}

void BuildDemoScene(Scene&) {
  GameObject* sun = GameObject::Create("Sun");
  sun->transform()->SetEulerAngles(Vector3(50, -30, 0));
  sun->AddComponent<Light>();

  // A triangle-mesh ground: ray casts against it are exact at any size.
  GameObject* ground = GameObject::Create("Ground");
  const float h = 300;
  // Both triangles are wound so that their normals point up.
  ground->AddComponent<MeshCollider>()->SetMesh({{-h, 0, -h}, {-h, 0, h}, {h, 0, h}, {h, 0, -h}}, {0, 1, 2, 0, 2, 3});
  AddMesh(ground, Mesh::Plane(Vector2(2 * h, 2 * h), 1), Color(0.45f, 0.42f, 0.3f, 1));
  for (int i = 0; i < 8; ++i) {
    // Eight crates stand from x -14 to 14, 4 m apart. Their centre height of 0.75 is half their
    // size, so they rest on the ground.
    GameObject* c = Part("Crate " + std::to_string(i), nullptr, Vector3(-14.0f + 4.0f * i, 0.75f, 30),
                         Mesh::Box(Vector3(1.5f, 1.5f, 1.5f)), Color(0.6f, 0.45f, 0.2f, 1));
    c->AddComponent<BoxCollider>()->SetSize(Vector3(1.5f, 1.5f, 1.5f));
    c->AddComponent<Rigidbody>()->SetMass(200);
  }
  GameObject* wall = Part("Wall", nullptr, Vector3(0, 2, 60), Mesh::Box(Vector3(30, 4, 1)), Color(0.6f, 0.6f, 0.6f, 1));
  // No rigid body is added, so the wall stays put when hit, while the crates can be pushed.
  wall->AddComponent<BoxCollider>()->SetSize(Vector3(30, 4, 1));

  GameObject* tank = CreateTank("Tank", Vector3(0, 0.1f, 0));
  GameObject* camObj = GameObject::Create("TankCamera");
  camObj->tag = "MainCamera";
  camObj->AddComponent<Camera>();
  auto* cam = camObj->AddComponent<TankCamera>();
  cam->target = tank->transform();
  cam->gun = tank->GetComponent<TankGun>();
  // The two link both ways: the camera reads the gun's limits and muzzle, and the gun takes its
  // aim from the camera. Without this link the turret would hold heading 0.
  tank->GetComponent<TankGun>()->tankCamera = cam;
}

}  // namespace kits::tank
