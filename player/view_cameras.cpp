/*
 * Gives the screen to one camera and later restores the cameras it displaced. TankGunSight and
 * FormViewCamera each own a CameraTakeover, whose Take records the cameras it switches off so that
 * Release can undo exactly that. The tank's view changes arrive through ShowSight, which also
 * switches the look input and the overlay, while Update steers the aim outside the sight. Both
 * components release on disable, so a hidden form does not keep the screen.
 */
#include "player/view_cameras.h"

#include <cmath>

#include "kits/tank/tank.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/register.h"
#include "platform/math/mathf.h"
#include "platform/render/camera.h"

FS_REGISTER(TankGunSight) {
  t.Field("tankCamera", &TankGunSight::tankCamera);
  t.Field("sightCamera", &TankGunSight::sightCamera);
  t.Field("sightOverlay", &TankGunSight::sightOverlay);
  t.Field("inSight", &TankGunSight::inSight);
  t.Field("buttonWasShown", &TankGunSight::buttonWasShown);
  t.Op("ShowSight", &TankGunSight::ShowSight);
}
FS_REGISTER(FormViewCamera) { t.Field("view", &FormViewCamera::view); }

// ---- taking the screen ---------------------------------------------------------------

void CameraTakeover::Take(engine::Camera* mine) {
  // A repeated Take changes nothing until Release; otherwise the camera already showing would
  // itself be recorded as paused. A null camera leaves every other camera running.
  if (taken_ || !mine) return;
  taken_ = true;
  mine_ = mine;
  for (engine::Camera* c : engine::FindObjectsOfType<engine::Camera>()) {
    // Cameras that were already off are not recorded, so Release cannot switch on one that was off
    // before.
    if (c == mine || !c->enabled()) continue;
    c->SetEnabled(false);
    paused_.emplace_back(c);
  }
  mine->SetEnabled(true);
}

void CameraTakeover::Release() {
  if (!taken_) return;
  taken_ = false;
  if (engine::Camera* c = mine_.Get()) c->SetEnabled(false);
  for (auto& r : paused_)
    if (engine::Camera* c = r.Get()) c->SetEnabled(true);
  paused_.clear();
}

// ---- the tank's gun sight ------------------------------------------------------------

void TankGunSight::Awake() {
  if (engine::Camera* c = sightCamera.Get()) c->SetEnabled(false);
  if (engine::GameObject* o = sightOverlay.Get()) o->SetActive(false);
}

void TankGunSight::Update() {
  kits::tank::TankCamera* cam = tankCamera.Get();
  engine::Transform* hull = cam ? cam->target.Get() : nullptr;
  if (!hull || inSight || cam->useInput) return;
  const engine::Vector3 f = hull->forward();
  // A hull pointing almost straight up or down has no usable heading, so the last aim stays.
  if (f.x * f.x + f.z * f.z < 1e-8f) return;
  // Heading runs from +z towards +x: forward (1, 0, 0) gives 90, and (-1, 0, 0) gives -90, which
  // Repeat turns into 270.
  cam->aimHeading = engine::Mathf::Repeat(std::atan2(f.x, f.z) * engine::Mathf::Rad2Deg, 360);
}

void TankGunSight::ShowSight(bool on) {
  inSight = on;
  if (on) takeover_.Take(sightCamera.Get());
  else takeover_.Release();
  // Through the sight the look input aims the gun; the orbit view keeps its own aim.
  if (kits::tank::TankCamera* cam = tankCamera.Get()) {
    if (on) lookWasRead_ = cam->useInput;
    cam->useInput = on ? true : lookWasRead_;
  }
  if (engine::GameObject* o = sightOverlay.Get()) o->SetActive(on);
}

void TankGunSight::OnDisable() {
  if (!inSight) return;
  kits::tank::TankCamera* cam = tankCamera.Get();
  if (cam && !gameObject()->IsBeingDestroyed()) cam->SetView(kits::tank::TankView::Orbit);  // calls ShowSight(false)
  // Still needed when there is no tank camera, the object is being destroyed or the view change
  // did not reach ShowSight.
  if (inSight) ShowSight(false);
}

// ---- a form's own follow camera ------------------------------------------------------

void FormViewCamera::OnEnable() {
  if (!view) view = GetComponentInChildren<engine::Camera>(true);
  takeover_.Take(view.Get());
}

void FormViewCamera::OnDisable() { takeover_.Release(); }
