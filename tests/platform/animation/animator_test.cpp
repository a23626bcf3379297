// Animator: parameters choose states, clip events fire once per pass, triggers are consumed,
// any-state transitions, transform tracks and cross-fades move children, and broken content
// is reported rather than crashing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/animation/animator.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/mono_behaviour.h"
#include "platform/core/register.h"
#include "platform/time/time.h"

using namespace engine;

namespace {

// Runs an Animator on one GameObject with small controllers built in code, then checks its state,
// the events it raised, the transforms it moved and the warnings it logged. Clip events reach
// AnimHooks through the names registered for its methods, and its fields record the calls. Tests
// build clips, states and transitions first, hand the controller to SetController, then advance
// time with Frames or directly with AdvanceBy. Expected values follow from the frame count times
// the step, so changing either means working them out again.
class AnimHooks : public MonoBehaviour {
  FS_OBJECT(AnimHooks, MonoBehaviour)
  int ends = 0;
  std::vector<int> steps;
  std::string said;
  void OnEnd() { ++ends; }
  void Step(int foot) { steps.push_back(foot); }
  void Say(const std::string& s) { said += s; }
  // Destroys the object at once, together with this component and the Animator that is still in
  // the middle of raising the event.
  void Vanish() { DestroyImmediate(gameObject()); }
};

// Clip events use these names, either bare as "OnEnd" or with the type as "AnimHooks.OnEnd". The
// methods take no argument, an int or a string, matching what the event carries.
FS_REGISTER(AnimHooks) {
  t.Op("OnEnd", &AnimHooks::OnEnd);
  t.Op("Step", &AnimHooks::Step);
  t.Op("Say", &AnimHooks::Say);
  t.Op("Vanish", &AnimHooks::Vanish);
}

std::shared_ptr<AnimationClip> Clip(std::string name, float length, bool loop) {
  return std::make_shared<AnimationClip>(std::move(name), length, loop);
}

// Returns a copy of the name, so the result does not depend on the temporary state snapshot.
std::string Current(const Animator* a, int layer = 0) {
  return std::string(a->GetCurrentAnimatorStateInfo(layer).shortName());
}

class AnimatorTest : public ::testing::Test {
 protected:
  AnimatorTest() {
    go = GameObject::Create("Robot");
    hooks = go->AddComponent<AnimHooks>();
    anim = go->AddComponent<Animator>();
  }
  // With the default step, 20 frames are one second of game time; the timings in the tests below
  // count on that.
  void Frames(int n, double dt = 0.05) {
    for (int i = 0; i < n; ++i) e.Frame(dt);
  }
  // Declared first, so the Engine exists before the constructor body creates objects in it. The
  // pointers below do not own anything, and they dangle once the object is destroyed.
  Engine e;
  GameObject* go;
  AnimHooks* hooks;
  Animator* anim;
};

TEST_F(AnimatorTest, ParametersChooseStates) {
  auto c = std::make_shared<AnimatorController>();
  c->AddParameter("Speed", AnimatorParameterType::Float);
  // Grounded starts true; otherwise the any-state transition to Fall would fire before the first
  // step is checked.
  c->AddParameter("Grounded", AnimatorParameterType::Bool).defaultBool = true;
  c->AddParameter("Weapon", AnimatorParameterType::Int);
  auto& base = c->baseLayer();
  auto& idle = base.AddState("Idle", Clip("idle", 1, true));
  auto& run = base.AddState("Run", Clip("run", 1, true));
  auto& armed = base.AddState("Armed", Clip("armed", 1, true));
  auto& fall = base.AddState("Fall", Clip("fall", 1, false));
  // Transitions name their target, so Run could also be added later. Greater and Less are the two
  // sides of the same 0.1 threshold, and the test uses 1 and 0 to stay clear of it.
  idle.AddTransition("Run").When(AnimatorConditionMode::Greater, "Speed", 0.1f);
  run.AddTransition("Idle").When(AnimatorConditionMode::Less, "Speed", 0.1f);
  idle.AddTransition("Armed").When(AnimatorConditionMode::Equals, "Weapon", 2);
  armed.AddTransition("Idle").When(AnimatorConditionMode::NotEqual, "Weapon", 2);
  // The condition stays true while the object is off the ground. Without this flag the transition
  // could enter Fall again and again, restarting its clip.
  base.AddAnyStateTransition("Fall").IfNot("Grounded").canTransitionToSelf = false;
  fall.AddTransition("Idle").If("Grounded");
  EXPECT_TRUE(c->Validate().empty());
  anim->SetController(c);

  struct Step { const char* what; std::function<void()> act; const char* expect; };
  // Order matters: each step starts from the state and parameters the previous one left. Weapon 3,
  // for example, leads back to Idle only because Armed was entered with weapon 2.
  const std::vector<Step> steps = {
      {"start", [] {}, "Idle"},
      {"speed up", [&] { anim->SetFloat("Speed", 1); }, "Run"},
      {"slow down", [&] { anim->SetFloat("Speed", 0); }, "Idle"},
      {"draw weapon 2", [&] { anim->SetInteger("Weapon", 2); }, "Armed"},
      {"switch to weapon 3", [&] { anim->SetInteger("Weapon", 3); }, "Idle"},
      {"leave the ground", [&] { anim->SetBool("Grounded", false); }, "Fall"},
      {"still falling", [] {}, "Fall"},
      {"land", [&] { anim->SetBool("Grounded", true); }, "Idle"},
  };
  for (const auto& s : steps) {
    s.act();
    Frames(2);
    EXPECT_EQ(Current(anim), s.expect) << s.what;
  }
}

TEST_F(AnimatorTest, AnyStateTransitionDoesNotRestartItselfUnlessAllowed) {
  auto c = std::make_shared<AnimatorController>();
  c->AddParameter("Stunned", AnimatorParameterType::Bool);
  c->AddParameter("Hit", AnimatorParameterType::Trigger);
  auto& base = c->baseLayer();
  base.AddState("Idle", Clip("idle", 1, true));
  base.AddState("Stun", Clip("stun", 2, true));
  base.AddState("Hurt", Clip("hurt", 2, false));
  base.AddAnyStateTransition("Stun").If("Stunned").canTransitionToSelf = false;
  base.AddAnyStateTransition("Hurt").If("Hit");  // may restart itself
  anim->SetController(c);
  anim->SetBool("Stunned", true);
  // Ten frames are 0.5 s of a 2 s clip, about 0.25 in normalized time. Re-entering the state on
  // each frame would keep it near 0.
  Frames(10);
  ASSERT_EQ(Current(anim), "Stun");
  EXPECT_GT(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.2f);  // kept playing, not re-entered
  // Stunned has to be cleared first, or its any-state transition would pull the Animator out of
  // Hurt again.
  anim->SetBool("Stunned", false);
  anim->SetTrigger("Hit");
  Frames(10);
  ASSERT_EQ(Current(anim), "Hurt");
  const float before = anim->GetCurrentAnimatorStateInfo(0).normalizedTime;
  anim->SetTrigger("Hit");
  // About a quarter of the clip has played by now, so a restart shows as a lower normalized time
  // after a single frame.
  Frames(1);
  EXPECT_LT(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, before);  // hit again: restarted
}

TEST_F(AnimatorTest, ClipEndEventFiresOncePerPlay) {
  auto attack = Clip("attack", 0.5f, false);
  // One event sits at the very start and one at the very end, the two places where a range check
  // on time can easily miss an event or raise it twice.
  attack->AddEvent(0, "Step", 7).AddEvent(0.5f, "AnimHooks.OnEnd");
  auto c = std::make_shared<AnimatorController>();
  c->baseLayer().AddState("Attack", attack);
  anim->SetController(c);
  // 1.5 s is three times the clip's length. The clip does not loop, so it stays at its end without
  // raising the end event again.
  Frames(30);
  EXPECT_EQ(hooks->ends, 1);
  EXPECT_EQ(hooks->steps, std::vector<int>{7});
  // Play restarts the state even though it is already the current one, so both events are raised
  // once more.
  anim->Play("Attack");
  Frames(30);
  EXPECT_EQ(hooks->ends, 2);
  EXPECT_EQ(hooks->steps, (std::vector<int>{7, 7}));
  // A single huge step still passes the end once.
  anim->Play("Base Layer.Attack");
  anim->AdvanceBy(10);
  anim->AdvanceBy(10);
  EXPECT_EQ(hooks->ends, 3);
}

TEST_F(AnimatorTest, LoopingClipRaisesEventsEachLoopInOrder) {
  auto walk = Clip("walk", 0.25f, true);
  // Events are added out of time order and must still be raised by time: 0, then 0.1, then 0.2.
  walk->AddEvent(0.1f, "Step", 1).AddEvent(0, "Step", 0).AddEvent(0.2f, "Say", std::string("."));
  auto c = std::make_shared<AnimatorController>();
  c->baseLayer().AddState("Walk", walk);
  anim->SetController(c);
  Frames(19);  // 0.95 s: passes at 0, .25, .5, .75 and .1, .35, .6, .85
  EXPECT_EQ(hooks->steps, (std::vector<int>{0, 1, 0, 1, 0, 1, 0, 1}));
  // The fourth "." is due at 0.75 + 0.2 = 0.95 s, exactly where the last frame ends, so an event
  // at the end of a step counts as passed.
  EXPECT_EQ(hooks->said, "....");
}

TEST_F(AnimatorTest, TriggerIsConsumedByTheTransitionThatUsesIt) {
  auto swing = Clip("swing", 0.2f, false);
  swing->AddEvent(0, "Step", 1);
  auto c = std::make_shared<AnimatorController>();
  c->AddParameter("Attack", AnimatorParameterType::Trigger);
  auto& base = c->baseLayer();
  base.AddState("Idle", Clip("idle", 1, true)).AddTransition("Swing").If("Attack");
  // With no condition, exit time 1 alone sends Swing back to Idle once its 0.2 s clip has played
  // through.
  base.AddState("Swing", swing).AddTransition("Idle").ExitTime(1);
  anim->SetController(c);
  anim->SetTrigger("Attack");
  EXPECT_TRUE(anim->GetBool("Attack"));
  Frames(1);
  EXPECT_EQ(Current(anim), "Swing");
  EXPECT_FALSE(anim->GetBool("Attack"));
  Frames(20);
  EXPECT_EQ(Current(anim), "Idle");
  EXPECT_EQ(hooks->steps.size(), 1u);  // swung once
  // Set while swinging, where no transition uses it: it waits and fires once back in Idle.
  anim->SetTrigger("Attack");
  Frames(1);
  anim->SetTrigger("Attack");
  Frames(40);
  // Three swings in total: the first one, the one started by the single frame above, and the one
  // from the trigger that was held until Idle.
  EXPECT_EQ(hooks->steps.size(), 3u);
  EXPECT_EQ(Current(anim), "Idle");
  anim->SetTrigger("Attack");
  // No frame runs between set and reset, so no transition gets to see the trigger.
  anim->ResetTrigger("Attack");
  Frames(5);
  EXPECT_EQ(hooks->steps.size(), 3u);
}

TEST_F(AnimatorTest, ExitTimeOnALoopWaitsForTheNextPass) {
  auto c = std::make_shared<AnimatorController>();
  c->AddParameter("Halt", AnimatorParameterType::Bool);
  auto& base = c->baseLayer();
  // Both must hold: Halt is set and playback crosses the middle of a loop. Being past the middle
  // already is not enough.
  base.AddState("Walk", Clip("walk", 1, true)).AddTransition("Stop").ExitTime(0.5f).If("Halt");
  base.AddState("Stop", Clip("stop", 1, false));
  anim->SetController(c);
  Frames(12);  // 0.6 s: past this loop's 0.5
  anim->SetBool("Halt", true);
  Frames(16);  // 1.4 s
  // At 1.4 s the second loop is only at 0.4. The next crossing comes at 1.5 s, within the three
  // frames that follow.
  EXPECT_EQ(Current(anim), "Walk");
  Frames(3);  // 1.55 s
  EXPECT_EQ(Current(anim), "Stop");
}

TEST_F(AnimatorTest, AdvancesOnScaledTimeAndNamesStates) {
  auto c = std::make_shared<AnimatorController>();
  c->baseLayer().AddState("Active", Clip("active", 0.5f, true));
  anim->SetController(c);
  Time::timeScale = 0.5f;
  // 0.2 s at half time scale is 0.1 s of play, which is 0.2 of the 0.5 s clip.
  e.Frame(0.2);
  AnimatorStateInfo info = anim->GetCurrentAnimatorStateInfo(0);
  EXPECT_TRUE(info.IsName("Base Layer.Active"));
  EXPECT_TRUE(info.IsName("Active"));
  EXPECT_FALSE(info.IsName("Other Layer.Active"));
  EXPECT_FALSE(info.IsName("Idle"));
  EXPECT_EQ(info.fullPathHash, Animator::StringToHash("Base Layer.Active"));
  EXPECT_NEAR(info.normalizedTime, 0.2f, 1e-4f);
  EXPECT_NEAR(info.length, 0.5f, 1e-6f);
  anim->speed = 2;
  e.Frame(0.2);
  // Speed and time scale multiply: 0.2 * 0.5 * 2 = 0.2 s, or 0.4 of the clip, added to the earlier
  // 0.2. The disabled Animator below then stays at 0.6.
  EXPECT_NEAR(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.6f, 1e-4f);
  anim->SetEnabled(false);
  e.Frame(0.2);
  EXPECT_NEAR(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.6f, 1e-4f);
  // The info holds its names after the controller is replaced.
  anim->SetController(nullptr);
  EXPECT_TRUE(info.IsName("Active"));
}

TEST_F(AnimatorTest, TransformTracksMoveChildren) {
  auto* arm = GameObject::Create("Arm", go->transform());
  auto* hand = GameObject::Create("Hand", arm->transform());
  auto raise = Clip("raise", 1, false);
  // Track paths start at the Animator's own object, so the hand is "Arm/Hand". Rotation keys are
  // Euler angles in degrees.
  raise->AddTrack("Arm", TrackProperty::LocalPosition, {{0, Vector3{0, 0, 0}}, {1, Vector3{0, 2, 0}}});
  raise->AddTrack("Arm/Hand", TrackProperty::LocalRotation, {{0, Vector3{0, 0, 0}}, {1, Vector3{0, 90, 0}}});
  raise->AddTrack("Arm/Hand", TrackProperty::LocalScale, {{0, Vector3{1, 1, 1}}, {1, Vector3{3, 3, 3}}});
  // The robot has no child of this name. The track gets one warning, and the other tracks must go
  // on working.
  raise->AddTrack("Leg", TrackProperty::LocalPosition, {{0, Vector3{}}, {1, Vector3{1, 1, 1}}});
  auto c = std::make_shared<AnimatorController>();
  c->baseLayer().AddState("Raise", raise);
  LogCapture log;
  anim->SetController(c);
  Frames(10);  // 0.5 s
  // Halfway through the 1 s clip each track is halfway between its keys: height 1 of 2, angle 45
  // of 90, and scale 2 between 1 and 3.
  EXPECT_NEAR(arm->transform()->localPosition().y, 1.0f, 1e-3f);
  EXPECT_LT(Quaternion::Angle(hand->transform()->localRotation(), Quaternion::Euler(0, 45, 0)), 0.1f);
  EXPECT_NEAR(hand->transform()->localScale().x, 2.0f, 1e-3f);
  Frames(20);  // past the end: held at the last key
  EXPECT_NEAR(arm->transform()->localPosition().y, 2.0f, 1e-4f);
  EXPECT_EQ(log.CountContaining("animates 'Leg'"), 1u);
}

TEST_F(AnimatorTest, CrossFadeBlendsTheTwoPoses) {
  auto* arm = GameObject::Create("Arm", go->transform());
  auto left = Clip("left", 1, true);
  // Each clip holds one constant position, 0 or 10, so the arm's x shows the blend weight alone
  // and not the clip time.
  left->AddTrack("Arm", TrackProperty::LocalPosition, {{0, Vector3{0, 0, 0}}, {1, Vector3{0, 0, 0}}});
  auto right = Clip("right", 1, true);
  right->AddTrack("Arm", TrackProperty::LocalPosition, {{0, Vector3{10, 0, 0}}, {1, Vector3{10, 0, 0}}});
  auto c = std::make_shared<AnimatorController>();
  c->AddParameter("Go", AnimatorParameterType::Trigger);
  c->baseLayer().AddState("Left", left).AddTransition("Right").If("Go").Duration(1);
  c->baseLayer().AddState("Right", right);
  anim->SetController(c);
  anim->SetTrigger("Go");
  e.Frame(0.05);  // the fade starts at the end of this advance
  ASSERT_TRUE(anim->IsInTransition(0));
  // Half of the 1 s fade has passed, so the weights are equal: 0.5 * 0 + 0.5 * 10 = 5. Left
  // remains the current state until the fade is over.
  Frames(2, 0.25);
  EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("Left"));
  EXPECT_TRUE(anim->GetNextAnimatorStateInfo(0).IsName("Right"));
  EXPECT_NEAR(arm->transform()->localPosition().x, 5.0f, 1e-3f);
  // Another 0.6 s brings the fade to 1.1 s, past its duration, so Right becomes current and sets
  // the pose alone.
  Frames(2, 0.3);
  EXPECT_FALSE(anim->IsInTransition(0));
  EXPECT_EQ(Current(anim), "Right");
  EXPECT_NEAR(arm->transform()->localPosition().x, 10.0f, 1e-4f);
}

TEST_F(AnimatorTest, RootMotionMovesByTheChangeInsteadOfSettingThePose) {
  auto stride = Clip("stride", 1, true);
  // An empty path animates the Animator's own object, which is the track that applyRootMotion
  // treats differently.
  stride->AddTrack("", TrackProperty::LocalPosition, {{0, Vector3{0, 0, 0}}, {1, Vector3{0, 0, 1}}});
  auto c = std::make_shared<AnimatorController>();
  c->baseLayer().AddState("Stride", stride);
  // 2.5 s are two and a half loops. Setting the pose leaves the object at the clip's middle, 0.5,
  // while adding up the changes gives 2.5, with no jump back at each loop's end.
  struct Case { bool rootMotion; float expectZ; } cases[] = {{false, 0.5f}, {true, 2.5f}};
  for (const auto& k : cases) {
    // Root motion adds to the present position, so each case has to start from zero.
    go->transform()->SetLocalPosition(Vector3::zero);
    go->transform()->SetLocalRotation(Quaternion::Euler(0, 90, 0));
    anim->applyRootMotion = k.rootMotion;
    anim->SetController(c);
    Frames(50);  // 2.5 s
    const Vector3 p = go->transform()->localPosition();
    // With root motion the stride runs along the object's own forward (+X after the turn).
    const float along = k.rootMotion ? p.x : p.z;
    EXPECT_NEAR(along, k.expectZ, 1e-2f) << "rootMotion=" << k.rootMotion;
  }
}

TEST_F(AnimatorTest, HidingReturnsToDefaultsUnlessKept) {
  auto c = std::make_shared<AnimatorController>();
  c->AddParameter("Run", AnimatorParameterType::Bool);
  c->baseLayer().AddState("Idle", Clip("idle", 1, true)).AddTransition("Run").If("Run");
  c->baseLayer().AddState("Run", Clip("run", 1, true));
  for (bool keep : {false, true}) {
    anim->keepAnimatorStateOnDisable = keep;
    anim->SetController(c);
    anim->SetBool("Run", true);
    Frames(2);
    ASSERT_EQ(Current(anim), "Run");
    // No frame runs between hiding and showing, so the reset, or its absence, must be visible at
    // once in both the state and the parameter.
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_EQ(Current(anim), keep ? "Run" : "Idle") << "keep=" << keep;
    EXPECT_EQ(anim->GetBool("Run"), keep);
  }
}

TEST_F(AnimatorTest, BrokenContentIsReportedOnceAndIgnored) {
  auto clip = Clip("clip", 0.2f, true);
  // A misspelled method, an unknown type and a valid event share one moment, so the bad ones must
  // not keep the good one from firing.
  clip->AddEvent(0.1f, "AnimHooks.OnEdn").AddEvent(0.1f, "NoSuchType.Foo").AddEvent(0.1f, "OnEnd");
  auto c = std::make_shared<AnimatorController>();
  c->name = "robot";
  c->AddParameter("Speed", AnimatorParameterType::Float);
  auto& idle = c->baseLayer().AddState("Idle", clip);
  idle.AddTransition("Nowhere").If("Speed");           // unknown state, and If on a float
  idle.AddTransition("Idle").If("Missing");            // unknown parameter
  idle.AddTransition("Idle");                          // can never fire
  const auto problems = c->Validate();
  // The first transition has two problems, its target and its If on a float. The second has an
  // unknown parameter, and the third has neither a condition nor an exit time.
  EXPECT_EQ(problems.size(), 4u);
  LogCapture log;
  anim->SetController(c);
  EXPECT_EQ(log.CountContaining("Animator controller 'robot'"), 4u);
  Frames(20);
  // Rebinding looks up the events again. The unknown method is reported a second time, but the
  // unknown type only once overall.
  anim->Rebind();
  Frames(20);
  EXPECT_EQ(log.CountContaining("'AnimHooks.OnEdn'"), 2u);  // once per binding, not per pass
  EXPECT_EQ(log.CountContaining("no type 'NoSuchType'"), 1u);
  // Each run of 20 frames is 1 s, or five loops of the 0.2 s clip, so more than five calls means
  // that the event also fires after Rebind.
  EXPECT_GT(hooks->ends, 5);  // the sound event still fires
  EXPECT_EQ(Current(anim), "Idle");
  anim->SetFloat("Sped", 1);
  anim->SetFloat("Sped", 1);
  // The parameter exists but is a float, so this gets its own warning, separate from the one for
  // the unknown name.
  anim->SetBool("Speed", true);
  EXPECT_EQ(log.CountContaining("parameter 'Sped' does not exist"), 1u);
  EXPECT_EQ(log.CountContaining("parameter 'Speed' is a float, not a bool"), 1u);
}

// Hot callers use parameter ids and test the state without a snapshot: the same values,
// states and warnings as the names.
TEST_F(AnimatorTest, ParameterIdsAndStateTestsAgreeWithTheNames) {
  auto c = std::make_shared<AnimatorController>();
  c->AddParameter("Speed", AnimatorParameterType::Float);
  c->AddParameter("Active", AnimatorParameterType::Bool);
  c->AddParameter("Go", AnimatorParameterType::Trigger);
  auto& base = c->baseLayer();
  auto& idle = base.AddState("Idle", Clip("idle", 1, true));
  base.AddState("Run", Clip("run", 1, true));
  idle.AddTransition("Run").If("Active");
  anim->SetController(c);
  const int speed = Animator::StringToHash("Speed"), active = Animator::StringToHash("Active");
  anim->SetFloat(speed, 2.5f);
  EXPECT_EQ(anim->GetFloat("Speed"), 2.5f);
  EXPECT_EQ(anim->GetFloat(speed), 2.5f);
  anim->SetFloat("Speed", 1);
  EXPECT_EQ(anim->GetFloat(speed), 1.0f);
  EXPECT_TRUE(anim->CurrentStateIs(0, "Idle"));
  EXPECT_TRUE(anim->CurrentStateIs(0, "Base Layer.Idle"));
  EXPECT_FALSE(anim->CurrentStateIs(0, "Run"));
  anim->SetBool(active, true);
  EXPECT_TRUE(anim->GetBool("Active"));
  EXPECT_TRUE(anim->GetBool(active));
  Frames(2);
  EXPECT_TRUE(anim->CurrentStateIs(0, "Run"));
  EXPECT_EQ(anim->CurrentStateIs(0, "Base Layer.Run"), anim->GetCurrentAnimatorStateInfo(0).IsName("Base Layer.Run"));
  // A trigger reads as a bool; wrong types and unknown ids are warned about once each.
  anim->SetTrigger("Go");
  EXPECT_TRUE(anim->GetBool(Animator::StringToHash("Go")));
  // Capturing starts only after the valid calls, so the counts below cover just the deliberate
  // mistakes.
  LogCapture log;
  anim->SetBool(speed, true);
  anim->SetBool(speed, true);
  anim->SetFloat(Animator::StringToHash("Sped"), 1);
  // An unknown id reads as 0. It shares its single warning with the SetFloat above, since the
  // count below is one for both calls.
  EXPECT_EQ(anim->GetFloat(Animator::StringToHash("Sped")), 0.0f);
  // A layer that does not exist answers false and logs a warning.
  EXPECT_FALSE(anim->CurrentStateIs(3, "Run"));
  EXPECT_EQ(log.CountContaining("parameter 'Speed' is a float, not a bool"), 1u);
  EXPECT_EQ(log.CountContaining("no parameter has id " + std::to_string(Animator::StringToHash("Sped"))), 1u);
  EXPECT_EQ(log.CountContaining("no layer 3"), 1u);
}

TEST_F(AnimatorTest, EventThatDestroysItsObjectEndsTheAdvance) {
  auto clip = Clip("die", 0.5f, false);
  // The second event must not be raised: its receiver is gone once the first one has run.
  clip->AddEvent(0.1f, "Vanish").AddEvent(0.2f, "OnEnd");
  auto c = std::make_shared<AnimatorController>();
  c->baseLayer().AddState("Die", clip);
  anim->SetController(c);
  // Ref notices the destruction, while go, hooks and anim dangle after the advance and must not be
  // used.
  Ref<GameObject> ref(go);
  anim->AdvanceBy(1);  // passes both events in one advance
  EXPECT_FALSE(ref);
  Frames(3);
  // The system must have dropped the destroyed Animator, or later frames would advance an object
  // that no longer exists.
  EXPECT_EQ(e.System<AnimatorSystem>().count(), 0u);
}

}  // namespace
