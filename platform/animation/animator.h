// Plays an AnimatorController on its object: parameters drive transitions between states,
// states play clips whose transform tracks move child objects and whose events call
// registered operations on the components of this object.
//
// Animators advance in the engine's animator stage (after Update and sequences, before
// LateUpdate) by Time::deltaTime (or the unscaled delta with AnimatorUpdateMode::UnscaledTime),
// scaled by `speed`. Clip events run during that advance.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/animator_controller.h"
#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/math/quaternion.h"

namespace engine {

struct OperationInfo;
class Transform;
struct AnimatorCompiled;
struct AnimatorCompiledState;
struct AnimatorCompiledTransition;

// A snapshot of one layer's current (or next) state. It keeps the names it refers to alive,
// so it may be held after the animator changes.
struct AnimatorStateInfo {
  // The full path "Base Layer.Active" or the short name "Active".
  bool IsName(std::string_view name) const;
  bool IsTag(std::string_view tag) const;
  std::string_view fullPath() const;
  std::string_view shortName() const;
  bool valid() const { return state_ != nullptr; }

  int fullPathHash = 0;
  int shortNameHash = 0;
  float normalizedTime = 0;  // whole part: loops completed
  float length = 0;          // seconds of the clip at speed 1
  float speed = 1;           // state speed times clip speed
  bool loop = false;

 private:
  friend class Animator;
  std::shared_ptr<const AnimatorCompiled> owner_;
  const AnimatorCompiledState* state_ = nullptr;
};

enum class AnimatorUpdateMode { Normal, UnscaledTime };

class Animator : public Behaviour {
  FS_OBJECT(Animator, Behaviour)
  Animator();
  ~Animator() override;

  // Parameters take their defaults and every layer enters its default state. Problems in
  // the controller are logged once here; transitions that cannot work are left out.
  void SetController(std::shared_ptr<const AnimatorController> controller);
  const std::shared_ptr<const AnimatorController>& controller() const { return controller_; }

  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  void SetBool(const std::string& name, bool value);
  void SetInteger(const std::string& name, int value);
  void SetFloat(const std::string& name, float value);
  bool GetBool(const std::string& name) const;  // also reads whether a trigger is set
  int GetInteger(const std::string& name) const;
  float GetFloat(const std::string& name) const;
  bool HasParameter(const std::string& name) const;
  // The same by id (StringToHash of the name), for callers that set or read a parameter
  // every frame: no string is hashed or compared.
  void SetBool(int id, bool value);
  void SetFloat(int id, float value);
  bool GetBool(int id) const;
  float GetFloat(int id) const;

  int layerCount() const;
  int GetLayerIndex(const std::string& layerName) const;
  float GetLayerWeight(int layer) const;
  void SetLayerWeight(int layer, float weight);

  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
  // GetCurrentAnimatorStateInfo(layer).IsName(name) without taking a snapshot.
  bool CurrentStateIs(int layer, std::string_view name) const;
  // The state being faded to; invalid when not in a transition.
  AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
  bool IsInTransition(int layer) const;
  bool HasState(int layer, const std::string& stateName) const;

  // Jumps to a state ("Active" or "Base Layer.Active") at once, ending any transition.
  // layer -1: the first layer that has the state.
  void Play(const std::string& stateName) { Play(stateName, -1, 0); }
  void Play(const std::string& stateName, int layer, float normalizedTime = 0);
  // Fades from the current state to stateName over `seconds`.
  void CrossFadeInFixedTime(const std::string& stateName, float seconds, int layer = -1);
  // Back to the defaults: parameters, default states; clip event receivers and animated
  // children are looked up again.
  void Rebind();

  // Moves the animator on by `seconds` (times `speed`). The animator stage calls it.
  void AdvanceBy(float seconds);

  static int StringToHash(std::string_view name);

  float speed = 1;
  // Tracks on this object itself ("" path) move it by their change each frame, in its own
  // axes, instead of setting its local pose.
  bool applyRootMotion = false;
  // When false, hiding the object returns the animator to its defaults on the next show.
  bool keepAnimatorStateOnDisable = false;
  AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnHiddenInternal() override;

 private:
  friend class AnimatorSystem;
  struct Slot {
    int state = -1;
    float time = 0;      // seconds into the state at speed, not wrapped
    float prevTime = 0;  // before the last advance (root motion)
    bool entry = true;   // the next advance includes events at its start time
  };
  struct LayerRun {
    Slot cur, next;
    bool inTransition = false;
    float elapsed = 0, duration = 0;
    float weight = 1;
  };
  struct ParamValue {
    float f = 0;
    int i = 0;
    bool b = false;
  };
  struct Receiver {
    Ref<Component> target;
    const OperationInfo* op = nullptr;
    bool passArg = false;
  };
  struct BoundEvent {
    const AnimationEvent* ev = nullptr;
    std::vector<Receiver> receivers;
  };
  struct BoundTrack {
    int prop = -1;
    const TransformTrack* track = nullptr;
  };
  struct BoundState {
    std::vector<BoundEvent> events;  // by time
    std::vector<BoundTrack> tracks;
  };
  struct Prop {
    Ref<Transform> target;
    TrackProperty property = TrackProperty::LocalPosition;
    bool isRoot = false;
    Vector3 v;
    Quaternion q;
    Vector3 sv[2];  // per slot sample (or delta for root motion)
    Quaternion sq[2];
    std::uint8_t has = 0;  // bit per slot
    bool touched = false;
  };

  void ResetRuntime();
  void Bind();
  int ParamIndex(const std::string& name, AnimatorParameterType type, bool forWrite) const;
  int ParamIndex(int id, AnimatorParameterType type, bool forWrite) const;
  int CheckParamType(int index, const std::string& name, AnimatorParameterType type, bool forWrite) const;
  void EnterState(int layer, Slot& slot, int state, float normalizedTime);
  void StepLayer(int layer, float dt);
  bool AdvanceSlot(int layer, Slot& slot, float dt);
  bool FireEvents(int layer, int state, float from, float to, bool inclusive);
  bool Invoke(const BoundEvent& e);
  bool Eligible(int layer, const AnimatorCompiledTransition& t, int curState, float prevN, float curN, bool entry) const;
  void StartTransition(int layer, const AnimatorCompiledTransition& t);
  void ApplyPose();
  void SampleSlot(int layer, const Slot& slot, int bit, const LayerRun& run);
  bool FindState(const std::string& name, int layer, int& outLayer, int& outState) const;
  void WarnOnce(const std::string& key, const std::string& text, bool error = false) const;
  std::string Who() const;

  std::shared_ptr<const AnimatorController> controller_;
  std::shared_ptr<const AnimatorCompiled> compiled_;
  std::vector<ParamValue> params_;
  std::vector<LayerRun> layers_;
  std::vector<std::vector<BoundState>> bound_;
  std::vector<Prop> props_;
  std::vector<int> touchedScratch_;
  mutable std::vector<std::string> warned_;
  std::uint32_t epoch_ = 0;  // bumped when the state is replaced under an advance
  bool needsBind_ = true;
  bool advancing_ = false;
  bool resetOnEnable_ = false;
  bool registered_ = false;
};

// Advances every enabled animator in the animator stage.
class AnimatorSystem : public EngineSystem {
 public:
  void AfterSequences() override;
  int order() const override { return 0; }
  void Add(Animator* a);
  void Remove(Animator* a);
  std::size_t count() const;

 private:
  std::vector<Ref<Animator>> list_;
  bool iterating_ = false;
  bool holes_ = false;
};

}  // namespace engine
