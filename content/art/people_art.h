// Models for the people in the streets and the enemies on foot (pedestrians, soldiers,
// heavy soldiers, brawlers, the police officer) and the flying drone, with the small
// movements that make them read as alive: limbs that swing with the walking speed, and
// rotors that spin.
//
// Like the other enemies (enemy_art.h), a Dress call only changes what is drawn. The
// renderer the population watches draws the model's body instead of its capsule or sphere;
// the moving parts are renderers on children of it; every other plain part stops drawing
// and stays. Colliders, bodies, agents and behaviours are untouched, and nothing at all is
// built in headless runs (BuildLooks), so there the movements cost nothing either.
#pragma once

#include <cstdint>
#include <memory>

#include "content/art/form_art.h"
#include "platform/core/mono_behaviour.h"
#include "platform/math/vector3.h"

namespace engine {
class GameObject;
class Mesh;
class MeshRenderer;
class Renderer;
class Transform;
}  // namespace engine

namespace content::art {

enum class Person { Pedestrian, Runner, Soldier, HeavySoldier, Brawler, Officer };

// `body` draws the figure's capsule: `height` tall from the root's origin (its feet), the
// body's object anywhere above them. Pedestrians take their clothes, skin and hair from a
// small palette by `seed`; the others wear their uniform, and only their skin varies.
void DressPerson(engine::GameObject* root, engine::MeshRenderer* body, float height, Person kind,
                 std::uint32_t seed);
// A fresh seed for each figure dressed (a counter, so the game's own random numbers stay
// the same whether or not frames are drawn).
std::uint32_t NextPersonSeed();

// `body` draws the drone's sphere, centred on the drone's origin, of `radius`.
void DressFlyingDrone(engine::GameObject* drone, engine::MeshRenderer* body, float radius);

// A walk worked out from how far the figure moved since the last frame: legs and arms swing
// further and faster with the speed and come to rest when it stops. Only while `watch` is
// seen by a camera; off screen it keeps track of the speed and touches no limb. The speed is
// taken in the parent's space, so a figure carried (the officer sitting in his car) stands.
class LimbSwing : public engine::MonoBehaviour {
  FS_OBJECT(LimbSwing, engine::MonoBehaviour)
 public:
  engine::Ref<engine::Transform> leftLeg, rightLeg, leftArm, rightArm;  // an empty one is left alone
  engine::Ref<engine::Renderer> watch;
  float stride = 1.5f;     // m walked in one cycle of both legs
  float legSwing = 30;     // degrees either way at full speed
  float armSwing = 24;
  float fullSpeed = 3.5f;  // m/s from which the swing is full
  float speed = 0;         // m/s, smoothed: what the limbs follow
  float phase = 0;         // radians in the cycle

  void OnEnable() override;
  void LateUpdate() override;

 private:
  Gait gait_{true};  // at rest the limbs are left alone: a seat bends the legs
  const engine::Transform* lastParent_ = nullptr;
};

// On a figure's body: while the figure is carried (it has a parent: the officer in his car)
// the body sits, lowered by `drop` with its legs forward, so it stays inside the car; once
// set down it stands again. The figure's own transform is never moved.
class SeatedPose : public engine::MonoBehaviour {
  FS_OBJECT(SeatedPose, engine::MonoBehaviour)
 public:
  engine::Ref<engine::Transform> figure;
  engine::Ref<LimbSwing> swing;  // its legs are the ones bent
  float drop = 0.8f;             // m
  bool seated = false;

  void LateUpdate() override;

 private:
  bool placed_ = false;
  engine::Vector3 standing_;
};

// Turns its object about `axis` at `rate` degrees a second while `watch` is seen.
class Spinner : public engine::MonoBehaviour {
  FS_OBJECT(Spinner, engine::MonoBehaviour)
 public:
  engine::Vector3 axis = engine::Vector3::up;
  float rate = 1200;
  float angle = 0;  // degrees, from the rest pose
  engine::Ref<engine::Renderer> watch;

  void Update() override;
};

// A spinning part on `parent` at `at`, drawing `mesh` (colours in its vertices).
Spinner* AddSpinner(engine::GameObject* parent, const char* name, engine::Vector3 at, engine::Vector3 axis,
                    float rate, std::shared_ptr<engine::Mesh> mesh, engine::Renderer* watch);

}  // namespace content::art
