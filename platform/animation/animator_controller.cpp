/*
 * Builds the description of an animator in code and checks it for mistakes. The builder methods
 * append to the containers of a clip, state, layer or controller and return either the clip
 * itself, so calls can be chained, or a reference to the new element, so the caller can fill in
 * the rest. States, transitions and conditions refer to each other by name, and no name is looked
 * up while building, so a transition may be added before its destination. Validate resolves those
 * names afterwards and returns its findings as text without changing anything.
 */
#include "platform/animation/animator_controller.h"

namespace engine {

// Events are kept in the order they are added, not sorted by time. The overloads below rely on the
// new event being the last one.
AnimationClip& AnimationClip::AddEvent(float time, std::string function) {
  AnimationEvent e;
  e.time = time;
  e.functionName = std::move(function);
  events.push_back(std::move(e));
  return *this;
}
// The three overloads with an argument add the plain event first, then set the argument kind and
// its one matching field on events.back(). A floating literal needs its f suffix (0.5f): a double
// converts equally well to int and float, so the call would be ambiguous.
AnimationClip& AnimationClip::AddEvent(float time, std::string function, int arg) {
  AddEvent(time, std::move(function));
  events.back().arg = AnimationEvent::Arg::Int;
  events.back().intParameter = arg;
  return *this;
}
AnimationClip& AnimationClip::AddEvent(float time, std::string function, float arg) {
  AddEvent(time, std::move(function));
  events.back().arg = AnimationEvent::Arg::Float;
  events.back().floatParameter = arg;
  return *this;
}
AnimationClip& AnimationClip::AddEvent(float time, std::string function, std::string arg) {
  AddEvent(time, std::move(function));
  events.back().arg = AnimationEvent::Arg::String;
  events.back().stringParameter = std::move(arg);
  return *this;
}

// Splits each vector key into three scalar keys with the same time, one per axis. A key (0.5, {1,
// 2, 3}) puts (0.5, 1) in kx, (0.5, 2) in ky and (0.5, 3) in kz. Keys are passed on in the order
// given.
AnimationClip& AnimationClip::AddTrack(std::string path, TrackProperty property,
                                       const std::vector<std::pair<float, Vector3>>& keys) {
  std::vector<Keyframe> kx, ky, kz;
  for (const auto& [t, v] : keys) {
    kx.push_back({t, v.x, 0, 0});
    ky.push_back({t, v.y, 0, 0});
    kz.push_back({t, v.z, 0, 0});
  }
  TransformTrack tr;
  tr.path = std::move(path);
  tr.property = property;
  tr.x = AnimationCurve::Piecewise(std::move(kx));
  tr.y = AnimationCurve::Piecewise(std::move(ky));
  tr.z = AnimationCurve::Piecewise(std::move(kz));
  tracks.push_back(std::move(tr));
  return *this;
}

AnimatorStateTransition& AnimatorStateTransition::When(AnimatorConditionMode mode, std::string parameter, float threshold) {
  conditions.push_back({mode, std::move(parameter), threshold});
  return *this;
}

AnimatorStateTransition& AnimatorState::AddTransition(std::string destination) {
  transitions.emplace_back();
  transitions.back().destination = std::move(destination);
  return transitions.back();
}

AnimatorState& AnimatorControllerLayer::AddState(std::string stateName, std::shared_ptr<const AnimationClip> clip) {
  states.emplace_back();
  states.back().name = std::move(stateName);
  states.back().clip = std::move(clip);
  return states.back();
}

AnimatorStateTransition& AnimatorControllerLayer::AddAnyStateTransition(std::string destination) {
  anyStateTransitions.emplace_back();
  anyStateTransitions.back().destination = std::move(destination);
  return anyStateTransitions.back();
}

// A linear search by short name. The first match wins when a name is repeated, and null means
// there is none. The pointer refers into `states`, so it must not outlive the layer.
const AnimatorState* AnimatorControllerLayer::FindState(const std::string& stateName) const {
  for (const auto& s : states)
    if (s.name == stateName) return &s;
  return nullptr;
}

// `parameters` is a vector, unlike the deques of states and layers, so use the returned reference
// before adding the next parameter: growth may move the elements.
AnimatorControllerParameter& AnimatorController::AddParameter(std::string paramName, AnimatorParameterType type) {
  parameters.push_back({std::move(paramName), type, 0, 0, false});
  return parameters.back();
}

AnimatorControllerLayer& AnimatorController::AddLayer(std::string layerName) {
  layers.emplace_back();
  layers.back().name = std::move(layerName);
  return layers.back();
}

// The name is used only when a layer has to be made. An existing first layer is returned whatever
// it is called.
AnimatorControllerLayer& AnimatorController::baseLayer() {
  if (layers.empty()) AddLayer("Base Layer");
  return layers.front();
}

const AnimatorControllerParameter* AnimatorController::FindParameter(const std::string& paramName) const {
  for (const auto& p : parameters)
    if (p.name == paramName) return &p;
  return nullptr;
}

namespace {

const char* ModeName(AnimatorConditionMode m) {
  switch (m) {
    case AnimatorConditionMode::If: return "If";
    case AnimatorConditionMode::IfNot: return "IfNot";
    case AnimatorConditionMode::Greater: return "Greater";
    case AnimatorConditionMode::Less: return "Less";
    case AnimatorConditionMode::Equals: return "Equals";
    case AnimatorConditionMode::NotEqual: return "NotEqual";
  }
  // Reached only by a value outside the enumerators, since each of them returns above.
  return "?";
}

// Appends every problem of one transition to `out`, so a single transition can give several lines.
// The destination is looked up by its short name in the same layer; `from` is only text for the
// message.
void CheckTransition(const AnimatorController& c, const AnimatorControllerLayer& layer, const AnimatorStateTransition& t,
                     const std::string& from, std::vector<std::string>& out) {
  const std::string where = "transition " + from + " -> " + layer.name + "." + t.destination;
  if (!layer.FindState(t.destination)) out.push_back(where + ": no state '" + t.destination + "' in layer '" + layer.name + "'");
  if (t.conditions.empty() && !t.hasExitTime)
    out.push_back(where + ": has neither conditions nor an exit time, so it never fires");
  if (t.duration < 0) out.push_back(where + ": negative duration");
  for (const auto& cond : t.conditions) {
    const AnimatorControllerParameter* p = c.FindParameter(cond.parameter);
    if (!p) {
      out.push_back(where + ": condition on unknown parameter '" + cond.parameter + "'");
      // There is no parameter whose type could be compared, so the check below would dereference
      // null.
      continue;
    }
    const bool boolish = p->type == AnimatorParameterType::Bool || p->type == AnimatorParameterType::Trigger;
    const bool boolMode = cond.mode == AnimatorConditionMode::If || cond.mode == AnimatorConditionMode::IfNot;
    // If and IfNot belong to Bool and Trigger parameters, the other modes to Float and Int, so the
    // two flags must agree. Greater on a Bool gives true and false and is reported; Equals on an
    // Int gives false and false and passes.
    if (boolish != boolMode)
      out.push_back(where + ": condition " + ModeName(cond.mode) + " does not apply to parameter '" + cond.parameter + "'");
  }
}

}  // namespace

std::vector<std::string> AnimatorController::Validate() const {
  std::vector<std::string> out;
  const std::string who = "Animator controller '" + name + "': ";
  // Compares each parameter with those before it, so every equal pair gives a line: a name
  // declared three times is reported three times.
  for (std::size_t i = 0; i < parameters.size(); ++i)
    for (std::size_t j = 0; j < i; ++j)
      if (parameters[i].name == parameters[j].name) out.push_back("parameter '" + parameters[i].name + "' declared twice");
  if (layers.empty()) out.push_back("no layers");
  for (const auto& layer : layers) {
    if (layer.states.empty()) out.push_back("layer '" + layer.name + "' has no states");
    // An empty default state is valid, as it stands for the first state.
    if (!layer.defaultState.empty() && !layer.FindState(layer.defaultState))
      out.push_back("layer '" + layer.name + "': default state '" + layer.defaultState + "' does not exist");
    for (std::size_t i = 0; i < layer.states.size(); ++i) {
      const AnimatorState& s = layer.states[i];
      for (std::size_t j = 0; j < i; ++j)
        if (layer.states[j].name == s.name) out.push_back("layer '" + layer.name + "': state '" + s.name + "' declared twice");
      // A state without a clip is allowed and skipped here. A bad clip shared by two states is
      // reported once for each.
      if (s.clip && s.clip->length <= 0) out.push_back("clip '" + s.clip->name + "' has a length of zero or less");
      for (const auto& t : s.transitions) CheckTransition(*this, layer, t, layer.name + "." + s.name, out);
    }
    for (const auto& t : layer.anyStateTransitions) CheckTransition(*this, layer, t, "Any State", out);
  }
  // The prefix is added once at the end, so the checks above and CheckTransition need not know the
  // controller's name.
  for (auto& line : out) line = who + line;
  return out;
}

}  // namespace engine
