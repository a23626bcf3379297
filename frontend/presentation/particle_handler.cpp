/*
 * Spawns a short-lived splash for a coin or diamond pickup, and shows the pickup again time_
 * seconds after it was hidden. Hiding the object is what starts the return, through OnDisable.
 */
#include "frontend/presentation/particle_handler.h"

#include "platform/core/engine.h"
#include "platform/core/register.h"

FS_REGISTER(particleHandler) {
  t.Field("time_", &particleHandler::time_);
  t.Field("isCoins", &particleHandler::isCoins);
  t.Field("isDiamond", &particleHandler::isDiamond);
  t.Field("coinSplashPrefab", &particleHandler::coinSplashPrefab);
  t.Op("CoinSplash", &particleHandler::CoinSplash);
  t.Op("ShowThisObj", &particleHandler::ShowThisObj);
}

void particleHandler::CoinSplash() {
  if (!coinSplashPrefab || (!isDiamond && !isCoins)) return;
  engine::GameObject* splash =
      engine::Instantiate(coinSplashPrefab, transform()->position(), engine::Quaternion::identity);
  if (!splash) return;
  if (isDiamond) splash->transform()->Rotate(engine::Vector3(-90, 0, 0));
  // Each call makes a new splash, so each is given its own timed removal.
  engine::Destroy(splash, kSplashSeconds);
}

void particleHandler::ShowThisObj() { gameObject()->SetActive(true); }

void particleHandler::OnDisable() {
  // Not when the level itself goes away.
  if (gameObject()->IsBeingDestroyed()) return;
  // Relies on the delayed call still firing while this object is inactive.
  Invoke("ShowThisObj", time_);
}
