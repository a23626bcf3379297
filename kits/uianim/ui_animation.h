// UI animation kit: entry and exit animations of panels (slide from an edge, scale pop,
// fade), played from code or by the panel being shown.
//
// The pose the panel has when an animation starts from rest is its rest pose: the entry
// ends there, and the panel is put back there when it is hidden (by the exit or by
// anyone), so nothing set on it is lost. Interrupting one animation with the other
// carries on from where the panel stands.
#pragma once

#include <vector>

#include "platform/core/binding.h"
#include "platform/core/mono_behaviour.h"
#include "platform/core/value.h"
#include "platform/math/vector2.h"
#include "platform/math/vector3.h"

namespace engine {
class Graphic;
}

namespace kits::uianim {

enum class SlideEdge { None, Left, Right, Top, Bottom };
FS_ENUM(SlideEdge, {"None", 0}, {"Left", 1}, {"Right", 2}, {"Top", 3}, {"Bottom", 4})

enum class Curve { Linear, EaseInQuad, EaseOutQuad, EaseInOutQuad, EaseInBack, EaseOutBack };
FS_ENUM(Curve, {"Linear", 0}, {"EaseInQuad", 1}, {"EaseOutQuad", 2}, {"EaseInOutQuad", 3},
        {"EaseInBack", 4}, {"EaseOutBack", 5})

float EvaluateCurve(Curve c, float t);

// One animation. The entry runs from this pose to rest; the exit from rest to it.
struct UIMotion {
  SlideEdge slide = SlideEdge::None;  // entry: comes in from this edge; exit: leaves towards it
  float slideDistance = 0;            // canvas units; 0: the parent's size on that axis
  bool scale = true;                  // pop: scaled by scaleFrom at the far end
  float scaleFrom = 0.5f;             // times the rest scale
  bool fade = true;                   // the panel's graphics fade to transparent at the far end
  float duration = 0.3f;              // seconds
  float delay = 0;                    // seconds before it moves (the far pose is shown meanwhile)
  Curve curve = Curve::EaseOutBack;
};

// Pop and fade in over 0.3 s with a small overshoot.
UIMotion DefaultEntry();
// Shrink and fade out over 0.2 s.
UIMotion DefaultExit();

enum class UIAnimState { Rest, Entering, Exiting, Exited };

class UIAnimation : public engine::MonoBehaviour {
  FS_OBJECT(UIAnimation, engine::MonoBehaviour)
  UIMotion entry = DefaultEntry();
  UIMotion exit = DefaultExit();
  bool playEntryOnShow = true;  // showing the panel plays the entry
  bool hideOnExit = true;       // the exit hides the panel when it ends
  bool ignoreTimeScale = true;  // menus animate while the game is paused

  engine::Event onEntryDone;
  engine::Event onExitDone;

  // Shows the panel if hidden. Carries on if the entry is already playing.
  void PlayEntry();
  // Nothing happens on a hidden panel or while the exit plays.
  void PlayExit();
  bool IsPlaying() const { return state_ == UIAnimState::Entering || state_ == UIAnimState::Exiting; }
  UIAnimState state() const { return state_; }

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  struct Pose {
    engine::Vector2 offset;
    float scale = 1;
    float alpha = 1;
  };
  void CaptureRest();
  Pose FarPose(const UIMotion& m) const;
  Pose CurrentPose() const { return current_; }
  void Apply(const Pose& p);
  void Begin(UIAnimState s, const Pose& from, const Pose& to, const UIMotion& m);
  void Finish();

  UIAnimState state_ = UIAnimState::Rest;
  bool restCaptured_ = false;
  bool hasRect_ = false;
  engine::Vector2 restPosition_;
  engine::Vector3 restScale_ = engine::Vector3::one;
  std::vector<engine::Ref<engine::Graphic>> graphics_;
  std::vector<float> restAlpha_;

  Pose from_, to_, current_;
  float duration_ = 0, delay_ = 0, elapsed_ = 0;
  Curve curve_ = Curve::Linear;
  int startFrame_ = -1;
  bool showing_ = false;  // PlayEntry is showing the panel itself
};

}  // namespace kits::uianim
