/*
 * Publishes the run's clocks, seed and frame time as named properties that read the current value
 * on each access, and builds the object that carries them. Of these, timeScale alone can be set.
 */
#include "app/runner/app_services.h"

#include "platform/core/register.h"
#include "platform/time/time.h"

namespace app {

using engine::Time;

FS_REGISTER(AppServices) {
  t.Property<int>("frameCount", [](AppServices&) { return Time::frameCount; }, nullptr);
  t.Property<float>("time", [](AppServices&) { return Time::time; }, nullptr);
  t.Property<float>("unscaledTime", [](AppServices&) { return Time::unscaledTime; }, nullptr);
  // A negative scale is stored as 0, which stops scaled time.
  t.Property<float>("timeScale", [](AppServices&) { return Time::timeScale; },
                    [](AppServices&, float v) { Time::timeScale = v < 0 ? 0 : v; });
  // Static returns the new entry, and clearing its setter makes it read-only.
  t.Static("seed", &AppServices::seed).set = nullptr;
  t.Static("frameTime", &AppServices::frameTime).set = nullptr;
}

engine::GameObject* BuildAppServices() {
  engine::GameObject* g = engine::GameObject::Create("AppServices");
  g->AddComponent<AppServices>();
  return g;
}

}  // namespace app
