// The description of an animator: parameters, layers of states with their clips, and the
// transitions between states. Built in code by content, shared (read-only) by every
// Animator that uses it.
//
// Containers are deques so that references returned by the Add* builders stay valid while
// more is added:  auto& idle = base.AddState("Idle", clip); auto& run = base.AddState(...);
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/animation/animation_curve.h"
#include "platform/math/vector3.h"

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorControllerParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Float;
  float defaultFloat = 0;
  int defaultInt = 0;
  bool defaultBool = false;
};

// A call made when a clip passes `time`: "Operation" on every component of the animator's
// object that registers it, or "Type.Operation" on components of that type only.
struct AnimationEvent {
  enum class Arg { None, Int, Float, String };
  float time = 0;
  std::string functionName;
  Arg arg = Arg::None;
  int intParameter = 0;
  float floatParameter = 0;
  std::string stringParameter;
};

enum class TrackProperty { LocalPosition, LocalRotation, LocalScale };

// Keyframed local position, rotation (Euler degrees) or scale of the object at `path`
// ("Arm/Hand", relative to the animator's object; "" is the animator's object itself).
struct TransformTrack {
  std::string path;
  TrackProperty property = TrackProperty::LocalPosition;
  AnimationCurve x, y, z;
  Vector3 Evaluate(float t) const { return {x.Evaluate(t), y.Evaluate(t), z.Evaluate(t)}; }
};

struct AnimationClip {
  std::string name;
  float length = 1;  // seconds
  bool loop = false;
  float speed = 1;
  std::vector<AnimationEvent> events;
  std::vector<TransformTrack> tracks;

  AnimationClip() = default;
  AnimationClip(std::string n, float len, bool looping) : name(std::move(n)), length(len), loop(looping) {}

  AnimationClip& AddEvent(float time, std::string function);
  AnimationClip& AddEvent(float time, std::string function, int arg);
  AnimationClip& AddEvent(float time, std::string function, float arg);
  AnimationClip& AddEvent(float time, std::string function, std::string arg);
  // Straight segments through (time, value) keys, per axis.
  AnimationClip& AddTrack(std::string path, TrackProperty property, const std::vector<std::pair<float, Vector3>>& keys);
};

enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  std::string parameter;
  float threshold = 0;
};

// A transition fires when all its conditions hold and, with hasExitTime, once the source
// state's normalised time reaches exitTime: a looping source checks at each pass of
// exitTime (when exitTime < 1); otherwise the transition may fire any time after it.
// A transition needs conditions or an exit time (else it never fires). Triggers in its
// conditions are consumed when it fires. Transitions are not interrupted.
struct AnimatorStateTransition {
  std::string destination;  // a state of the same layer
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1;        // normalised time of the source
  float duration = 0;        // cross-fade length
  bool hasFixedDuration = true;  // duration in seconds, else in the source's normalised time
  float offset = 0;          // normalised start time of the destination
  bool canTransitionToSelf = true;  // any-state transitions only

  AnimatorStateTransition& When(AnimatorConditionMode mode, std::string parameter, float threshold = 0);
  AnimatorStateTransition& If(std::string parameter) { return When(AnimatorConditionMode::If, std::move(parameter)); }
  AnimatorStateTransition& IfNot(std::string parameter) { return When(AnimatorConditionMode::IfNot, std::move(parameter)); }
  AnimatorStateTransition& ExitTime(float normalized) { hasExitTime = true; exitTime = normalized; return *this; }
  AnimatorStateTransition& Duration(float seconds) { duration = seconds; hasFixedDuration = true; return *this; }
};

struct AnimatorState {
  std::string name;
  std::string tag;
  std::shared_ptr<const AnimationClip> clip;  // none: a one-second state that does nothing
  float speed = 1;
  std::deque<AnimatorStateTransition> transitions;

  AnimatorStateTransition& AddTransition(std::string destination);
};

struct AnimatorControllerLayer {
  std::string name;
  float defaultWeight = 1;  // the first layer always weighs 1
  std::string defaultState; // empty: the first state
  std::deque<AnimatorState> states;
  std::deque<AnimatorStateTransition> anyStateTransitions;

  AnimatorState& AddState(std::string name, std::shared_ptr<const AnimationClip> clip = nullptr);
  AnimatorStateTransition& AddAnyStateTransition(std::string destination);
  const AnimatorState* FindState(const std::string& name) const;
};

class AnimatorController {
 public:
  std::string name;
  std::vector<AnimatorControllerParameter> parameters;
  std::deque<AnimatorControllerLayer> layers;

  AnimatorControllerParameter& AddParameter(std::string name, AnimatorParameterType type);
  AnimatorControllerLayer& AddLayer(std::string name);
  // The first layer, made as "Base Layer" when there is none yet.
  AnimatorControllerLayer& baseLayer();
  const AnimatorControllerParameter* FindParameter(const std::string& name) const;

  // Every problem found (unknown states and parameters, conditions that do not fit their
  // parameter, transitions that can never fire); empty when the controller is sound.
  std::vector<std::string> Validate() const;
};

}  // namespace engine
