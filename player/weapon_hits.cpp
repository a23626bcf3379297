#include "player/weapon_hits.h"

#include <string>

#include "enemies/road/enemy_car.h"
#include "kits/launcher/crosshair.h"
#include "kits/launcher/projectile.h"
#include "kits/shooter/shooter_ai.h"
#include "kits/tank/tank.h"
#include "level/main_manager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/template.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/ui/image.h"
#include "player/damage_manager.h"
#include "player/health_manager.h"
#include "player/powers_handler.h"
#include "player/view_cameras.h"

namespace player_weapons {
namespace {

using engine::GameObject;

// Installed once per engine (the kit hooks are reset with every new engine). Each frame it
// hides the lock-on marker while a pause, completed or failed panel is up.
class WeaponRules final : public engine::EngineSystem {
 public:
  WeaponRules() {
    kits::launcher::Projectile::hitStep = &ProjectileHitStep;
    kits::tank::TankShell::explosionStep = &ShellExplosion;
  }
  void BeginFrame() override {
    bool panelUp = false;
    if (MainManager* mm = MainManager::Instance.Get()) {
      for (const auto* p : {&mm->pausePanel, &mm->CompletedPanel, &mm->failedPanel})
        if (GameObject* g = p->Get(); g && g->activeInHierarchy()) panelUp = true;
    }
    kits::launcher::LockOnCrosshair::suppressed = panelUp;
  }
};

// The shooter kit's AI characters take the kit's own damage, without a hit reaction; a
// shooter and a melee character on one object are each hurt.
void HurtKitCharacters(GameObject* g, int damage, const engine::Vector3& at, GameObject* sender) {
  const kits::shooter::KitDamage blow(static_cast<float>(damage), at, false, 0, sender);
  if (auto* ai = g->GetComponent<kits::shooter::AIShooter>()) ai->TakeDamage(blow);
  if (auto* ai = g->GetComponent<kits::shooter::AIMelee>()) ai->TakeDamage(blow);
}

}  // namespace

void InstallWeaponHits() {
  if (engine::Engine* e = engine::Engine::Current()) e->System<WeaponRules>();
}

void ProjectileHitStep(kits::launcher::Projectile& p, const kits::launcher::ProjectileHit& hit) {
  GameObject* g = hit.gameObject;
  if (!g) return;
  engine::Debug::Log(g->name);
  const DamagePack pack(p.damage, p.owner.Get());
  // Each lookup applies the pack on its own: a component on the hit object itself is found
  // by all three.
  if (auto* dm = g->GetComponentInParent<DamageManager>()) dm->ApplyDamage(pack);
  if (auto* dm = g->GetComponentInChildren<DamageManager>()) dm->ApplyDamage(pack);
  if (auto* dm = g->GetComponent<DamageManager>()) dm->ApplyDamage(pack);
  if (g->CompareTag("Player")) {
    engine::Debug::Log("Player Damaged");
    if (auto* hm = g->GetComponent<HealthManager>()) hm->damageReceivedTraffic();
  }
}

void ShellExplosion(kits::tank::TankShell& s, const kits::tank::ShellImpact& /*impact*/) {
  engine::Transform* t = s.transform();
  if (s.explosion) engine::Instantiate(s.explosion, t->position(), t->rotation());
  const engine::Vector3 at = t->position();
  for (engine::Collider* c : engine::Physics::OverlapSphere(at, kShellBlastRadius)) {
    GameObject* g = c->gameObject();
    if (auto* dm = g->GetComponent<DamageManager>(); dm && !dm->isPlayer) dm->ApplyDamage(kShellBlastDamage);
    HurtKitCharacters(g, kShellBlastDamage, at, s.gameObject());
  }
  engine::Destroy(s.gameObject());
}

void AreaAttack(const engine::Vector3& centre, float radius, int damage, GameObject* attacker) {
  const engine::Vector3 from = attacker ? attacker->transform()->position() : centre;
  for (engine::Collider* c : engine::Physics::OverlapSphere(centre, radius)) {
    GameObject* g = c->gameObject();
    // The player's own forms carry hit points marked as the player's.
    if (auto* dm = g->GetComponent<DamageManager>(); dm && !dm->isPlayer) dm->ApplyDamage(damage);
    HurtKitCharacters(g, damage, from, attacker);
  }
}

bool DamageEnemyCar(GameObject* g, float amount) {
  // A car's colliders may sit on its parts; the car is the nearest one above.
  EnemyCar* car = g ? g->GetComponentInParent<EnemyCar>() : nullptr;
  if (!car) return false;
  car->EnemyCarHealthHandler(amount);
  return true;
}

void LinkTankGun(kits::tank::TankGun& gun) {
  gun.onLoading = [](kits::tank::TankGun& g) {
    if (!g.tankCamera) return;
    auto* powers = g.GetComponent<PowersHandler>();
    if (!powers) return;
    for (std::size_t i = 0; i < powers->tankFiller.size() && i < 2; ++i)
      if (engine::Image* img = powers->tankFiller[i].Get()) img->SetFillAmount(g.loadingTime);
  };
  if (kits::tank::TankCamera* cam = gun.tankCamera.Get()) {
    engine::Ref<kits::tank::TankGun> gunRef(&gun);
    cam->onViewChanged = [gunRef](kits::tank::TankCamera&, kits::tank::TankView view) {
      const bool sight = view == kits::tank::TankView::GunSight;
      kits::tank::TankGun* g = gunRef.Get();
      if (g) g->aimMode = sight ? kits::tank::GunAim::Direct : kits::tank::GunAim::Orbit;
      if (auto* gunSight = g ? g->GetComponent<TankGunSight>() : nullptr) gunSight->ShowSight(sight);
      // The transform button would cover the sight. Leaving the sight shows it again only
      // if it was shown before: a mode that keeps the player in the launcher hides it.
      if (MainManager* mm = MainManager::Instance.Get(); mm && mm->tranformBtns.size() > 3)
        if (GameObject* btn = mm->tranformBtns[3].Get()) {
          if (auto* gunSight = g ? g->GetComponent<TankGunSight>() : nullptr) {
            if (sight) gunSight->buttonWasShown = btn->activeSelf();
            btn->SetActive(!sight && gunSight->buttonWasShown);
          } else {
            btn->SetActive(!sight);
          }
        }
    };
  }
}

}  // namespace player_weapons
