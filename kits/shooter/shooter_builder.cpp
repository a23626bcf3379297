/*
 * Assembles the kit's objects in code from primitive meshes, colliders and behaviours. Small local
 * helpers make the parts with shape and physics; the public functions add the behaviours on top
 * and copy the matching part of ShooterSettings into them. Links run by pointer between finished
 * objects, so the order counts: the character comes before the camera that aims for it and before
 * the health display that shows it. BuildDemoScene runs through that whole sequence with a single
 * settings value.
 */
#include "kits/shooter/shooter_builder.h"

#include <memory>

#include "kits/shooter/firearm.h"
#include "kits/shooter/shooter_ai.h"
#include "kits/shooter/shooter_hud.h"
#include "kits/shooter/third_person_camera.h"
#include "kits/shooter/third_person_controller.h"
#include "platform/core/game_object.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/nav_mesh_surface.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace kits::shooter {

using namespace engine;

namespace {

// Takes the material's name from the object, so g must already carry its final name.
void AddMesh(GameObject* g, std::shared_ptr<Mesh> mesh, Color c) {
  g->AddComponent<MeshFilter>()->mesh = std::move(mesh);
  g->AddComponent<MeshRenderer>()->SetSharedMaterial(Material::Create(g->name + " material", c));
}

// The position is the middle of the block: one 2 m high stands on ground at y = 0 when placed at y
// = 1.
GameObject* Block(const std::string& name, Vector3 pos, Vector3 size, Color c) {
  GameObject* g = GameObject::Create(name);
  g->transform()->SetPosition(pos);
  g->AddComponent<BoxCollider>()->SetSize(size);
  AddMesh(g, Mesh::Box(size), c);
  return g;
}

CapsuleCollider* Capsule(GameObject* g, float radius, float height) {
  auto* cap = g->AddComponent<CapsuleCollider>();
  cap->SetRadius(radius);
  cap->SetHeight(height);
  // Lifts the capsule by half its height so that the object's origin lies at the feet: a height of
  // 1.8 puts the centre at 0.9.
  cap->SetCenter(Vector3(0, height * 0.5f, 0));
  // The capsule adds no grip of its own, which would let it cling to a wall it is pressed against.
  cap->SetFriction(0);
  return cap;
}

// Looks only: the parts get meshes but no colliders, so the owner's capsule alone decides what is
// hit.
void Figure(GameObject* owner, float radius, float height, Color c) {
  GameObject* body = GameObject::Create("Body", owner->transform());
  body->transform()->SetLocalPosition(Vector3(0, height * 0.5f, 0));
  AddMesh(body, Mesh::Capsule(radius, height), c);
  GameObject* visor = GameObject::Create("Visor", body->transform());
  // Measured from the body's middle, not the feet: with height 1.8 and radius 0.35 the visor sits
  // at 0.9 + 0.54 = 1.44 m, 0.28 m forward, and so marks the facing.
  visor->transform()->SetLocalPosition(Vector3(0, height * 0.3f, radius * 0.8f));
  AddMesh(visor, Mesh::Box(Vector3(radius * 1.2f, 0.12f, 0.1f)), Color(0.1f, 0.1f, 0.12f, 1));
}

// The part both AI kinds share. It holds no behaviour yet; the caller adds AIShooter or AIMelee
// and applies the same settings to it.
GameObject* AIBody(const std::string& name, const Vector3& position, const AISettings& s, Color c) {
  GameObject* g = GameObject::Create(name);
  g->transform()->SetPosition(position);
  auto* rb = g->AddComponent<Rigidbody>();
  rb->SetIsKinematic(true);  // the agent moves it; it pushes, is not pushed
  Capsule(g, s.capsuleRadius, s.capsuleHeight);
  Figure(g, s.capsuleRadius, s.capsuleHeight, c);
  auto* agent = g->AddComponent<NavMeshAgent>();
  // Same size as the capsule, so that the agent steers with the dimensions physics uses.
  agent->radius = s.capsuleRadius;
  agent->height = s.capsuleHeight;
  agent->speed = s.moveSpeed;
  agent->angularSpeed = s.turnSpeed;
  return g;
}

}  // namespace

const Template* RifleTemplate() {
  // The local static registers the template at the first call; later calls return the same
  // pointer.
  static const Template* t = Templates::Register("kits.shooter.Rifle", [] {
    GameObject* gun = GameObject::Create("Rifle");
    AddMesh(gun, Mesh::Box(Vector3(0.08f, 0.12f, 0.7f)), Color(0.15f, 0.15f, 0.17f, 1));
    GameObject* muzzle = GameObject::Create("Muzzle", gun->transform());
    // The barrel is 0.7 m long, so its front face is at 0.35; the muzzle lies 1 cm beyond it,
    // outside the gun's own mesh.
    muzzle->transform()->SetLocalPosition(Vector3(0, 0.03f, 0.36f));
    auto* f = gun->AddComponent<Firearm>();
    f->muzzle = muzzle->transform();
    return gun;
  });
  return t;
}

ItemDefinition RifleItem() { return ItemDefinition{kRifleId, "Rifle", ItemType::Firearm, 1, RifleTemplate()}; }

GameObject* CreateShooterCharacter(const std::string& name, const Vector3& position, const ShooterSettings& s,
                                   Transform* parent) {
  // Of the settings, only the character part and hitLayers are used here.
  const CharacterSettings& c = s.character;
  GameObject* g = GameObject::Create(name, parent);
  g->transform()->SetPosition(position);
  auto* rb = g->AddComponent<Rigidbody>();
  rb->SetMass(c.mass);
  // Without this, contacts could tip the upright capsule over.
  rb->SetFreezeRotation(true);
  Capsule(g, c.capsuleRadius, c.capsuleHeight);
  Figure(g, c.capsuleRadius, c.capsuleHeight, Color(0.2f, 0.45f, 0.85f, 1));
  GameObject* hand = GameObject::Create("Hand", g->transform());
  // With the default capsule the hand is 0.4 m to the right, 1.26 m up and 0.25 m ahead.
  hand->transform()->SetLocalPosition(Vector3(c.capsuleRadius + 0.05f, c.capsuleHeight * 0.7f, 0.25f));

  auto* ctl = g->AddComponent<ThirdPersonController>();
  ctl->Apply(c);
  // CharacterSettings has no layers, so Apply cannot bring them and they are set separately.
  ctl->groundLayers = s.hitLayers;
  auto* items = g->AddComponent<ItemManager>();
  items->equipAreas[0].name = "RightHand";
  items->equipAreas[0].handler = hand->transform();
  // Makes the rifle known but hands none out; BuildDemoScene does that with AddItem and the same
  // id.
  items->AddDefinition(RifleItem());
  // Its aimReference is not set here; CreateThirdPersonCamera fills it in.
  auto* shooter = g->AddComponent<ShooterManager>();
  shooter->itemManager = items;
  return g;
}

// Sets no target; the caller gives one through SetCurrentTarget, as the demo scene does.
GameObject* CreateAIShooter(const std::string& name, const Vector3& position, const ShooterSettings& s) {
  GameObject* g = AIBody(name, position, s.ai, Color(0.8f, 0.25f, 0.2f, 1));
  auto* ai = g->AddComponent<AIShooter>();
  ai->Apply(s.ai);
  ai->sightLayers = s.hitLayers;
  return g;
}

// Built step for step like the AI shooter, so a change to the shared setup usually belongs in
// both.
GameObject* CreateAIMelee(const std::string& name, const Vector3& position, const ShooterSettings& s) {
  GameObject* g = AIBody(name, position, s.ai, Color(0.85f, 0.55f, 0.15f, 1));
  auto* ai = g->AddComponent<AIMelee>();
  ai->Apply(s.ai);
  ai->sightLayers = s.hitLayers;
  return g;
}

ThirdPersonCamera* CreateThirdPersonCamera(const std::string& name, GameObject* target, const ShooterSettings& s) {
  GameObject* root = GameObject::Create(name);
  // The nesting matters: ThirdPersonCamera takes its first child as the rig, the rig's first child
  // as the pivot and the Camera found under that. These must exist before the component is added,
  // or it makes its own.
  GameObject* rig = GameObject::Create("Rig", root->transform());
  GameObject* pivot = GameObject::Create("Pivot", rig->transform());
  GameObject* cam = GameObject::Create("Camera", pivot->transform());
  cam->tag = "MainCamera";
  cam->AddComponent<Camera>();
  auto* tpc = root->AddComponent<ThirdPersonCamera>();
  // Before SetTarget, which clamps the pitch to the limits copied here.
  tpc->Apply(s.camera);
  tpc->cullingLayers = s.hitLayers;
  // Without a target the rig is still built, only unlinked. SetTarget also gives the target's
  // controller the pivot to steer by, if it has none.
  if (target) {
    tpc->SetTarget(target->transform());
    // Fills only an empty aim reference, so a second camera does not take over the aim.
    if (auto* sm = target->GetComponent<ShooterManager>(); sm && !sm->aimReference) sm->aimReference = cam->transform();
  }
  return tpc;
}

ShooterHud* CreateHealthHud(Transform* canvas, ShooterCharacter* character) {
  // Anchors and pivot share one point, so pos is the offset between matching corners: anchor (0,
  // 1) with (20, -20) puts the top left corner 20 units in from the canvas's top left.
  auto place = [](GameObject* g, Vector2 anchor, Vector2 pos, Vector2 size) {
    auto* rt = g->AddComponent<RectTransform>();
    rt->SetAnchors(anchor, anchor);
    rt->pivot = anchor;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return rt;
  };
  GameObject* hudObj = GameObject::Create("HealthHud", canvas);
  place(hudObj, Vector2(0, 1), Vector2(20, -20), Vector2(320, 60));

  GameObject* bar = GameObject::Create("HealthBar", hudObj->transform());
  place(bar, Vector2(0, 1), Vector2(0, 0), Vector2(320, 24));
  bar->AddComponent<Image>()->color = Color(0, 0, 0, 0.5f);
  GameObject* fill = GameObject::Create("Fill", bar->transform());
  auto* fillRt = fill->AddComponent<RectTransform>();
  fillRt->Stretch();
  fill->AddComponent<Image>()->color = Color(0.2f, 0.85f, 0.3f, 1);
  auto* slider = bar->AddComponent<Slider>();
  slider->SetInteractable(false);  // a display, not a control
  slider->SetFillRect(fillRt);

  GameObject* label = GameObject::Create("HealthText", hudObj->transform());
  // The bar is 24 high, so -28 leaves a gap of 4, and the label ends at 58 of the display's 60.
  place(label, Vector2(0, 1), Vector2(0, -28), Vector2(320, 30));
  auto* text = label->AddComponent<Text>();
  text->SetFontSize(20);
  // Pointer rays pass through the label to whatever lies behind it.
  text->raycastTarget = false;

  auto* hud = hudObj->AddComponent<ShooterHud>();
  hud->healthSlider = slider;
  hud->healthText = text;
  hud->character = character;
  // The widgets must be linked by now, as Refresh skips missing ones. A null character is allowed
  // here, whereas Refresh would log an error for it.
  if (character) hud->Refresh(character);
  return hud;
}

void BuildDemoScene(Scene&) {
  const ShooterSettings s = DefaultShooterSettings();
  GameObject* sun = GameObject::Create("Sun");
  sun->transform()->SetEulerAngles(Vector3(50, -30, 0));
  sun->AddComponent<Light>();

  // The slab is 1 m thick and centred at -0.5, so its top is at y = 0, where the characters' feet
  // are placed.
  Block("Ground", Vector3(0, -0.5f, 0), Vector3(80, 1, 80), Color(0.35f, 0.5f, 0.3f, 1))
      ->AddComponent<NavMeshSurface>();
  // Each box's y is half its height, which stands it on the ground.
  const struct { Vector3 at, size; } boxes[] = {
      {{-6, 1, 8}, {3, 2, 3}}, {{5, 0.75f, 12}, {4, 1.5f, 1}}, {{-12, 1.5f, -4}, {2, 3, 6}}, {{10, 1, -8}, {5, 2, 2}}};
  int i = 0;
  for (const auto& b : boxes) Block("Box " + std::to_string(i++), b.at, b.size, Color(0.6f, 0.55f, 0.5f, 1));

  GameObject* robot = CreateShooterCharacter("Robot", Vector3(0, 0, 0), s);
  robot->GetComponent<ItemManager>()->AddItem(ItemReference(kRifleId, 1, true, 0));
  CreateThirdPersonCamera("ThirdPersonCamera", robot, s);

  // Both face the robot's side of the field, so they spot it.
  auto* shooterAi = CreateAIShooter("AIShooter", Vector3(4, 0, 22), s)->GetComponent<AIShooter>();
  // Yaw 180 looks down -Z. The robot is about 22.4 m away and 10 degrees off that line, inside the
  // default sight range of 30 and the 70 degrees to either side, but beyond the shooting range of
  // 20.
  shooterAi->transform()->SetEulerAngles(Vector3(0, 180, 0));
  shooterAi->SetCurrentTarget(robot->transform(), false);
  auto* melee = CreateAIMelee("AIMelee", Vector3(-10, 0, 18), s)->GetComponent<AIMelee>();
  // From (-10, 18) the robot lies at a yaw of about 151 degrees, so this faces it almost squarely.
  melee->transform()->SetEulerAngles(Vector3(0, 150, 0));
  melee->SetCurrentTarget(robot->transform(), false);

  GameObject* canvas = GameObject::Create("HUD");
  canvas->AddComponent<RectTransform>();
  canvas->AddComponent<Canvas>();
  canvas->AddComponent<GraphicRaycaster>();
  // Shows the starting health at once. The listener added below covers kit damage only; health
  // written directly needs its own Refresh.
  ShooterHud* hud = CreateHealthHud(canvas->transform(), robot->GetComponent<ThirdPersonController>());
  // The display follows the kit's damage to the robot.
  robot->GetComponent<ThirdPersonController>()->onReceiveDamage.AddPersistentListener(hud, "ShooterHud.Refresh");
}

}  // namespace kits::shooter
