/*
 * Turns pointer presses into a reaction of the object under them. Update filters the frame's
 * events, HitsMe casts a ray from the main camera, and OnTap picks the sounds, effect and lights
 * by CurrentPlayer. Anything that ends later goes through Invoke or a sequence, and a new tap
 * first cancels what the last one left pending for the same effect. Taps need a collider on the
 * object or below it, and sounds need an AudioSource on the object itself.
 */
#include "frontend/presentation/on_object_click.h"

#include "platform/animation/animator.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/register.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/ui/event_system.h"

FS_REGISTER(OnObjectClick) {
  t.Field("CurrentPlayer", &OnObjectClick::CurrentPlayer);
  t.Field("lights", &OnObjectClick::lights);
  t.Field("Particels", &OnObjectClick::Particels);
  t.Field("counter", &OnObjectClick::counter);
  t.Property<engine::AudioClip*>("audioClip", [](OnObjectClick& o) { return o.audioClip.get(); }, nullptr);
  t.Op("StopAudioSource", &OnObjectClick::StopAudioSource);
  // OnTap passes this name and "StopAudioSource" to Invoke as strings, so a rename has to be made
  // in both places.
  t.Op("inActiveCranePar", &OnObjectClick::inActiveCranePar);
  t.Op("lightBlink", &OnObjectClick::lightBlink);
  t.Op("sound2", &OnObjectClick::Startsound2);
  t.Op("blink", &OnObjectClick::Startblink);
  t.Op("startEngine", &OnObjectClick::StartstartEngine);
}

void OnObjectClick::Update() {
  engine::InputSystem* in = engine::Input::System();
  if (!in) return;
  for (const engine::PointerEvent& e : in->pointerEvents()) {
    // Accepts the left mouse button and ids from 0 up; other negative ids are ignored.
    const bool primary = e.pointerId == engine::kMouseLeft || e.pointerId >= 0;
    if (e.kind != engine::PointerEvent::Kind::Down || !primary) continue;
    if (HitsMe(e.position)) OnTap(e.position);
  }
}

bool OnObjectClick::HitsMe(engine::Vector2 p) const {
  engine::Camera* cam = engine::Camera::main();
  if (!cam) return false;
  engine::RaycastHit hit;
  // Only the collider reported by the ray is considered, so an object in front takes the tap away
  // from this one.
  if (!engine::Physics::Raycast(cam->ScreenPointToRay(engine::Vector3(p.x, p.y, 0)), hit)) return false;
  return hit.collider && hit.collider->gameObject()->GetComponentInParent<OnObjectClick>() == this;
}

void OnObjectClick::OnTap(engine::Vector2 screenPosition) {
  // A tap through a menu button belongs to the button.
  if (engine::EventSystem* es = engine::EventSystem::current()) {
    std::vector<engine::RaycastResult> hits;
    es->RaycastAll(screenPosition, hits);
    if (!hits.empty()) return;
  }
  switch (CurrentPlayer) {
    case 1:
      StopAudioSource();
      if (Particels) {
        Particels->SetActive(true);
        // Restarts the countdown: with taps at 0 s and 1 s, the first call would hide the effect
        // at 1.5 s; after the cancel it stays until 2.5 s.
        CancelInvoke();
        Invoke("inActiveCranePar", kEffectSeconds);
        Invoke("StopAudioSource", kEffectSeconds);
      }
      PlayClipOnce();
      break;
    case 2:
      StopAudioSource();
      // Ends the blink of an earlier tap, which would otherwise switch the lights off in the
      // middle of the new one: taps at 0 s and 1.5 s would go dark at 2 s instead of 3.5 s.
      StopAllSequences();
      PlayClipOnce();
      // The clip plays at once and again after 1 s, while the lights stay on for 2 s.
      StartSequence(sound2(1));
      StartSequence(blink(2));
      break;
    // Both values share one reaction; unlike case 1 it triggers the animation and does not
    // schedule a stop of the sound.
    case 0:
    case 3:
      StopAudioSource();
      if (auto* a = GetComponent<engine::Animator>()) a->SetTrigger("animate");
      PlayClipOnce();
      if (Particels) {
        Particels->SetActive(true);
        CancelInvoke();
        Invoke("inActiveCranePar", kEffectSeconds);
      }
      break;
    default:
      break;
  }
}

void OnObjectClick::PlayClipOnce() {
  if (!audioClip) return;
  if (auto* s = GetComponent<engine::AudioSource>()) s->PlayOneShot(audioClip);
}

void OnObjectClick::StopAudioSource() {
  if (auto* s = GetComponent<engine::AudioSource>()) s->Stop();
}

void OnObjectClick::inActiveCranePar() {
  if (Particels) Particels->SetActive(false);
}

void OnObjectClick::lightBlink() { StartSequence(blink(2)); }

engine::Sequence OnObjectClick::sound2(float delay) {
  co_await engine::Wait(delay);
  // An unset clip plays nothing.
  if (auto* s = GetComponent<engine::AudioSource>()) s->PlayOneShot(audioClip);
}

// The lights go on before the wait and off after it, so `delay` is how long they stay lit.
engine::Sequence OnObjectClick::blink(float delay) {
  for (const auto& l : lights)
    if (l) l->SetActive(true);
  co_await engine::Wait(delay);
  for (const auto& l : lights)
    if (l) l->SetActive(false);
}

// Only ends things: after the delay it turns the lights off and stops the sound, whatever started
// them.
engine::Sequence OnObjectClick::startEngine(float delay) {
  co_await engine::Wait(delay);
  for (const auto& l : lights)
    if (l) l->SetActive(false);
  StopAudioSource();
}
