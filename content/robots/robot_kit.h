// Parts the robots' bodies and the level's weapon controls are built from: projectile and
// effect templates, guns, hold-to-fire and key-to-button helpers, and the six launcher
// bodies (robot_bodies.cpp).
#pragma once

#include <string>
#include <vector>

#include "platform/core/mono_behaviour.h"
#include "platform/core/template.h"
#include "platform/input/key_code.h"
#include "platform/math/color.h"
#include "platform/math/vector3.h"

namespace engine {
class Animator;
class MeshRenderer;
}  // namespace engine
namespace kits::launcher {
class WeaponController;
}

namespace content::robots {

inline constexpr int kRobots = 6;

// ---- components ------------------------------------------------------------------------

// A weapon held down: every controller fires on the press and then every frame while held;
// each launcher's fire rate spaces the shots.
class HoldFire : public engine::MonoBehaviour {
  FS_OBJECT(HoldFire, engine::MonoBehaviour)
  std::vector<engine::Ref<kits::launcher::WeaponController>> guns;
  bool held = false;

  void Press();
  void Release();
  void Update() override;
  void OnDisable() override;

 private:
  void FireAll();
};

// On a group of per-robot panels: each time it is shown, only the child whose index is the
// selected robot is shown.
class SelectedRobotPanel : public engine::MonoBehaviour {
  FS_OBJECT(SelectedRobotPanel, engine::MonoBehaviour)
  void OnEnable() override;
};

// A keyboard key that works an on-screen control while that control is shown: a push button
// is pressed on the key's press; a hold button is held as long as the key.
class KeyToButton : public engine::MonoBehaviour {
  FS_OBJECT(KeyToButton, engine::MonoBehaviour)
  engine::KeyCode key = engine::KeyCode::None;
  engine::Ref<engine::GameObject> button;

  void Update() override;

 private:
  bool holding_ = false;
};

// A body without wheels or collider (a launcher the car kit registers) that is put down in
// the air settles onto what lies below it as if it fell.
class SettleOnGround : public engine::MonoBehaviour {
  FS_OBJECT(SettleOnGround, engine::MonoBehaviour)
  float gravity = 9.81f;
  float fallSpeed = 0;  // m/s downwards while settling

  void OnEnable() override { fallSpeed = 0; }
  void Update() override;
};

// ---- templates -------------------------------------------------------------------------

engine::TemplateRef BulletTemplate();        // a fast tracer, 10 damage
engine::TemplateRef RocketTemplate();        // a rocket, 100 damage
engine::TemplateRef SuperMissileTemplate();  // a heavy missile, 400 damage
engine::TemplateRef ImpactTemplate();        // a short burst where a power lands
engine::TemplateRef SplashTemplate(bool diamond);  // the flash of a collected coin or diamond
engine::TemplateRef LaserHitTemplate();      // sparks where the beam touches a car

// ---- builders --------------------------------------------------------------------------

engine::MeshRenderer* BoxPart(const std::string& name, engine::GameObject* parent, engine::Vector3 pos,
                              engine::Vector3 size, engine::Color c);
engine::MeshRenderer* CylinderPart(const std::string& name, engine::GameObject* parent, engine::Vector3 pos,
                                   float radius, float length, engine::Color c, bool alongZ = true);
// A cone whose point is along the parent's forward (noses, horns).
engine::MeshRenderer* ConePart(const std::string& name, engine::GameObject* parent, engine::Vector3 pos, float radius,
                               float length, engine::Color c);
engine::MeshRenderer* SpherePart(const std::string& name, engine::GameObject* parent, engine::Vector3 pos,
                                 float radius, engine::Color c);

struct GunSpec {
  engine::TemplateRef projectile = nullptr;
  float fireRate = 10;
  int damage = -1;  // -1 keeps the projectile's own
  float speed = 0;  // 0 keeps the projectile's own
  float spread = 1;
};
// A weapon controller on its own object under `parent`, aimed along the parent's forward,
// with one launcher that never runs dry.
kits::launcher::WeaponController* Gun(const std::string& name, engine::GameObject* parent, engine::Vector3 pos,
                                      const GunSpec& gunSpec, engine::Color c = {0.15f, 0.15f, 0.17f, 1});

// The beam of the player's laser: a long thin bar ahead of `parent`, hidden until fired.
engine::GameObject* LaserBeam(engine::GameObject* parent, float height);

// ---- the robots ------------------------------------------------------------------------

struct RobotDesign {
  const char* name;      // what the robot's launcher form is
  int rockets;           // rockets mounted on the launcher
  engine::Color paint;
};
const RobotDesign& Design(int robot);
// The paint robot `robot` wears as a robot, a car and a space ship: its design's, lighter.
engine::Color Skin(int robot);

// What the level binds to a launcher body's extra controls; empty where the design has none.
struct LauncherBody {
  engine::GameObject* root = nullptr;
  engine::Animator* rig = nullptr;  // raises, fires and reloads the rockets
  engine::GameObject* fireBreath = nullptr;   // dino
  engine::GameObject* particleGun = nullptr;  // laser and particle launcher
  engine::GameObject* tankCamera = nullptr;   // tank
  engine::GameObject* followCamera = nullptr; // dino: its view while it is shown
  engine::GameObject* mech = nullptr;         // mech (carries MechShooting)
};

// Gives `launcher` (a missile-launcher or sea-launcher form of robot `robot`) its body, its
// rockets with their reload, its power controller with two mini guns and a super missile, a
// laser, and whatever its design adds.
LauncherBody BuildLauncherBody(engine::GameObject* launcher, int robot, bool sea);
// Only the look of robot `robot`'s launcher body (or its sea launcher), as parts under
// `body`: for display, with no weapons, physics or sounds.
void BuildBodyLook(engine::GameObject* body, int robot, bool sea = false);

}  // namespace content::robots
