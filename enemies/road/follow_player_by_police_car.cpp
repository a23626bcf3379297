#include "enemies/road/follow_player_by_police_car.h"

#include "enemies/road/player_target.h"
#include "kits/traffic/traffic_car.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/register.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/renderer.h"

FS_REGISTER(FollowPlayerByPoliceCar) {
  using F = FollowPlayerByPoliceCar;
  t.Field("PoliceCar", &F::PoliceCar);
  t.Field("player", &F::player);
  t.Field("agent", &F::agent);
  t.Field("siren", &F::siren);
  t.Field("door", &F::door);
  t.Field("newDriver", &F::newDriver);
  t.Field("handleTriggerPos", &F::handleTriggerPos);
  t.Field("driverComponents", &F::driverComponents);
  t.Field("isPoliceActive", &F::isPoliceActive);
  t.Field("renders", &F::renders);
  t.Field("meshRenders", &F::meshRenders);
  t.Field("isDestroyed", &F::isDestroyed);
  t.Op("stopPoliceCar", &F::stopPoliceCar);
  t.Op("DestroyObj", &F::DestroyObj);
}

void FollowPlayerByPoliceCar::Start() {
  if (engine::GameObject* form = road::CurrentFormObject()) {
    watched_ = form;
    player = form->transform();
  }
  if (engine::GameObject* car = PoliceCar.Get()) {
    agent = car->GetComponent<engine::NavMeshAgent>();
    // A spawned police car arrives driving as traffic, with its agent held off by the kit.
    if (auto* traffic = car->GetComponent<kits::traffic::TrafficCar>(); traffic && traffic->driving)
      traffic->StopDriving();
  }
}

void FollowPlayerByPoliceCar::Update() {
  if (player && !watched_) watched_ = player->gameObject();
  engine::GameObject* target = road::FollowForm(watched_);
  if (!target) return;
  player = target->transform();
  road::SetDestinationOnMesh(agent.Get(), player->position());
}

void FollowPlayerByPoliceCar::OnTriggerEnter(engine::Collider* other) {
  if (!enabled() || !other || !other->CompareTag("Player")) return;
  SetEnabled(false);
  if (auto* sphere = GetComponent<engine::SphereCollider>()) sphere->SetEnabled(false);
  if (engine::NavMeshAgent* a = agent.Get()) a->SetEnabled(false);
  if (engine::AudioSource* s = siren.Get()) s->mute = true;
  stopPoliceCar();
}

void FollowPlayerByPoliceCar::stopPoliceCar() {
  if (isPoliceActive) return;
  if (engine::Transform* d = door.Get()) d->SetLocalRotation(engine::Quaternion::Euler(0, 45, 0));
  if (engine::Transform* officer = newDriver.Get()) {
    if (engine::Transform* at = handleTriggerPos.Get()) officer->SetPosition(at->position());
    for (auto& b : driverComponents)
      if (engine::Behaviour* beh = b.Get()) beh->SetEnabled(true);
    for (engine::MonoBehaviour* beh : officer->gameObject()->GetComponents<engine::MonoBehaviour>()) beh->SetEnabled(true);
    if (auto* col = officer->gameObject()->GetComponent<engine::Collider>()) col->SetEnabled(true);
    // An officer walked by a navigation agent keeps a kinematic body: a dynamic one would
    // have physics and the agent both moving him. Without an agent physics carries him.
    engine::NavMeshAgent* walker = officer->gameObject()->GetComponent<engine::NavMeshAgent>();
    const bool walked = walker && walker->enabled();
    if (auto* body = officer->gameObject()->GetComponent<engine::Rigidbody>()) body->SetIsKinematic(walked);
    officer->SetParent(nullptr);
    // The door handle stands beside the car, not always on the walkable mesh (the car may
    // have stopped at a kerb or against a wall): he steps onto the nearest point of it.
    engine::NavMeshHit hit;
    if (walked && engine::NavMesh::SamplePosition(officer->position(), hit, kStepOutReach, walker->areaMask))
      walker->Warp(hit.position);
  }
  isPoliceActive = true;
}

void FollowPlayerByPoliceCar::DestroyObj() {
  if (isDestroyed) return;
  engine::Debug::Log("Car destroyed");
  for (auto& r : renders)
    if (engine::Renderer* rr = r.Get()) rr->SetSharedMaterials({nullptr});
  for (auto& r : meshRenders)
    if (engine::Renderer* rr = r.Get()) rr->SetSharedMaterials({nullptr});
  if (engine::GameObject* car = PoliceCar.Get(); car && car->transform()->childCount() > 0)
    car->transform()->GetChild(0)->gameObject()->SetActive(true);
}
