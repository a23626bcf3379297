/*
 * Moves, scales and fades a panel between its rest pose and a far pose. PlayEntry and PlayExit
 * choose the start and end poses and hand them to Begin; Update then advances the clock and blends
 * the two, and Finish settles the final state and fires the event. Poses are relative to the
 * captured rest values, so a default Pose (no offset, scale 1, alpha 1) means rest. The rest
 * values must be captured while the panel stands at rest, which is why state_ is tested before
 * CaptureRest.
 */
#include "kits/uianim/ui_animation.h"

#include <cmath>
#include <string>

#include "platform/core/log.h"
#include "platform/core/register.h"
#include "platform/math/mathf.h"
#include "platform/time/time.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen.h"

namespace kits::uianim {

using engine::Graphic;
using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;

namespace {

constexpr float kBack = 1.70158f;
// A frame whose sum of float deltas falls this short of the end still ends the animation.
constexpr float kEndTolerance = 1e-5f;

// Unit vector pointing from rest towards the edge, with y growing upwards.
Vector2 EdgeDirection(SlideEdge e) {
  switch (e) {
    case SlideEdge::Left: return {-1, 0};
    case SlideEdge::Right: return {1, 0};
    case SlideEdge::Top: return {0, 1};
    case SlideEdge::Bottom: return {0, -1};
    case SlideEdge::None: break;
  }
  return {0, 0};
}

// A number a scene got wrong is named and replaced, so the panel still shows.
float Checked(float v, float fallback, bool nonNegative, const std::string& what, const engine::GameObject* go) {
  // NaN and infinities fail isfinite, so they are replaced whether or not negatives are allowed.
  if (std::isfinite(v) && (!nonNegative || v >= 0)) return v;
  engine::Debug::LogError("UIAnimation on \"" + go->name + "\": " + what + " must be a " +
                          (nonNegative ? "number >= 0" : "finite number") + ", given " + std::to_string(v) +
                          "; using " + std::to_string(fallback));
  return fallback;
}

}  // namespace

// Input is clamped to 0..1, but the Back curves leave that range on the way: at t = 0.5 EaseInBack
// gives about -0.088 and EaseOutBack about 1.088. Each curve still starts at 0 and ends at 1.
float EvaluateCurve(Curve c, float t) {
  t = engine::Mathf::Clamp01(t);
  const float u = t - 1.0f;
  switch (c) {
    case Curve::Linear: return t;
    case Curve::EaseInQuad: return t * t;
    case Curve::EaseOutQuad: return 1.0f - u * u;
    case Curve::EaseInOutQuad: return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * u * u;
    case Curve::EaseInBack: return t * t * ((kBack + 1.0f) * t - kBack);
    case Curve::EaseOutBack: return 1.0f + u * u * ((kBack + 1.0f) * u + kBack);
  }
  return t;
}

UIMotion DefaultEntry() { return UIMotion{}; }

// Scale and fade keep the UIMotion defaults, so the panel shrinks to half size while it fades.
UIMotion DefaultExit() {
  UIMotion m;
  m.duration = 0.2f;
  m.curve = Curve::EaseInQuad;
  return m;
}

// Records what Apply later adds to or multiplies. Calling this in mid-animation would make a
// displaced, half-faded pose the new rest.
void UIAnimation::CaptureRest() {
  RectTransform* rt = GetComponent<RectTransform>();
  hasRect_ = rt != nullptr;
  restPosition_ = rt ? rt->anchoredPosition : Vector2(transform()->localPosition());
  restScale_ = transform()->localScale();
  graphics_.clear();
  restAlpha_.clear();
  // graphics_ and restAlpha_ are parallel: index i in both belongs to the same graphic.
  for (Graphic* g : GetComponentsInChildren<Graphic>(true)) {
    graphics_.push_back(g);
    restAlpha_.push_back(g->color.a);
  }
  restCaptured_ = true;
  current_ = Pose{};
}

UIAnimation::Pose UIAnimation::FarPose(const UIMotion& m) const {
  Pose p;
  if (m.slide != SlideEdge::None) {
    const bool across = m.slide == SlideEdge::Left || m.slide == SlideEdge::Right;
    float d = Checked(m.slideDistance, 0, true, "slideDistance", gameObject());
    // Zero, which also replaces a bad distance, means the parent's size along the slide, or the
    // screen's if the parent has no RectTransform. Sliding from Left under a parent 800 wide gives
    // the offset (-800, 0).
    if (d == 0) {
      const engine::Transform* parent = transform()->parent();
      const RectTransform* area = parent ? parent->GetComponent<RectTransform>() : nullptr;
      if (area) {
        d = across ? area->rect().width : area->rect().height;
      } else {
        d = static_cast<float>(across ? engine::Screen::width : engine::Screen::height);
      }
    }
    p.offset = EdgeDirection(m.slide) * d;
  }
  if (m.scale) p.scale = Checked(m.scaleFrom, 1, false, "scaleFrom", gameObject());
  if (m.fade) p.alpha = 0;
  return p;
}

void UIAnimation::Apply(const Pose& p) {
  current_ = p;
  if (!restCaptured_) return;
  const Vector2 pos = restPosition_ + p.offset;
  if (RectTransform* rt = hasRect_ ? GetComponent<RectTransform>() : nullptr) {
    rt->anchoredPosition = pos;
  } else {
    // The slide is two-dimensional, so the present z is kept.
    const Vector3 lp = transform()->localPosition();
    transform()->SetLocalPosition(Vector3(pos.x, pos.y, lp.z));
  }
  transform()->SetLocalScale(restScale_ * p.scale);
  // An overshooting curve can push alpha past 1, hence the clamp. Scale is left free, which makes
  // the pop: from 0.5 to 1 at curve value 1.088 it reaches about 1.044.
  const float a = engine::Mathf::Clamp01(p.alpha);
  for (std::size_t i = 0; i < graphics_.size(); ++i)
    if (Graphic* g = graphics_[i].Get()) g->color.a = restAlpha_[i] * a;
}

// Timing and curve are copied, so editing `entry` or `exit` does not alter a running animation.
// Applying `from` at once shows the start pose throughout the delay.
void UIAnimation::Begin(UIAnimState s, const Pose& from, const Pose& to, const UIMotion& m) {
  const char* which = s == UIAnimState::Entering ? "entry " : "exit ";
  from_ = from;
  to_ = to;
  duration_ = Checked(m.duration, 0, true, std::string(which) + "duration", gameObject());
  delay_ = Checked(m.delay, 0, true, std::string(which) + "delay", gameObject());
  curve_ = m.curve;
  elapsed_ = 0;
  startFrame_ = engine::Time::frameCount;
  state_ = s;
  Apply(from);
}

// An exit in progress is reversed from where the panel stands. From Exited the earlier rest values
// stay in use, because the panel is then at its far pose and must not be captured.
void UIAnimation::PlayEntry() {
  if (state_ != UIAnimState::Entering) {
    Pose from;
    if (state_ == UIAnimState::Exiting) {
      from = current_;
    } else {
      if (state_ == UIAnimState::Rest) CaptureRest();
      from = FarPose(entry);
    }
    Begin(UIAnimState::Entering, from, Pose{}, entry);
  }
  if (!gameObject()->activeSelf()) {
    // Begin has already placed the panel at its start pose before it becomes active. showing_
    // keeps OnEnable from calling PlayEntry again during SetActive.
    showing_ = true;
    gameObject()->SetActive(true);
    showing_ = false;
  }
}

void UIAnimation::PlayExit() {
  if (!gameObject()->activeInHierarchy()) return;
  if (state_ == UIAnimState::Exiting || state_ == UIAnimState::Exited) return;
  Pose from;
  // From rest, `from` stays the default Pose; an interrupted entry hands over its current pose
  // instead.
  if (state_ == UIAnimState::Rest) CaptureRest();
  else from = current_;
  Begin(UIAnimState::Exiting, from, FarPose(exit), exit);
}

void UIAnimation::OnEnable() {
  if (!showing_ && playEntryOnShow) PlayEntry();
}

void UIAnimation::OnDisable() {
  // Hidden mid-way or after an exit that kept it shown: back to rest for the next show.
  if (state_ != UIAnimState::Rest) {
    // The next PlayEntry sees Rest and captures again, so the rest pose has to be restored here.
    state_ = UIAnimState::Rest;
    Apply(Pose{});
  }
}

void UIAnimation::Update() {
  // The frame that began the animation is skipped, so its delta time does not count towards the
  // delay or duration.
  if (!IsPlaying() || startFrame_ == engine::Time::frameCount) return;
  elapsed_ += ignoreTimeScale ? engine::Time::unscaledDeltaTime : engine::Time::deltaTime;
  // Time since the delay ended: with a delay of 0.1 and 0.05 elapsed it is -0.05, and the start
  // pose stays.
  const float into = elapsed_ - delay_;
  if (into < 0) return;
  // A duration of 0 finishes here, before the division below.
  if (into + kEndTolerance >= duration_) {
    Finish();
    return;
  }
  const float e = EvaluateCurve(curve_, into / duration_);
  Pose p;
  p.offset = from_.offset + (to_.offset - from_.offset) * e;
  p.scale = from_.scale + (to_.scale - from_.scale) * e;
  p.alpha = from_.alpha + (to_.alpha - from_.alpha) * e;
  Apply(p);
}

// State and pose are settled before the event fires, so a handler may start the next animation
// from a consistent state.
void UIAnimation::Finish() {
  if (state_ == UIAnimState::Entering) {
    state_ = UIAnimState::Rest;
    Apply(Pose{});
    onEntryDone.Invoke();
    return;
  }
  if (hideOnExit) {
    // Rest is set before hiding so that OnDisable finds nothing left to restore.
    state_ = UIAnimState::Rest;
    Apply(Pose{});
    gameObject()->SetActive(false);
  } else {
    state_ = UIAnimState::Exited;
    Apply(to_);
  }
  onExitDone.Invoke();
}

namespace {
// Registers one UIMotion field of one motion as a property, through two member pointers. The
// lambdas capture them by value because they are used after this call returns.
template <class V>
void MotionField(engine::TypeBuilder<UIAnimation>& t, std::string name, UIMotion UIAnimation::*m, V UIMotion::*f) {
  t.Property<V>(
      std::move(name), [m, f](UIAnimation& a) { return (a.*m).*f; },
      [m, f](UIAnimation& a, const V& v) { (a.*m).*f = v; });
}
// The prefix keeps the two motions apart: "entry" yields names such as "entrySlide", "exit" yields
// "exitSlide".
void MotionFields(engine::TypeBuilder<UIAnimation>& t, const std::string& p, UIMotion UIAnimation::*m) {
  MotionField(t, p + "Slide", m, &UIMotion::slide);
  MotionField(t, p + "SlideDistance", m, &UIMotion::slideDistance);
  MotionField(t, p + "Scale", m, &UIMotion::scale);
  MotionField(t, p + "ScaleFrom", m, &UIMotion::scaleFrom);
  MotionField(t, p + "Fade", m, &UIMotion::fade);
  MotionField(t, p + "Duration", m, &UIMotion::duration);
  MotionField(t, p + "Delay", m, &UIMotion::delay);
  MotionField(t, p + "Curve", m, &UIMotion::curve);
}
}  // namespace

FS_REGISTER(UIAnimation) {
  t.Namespace("kits.uianim");
  t.Field("playEntryOnShow", &UIAnimation::playEntryOnShow);
  t.Field("hideOnExit", &UIAnimation::hideOnExit);
  t.Field("ignoreTimeScale", &UIAnimation::ignoreTimeScale);
  MotionFields(t, "entry", &UIAnimation::entry);
  MotionFields(t, "exit", &UIAnimation::exit);
  t.Op("PlayEntry", &UIAnimation::PlayEntry);
  t.Op("PlayExit", &UIAnimation::PlayExit);
  t.Op("IsPlaying", &UIAnimation::IsPlaying);
}

}  // namespace kits::uianim
