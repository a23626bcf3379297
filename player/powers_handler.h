// The special attacks of the player's bodies: the robot's five powers, the dino and horse
// roars, the super missile, the mini gun a pickup mounts, and the coin, diamond and ramp
// pickups its body drives through.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/mono_behaviour.h"

#include "platform/core/template.h"

namespace engine {
class AudioClip;
class AudioSource;
class Collider;
class Image;
}  // namespace engine
namespace kits::launcher {
class WeaponController;
}

class PowersHandler : public engine::MonoBehaviour {
  FS_OBJECT(PowersHandler, engine::MonoBehaviour)
  engine::Ref<engine::GameObject> miniGun;  // shown while the pickup lasts
  engine::Ref<engine::GameObject> playerMiniGunRight, playerMiniGunLeft;  // each with a weapon controller
  engine::Ref<kits::launcher::WeaponController> superPowerOne;           // the super missile
  engine::Ref<engine::GameObject> gunBar;                                // mini-gun indicator, optional
  std::vector<engine::Ref<engine::Image>> tankFiller;  // the tank gun's reload indicators
  std::vector<engine::TemplateRef> superKickParticles; // impact effect per robot power; 0 for the horse
  engine::Ref<engine::GameObject> HorsePowerEffect;    // shown while the horse power charges
  engine::Ref<engine::Transform> dinoBitePos;          // centre of the horse's area attack
  engine::Ref<engine::AudioSource> dinoRoarSource;     // optional
  engine::Ref<engine::GameObject> cameraTPS;  // the close camera of the first robot power
  std::vector<engine::Ref<engine::GameObject>> RobotPowerParticles;  // one per robot power
  std::vector<std::shared_ptr<engine::AudioClip>> powerSounds;       // one per robot power
  int powerIndex = 0;       // the robot power last started
  bool isRobot = false;     // on a robot: the pickup also spins the mini guns
  bool fireMiniGun = false; // the mini-gun button is held

  static constexpr float kMiniGunSeconds = 15;
  static constexpr float kImpactEffectSeconds = 1.5f;

  void Awake() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider* other) override;

  void activePowerParticles(int index);
  void SuperKickCollider();
  void OtherSuperPower();
  void OnCompleteSuperKick();
  void DisableCamera();
  void ShootSuperMissile();
  void DinoSuperPower();
  void HorseSuperPower();
  void DinoBite();
  void HorsePower();
  void launchWeapon(bool Val);
  void Open();
  void Close();
  void hideGun();
  void RotateMiniGun();

 private:
  void HideChargeParticles();
  void SpawnImpactEffect(engine::TemplateRef effect, const engine::Vector3& at);
  void StartRoar();
};
