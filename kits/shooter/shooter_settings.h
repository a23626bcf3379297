// Third-person shooter kit: the tunables of its characters, AI, firearms and camera, with
// their defaults, filled by DefaultShooterSettings(). Each component also carries these
// values as its own fields (Apply copies them), so a scene may change one character alone.
#pragma once

#include "platform/physics/physics.h"

namespace kits::shooter {

struct CharacterSettings {
  float maxHealth = 100;
  float walkSpeed = 2.2f;          // m/s at full stick while walking
  float runSpeed = 5.5f;           // m/s at full stick while running
  // How quickly the character turns to face where it moves: the share of the remaining
  // turn made in one frame is freeRotationSpeed × frame time (capped at all of it).
  float freeRotationSpeed = 10;
  float jumpHeight = 1.2f;         // m the feet rise at the top of a jump
  float airAcceleration = 6;       // m/s² of steering left in the air
  float groundCheckDistance = 0.15f;  // m below the feet that still counts as standing
  float maxSlope = 50;             // degrees: steeper ground is not stood on
  float capsuleRadius = 0.35f;     // m
  float capsuleHeight = 1.8f;      // m, feet to head
  float mass = 70;                 // kg
};

struct AISettings {
  float maxHealth = 100;
  float moveSpeed = 3.5f;          // m/s along the navigation mesh
  float turnSpeed = 360;           // degrees per second when turning to face the target
  float sightRange = 30;           // m
  float fieldOfView = 140;         // degrees, centred on the facing
  float eyeHeight = 1.6f;          // m above the origin: where sight and shots start
  float targetAimHeight = 1.0f;    // m above the target's origin: where they aim
  float aimTolerance = 10;         // degrees off the target within which they attack
  // Shooter: shoots by ray cast within shootRange.
  float shootRange = 20;           // m
  float fireRate = 2;              // shots per second
  float shotDamage = 8;
  // Melee: hits within meleeRange.
  float meleeRange = 1.8f;         // m
  float attackRate = 1;            // hits per second
  float meleeDamage = 15;
  float capsuleRadius = 0.35f;
  float capsuleHeight = 1.8f;
};

struct FirearmSettings {
  float damage = 20;               // per shot
  float fireRate = 8;              // shots per second at most
  int clipSize = 30;               // rounds in a full magazine
  int reserveAmmo = 90;            // rounds carried besides the magazine
  float range = 100;               // m a shot reaches
  float reloadTime = 1.2f;         // s of scaled time
  bool automaticReload = true;     // reload by itself when the magazine runs dry
};

struct CameraSettings {
  float distance = 4;              // m behind the pivot
  float height = 1.6f;             // m: the pivot above the target's origin
  float rightOffset = 0.4f;        // m: over the right shoulder
  float sensitivity = 3;           // degrees per unit of the look axes
  float minPitch = -40, maxPitch = 70;  // degrees (positive looks down)
  float rotationSmoothing = 20;    // per second: how fast the view follows its aim
  float followSmoothing = 15;      // per second: how fast the rig follows the target
  float clipRadius = 0.2f;         // m: the camera stays this far from walls
};

struct ShooterSettings {
  CharacterSettings character;
  AISettings ai;
  FirearmSettings firearm;
  CameraSettings camera;
  int hitLayers = engine::Physics::DefaultRaycastLayers;  // what shots, sight and the camera see
};

ShooterSettings DefaultShooterSettings();

}  // namespace kits::shooter
