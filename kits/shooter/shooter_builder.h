// Third-person shooter kit: ready-made objects and a demo scene. The character, the AI and
// the camera come fully wired: the character's camera aims its shots and steers its
// motion; the rifle is an item (id kRifleId) whose template carries a Firearm.
#pragma once

#include <string>

#include "kits/shooter/items.h"
#include "kits/shooter/shooter_settings.h"
#include "platform/math/vector3.h"

namespace engine {
class GameObject;
class Scene;
class Transform;
}  // namespace engine

namespace kits::shooter {

class ShooterHud;
class ShooterCharacter;
class ThirdPersonCamera;

inline constexpr int kRifleId = 1;

// A walking character: capsule and body, ThirdPersonController, an ItemManager whose equip
// area 0 is the right hand (a "Hand" child) with the rifle in its item list, and a
// ShooterManager. The origin is at the feet.
engine::GameObject* CreateShooterCharacter(const std::string& name, const engine::Vector3& position,
                                           const ShooterSettings& s = DefaultShooterSettings(),
                                           engine::Transform* parent = nullptr);
// An AI shooter or melee AI with a kinematic capsule and a NavMeshAgent.
engine::GameObject* CreateAIShooter(const std::string& name, const engine::Vector3& position,
                                    const ShooterSettings& s = DefaultShooterSettings());
engine::GameObject* CreateAIMelee(const std::string& name, const engine::Vector3& position,
                                  const ShooterSettings& s = DefaultShooterSettings());
// The camera rig following `target`; its camera is tagged MainCamera and becomes the aim
// reference of the target's ShooterManager.
ThirdPersonCamera* CreateThirdPersonCamera(const std::string& name, engine::GameObject* target,
                                           const ShooterSettings& s = DefaultShooterSettings());
// A health bar and label under `canvas` (a root canvas), showing `character`.
ShooterHud* CreateHealthHud(engine::Transform* canvas, ShooterCharacter* character);

// The rifle's template ("kits.shooter.Rifle": a Firearm with a muzzle) and its item.
const engine::Template* RifleTemplate();
ItemDefinition RifleItem();

// Ground with a navigation mesh, a few boxes, the character with its camera and rifle, an
// AI shooter and a melee AI hunting it, and the health display.
void BuildDemoScene(engine::Scene& scene);

}  // namespace kits::shooter
