/*
 * Replaces a dead droid with its wreck and plays the wreck's end. SetTarget copies pose and motion
 * from the droid, hides it and shows the wreck; Start then runs Burn, which raises "_BurnLevel" to
 * 1, strips the physics and lowers "_Visibility" to 0 before the wreck is hidden or destroyed. The
 * player leaving the trigger cuts this short while the colliders still exist. Awake and OnDestroy
 * keep liveCount in step with the wrecks.
 */
#include "enemies/droids/droid_destroyer.h"

#include <functional>

#include "enemies/droids/trigger_util.h"
#include "platform/core/engine.h"
#include "platform/core/register.h"
#include "platform/math/random.h"
#include "platform/physics/collider.h"
#include "platform/physics/fixed_joint.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/time/time.h"

namespace Varnel::Brawlbots {

using engine::GameObject;
using engine::Time;
using engine::Transform;

FS_REGISTER(DroidDestroyer) {
  t.Namespace("Varnel.Brawlbots");
  t.Field("_rigidbody", &DroidDestroyer::_rigidbody);
  t.Field("effect", &DroidDestroyer::effect);
  t.Field("partsToDestroy", &DroidDestroyer::partsToDestroy);
  t.Field("burnEffects", &DroidDestroyer::burnEffects);
  t.Field("deactivateOnly", &DroidDestroyer::deactivateOnly);
  t.Field("destructionDelay", &DroidDestroyer::destructionDelay);
  t.Field("destructionSpeed", &DroidDestroyer::destructionSpeed);
  t.Field("addTorque", &DroidDestroyer::addTorque);
  t.Field("torqueScale", &DroidDestroyer::torqueScale);
  // Force 0, Acceleration 1, Impulse 2, VelocityChange 3.
  t.Property<int>(
      "mode", [](DroidDestroyer& d) { return static_cast<int>(d.mode); },
      [](DroidDestroyer& d, int m) { d.mode = static_cast<engine::ForceMode>(m); });
  t.Op("SetTarget", &DroidDestroyer::SetTarget);
  t.Static("liveCount", &DroidDestroyer::liveCount);
  // The burn and fade as the material shows them.
  t.Property<float>(
      "burnLevel", [](DroidDestroyer& d) { return d.material ? d.material->GetFloat("_BurnLevel") : 0.0f; }, nullptr);
  t.Property<float>(
      "visibility",
      [](DroidDestroyer& d) {
        auto* r = d.GetComponentInChildren<engine::MeshRenderer>(true);
        return r && r->sharedMaterial() ? r->sharedMaterial()->GetFloat("_Visibility") : 1.0f;
      },
      nullptr);
}

[[maybe_unused]] static const bool fs_live_reset = (engine::RegisterStaticReset([] { DroidDestroyer::liveCount = 0; }), true);

void DroidDestroyer::Awake() {
  counted_ = true;
  ++liveCount;
}

void DroidDestroyer::OnDestroy() {
  // Lowers the count only for a wreck whose Awake raised it, and only once.
  if (counted_) --liveCount;
  counted_ = false;
}

namespace {

void ForEachInTree(Transform* root, const std::function<void(Transform*)>& fn) {
  fn(root);
  for (Transform* c : root->children()) ForEachInTree(c, fn);
}

// Depth first, the root itself included, and the first match wins: two bones of the same name
// would both take the pose of the first one found.
Transform* FindByName(Transform* root, const std::string& name) {
  if (root->gameObject()->name == name) return root;
  for (Transform* c : root->children())
    if (Transform* f = FindByName(c, name)) return f;
  return nullptr;
}

}  // namespace

void DroidDestroyer::AlignToTransform(Transform* target, Transform* ragdoll) {
  if (!target || !ragdoll) return;
  // Parents first, so a child's world pose is set after its parent has moved.
  ForEachInTree(ragdoll, [&](Transform* t) {
    // A wreck part without a namesake in the droid gets no pose of its own and just follows its
    // parent.
    if (Transform* twin = FindByName(target, t->gameObject()->name))
      t->SetPositionAndRotation(twin->position(), twin->rotation());
  });
}

void DroidDestroyer::SetTarget(Transform* target) {
  if (!target) return;
  // The wreck stays hidden while it is posed and given its motion. The droid is hidden before the
  // wreck is shown again, so from here on the two are not active together.
  gameObject()->SetActive(false);
  AlignToTransform(target, transform());
  _rigidbody = GetComponent<engine::Rigidbody>();
  engine::Rigidbody* own = _rigidbody.Get();
  engine::Rigidbody* theirs = target->gameObject()->GetComponent<engine::Rigidbody>();
  if (own && theirs) {
    own->SetVelocity(theirs->velocity());
    // Either a random spin or the droid's own. The axis has unit length, so torqueScale alone sets
    // the strength, and mode decides how the body applies it.
    if (addTorque) own->AddRelativeTorque(engine::Random::Global().onUnitSphere() * torqueScale, mode);
    else own->SetAngularVelocity(theirs->angularVelocity());
  }
  target->gameObject()->SetActive(false);
  gameObject()->SetActive(true);
}

void DroidDestroyer::Start() { StartSequence(Burn()); }

engine::Sequence DroidDestroyer::Burn() {
  co_await engine::Wait(kStartDelay);
  if (engine::Rigidbody* rb = GetComponent<engine::Rigidbody>()) rb->SetIsKinematic(false);
  std::vector<engine::MeshRenderer*> renderers = GetComponentsInChildren<engine::MeshRenderer>(true);
  // The raw pointers are used only up to the next wait. After that a renderer may have been
  // destroyed, so the later material swap goes through these references.
  std::vector<engine::Ref<engine::MeshRenderer>> kept(renderers.begin(), renderers.end());
  if (!renderers.empty() && !renderers.front()->materials().empty()) material = renderers.front()->materials().front();
  if (material)
    for (engine::MeshRenderer* r : renderers) r->SetSharedMaterial(material);
  if (GameObject* fx = effect.Get()) fx->SetActive(true);

  // Without a material b starts at 1 and the loop, which writes to the material unchecked, is
  // skipped. From 0, a destructionSpeed of 0.5 burns for 2 s; the speed must be positive for the
  // loop to end.
  float b = material ? material->GetFloat("_BurnLevel") : 1;
  while (b < 1) {
    b += Time::deltaTime * destructionSpeed;
    material->SetFloat("_BurnLevel", b);
    co_await engine::NextFrame();
  }

  for (auto& g : partsToDestroy)
    if (GameObject* o = g.Get()) o->SetActive(false);
  for (auto& g : burnEffects)
    if (GameObject* o = g.Get()) o->SetActive(true);
  // A copy for this wreck alone, so fading it leaves other users of burnMaterial visible.
  std::shared_ptr<engine::Material> burnt = burnMaterial ? burnMaterial->Clone() : nullptr;
  if (burnt)
    for (auto& r : kept)
      if (engine::MeshRenderer* m = r.Get()) m->SetSharedMaterial(burnt);
  // The wreck freezes where it lies; the trigger goes too, so no exit after this counts.
  collidersRemoved_ = true;
  // Joints go first, while the bodies they hold together still exist.
  for (engine::FixedJoint* j : GetComponentsInChildren<engine::FixedJoint>(true)) engine::Destroy(j);
  for (engine::Rigidbody* rb : GetComponentsInChildren<engine::Rigidbody>(true)) engine::Destroy(rb);
  for (engine::Collider* c : GetComponentsInChildren<engine::Collider>(true)) engine::Destroy(c);

  // With no burnt material there is nothing to fade and the loop is skipped. From full visibility,
  // 1 at 0.25 per second takes 4 s.
  float v = burnt ? burnt->GetFloat("_Visibility") : 0;
  while (v > 0) {
    v -= Time::deltaTime * kFadeSpeed;
    burnt->SetFloat("_Visibility", v);
    co_await engine::NextFrame();
  }
  co_await engine::Wait(kEndDelay);
  // A wreck that is only deactivated still counts in liveCount, which goes down in OnDestroy.
  if (deactivateOnly) gameObject()->SetActive(false);
  else engine::Destroy(gameObject());
}

void DroidDestroyer::OnTriggerExit(engine::Collider* other) {
  if (collidersRemoved_ || !other || !other->CompareTag("Player")) return;
  if (!LeftByMoving(other)) return;  // a form hidden by a transformation has not left
  engine::Destroy(gameObject());
}

}  // namespace Varnel::Brawlbots
