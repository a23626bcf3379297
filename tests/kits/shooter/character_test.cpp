// Shooter kit characters: walking on the ground and against walls, turning, jumping and
// landing, health with its damage and death events, the health display, and the demo scene.
#include <memory>

#include "platform/animation/animator.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "kits/shooter/firearm.h"
#include "kits/shooter/shooter_hud.h"
#include "kits/shooter/third_person_camera.h"
#include "platform/scenes/scene.h"
#include "shooter_test_support.h"

using namespace engine;

namespace kits::shooter::testing {
namespace {

using Character = ShooterScene;

// The robot is steered as a player would do it, by stick direction alone, and must arrive within
// five seconds.
TEST_F(Character, WalksToAPointOnTheGroundFacingItsWay) {
  ThirdPersonController* robot = Robot(Vector3(0, 0.05f, 0));
  const Vector3 goal(6, 0, 4);
  // The condition does the steering too: each time it is asked, it aims the input from the robot's
  // present place to the goal, and lets go within 0.2 units. The input is therefore already zero
  // when the run ends, which the standing check at the end relies on.
  const bool arrived = RunUntil(5, [&] {
    Vector3 to = goal - robot->transform()->position();
    // Height is left out, so a small gap above the ground neither tilts the direction nor counts
    // as distance.
    to.y = 0;
    robot->moveInput = to.magnitude() > 0.2f ? Vector2(to.x, to.z).normalized() : Vector2::zero;
    return to.magnitude() <= 0.2f;
  });
  ASSERT_TRUE(arrived) << "at " << robot->transform()->position().x << ", " << robot->transform()->position().z;
  EXPECT_TRUE(robot->isGrounded());
  EXPECT_NEAR(robot->transform()->position().y, 0, 0.05f);  // on the ground, not in it
  // Facing roughly the way it walked (it turns at its free rotation speed).
  EXPECT_GT(Vector3::Dot(robot->transform()->forward(), goal.normalized()), 0.95f);
  Run(0.5f);
  EXPECT_LT(robot->groundSpeed(), 0.05f);  // and stands once the stick is let go
}

TEST_F(Character, RunsByDefaultWalksWhenToldAndIsStoppedByAWall) {
  ThirdPersonController* robot = Robot(Vector3(0, 0.05f, 0));
  robot->moveInput = Vector2(0, 1);
  Run(0.5f);
  EXPECT_NEAR(robot->groundSpeed(), robot->runSpeed, 0.1f);
  robot->walkByDefault = true;
  Run(0.2f);
  EXPECT_NEAR(robot->groundSpeed(), robot->walkSpeed, 0.1f);

  // Added only after both speeds are measured, so it cannot slow them.
  Wall("Wall", Vector3(0, 1.5f, 6), Vector3(10, 3, 1));  // its face at z = 5.5
  robot->walkByDefault = false;
  Run(3);
  const float z = robot->transform()->position().z;
  // The robot's position is its middle, so it stops one capsule radius short of the face. The
  // lower bound that follows shows it did reach the wall.
  EXPECT_LT(z, 5.5f - robot->GetComponent<CapsuleCollider>()->radius() + 0.05f);
  EXPECT_GT(z, 4.8f);
  // The input still pushes forward, so the ground speed must tell how fast it really moves, not
  // how fast it is asked to.
  EXPECT_LT(robot->groundSpeed(), 0.3f);
}

TEST_F(Character, TurnsFasterWithAHigherFreeRotationSpeed) {
  auto turnAfter = [&](float speed) {
    // The speed sets the place as well, x = 40 and x = 200: the first robot keeps its input and
    // goes on running during the second's turn, and must not meet it.
    ThirdPersonController* r = Robot(Vector3(speed * 10, 0.05f, 0), "R" + std::to_string(speed));
    r->freeRotationSpeed = speed;
    r->moveInput = Vector2(1, 0);  // to its right
    // Short enough that the slow robot is still turning; given longer, both would reach 90 degrees
    // and look alike.
    Run(0.2f);
    return Yaw(r->transform());
  };
  const float slow = turnAfter(4), fast = turnAfter(20);
  EXPECT_GT(slow, 10.0f);
  EXPECT_GT(fast, slow + 20);
  // The turn stops at the direction asked for, 90 degrees, with no swing past it.
  EXPECT_LE(fast, 90.5f);
}

TEST_F(Character, JumpsOnlyFromTheGroundAndLandsGrounded) {
  ThirdPersonController* robot = Robot(Vector3(0, 0.05f, 0));
  // Robots start 0.05 above the ground and need a moment to settle, since a jump counts only from
  // the ground.
  Run(0.3f);
  ASSERT_TRUE(robot->isGrounded());
  robot->Jump();
  float peak = 0;
  // The robot starts out grounded, so waiting for ground alone could end the run before it ever
  // took off.
  bool leftGround = false;
  const bool landed = RunUntil(3, [&] {
    peak = std::max(peak, robot->transform()->position().y);
    if (!robot->isGrounded()) leftGround = true;
    if (robot->transform()->position().y > 0.5f) robot->Jump();  // asked again in the air: no second jump
    return leftGround && robot->isGrounded();
  });
  EXPECT_TRUE(leftGround);
  ASSERT_TRUE(landed);
  // This also catches a second jump: one taken above 0.5 would carry the peak well past
  // jumpHeight.
  EXPECT_NEAR(peak, robot->jumpHeight, 0.15f);
  Run(0.3f);
  EXPECT_TRUE(robot->isGrounded());
  EXPECT_NEAR(robot->transform()->position().y, 0, 0.05f);
}

TEST_F(Character, ReadsTheNamedAxesAndTheJumpButton) {
  ThirdPersonController* robot = Robot(Vector3(0, 0.05f, 0));
  robot->readInput = true;
  Input::SetAxisSource("test", "Horizontal", -1);
  Run(1);
  EXPECT_LT(robot->transform()->position().x, -3.0f);
  Input::SetAxisSource("test", "Horizontal", 0);
  Input::SetButtonSource("test", "Jump", true);
  // Short enough to find it still in the air.
  Run(0.3f);
  EXPECT_FALSE(robot->isGrounded());
  Input::SetButtonSource("test", "Jump", false);
}

TEST_F(Character, WithRootMotionTheAnimationWalksItElseTheKitsSpeeds) {
  // A walk whose clip moves the character's own object 2 m a second along its facing.
  auto walk = std::make_shared<AnimationClip>("Walk", 1.0f, true);
  // The empty path means the animated object itself. Moving z from 0 to 2 over the clip's one
  // second gives the 2 m a second expected below.
  walk->AddTrack("", TrackProperty::LocalPosition, {{0.0f, Vector3::zero}, {1.0f, Vector3(0, 0, 2)}});
  auto moving = std::make_shared<AnimatorController>();
  moving->baseLayer().AddState("Walk", walk);
  auto still = std::make_shared<AnimatorController>();
  // A state without a clip has no motion to give, so the robot must fall back on the kit's own
  // speed even with root motion asked for.
  still->baseLayer().AddState("Idle");

  struct Case { const char* name; std::shared_ptr<AnimatorController> controller; float speed; };
  const Case cases[] = {{"RootMotionClip", moving, 2.0f}, {"NoRootMotionInTheClip", still, 5.5f}};
  float x = 0;
  for (const Case& c : cases) {
    ThirdPersonController* robot = Robot(Vector3(x, 0.05f, 0), c.name);
    // Ten units apart, because the first robot keeps walking while the second is measured.
    x += 10;
    robot->gameObject()->AddComponent<Animator>()->SetController(c.controller);
    robot->useRootMotion = true;
    robot->moveInput = Vector2(0, 1);
    // Lets it get up to speed before measuring. The measured second runs from 0.5 to 1.5, past the
    // end of the one-second clip, so the motion has to carry on when the clip starts over.
    Run(0.5f);
    const float z0 = robot->transform()->position().z;
    Run(1);
    EXPECT_NEAR(robot->transform()->position().z - z0, c.speed, 0.25f) << c.name;
    // The test sets only useRootMotion; the character passes it on to its Animator.
    EXPECT_TRUE(robot->GetComponent<Animator>()->applyRootMotion) << c.name;
  }
}

TEST_F(Character, KitDamageLowersHealthWithAnEventEachTimeAndReportsDeathOnce) {
  ThirdPersonController* robot = Robot(Vector3(0, 0.05f, 0));
  GameObject* attacker = GameObject::Create("Attacker");
  std::vector<float> damages;
  int deaths = 0;
  robot->onReceiveDamage.AddListener([&](KitDamage d) { damages.push_back(d.value); });
  robot->onDead.AddListener([&](GameObject* g) {
    EXPECT_EQ(g, robot->gameObject());
    ++deaths;
  });
  EXPECT_EQ(robot->currentHealth(), 100.0f);
  // Three blows of 30 leave 10, just short of death, so the next one must do the killing.
  for (int i = 0; i < 3; ++i) robot->TakeDamage(KitDamage(30, Vector3::zero, true, 0, attacker));
  EXPECT_NEAR(robot->currentHealth(), 10, 1e-4f);
  EXPECT_EQ(deaths, 0);
  EXPECT_EQ(robot->lastDamageSender.Get(), attacker);
  // Takes 30 from the 10 left: health stops at 0, yet the event still reports the full 30.
  robot->TakeDamage(KitDamage(30));
  EXPECT_EQ(robot->currentHealth(), 0.0f);  // not below
  EXPECT_TRUE(robot->isDead());
  robot->TakeDamage(KitDamage(30));  // the dead take no more
  // Five calls but four events: the one after death is ignored altogether.
  EXPECT_EQ(damages, (std::vector<float>{30, 30, 30, 30}));
  EXPECT_EQ(deaths, 1);

  // Dead, it no longer walks.
  robot->moveInput = Vector2(0, 1);
  Run(0.5f);
  EXPECT_LT(robot->groundSpeed(), 0.05f);

  // Writing the health is silent and kept within 0..maximum; it brings the character back.
  robot->SetHealth(500);
  EXPECT_EQ(robot->currentHealth(), 100.0f);
  robot->SetHealth(-3);
  EXPECT_EQ(robot->currentHealth(), 0.0f);
  robot->SetHealth(40);
  EXPECT_FALSE(robot->isDead());
  // None of the three writes raised an event, not even the one that set health to 0, so writing
  // health cannot count as a second death.
  EXPECT_EQ(damages.size(), 4u);
  EXPECT_EQ(deaths, 1);
}

// The health part works by itself on a plain object, with no controller to move it.
TEST_F(Character, StandAloneCharacterKeepsHealthForAVehicle) {
  GameObject* car = Wall("Car", Vector3(0, 1, 10), Vector3(2, 1, 4));
  auto* health = car->AddComponent<ShooterCharacter>();
  health->SetMaxHealth(200);
  // Health nobody has touched follows the maximum, so raising it to 200 fills it to 200.
  EXPECT_EQ(health->currentHealth(), 200.0f);  // full until touched
  int deaths = 0;
  health->onDead.AddListener([&](GameObject*) { ++deaths; });
  health->TakeDamage(KitDamage(150));
  // 200 - 150 leaves 50, which is above the new maximum of 40 and is cut to it.
  health->SetMaxHealth(40);  // cut down to the new maximum
  EXPECT_EQ(health->currentHealth(), 40.0f);
  health->TakeDamage(KitDamage(50));
  EXPECT_EQ(deaths, 1);
}

TEST_F(Character, BadHealthInputIsRefusedWithAMessage) {
  // Created before the calls, so that it is there to catch their messages.
  LogCapture log;
  ThirdPersonController* robot = Robot(Vector3(0, 0.05f, 0));
  robot->TakeDamage(KitDamage(-5));
  // Not-a-number fails every comparison, so a check that only asks whether the value is below 0
  // would let it through and spoil the health for good.
  robot->TakeDamage(KitDamage(std::nanf("")));
  robot->SetHealth(std::nanf(""));
  robot->SetMaxHealth(0);
  EXPECT_EQ(robot->currentHealth(), 100.0f);
  EXPECT_EQ(robot->maxHealth(), 100.0f);
  // Each refusal logs exactly once, naming the component, the object and the value where one is at
  // fault.
  EXPECT_EQ(log.CountContaining("ThirdPersonController on 'Robot': damage must be 0 or more, got -5"), 1u);
  EXPECT_EQ(log.CountContaining("ThirdPersonController on 'Robot': damage must be 0 or more, got nan"), 1u);
  EXPECT_EQ(log.CountContaining("ThirdPersonController on 'Robot': health must be a number"), 1u);
  EXPECT_EQ(log.CountContaining("ThirdPersonController on 'Robot': maxHealth must be above 0, got 0"), 1u);
}

TEST_F(Character, HudShowsTheHealthWhenRefreshedAndASceneBindingRefreshesIt) {
  ThirdPersonController* robot = Robot(Vector3(0, 0.05f, 0));
  robot->SetMaxHealth(200);
  GameObject* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<RectTransform>();
  canvas->AddComponent<Canvas>();
  ShooterHud* hud = CreateHealthHud(canvas->transform(), robot);
  // The display is filled in when it is created, without a call to Refresh.
  EXPECT_EQ(hud->healthText->text, "200 / 200");

  robot->SetHealth(120);  // a mirror's write: the display waits for a refresh
  EXPECT_EQ(hud->healthSlider->value(), 200.0f);
  hud->Refresh();
  EXPECT_EQ(hud->healthSlider->maxValue(), 200.0f);
  EXPECT_EQ(hud->healthSlider->value(), 120.0f);
  EXPECT_EQ(hud->healthText->text, "120 / 200");

  // As a scene binds it: the kit's damage event calls the display's operation.
  robot->onReceiveDamage.AddPersistentListener(hud, "ShooterHud.Refresh");
  // 120 - 49.5 = 70.5 shows with no direct Refresh, so health must already be lowered when the
  // event is raised; the other way round, the display would lag one blow behind.
  robot->TakeDamage(KitDamage(49.5f));
  EXPECT_NEAR(hud->healthSlider->value(), 70.5f, 1e-4f);
  // The text rounds to a whole number while the slider keeps the fraction.
  EXPECT_EQ(hud->healthText->text, "71 / 200");

  LogCapture log;
  // A display with nobody to show reports it in the log and carries on.
  hud->character = nullptr;
  hud->Refresh();
  EXPECT_EQ(log.CountContaining("ShooterHud on 'Canvas/HealthHud': Refresh has no character to show"), 1u);
}

}  // namespace
}  // namespace kits::shooter::testing

namespace kits::shooter::testing {
namespace {

TEST(ShooterDemoScene, BuildsAnArmedRobotThatTheAIHuntsAndTheHudFollows) {
  Engine e;
  // Registering only stores the builder under a name; the load that follows is what needs it.
  SceneRegistry::Register("kit-robot-test", -1, [](Scene& s) { BuildDemoScene(s); });
  ASSERT_TRUE(e.LoadSceneNow("kit-robot-test"));
  // Events bound by name are resolved at run time, so a misspelt one would show up here and not
  // when compiling.
  EXPECT_TRUE(e.bindingErrors().empty());
  auto* robot = FindObjectOfType<ThirdPersonController>();
  ASSERT_NE(robot, nullptr);
  ASSERT_NE(robot->GetComponent<ShooterManager>()->CurrentWeapon(), nullptr);
  auto* cam = FindObjectOfType<ThirdPersonCamera>();
  ASSERT_NE(cam, nullptr);
  EXPECT_EQ(cam->target.Get(), robot->transform());
  auto* hud = FindObjectOfType<ShooterHud>();
  ASSERT_NE(hud, nullptr);
  EXPECT_EQ(hud->healthText->text, "100 / 100");
  // Up to 400 × 0.02 = 8 seconds for the AI to find and hurt the robot, ending early if it dies.
  for (int i = 0; i < 400 && !robot->isDead(); ++i) e.Frame(0.02);
  EXPECT_TRUE(robot->isGrounded());
  EXPECT_LT(robot->currentHealth(), robot->maxHealth());
  // The test never refreshes the display, so only the scene's own wiring can have kept it equal to
  // the health.
  EXPECT_EQ(hud->shownHealth(), robot->currentHealth());
}

}  // namespace
}  // namespace kits::shooter::testing
