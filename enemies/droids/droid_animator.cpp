/*
 * Builds in code a controller with two states, Inactive being the default, and a single bool that
 * moves it between them. The float and trigger parameters are only declared: no transition here
 * depends on them.
 */
#include "enemies/droids/droid_animator.h"

#include "platform/animation/animator_controller.h"

namespace Varnel::Brawlbots {

std::shared_ptr<const engine::AnimatorController> MakeDroidAnimatorController(float wakeSeconds, float sleepSeconds) {
  using engine::AnimatorParameterType;
  auto c = std::make_shared<engine::AnimatorController>();
  c->name = "Droid";
  c->AddParameter("active", AnimatorParameterType::Bool);
  for (const char* f : {"horizontal", "vertical", "damageDirX", "damageDirY"}) c->AddParameter(f, AnimatorParameterType::Float);
  c->AddParameter("damage", AnimatorParameterType::Trigger);
  c->AddParameter("fire", AnimatorParameterType::Trigger);
  engine::AnimatorControllerLayer& base = c->baseLayer();
  engine::AnimatorState& inactive = base.AddState("Inactive");
  engine::AnimatorState& active = base.AddState("Active");
  base.defaultState = "Inactive";
  // Both fades test the same bool, so clearing "active" is enough to send the droid back to sleep.
  inactive.AddTransition("Active").If("active").Duration(wakeSeconds);
  active.AddTransition("Inactive").IfNot("active").Duration(sleepSeconds);
  return c;
}

}  // namespace Varnel::Brawlbots
