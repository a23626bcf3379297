/*
 * Turns the canvases' graphics into draw-list geometry, once per frame. Paint collects the items,
 * then walks them twice: first up each item's parents to find tints and shrink what is held down,
 * then in drawing order to advance the fades and emit images, text or plain rectangles. Shapes are
 * built as a centre followed by a closed rim and drawn as one fan. Fades outlive the frame, keyed
 * by instance id, while items and targets are gathered afresh.
 */
#include "platform/render/ui_painter.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/math/mathf.h"
#include "platform/render/text/font_atlas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"

namespace engine {

namespace {

void Rectangle(UiDrawList& out, const Rect& r, Color c) {
  out.Quad(UiTexture::White, r.xMin(), r.yMin(), r.xMax(), r.yMax(), 0, 0, 1, 1, c);
}

// A convex outline around the rectangle: an ellipse, or corners rounded by `radius`.
void Outline(const Rect& r, bool ellipse, std::vector<Vector2>& pts) {
  pts.clear();
  const Vector2 c = r.center();
  if (ellipse) {
    pts.push_back(c);
    constexpr int kSteps = 48;
    // 49 points for 48 steps: the last falls on the first angle again and closes the fan.
    for (int i = 0; i <= kSteps; ++i) {
      const float a = 2 * Mathf::PI * static_cast<float>(i) / kSteps;
      pts.push_back({c.x + std::cos(a) * r.width * 0.5f, c.y + std::sin(a) * r.height * 0.5f});
    }
    return;
  }
  // A quarter of the shorter side: a 200 by 80 rectangle gets corners of radius 20.
  const float rad = std::min(r.width, r.height) * 0.25f;
  const Vector2 corners[4] = {{r.xMax() - rad, r.yMax() - rad}, {r.xMin() + rad, r.yMax() - rad},
                              {r.xMin() + rad, r.yMin() + rad}, {r.xMax() - rad, r.yMin() + rad}};
  pts.push_back(c);
  constexpr int kArc = 8;
  // Corner k sweeps from k * 90 to (k + 1) * 90 degrees, so the array above must stay
  // counter-clockwise from the top right. The straight sides appear where one arc's end joins the
  // next one's start.
  for (int k = 0; k < 4; ++k)
    for (int i = 0; i <= kArc; ++i) {
      const float a = Mathf::PI * 0.5f * (static_cast<float>(k) + static_cast<float>(i) / kArc);
      pts.push_back({corners[k].x + std::cos(a) * rad, corners[k].y + std::sin(a) * rad});
    }
  pts.push_back(pts[1]);
}

// A rhombus touching the middle of each side.
void DiamondOutline(const Rect& r, std::vector<Vector2>& pts) {
  const Vector2 c = r.center();
  pts.assign({c, {r.xMax(), c.y}, {c.x, r.yMax()}, {r.xMin(), c.y}, {c.x, r.yMin()}, {r.xMax(), c.y}});
}

// A star of `points` tips, the first straight up; `inner` is the notches' radius as a
// fraction of the tips'. The centre sees the whole outline, so one fan draws it.
void StarOutline(const Rect& r, int points, float inner, std::vector<Vector2>& pts) {
  pts.clear();
  const Vector2 c = r.center();
  pts.push_back(c);
  // Even steps are tips and odd ones notches. Five points give 36-degree steps, and i = 10 repeats
  // the first tip to close the outline.
  for (int i = 0; i <= 2 * points; ++i) {
    const float a = Mathf::PI * 0.5f + Mathf::PI * static_cast<float>(i) / static_cast<float>(points);
    const float k = (i % 2 == 0) ? 0.5f : 0.5f * inner;
    pts.push_back({c.x + std::cos(a) * r.width * k, c.y + std::sin(a) * r.height * k});
  }
}

// The point where a ray from the centre at `angle` (radians, 0 = right, counter-clockwise)
// leaves the rectangle.
Vector2 OnEdge(const Rect& r, float angle) {
  const Vector2 c = r.center();
  const float dx = std::cos(angle), dy = std::sin(angle);
  const float hw = r.width * 0.5f, hh = r.height * 0.5f;
  // Distance along the ray to the left or right side; a nearly vertical ray never gets there, so a
  // huge value lets the other axis win.
  const float tx = std::fabs(dx) > 1e-6f ? hw / std::fabs(dx) : 1e30f;
  const float ty = std::fabs(dy) > 1e-6f ? hh / std::fabs(dy) : 1e30f;
  // The nearer side is the one crossed first. In a 200 by 100 rectangle at 45 degrees, tx is about
  // 141 and ty about 71, so the ray leaves through the top, 50 right of and 50 above the centre.
  const float t = std::min(tx, ty);
  return {c.x + dx * t, c.y + dy * t};
}

void RadialFill(UiDrawList& out, const Rect& r, int origin, bool clockwise, float amount, Color c) {
  if (amount <= 0) return;
  // A full turn would start and end at the same edge point, so the plain rectangle replaces the
  // pie.
  if (amount >= 1) {
    Rectangle(out, r, c);
    return;
  }
  // Origins Bottom, Right, Top, Left as angles; clockwise on screen is decreasing angle with y up.
  static constexpr float kStart[4] = {-0.5f * Mathf::PI, 0, 0.5f * Mathf::PI, Mathf::PI};
  const float start = kStart[std::clamp(origin, 0, 3)];
  const float sweep = 2 * Mathf::PI * amount * (clockwise ? -1.0f : 1.0f);
  const float end = start + sweep;
  // Points on the edge at the sweep's ends and at every corner inside it keep the pie's
  // outline on the rectangle.
  thread_local std::vector<float> angles;
  angles.clear();
  angles.push_back(start);
  const float cornerA = std::atan2(r.height, r.width);
  const float corners[4] = {cornerA, Mathf::PI - cornerA, Mathf::PI + cornerA, 2 * Mathf::PI - cornerA};
  // Start lies between -90 and 180 degrees and the sweep reaches up to a full turn either way, so
  // the corner angles are tried in neighbouring turns too. The strict comparisons keep a corner
  // that coincides with an end from being added twice.
  for (int turn = -2; turn <= 2; ++turn)
    for (float k : corners) {
      const float a = k + 2 * Mathf::PI * static_cast<float>(turn);
      if ((a > std::min(start, end)) && (a < std::max(start, end))) angles.push_back(a);
    }
  angles.push_back(end);
  // The rim has to follow the sweep. Origin Top, clockwise, amount 0.25 on a square gives 90, 45
  // and 0 degrees: top middle, top right corner, right middle.
  if (clockwise) std::sort(angles.begin(), angles.end(), std::greater<>());
  else std::sort(angles.begin(), angles.end());
  thread_local std::vector<Vector2> pts;
  pts.clear();
  pts.push_back(r.center());
  for (float a : angles) pts.push_back(OnEdge(r, a));
  out.Fan(pts, c);
}

HAlign HorizontalOf(TextAnchor a) {
  switch (a) {
    case TextAnchor::UpperCenter: case TextAnchor::MiddleCenter: case TextAnchor::LowerCenter: return HAlign::Center;
    case TextAnchor::UpperRight: case TextAnchor::MiddleRight: case TextAnchor::LowerRight: return HAlign::Right;
    default: return HAlign::Left;
  }
}
VAlign VerticalOf(TextAnchor a) {
  switch (a) {
    case TextAnchor::MiddleLeft: case TextAnchor::MiddleCenter: case TextAnchor::MiddleRight: return VAlign::Middle;
    case TextAnchor::LowerLeft: case TextAnchor::LowerCenter: case TextAnchor::LowerRight: return VAlign::Bottom;
    default: return VAlign::Top;
  }
}

}  // namespace

void UiPainter::PaintImage(UiDrawList& out, const Image& image, const Rect& rect, Color c) {
  if (rect.width <= 0 || rect.height <= 0) return;
  // The fill methods handled here return before the sprite is looked at, so a filled image is cut
  // from the plain rectangle whatever its sprite.
  if (image.type == ImageType::Filled) {
    const float amount = Mathf::Clamp01(image.fillAmount());
    const int origin = image.fillOrigin();
    switch (image.fillMethod()) {
      case FillMethod::Horizontal: {
        const float w = rect.width * amount;
        // Filling from the right keeps the right edge fixed: width 200 at 0.25 gives a 50-wide
        // strip starting at xMax - 50.
        const float x0 = origin == static_cast<int>(OriginHorizontal::Right) ? rect.xMax() - w : rect.xMin();
        if (w > 0) Rectangle(out, Rect{x0, rect.y, w, rect.height}, c);
        return;
      }
      case FillMethod::Vertical: {
        const float h = rect.height * amount;
        const float y0 = origin == static_cast<int>(OriginVertical::Top) ? rect.yMax() - h : rect.yMin();
        if (h > 0) Rectangle(out, Rect{rect.x, y0, rect.width, h}, c);
        return;
      }
      case FillMethod::Radial360: RadialFill(out, rect, origin, image.fillClockwise, amount, c); return;
    }
  }
  if (image.sprite == "circle" || image.sprite == "rounded") {
    // Kept between calls to reuse its storage; Fan copies the points into vertices, so the next
    // image may overwrite them.
    thread_local std::vector<Vector2> pts;
    Outline(rect, image.sprite == "circle", pts);
    out.Fan(pts, c);
    return;
  }
  if (image.sprite == "diamond" || image.sprite == "star" || image.sprite == "burst") {
    thread_local std::vector<Vector2> pts;
    if (image.sprite == "diamond") DiamondOutline(rect, pts);
    else if (image.sprite == "star") StarOutline(rect, 5, 0.45f, pts);
    else StarOutline(rect, 12, 0.68f, pts);
    out.Fan(pts, c);
    return;
  }
  Rectangle(out, rect, c);
}

void UiPainter::Paint(UiDrawList& out, FontAtlas& font, float dt) {
  ++frame_;
  Canvas::CollectDrawList(items_);
  if (items_.empty()) {
    // With nothing drawn, fades are dropped, and a graphic that returns starts at its current
    // tint.
    fades_.clear();
    return;
  }
  // Tints: every selectable at or above a drawn graphic, applied to its target graphic.
  // A held button sinks with everything on it.
  targets_.clear();
  for (CanvasDrawItem& it : items_) {
    bool sunk = false;
    // Starts at the graphic's own object, so a selectable sitting on its own target is found too.
    for (const Transform* t = it.graphic->transform(); t; t = t->parent()) {
      const GameObject* g = t->gameObject();
      if (const auto* s = g->GetComponent<Selectable>()) {
        const Graphic* target = s->targetGraphic();
        // One entry per graphic: the nearest selectable that targets it wins, and the second pass
        // can stop at its first match.
        if (target == it.graphic &&
            std::none_of(targets_.begin(), targets_.end(), [&](const Target& x) { return x.graphic == target; }))
          targets_.push_back({target, s->currentTint(), s->colors.fadeDuration});
        const SelectionState state = s->currentState();
        // Only the nearest pressed selectable with a scale shrinks the item, so nested ones don't
        // multiply.
        if (!sunk && state == SelectionState::Pressed && s->colors.pressedScale != 1.0f) {
          if (const auto* rt = g->GetComponent<RectTransform>()) {
            const Vector2 c = rt->GetWorldRect().center();
            const float k = s->colors.pressedScale;
            Rect& r = it.worldRect;
            // Position and size both shrink towards the selectable's centre: with centre 100 and
            // scale 0.9, a rectangle from 60 to 140 becomes 64 to 136.
            r = Rect{c.x + (r.x - c.x) * k, c.y + (r.y - c.y) * k, r.width * k, r.height * k};
          }
          sunk = true;
        }
      }
      // The item's own canvas is the last object examined; selectables above it have no effect.
      if (g->GetComponent<Canvas>() == it.canvas) break;
    }
  }

  for (const CanvasDrawItem& it : items_) {
    const Graphic* g = it.graphic;
    Color c = g->color;
    for (const Target& t : targets_) {
      if (t.graphic != g) continue;
      // A graphic seen for the first time starts at its tint, with nothing to fade from.
      Fade& f = fades_.try_emplace(g->GetInstanceID(), Fade{t.tint, t.tint, t.tint, 0, frame_}).first->second;
      // Last drawn in frame 10, a graphic goes on fading in 11 (11 < 11 fails) but starts over in
      // 12.
      if (f.frame + 1 < frame_) f = Fade{t.tint, t.tint, t.tint, 0, frame_};  // not drawn lately: no stale fade
      if (f.target != t.tint) {
        // A tint that changes halfway through a fade continues from the colour on screen, so it
        // doesn't jump.
        f.from = f.shown;
        f.target = t.tint;
        f.elapsed = 0;
      }
      f.elapsed += dt;
      // With a fade of 0.1 and 0.05 elapsed the colour is halfway; a zero duration takes the
      // target at once and avoids the division.
      f.shown = t.fade > 0 ? Color::Lerp(f.from, f.target, f.elapsed / t.fade) : f.target;
      // The restart check above and the pruning at the end both rely on this stamp.
      f.frame = frame_;
      c = c * f.shown;
      break;
    }
    if (const auto* img = dynamic_cast<const Image*>(g)) {
      PaintImage(out, *img, it.worldRect, c);
    } else if (const auto* txt = dynamic_cast<const Text*>(g)) {
      if (txt->text.empty()) continue;
      TextStyle style;
      const float scale = it.canvas ? it.canvas->scaleFactor() : 1.0f;
      // Glyphs are laid out at their final pixel size: font size 14 at scale 1.5 gives 21, and
      // tiny scales still give at least 1.
      style.pixelSize = std::max(1, static_cast<int>(std::lround(static_cast<float>(txt->fontSize()) * scale)));
      style.horizontal = HorizontalOf(txt->alignment);
      style.vertical = VerticalOf(txt->alignment);
      style.wrap = txt->wrap;
      LayoutText(font, txt->text, it.worldRect, style, layout_);
      AppendText(out, layout_, c);
    } else {
      Rectangle(out, it.worldRect, c);  // RawImage and other plain graphics
    }
  }
  // Forget fades of graphics no longer drawn.
  if (fades_.size() > 2 * targets_.size() + 16)
    std::erase_if(fades_, [&](const auto& kv) { return kv.second.frame != frame_; });
}

}  // namespace engine
