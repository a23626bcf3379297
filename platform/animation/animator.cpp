/*
 * Plays animator controllers: it compiles a controller into index-based tables, steps each layer's
 * states through time and blends the result onto transforms. SetController validates, compiles and
 * resets; Bind, put off until the next advance, resolves clip events to component operations and
 * tracks to child transforms. AnimatorSystem calls AdvanceBy on its registered animators, which
 * steps the layers in order, firing events and starting transitions, and then applies one pose. An
 * event receiver may call back into the animator or destroy it, so calls that replace playback
 * state raise epoch_, and the stepping code stops when it sees the change.
 */
#include "platform/animation/animator.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/register.h"
#include "platform/core/transform.h"
#include "platform/time/time.h"

namespace engine {

// ---- the controller resolved to indices ----------------------------------------------

struct AnimatorCompiledCondition {
  AnimatorConditionMode mode;
  // Index into AnimatorCompiled::params; Animator::params_ has the same order, so Eligible uses it
  // there directly.
  int param;
  AnimatorParameterType type;
  float threshold;
};

// A transition with its names looked up. The compiled lists hold just those that CompileTransition
// accepted, so dest is a valid state index there.
struct AnimatorCompiledTransition {
  const AnimatorStateTransition* desc = nullptr;
  int dest = -1;
  std::vector<AnimatorCompiledCondition> conds;
};

struct AnimatorCompiledState {
  const AnimatorState* desc = nullptr;
  std::string fullPath;
  int fullHash = 0, shortHash = 0;
  float length = 1;
  bool loop = false;
  // State speed times clip speed; a negative product plays the state backwards.
  float speed = 1;
  std::vector<AnimatorCompiledTransition> transitions;
};

struct AnimatorCompiledLayer {
  std::string name;
  std::vector<AnimatorCompiledState> states;
  std::vector<AnimatorCompiledTransition> any;
  // -1 when the layer has no states; such a layer is neither stepped nor posed.
  int defaultState = 0;
  float defaultWeight = 1;
};

// The controller in the form the animator runs. Compile builds it and hands it out as const, while
// playback state lives in Animator. params, paramIds and the values of paramIndex share one
// numbering.
struct AnimatorCompiled {
  std::shared_ptr<const AnimatorController> source;  // keeps every desc pointer valid
  std::vector<AnimatorCompiledLayer> layers;
  std::unordered_map<std::string, int> paramIndex;
  std::vector<int> paramIds;  // StringToHash of each parameter's name, by index
  std::vector<AnimatorControllerParameter> params;
};

namespace {

const char* TypeName(AnimatorParameterType t) {
  switch (t) {
    case AnimatorParameterType::Float: return "float";
    case AnimatorParameterType::Int: return "int";
    case AnimatorParameterType::Bool: return "bool";
    case AnimatorParameterType::Trigger: return "trigger";
  }
  return "?";
}

// Resolves one transition to indices and returns false when it could not work: unknown destination
// or parameter, or a condition that does not suit the parameter's type. On false, out may be half
// filled and the caller drops it. Parameters must already be compiled.
bool CompileTransition(const AnimatorCompiled& c, const AnimatorControllerLayer& layer, const AnimatorStateTransition& t,
                       AnimatorCompiledTransition& out) {
  out.desc = &t;
  out.dest = -1;
  for (std::size_t i = 0; i < layer.states.size(); ++i)
    if (layer.states[i].name == t.destination) { out.dest = static_cast<int>(i); break; }
  if (out.dest < 0) return false;
  // With neither a condition nor an exit time, Eligible would let it through on the very first
  // step.
  if (t.conditions.empty() && !t.hasExitTime) return false;
  for (const auto& cond : t.conditions) {
    auto it = c.paramIndex.find(cond.parameter);
    if (it == c.paramIndex.end()) return false;
    const AnimatorParameterType type = c.params[it->second].type;
    // Bool and trigger share one stored flag, so both go with If and IfNot, and numbers go with
    // the comparison modes.
    const bool boolish = type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
    const bool boolMode = cond.mode == AnimatorConditionMode::If || cond.mode == AnimatorConditionMode::IfNot;
    if (boolish != boolMode) return false;
    out.conds.push_back({cond.mode, it->second, type, cond.threshold});
  }
  return true;
}

// Transitions that cannot work are left out here; Validate has already said why.
std::shared_ptr<const AnimatorCompiled> Compile(std::shared_ptr<const AnimatorController> src) {
  auto c = std::make_shared<AnimatorCompiled>();
  c->source = src;
  // Parameters come first because CompileTransition looks them up. A repeated name keeps its first
  // entry.
  for (const auto& p : src->parameters) {
    if (c->paramIndex.count(p.name)) continue;
    c->paramIndex[p.name] = static_cast<int>(c->params.size());
    c->paramIds.push_back(Animator::StringToHash(p.name));
    c->params.push_back(p);
  }
  for (std::size_t li = 0; li < src->layers.size(); ++li) {
    const AnimatorControllerLayer& L = src->layers[li];
    AnimatorCompiledLayer cl;
    cl.name = L.name;
    cl.defaultWeight = li == 0 ? 1.0f : L.defaultWeight;
    for (const auto& s : L.states) {
      AnimatorCompiledState cs;
      cs.desc = &s;
      cs.fullPath = L.name + "." + s.name;
      cs.fullHash = Animator::StringToHash(cs.fullPath);
      cs.shortHash = Animator::StringToHash(s.name);
      // Normalized times and loop counts divide by the length, so it is held at 0.0001 s or more.
      // A state without a clip counts as 1 s long.
      cs.length = s.clip ? std::max(s.clip->length, 1e-4f) : 1.0f;
      cs.loop = s.clip && s.clip->loop;
      cs.speed = s.speed * (s.clip ? s.clip->speed : 1.0f);
      for (const auto& t : s.transitions) {
        AnimatorCompiledTransition ct;
        if (CompileTransition(*c, L, t, ct)) cs.transitions.push_back(std::move(ct));
      }
      // One entry per described state, in the same order: dest was counted in L.states and is used
      // as an index here.
      cl.states.push_back(std::move(cs));
    }
    for (const auto& t : L.anyStateTransitions) {
      AnimatorCompiledTransition ct;
      if (CompileTransition(*c, L, t, ct)) cl.any.push_back(std::move(ct));
    }
    // The first state is the fallback when no default is named or the name matches nothing.
    cl.defaultState = cl.states.empty() ? -1 : 0;
    for (std::size_t i = 0; i < L.states.size(); ++i)
      if (!L.defaultState.empty() && L.states[i].name == L.defaultState) cl.defaultState = static_cast<int>(i);
    c->layers.push_back(std::move(cl));
  }
  return c;
}

// Maps an unwrapped state time onto the clip: at length 2, time 5 gives 1 when looping and 2 when
// not.
float PoseTime(const AnimatorCompiledState& s, float t) {
  return s.loop ? Mathf::Repeat(t, s.length) : Mathf::Clamp(t, 0.0f, s.length);
}

// How far a track moved between two unwrapped state times (root motion).
Vector3 TrackDelta(const TransformTrack& tr, const AnimatorCompiledState& s, float from, float to) {
  if (!s.loop) return tr.Evaluate(PoseTime(s, to)) - tr.Evaluate(PoseTime(s, from));
  // Loop boundaries crossed, negative when playing backwards. At length 1, going from 0.8 to 2.3
  // gives 2: the rest of the first pass, one whole pass, then 0 to 0.3. Subtracting the two poses
  // alone would lose the distance covered by the wraps.
  const float n = std::floor(to / s.length) - std::floor(from / s.length);
  if (n == 0) return tr.Evaluate(PoseTime(s, to)) - tr.Evaluate(PoseTime(s, from));
  const Vector3 whole = tr.Evaluate(s.length) - tr.Evaluate(0);
  if (n > 0)
    return (tr.Evaluate(s.length) - tr.Evaluate(PoseTime(s, from))) + whole * (n - 1) +
           (tr.Evaluate(PoseTime(s, to)) - tr.Evaluate(0));
  // The same in reverse: 2.3 back to 0.8 has n = -2, so it goes 0.3 to 0, takes off one whole
  // pass, then goes 1 to 0.8.
  return (tr.Evaluate(0) - tr.Evaluate(PoseTime(s, from))) + whole * (n + 1) +
         (tr.Evaluate(PoseTime(s, to)) - tr.Evaluate(s.length));
}

// Used by Bind to match an event's argument to an operation's parameter. An int also suits a float
// or enum and a string also suits an enum, but a float suits a float alone.
bool ArgFits(AnimationEvent::Arg arg, ValueKind kind) {
  switch (arg) {
    case AnimationEvent::Arg::Int: return kind == ValueKind::Int || kind == ValueKind::Float || kind == ValueKind::Enum;
    case AnimationEvent::Arg::Float: return kind == ValueKind::Float;
    case AnimationEvent::Arg::String: return kind == ValueKind::String || kind == ValueKind::Enum;
    case AnimationEvent::Arg::None: return false;
  }
  return false;
}

Value ArgValue(const AnimationEvent& e) {
  switch (e.arg) {
    case AnimationEvent::Arg::Int: return Value::Int(e.intParameter);
    case AnimationEvent::Arg::Float: return Value::Float(e.floatParameter);
    case AnimationEvent::Arg::String: return Value::String(e.stringParameter);
    case AnimationEvent::Arg::None: break;
  }
  return Value();
}

}  // namespace

// ---- state info ------------------------------------------------------------------------

bool AnimatorStateInfo::IsName(std::string_view name) const {
  // Accepts the full path or the short name: state Run in layer Base answers to both Base.Run and
  // Run. An info with no state matches nothing.
  return state_ && (name == state_->fullPath || name == state_->desc->name);
}
bool AnimatorStateInfo::IsTag(std::string_view tag) const { return state_ && state_->desc->tag == tag; }
// The view points into the compiled state and must not outlive it.
std::string_view AnimatorStateInfo::fullPath() const { return state_ ? std::string_view(state_->fullPath) : std::string_view(); }
std::string_view AnimatorStateInfo::shortName() const { return state_ ? std::string_view(state_->desc->name) : std::string_view(); }

// ---- the component -------------------------------------------------------------------

Animator::Animator() = default;

// AnimatorSystem::Remove clears registered_, so an animator that OnDisable already took out skips
// the lookup here.
Animator::~Animator() {
  if (registered_)
    if (Engine* e = Engine::Current())
      if (auto* s = e->FindSystem<AnimatorSystem>()) s->Remove(this);
}

// FNV-1a over the bytes, in 32 bits with wrap-around. Cast to int, an id can be negative, and two
// names may share one.
int Animator::StringToHash(std::string_view name) {
  std::uint32_t h = 2166136261u;
  for (char ch : name) {
    // Where char is signed, a byte above 127 would otherwise be sign-extended and flip the upper
    // bits of h as well.
    h ^= static_cast<std::uint8_t>(ch);
    h *= 16777619u;
  }
  return static_cast<int>(h);
}

std::string Animator::Who() const { return "Animator on '" + gameObject()->Path() + "'"; }

// Logs a problem the first time its key is seen on this animator, so that one met on each advance
// does not flood the log.
void Animator::WarnOnce(const std::string& key, const std::string& text, bool error) const {
  if (std::find(warned_.begin(), warned_.end(), key) != warned_.end()) return;
  warned_.push_back(key);
  if (error) Debug::LogError(text);
  else Debug::LogWarning(text);
}

// Drops what was derived from the old controller before building from the new one. The epoch rises
// so that, when an event handler makes this call, Invoke and its callers stop instead of using the
// tables cleared here. A null controller leaves no layers or parameters.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
  ++epoch_;
  controller_ = std::move(controller);
  compiled_.reset();
  layers_.clear();
  params_.clear();
  bound_.clear();
  props_.clear();
  // Left to the next AdvanceBy, which sees the components and children present by then.
  needsBind_ = true;
  if (!controller_) return;
  for (const std::string& problem : controller_->Validate()) Debug::LogError(Who() + ": " + problem);
  compiled_ = Compile(controller_);
  ResetRuntime();
}

// Puts parameters and layers back to the controller's defaults, losing values set earlier. Needs
// compiled_.
void Animator::ResetRuntime() {
  params_.assign(compiled_->params.size(), ParamValue{});
  for (std::size_t i = 0; i < params_.size(); ++i) {
    const auto& p = compiled_->params[i];
    params_[i].f = p.defaultFloat;
    params_[i].i = p.defaultInt;
    // A trigger starts unset whatever default its description carries.
    params_[i].b = p.type == AnimatorParameterType::Bool && p.defaultBool;
  }
  layers_.assign(compiled_->layers.size(), LayerRun{});
  for (std::size_t li = 0; li < layers_.size(); ++li) {
    const auto& cl = compiled_->layers[li];
    layers_[li].weight = cl.defaultWeight;
    if (cl.defaultState >= 0) EnterState(static_cast<int>(li), layers_[li].cur, cl.defaultState, 0);
  }
}

// Starts over on the same controller and has the next AdvanceBy look up receivers and children
// again. bound_ and props_ stay until then, so an advance already under way can finish with them.
void Animator::Rebind() {
  ++epoch_;
  needsBind_ = true;
  if (compiled_) ResetRuntime();
}

// Places a slot at its start without firing events: 0.5 in a 2 s state is time 1. prevTime equals
// time, so root motion begins with no movement, and entry makes the first advance include an event
// lying exactly on the start.
void Animator::EnterState(int layer, Slot& slot, int state, float normalizedTime) {
  const auto& s = compiled_->layers[layer].states[state];
  slot.state = state;
  slot.time = normalizedTime * s.length;
  slot.prevTime = slot.time;
  slot.entry = true;
}

// ---- binding: event receivers and animated children -------------------------------------

void Animator::Bind() {
  // Fills bound_, indexed by layer and state like the compiled tables, and props_, one entry per
  // animated transform property. A state without a clip keeps an empty entry, so the indices stay
  // aligned.
  needsBind_ = false;
  bound_.clear();
  props_.clear();
  if (!compiled_) return;
  GameObject* go = gameObject();
  bound_.resize(compiled_->layers.size());
  std::vector<const OperationInfo*> ops;
  for (std::size_t li = 0; li < compiled_->layers.size(); ++li) {
    const auto& cl = compiled_->layers[li];
    bound_[li].resize(cl.states.size());
    for (std::size_t si = 0; si < cl.states.size(); ++si) {
      const AnimationClip* clip = cl.states[si].desc->clip.get();
      if (!clip) continue;
      BoundState& bs = bound_[li][si];
      for (const AnimationEvent& ev : clip->events) {
        std::string typeName, opName = ev.functionName;
        // Split at the last dot: Door.Open asks for operation Open on components that are a Door.
        // Without a dot any component qualifies.
        if (auto dot = opName.rfind('.'); dot != std::string::npos) {
          typeName = opName.substr(0, dot);
          opName = opName.substr(dot + 1);
        }
        const std::string where = Who() + ": clip '" + clip->name + "' event '" + ev.functionName + "' at " +
                                  std::to_string(ev.time) + " s";
        const TypeInfo* want = typeName.empty() ? nullptr : TypeRegistry::Find(typeName);
        if (!typeName.empty() && !want) {
          WarnOnce("type:" + ev.functionName, where + ": no type '" + typeName + "' is registered", true);
          continue;
        }
        BoundEvent be;
        be.ev = &ev;
        for (Component* c : go->components()) {
          if (want && !c->GetType().IsA(*want)) continue;
          ops.clear();
          c->GetType().FindOperations(opName, ops);
          const OperationInfo* pick = nullptr;
          bool passArg = false;
          // An operation that takes the event's argument is preferred. One without parameters is
          // the second choice, and the argument is then dropped.
          for (const OperationInfo* o : ops)
            if (ev.arg != AnimationEvent::Arg::None && o->params.size() == 1 && ArgFits(ev.arg, o->params[0].kind)) {
              pick = o;
              passArg = true;
            }
          if (!pick)
            for (const OperationInfo* o : ops)
              if (o->params.empty()) pick = o;
          if (pick) be.receivers.push_back({Ref<Component>(c), pick, passArg});
        }
        if (be.receivers.empty()) {
          Debug::LogError(where + " has no receiver: no component of '" + go->Path() + "' has an operation '" + opName +
                          (ev.arg == AnimationEvent::Arg::None ? "' taking no argument" : "' taking no argument or this one"));
          continue;
        }
        bs.events.push_back(std::move(be));
      }
      // Stable, so events at the same time fire in the order the clip lists them; FireEvents walks
      // this list front to back.
      std::stable_sort(bs.events.begin(), bs.events.end(),
                       [](const BoundEvent& a, const BoundEvent& b) { return a.ev->time < b.ev->time; });
      for (const TransformTrack& tr : clip->tracks) {
        // An empty path means the animator's own transform.
        Transform* t = tr.path.empty() ? transform() : transform()->Find(tr.path);
        if (!t) {
          WarnOnce("path:" + tr.path, Who() + ": clip '" + clip->name + "' animates '" + tr.path + "', which is not a child of '" +
                                          go->Path() + "'");
          continue;
        }
        // Clips that animate the same property of the same transform share one Prop, which is what
        // lets ApplyPose blend states and layers with each other.
        int index = -1;
        for (std::size_t p = 0; p < props_.size(); ++p)
          if (props_[p].target.Get() == t && props_[p].property == tr.property) index = static_cast<int>(p);
        if (index < 0) {
          Prop p;
          p.target = t;
          p.property = tr.property;
          p.isRoot = t == transform();
          props_.push_back(p);
          index = static_cast<int>(props_.size()) - 1;
        }
        bs.tracks.push_back({index, &tr});
      }
    }
  }
  // SampleSlot lists a property at most once per layer, so this capacity is enough and posing does
  // not have to grow the list.
  touchedScratch_.clear();
  touchedScratch_.reserve(props_.size());
}

// ---- parameters -------------------------------------------------------------------------

int Animator::ParamIndex(const std::string& name, AnimatorParameterType type, bool forWrite) const {
  if (!compiled_) {
    // The key is the same for every name, so without a controller the animator warns once and not
    // once per parameter.
    WarnOnce("#none", Who() + ": has no controller, so parameter '" + name + "' cannot be used");
    return -1;
  }
  auto it = compiled_->paramIndex.find(name);
  if (it == compiled_->paramIndex.end()) {
    WarnOnce("?" + name, Who() + ": parameter '" + name + "' does not exist");
    return -1;
  }
  return CheckParamType(it->second, name, type, forWrite);
}

int Animator::ParamIndex(int id, AnimatorParameterType type, bool forWrite) const {
  if (!compiled_) {
    WarnOnce("#none", Who() + ": has no controller, so parameter id " + std::to_string(id) + " cannot be used");
    return -1;
  }
  const auto& ids = compiled_->paramIds;
  // A handful of parameters: a scan beats a hash. Names that hash alike resolve to the first.
  const auto at = std::find(ids.begin(), ids.end(), id);
  if (at == ids.end()) {
    WarnOnce("?#" + std::to_string(id), Who() + ": no parameter has id " + std::to_string(id));
    return -1;
  }
  const int i = static_cast<int>(at - ids.begin());
  return CheckParamType(i, compiled_->params[i].name, type, forWrite);
}

// Returns the index when the type matches, otherwise warns and gives -1. Reads are looser than
// writes: a trigger may be read as a bool, but raising it takes SetTrigger. Int and float do not
// stand in for each other.
int Animator::CheckParamType(int index, const std::string& name, AnimatorParameterType type, bool forWrite) const {
  const AnimatorParameterType actual = compiled_->params[index].type;
  const bool ok = actual == type || (!forWrite && type == AnimatorParameterType::Bool && actual == AnimatorParameterType::Trigger);
  if (!ok) {
    WarnOnce("!" + name + TypeName(type), Who() + ": parameter '" + name + "' is a " + TypeName(actual) + ", not a " + TypeName(type));
    return -1;
  }
  return index;
}

// The flag stays up across advances until a transition with an If condition on it starts, or until
// it is reset.
void Animator::SetTrigger(const std::string& name) {
  if (int i = ParamIndex(name, AnimatorParameterType::Trigger, true); i >= 0) params_[i].b = true;
}
void Animator::ResetTrigger(const std::string& name) {
  if (int i = ParamIndex(name, AnimatorParameterType::Trigger, true); i >= 0) params_[i].b = false;
}
void Animator::SetBool(const std::string& name, bool value) {
  if (int i = ParamIndex(name, AnimatorParameterType::Bool, true); i >= 0) params_[i].b = value;
}
void Animator::SetInteger(const std::string& name, int value) {
  if (int i = ParamIndex(name, AnimatorParameterType::Int, true); i >= 0) params_[i].i = value;
}
void Animator::SetFloat(const std::string& name, float value) {
  if (int i = ParamIndex(name, AnimatorParameterType::Float, true); i >= 0) params_[i].f = value;
}
void Animator::SetBool(int id, bool value) {
  if (int i = ParamIndex(id, AnimatorParameterType::Bool, true); i >= 0) params_[i].b = value;
}
void Animator::SetFloat(int id, float value) {
  if (int i = ParamIndex(id, AnimatorParameterType::Float, true); i >= 0) params_[i].f = value;
}
// A failed lookup reads as false here and as 0 in the numeric getters; the logged warning tells it
// from a real value.
bool Animator::GetBool(int id) const {
  int i = ParamIndex(id, AnimatorParameterType::Bool, false);
  return i >= 0 && params_[i].b;
}
float Animator::GetFloat(int id) const {
  int i = ParamIndex(id, AnimatorParameterType::Float, false);
  return i >= 0 ? params_[i].f : 0.0f;
}
bool Animator::GetBool(const std::string& name) const {
  int i = ParamIndex(name, AnimatorParameterType::Bool, false);
  return i >= 0 && params_[i].b;
}
int Animator::GetInteger(const std::string& name) const {
  int i = ParamIndex(name, AnimatorParameterType::Int, false);
  return i >= 0 ? params_[i].i : 0;
}
float Animator::GetFloat(const std::string& name) const {
  int i = ParamIndex(name, AnimatorParameterType::Float, false);
  return i >= 0 ? params_[i].f : 0.0f;
}
// Asks without a warning and whatever the type, which suits testing for an optional parameter.
bool Animator::HasParameter(const std::string& name) const {
  return compiled_ && compiled_->paramIndex.count(name) != 0;
}

// ---- layers and states ------------------------------------------------------------------

int Animator::layerCount() const { return static_cast<int>(layers_.size()); }

int Animator::GetLayerIndex(const std::string& layerName) const {
  if (!compiled_) return -1;
  for (std::size_t i = 0; i < compiled_->layers.size(); ++i)
    if (compiled_->layers[i].name == layerName) return static_cast<int>(i);
  return -1;
}

float Animator::GetLayerWeight(int layer) const {
  if (layer < 0 || layer >= layerCount()) return 0;
  return layer == 0 ? 1.0f : layers_[layer].weight;
}

// Clamps the weight to 0 to 1 and ignores an index out of range without a warning.
void Animator::SetLayerWeight(int layer, float weight) {
  if (layer <= 0 || layer >= layerCount()) return;  // the base layer always weighs 1
  layers_[layer].weight = Mathf::Clamp01(weight);
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  AnimatorStateInfo info;
  if (!compiled_ || layer < 0 || layer >= layerCount()) {
    WarnOnce("layer" + std::to_string(layer), Who() + ": no layer " + std::to_string(layer));
    return info;
  }
  const Slot& slot = layers_[layer].cur;
  if (slot.state < 0) return info;
  const auto& s = compiled_->layers[layer].states[slot.state];
  info.owner_ = compiled_;
  info.state_ = &s;
  info.fullPathHash = s.fullHash;
  info.shortNameHash = s.shortHash;
  // Not wrapped: 2.25 means a looping state is a quarter of the way into its third pass.
  info.normalizedTime = slot.time / s.length;
  info.length = s.length;
  info.speed = s.speed;
  info.loop = s.loop;
  return info;
}

// Gives the same answer as IsName on the current state's info, without filling one in.
bool Animator::CurrentStateIs(int layer, std::string_view name) const {
  if (!compiled_ || layer < 0 || layer >= layerCount()) {
    WarnOnce("layer" + std::to_string(layer), Who() + ": no layer " + std::to_string(layer));
    return false;
  }
  const Slot& slot = layers_[layer].cur;
  if (slot.state < 0) return false;
  const auto& st = compiled_->layers[layer].states[slot.state];
  return name == st.fullPath || name == st.desc->name;
}

// During a fade this is the state being faded to, while cur still holds the one being left.
// Outside a fade, or for a bad layer, the info stays empty and nothing is logged.
AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
  AnimatorStateInfo info;
  if (!IsInTransition(layer)) return info;
  const Slot& slot = layers_[layer].next;
  const auto& s = compiled_->layers[layer].states[slot.state];
  info.owner_ = compiled_;
  info.state_ = &s;
  info.fullPathHash = s.fullHash;
  info.shortNameHash = s.shortHash;
  info.normalizedTime = slot.time / s.length;
  info.length = s.length;
  info.speed = s.speed;
  info.loop = s.loop;
  return info;
}

bool Animator::IsInTransition(int layer) const {
  return compiled_ && layer >= 0 && layer < layerCount() && layers_[layer].inTransition;
}

// A negative layer searches from layer 0 upwards, so a short name found in two layers resolves to
// the lower one. A layer past the end leaves first above last and finds nothing. The outputs are
// written on success alone.
bool Animator::FindState(const std::string& name, int layer, int& outLayer, int& outState) const {
  if (!compiled_) return false;
  const int first = layer < 0 ? 0 : layer;
  const int last = layer < 0 ? layerCount() - 1 : std::min(layer, layerCount() - 1);
  for (int li = first; li <= last; ++li) {
    const auto& states = compiled_->layers[li].states;
    for (std::size_t si = 0; si < states.size(); ++si)
      if (states[si].fullPath == name || states[si].desc->name == name) {
        outLayer = li;
        outState = static_cast<int>(si);
        return true;
      }
  }
  return false;
}

bool Animator::HasState(int layer, const std::string& stateName) const {
  int l, s;
  return FindState(stateName, layer, l, s);
}

// Cuts to a state at once and drops a running fade on its layer. The raised epoch matters when a
// clip event makes the call: the step in progress must not go on with the slot replaced here.
void Animator::Play(const std::string& stateName, int layer, float normalizedTime) {
  int li = -1, si = -1;
  if (!FindState(stateName, layer, li, si)) {
    WarnOnce("play:" + stateName, Who() + ": no state '" + stateName + "' to play");
    return;
  }
  ++epoch_;
  LayerRun& L = layers_[li];
  L.inTransition = false;
  L.next = Slot{};
  EnterState(li, L.cur, si, normalizedTime);
}

void Animator::CrossFadeInFixedTime(const std::string& stateName, float seconds, int layer) {
  if (seconds <= 0) {
    Play(stateName, layer, 0);
    return;
  }
  int li = -1, si = -1;
  if (!FindState(stateName, layer, li, si)) {
    WarnOnce("play:" + stateName, Who() + ": no state '" + stateName + "' to cross-fade to");
    return;
  }
  ++epoch_;
  LayerRun& L = layers_[li];
  if (L.inTransition) L.cur = L.next;  // an interrupted fade carries on from where it was heading
  EnterState(li, L.next, si, 0);
  L.inTransition = true;
  L.elapsed = 0;
  // Counted in animator time, which AdvanceBy scales by speed: at speed 2, a 1 s fade is over in
  // half a second.
  L.duration = seconds;
}

// ---- advancing --------------------------------------------------------------------------

void Animator::AdvanceBy(float seconds) {
  // A call from inside an event handler is ignored, since the outer advance is still walking the
  // layers.
  if (!compiled_ || advancing_) return;
  if (needsBind_) Bind();
  advancing_ = true;
  // An event handler may destroy this animator, so self is checked after each layer, before a
  // member is touched again.
  Ref<Animator> self(this);
  const auto compiled = compiled_;  // an event may swap the controller: keep this one alive
  const float dt = seconds * speed;
  for (int li = 0; li < static_cast<int>(compiled->layers.size()); ++li) {
    StepLayer(li, dt);
    if (!self) return;
    // A handler set a controller, even if the same one. bound_ is empty now, so the other layers
    // and the pose wait for the next advance.
    if (compiled_ != compiled) {
      advancing_ = false;
      return;
    }
  }
  ApplyPose();
  advancing_ = false;
}

// Calls the receivers that still exist. False tells the callers to stop at once, because a handler
// destroyed the animator or changed what it is playing.
bool Animator::Invoke(const BoundEvent& e) {
  Ref<Animator> self(this);
  const std::uint32_t epoch = epoch_;
  for (std::size_t i = 0; i < e.receivers.size(); ++i) {
    const Receiver& r = e.receivers[i];
    Component* c = r.target.Get();
    if (!c) continue;
    Value result;
    std::string err;
    bool ok;
    if (r.passArg) {
      const Value arg = ArgValue(*e.ev);
      ok = r.op->invoke(c, std::span<const Value>(&arg, 1), result, err);
    } else {
      ok = r.op->invoke(c, std::span<const Value>(), result, err);
    }
    // Comes before any further use of e: SetController clears bound_, which owns it. Play,
    // CrossFadeInFixedTime and Rebind raise the epoch too, after which the slots being stepped may
    // have been replaced.
    if (!self || epoch_ != epoch) return false;
    if (!ok) Debug::LogError(Who() + ": event '" + e.ev->functionName + "': " + err);
  }
  return true;
}

// Fires the events passed between two unwrapped times. The window leaves out its lower end and
// includes its upper one, so with steps 0 to 0.5 and 0.5 to 1 an event at 0.5 fires once.
// inclusive adds the lower end for a state's first advance. False has the same meaning as in
// Invoke.
bool Animator::FireEvents(int layer, int state, float from, float to, bool inclusive) {
  const auto& events = bound_[layer][state].events;
  if (events.empty()) return true;
  const auto& s = compiled_->layers[layer].states[state];
  const float lo = std::min(from, to), hi = std::max(from, to);
  auto inWindow = [&](float t) { return (t > lo || (inclusive && t == lo)) && t <= hi; };
  if (!s.loop) {
    // State time keeps growing past the end, but an event clamped to the length does not fire
    // again, since later windows start at or beyond it.
    for (std::size_t i = 0; i < events.size(); ++i)
      if (inWindow(Mathf::Clamp(events[i].ev->time, 0.0f, s.length)))
        if (!Invoke(events[i])) return false;
    return true;
  }
  // A looping clip passes each event once per loop: at time + k * length.
  long k0 = static_cast<long>(std::floor(lo / s.length));
  const long k1 = static_cast<long>(std::floor(hi / s.length));
  if (k1 - k0 > 64) k0 = k1 - 64;  // a huge step fires the last passes only
  // At length 2, a step from 3.5 to 4.5 covers passes 1 and 2. An event at 0.25 is tried at 2.25,
  // outside the window, and at 4.25, inside it.
  for (long k = k0; k <= k1; ++k) {
    const float base = static_cast<float>(k) * s.length;
    for (std::size_t i = 0; i < events.size(); ++i)
      if (inWindow(base + Mathf::Clamp(events[i].ev->time, 0.0f, s.length)))
        if (!Invoke(events[i])) return false;
  }
  return true;
}

// Moves a slot on and fires its events. The time is stored before the events run, so a handler
// that asks for the state info sees the new time.
bool Animator::AdvanceSlot(int layer, Slot& slot, float dt) {
  const auto& s = compiled_->layers[layer].states[slot.state];
  const float from = slot.time;
  slot.prevTime = from;
  slot.time = from + dt * s.speed;
  const bool inclusive = slot.entry;
  slot.entry = false;
  const int state = slot.state;
  const float to = slot.time;
  return FireEvents(layer, state, from, to, inclusive);  // slot may be gone when this is false
}

// The exit time is tested first, then the conditions, which must all hold. prevN and curN are the
// unwrapped normalized times before and after this step.
bool Animator::Eligible(int layer, const AnimatorCompiledTransition& t, int curState, float prevN, float curN,
                        bool entry) const {
  const auto& s = compiled_->layers[layer].states[curState];
  if (t.desc->hasExitTime) {
    const float e = t.desc->exitTime;
    if (s.loop && e < 1) {
      // The first pass k + e after prevN (at prevN itself on the state's first advance).
      const float d = prevN - e;
      // With e = 0.75, prevN = 0.2 gives d = -0.55 and k = 0, so the exit lies at 0.75; prevN =
      // 0.8 gives k = 1 and waits for 1.75.
      float k = std::floor(d) + 1;
      if (entry && d == std::floor(d)) k -= 1;
      if (k < 0) k = 0;
      if (k + e > curN) return false;
    } else if (curN < e) {
      // A clip that does not loop, or an exit time of 1 or more, has a single exit point: 2.5 on a
      // looping clip means after two and a half passes.
      return false;
    }
  }
  for (const auto& c : t.conds) {
    const ParamValue& p = params_[c.param];
    const bool isInt = c.type == AnimatorParameterType::Int;
    const float v = isInt ? static_cast<float>(p.i) : p.f;
    bool ok = false;
    switch (c.mode) {
      case AnimatorConditionMode::If: ok = p.b; break;
      case AnimatorConditionMode::IfNot: ok = !p.b; break;
      case AnimatorConditionMode::Greater: ok = v > c.threshold; break;
      case AnimatorConditionMode::Less: ok = v < c.threshold; break;
      // An int is compared with the threshold rounded to the nearest whole number, so 2.6 tests
      // for 3; a float must match exactly.
      case AnimatorConditionMode::Equals: ok = isInt ? p.i == static_cast<int>(std::lround(c.threshold)) : v == c.threshold; break;
      case AnimatorConditionMode::NotEqual: ok = isInt ? p.i != static_cast<int>(std::lround(c.threshold)) : v != c.threshold; break;
    }
    if (!ok) return false;
  }
  return true;
}

void Animator::StartTransition(int layer, const AnimatorCompiledTransition& t) {
  // Triggers that let this transition through are used up, so they do not start another one,
  // including on layers stepped later. IfNot conditions leave theirs alone.
  for (const auto& c : t.conds)
    if (c.type == AnimatorParameterType::Trigger && c.mode == AnimatorConditionMode::If) params_[c.param].b = false;
  LayerRun& L = layers_[layer];
  const auto& src = compiled_->layers[layer].states[L.cur.state];
  // Without a fixed duration the value is a fraction of the source state's length: 0.25 on a 2 s
  // state fades for 0.5 s.
  const float duration = t.desc->hasFixedDuration ? t.desc->duration : t.desc->duration * src.length;
  Slot dest;
  EnterState(layer, dest, t.dest, t.desc->offset);
  // No fade: the destination takes over now and is posed at its offset in this same advance, while
  // its first events wait for the next step.
  if (duration <= 0) {
    L.cur = dest;
    L.inTransition = false;
    return;
  }
  L.next = dest;
  L.inTransition = true;
  L.elapsed = 0;
  L.duration = duration;
}

// During a fade both states run on and no transition is looked for, so this layer leaves a trigger
// set meanwhile for later. Otherwise the state advances first, and transitions are judged by the
// time it has reached.
void Animator::StepLayer(int layer, float dt) {
  LayerRun& L = layers_[layer];
  if (L.cur.state < 0) return;
  const auto& cl = compiled_->layers[layer];
  if (L.inTransition) {
    if (!AdvanceSlot(layer, L.cur, dt)) return;
    if (!AdvanceSlot(layer, L.next, dt)) return;
    // By magnitude, so a fade also comes to its end when the animator runs backwards.
    L.elapsed += std::fabs(dt);
    if (L.elapsed >= L.duration) {
      L.cur = L.next;
      L.next = Slot{};
      L.inTransition = false;
    }
    return;
  }
  const int state = L.cur.state;
  const auto& s = cl.states[state];
  // Read before AdvanceSlot, which clears entry and moves the time.
  const bool entry = L.cur.entry;
  const float prevN = L.cur.time / s.length;
  if (!AdvanceSlot(layer, L.cur, dt)) return;
  const float curN = L.cur.time / s.length;
  const AnimatorCompiledTransition* pick = nullptr;
  // The first match wins, and these go before the state's own transitions. The self check keeps a
  // condition that stays true from restarting the same state over and over.
  for (const auto& t : cl.any) {
    if (t.dest == state && !t.desc->canTransitionToSelf) continue;
    if (Eligible(layer, t, state, prevN, curN, entry)) { pick = &t; break; }
  }
  if (!pick)
    for (const auto& t : s.transitions)
      if (Eligible(layer, t, state, prevN, curN, entry)) { pick = &t; break; }
  if (pick) StartTransition(layer, *pick);
}

// ---- pose -------------------------------------------------------------------------------

void Animator::SampleSlot(int layer, const Slot& slot, int bit, const LayerRun&) {
  // Stores one slot's values in the shared props without touching a transform. Bit 0 stands for
  // the current state and bit 1 for the next, and has records which of them gave a value.
  const auto& s = compiled_->layers[layer].states[slot.state];
  const float pt = PoseTime(s, slot.time);
  for (const BoundTrack& bt : bound_[layer][slot.state].tracks) {
    Prop& p = props_[bt.prop];
    // With root motion on, the animator's own position and rotation yield the change since the
    // last step; its scale remains a plain pose.
    const bool delta = p.isRoot && applyRootMotion && p.property != TrackProperty::LocalScale;
    const Vector3 v = delta ? TrackDelta(*bt.track, s, slot.prevTime, slot.time) : bt.track->Evaluate(pt);
    if (p.property == TrackProperty::LocalRotation) p.sq[bit] = Quaternion::Euler(v);
    else p.sv[bit] = v;
    if (!p.has) touchedScratch_.push_back(bt.prop);
    p.has |= static_cast<std::uint8_t>(1u << bit);
  }
}

// Gathers values in props_ layer by layer, then writes each touched property to its transform
// once. Untouched properties are not written, so what other code set there stays.
void Animator::ApplyPose() {
  if (props_.empty()) return;
  for (Prop& p : props_) {
    p.touched = false;
    p.has = 0;
    Transform* t = p.target.Get();
    if (!t) continue;
    if (p.isRoot && applyRootMotion && p.property != TrackProperty::LocalScale) {
      p.v = Vector3::zero;  // root motion accumulates a change, not a pose
      p.q = Quaternion::identity;
    } else {
      // The present value is the base that a partly weighted layer, or a fade where one state
      // lacks the track, blends with.
      p.v = p.property == TrackProperty::LocalScale ? t->localScale() : t->localPosition();
      p.q = t->localRotation();
    }
  }
  for (int li = 0; li < layerCount(); ++li) {
    const LayerRun& L = layers_[li];
    if (L.cur.state < 0) continue;
    const float W = li == 0 ? 1.0f : Mathf::Clamp01(L.weight);
    if (W <= 0) continue;
    touchedScratch_.clear();
    SampleSlot(li, L.cur, 0, L);
    if (L.inTransition) SampleSlot(li, L.next, 1, L);
    const float w = L.inTransition && L.duration > 0 ? Mathf::Clamp01(L.elapsed / L.duration) : 0.0f;
    for (int idx : touchedScratch_) {
      Prop& p = props_[idx];
      if (p.property == TrackProperty::LocalRotation) {
        // A state without this track is given the value built so far, so a fade into it eases the
        // property back to the lower layers' result.
        const Quaternion a = (p.has & 1) ? p.sq[0] : p.q;
        const Quaternion b = (p.has & 2) ? p.sq[1] : p.q;
        p.q = Quaternion::Slerp(p.q, Quaternion::Slerp(a, b, w), W);
      } else {
        const Vector3 a = (p.has & 1) ? p.sv[0] : p.v;
        const Vector3 b = (p.has & 2) ? p.sv[1] : p.v;
        // With W = 0.25, a 2 from the layers below and a 6 from this one give 3. The base layer
        // has W = 1 and replaces the start value.
        p.v = Vector3::Lerp(p.v, Vector3::Lerp(a, b, w), W);
      }
      p.has = 0;
      p.touched = true;
    }
  }
  for (Prop& p : props_) {
    if (!p.touched) continue;
    Transform* t = p.target.Get();
    if (!t) continue;
    const bool delta = p.isRoot && applyRootMotion;
    switch (p.property) {
      case TrackProperty::LocalPosition:
        // Root motion is expressed in the object's own axes, so the change is turned by its
        // rotation before it is added.
        t->SetLocalPosition(delta ? t->localPosition() + t->localRotation() * p.v : p.v);
        break;
      case TrackProperty::LocalRotation:
        t->SetLocalRotation(delta ? t->localRotation() * p.q : p.q);
        break;
      case TrackProperty::LocalScale:
        t->SetLocalScale(p.v);
        break;
    }
  }
}

// ---- lifecycle --------------------------------------------------------------------------

void Animator::OnEnable() {
  // Done before registering, so the first advance after a reset begins in the default states with
  // default parameters.
  if (resetOnEnable_) {
    resetOnEnable_ = false;
    Rebind();
  }
  if (Engine* e = Engine::Current()) e->System<AnimatorSystem>().Add(this);
}

void Animator::OnDisable() {
  if (Engine* e = Engine::Current())
    if (auto* s = e->FindSystem<AnimatorSystem>()) s->Remove(this);
}

void Animator::OnDestroy() { OnDisable(); }

// Just marks the restart; OnEnable carries it out, and until then the old state can still be read.
void Animator::OnHiddenInternal() {
  if (!keepAnimatorStateOnDisable) resetOnEnable_ = true;
}

// ---- the system -------------------------------------------------------------------------

void AnimatorSystem::Add(Animator* a) {
  // A second entry would advance the animator twice in one pass.
  if (a->registered_) return;
  a->registered_ = true;
  list_.push_back(Ref<Animator>(a));
}

void AnimatorSystem::Remove(Animator* a) {
  if (!a->registered_) return;
  a->registered_ = false;
  for (auto& r : list_)
    if (r.Get() == a) {
      r = nullptr;
      holes_ = true;
      break;
    }
  // During AfterSequences the entry is just emptied, because erasing it would shift later
  // animators down and the loop would skip one. The sweep then follows the loop.
  if (!iterating_ && holes_) {
    std::erase_if(list_, [](const Ref<Animator>& r) { return !r; });
    holes_ = false;
  }
}

// Skips the emptied entries that list_ can hold while it is being iterated.
std::size_t AnimatorSystem::count() const {
  std::size_t n = 0;
  for (const auto& r : list_) n += r ? 1 : 0;
  return n;
}

void AnimatorSystem::AfterSequences() {
  iterating_ = true;
  // Animators enabled by a clip event start in the next frame.
  const std::size_t n = list_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Animator* a = list_[i].Get();
    if (!a) continue;
    // The pointer is not used after this call, because an event may have destroyed the animator.
    a->AdvanceBy(a->updateMode == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime : Time::deltaTime);
  }
  iterating_ = false;
  if (holes_) {
    std::erase_if(list_, [](const Ref<Animator>& r) { return !r; });
    holes_ = false;
  }
}

// Makes operations available by name, the way Bind looks them up for clip events. The casts pick
// one overload each; the versions that take a parameter id are not registered.
FS_REGISTER(Animator) {
  t.Op("SetTrigger", &Animator::SetTrigger);
  t.Op("ResetTrigger", &Animator::ResetTrigger);
  t.Op("SetBool", static_cast<void (Animator::*)(const std::string&, bool)>(&Animator::SetBool));
  t.Op("SetInteger", &Animator::SetInteger);
  t.Op("SetFloat", static_cast<void (Animator::*)(const std::string&, float)>(&Animator::SetFloat));
  t.Op("GetBool", static_cast<bool (Animator::*)(const std::string&) const>(&Animator::GetBool));
  t.Op("GetInteger", &Animator::GetInteger);
  t.Op("GetFloat", static_cast<float (Animator::*)(const std::string&) const>(&Animator::GetFloat));
  // The form that takes a name alone has one parameter, so a clip event with a string argument can
  // use it; Bind passes over the longer form.
  t.Op("Play", static_cast<void (Animator::*)(const std::string&)>(&Animator::Play));
  t.Op("Play", static_cast<void (Animator::*)(const std::string&, int, float)>(&Animator::Play));
  t.Op("CrossFadeInFixedTime", &Animator::CrossFadeInFixedTime);
  t.Op("Rebind", &Animator::Rebind);
  t.Op("IsInTransition", &Animator::IsInTransition);
  t.Field("speed", &Animator::speed);
  t.Field("applyRootMotion", &Animator::applyRootMotion);
  t.Field("keepAnimatorStateOnDisable", &Animator::keepAnimatorStateOnDisable);
}

}  // namespace engine
