// Canvases: the roots of UI trees, drawn over the 3D view. A root canvas covers the whole
// screen; its CanvasScaler decides how many pixels one canvas unit takes. Canvases draw in
// order of sortingOrder (ties in hierarchy order), and inside a canvas parents draw before
// their children and earlier siblings before later ones: what is drawn last is on top.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/value.h"
#include "platform/math/rect.h"
#include "platform/math/vector2.h"

namespace engine {

class Canvas;
class Graphic;
class RectTransform;

enum class RenderMode { ScreenSpaceOverlay };
FS_ENUM(RenderMode, {"ScreenSpaceOverlay", 0})

// One shown graphic, in draw order.
struct CanvasDrawItem {
  Graphic* graphic = nullptr;
  Canvas* canvas = nullptr;         // the root canvas it draws with
  Rect worldRect;                  // on screen, in pixels
  bool raycastable = false;        // a raycast target under an enabled GraphicRaycaster
};

class Canvas final : public Behaviour {
  FS_OBJECT(Canvas, Behaviour)
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  // Higher draws later, over lower. Only root canvases sort; a canvas inside another
  // draws in place within it.
  int sortingOrder = 0;

  // No other canvas above it in the hierarchy.
  bool isRootCanvas() const;
  Canvas* rootCanvas() const;
  // Pixels per canvas unit: from the root canvas's enabled CanvasScaler, else 1.
  float scaleFactor() const;
  RectTransform* rectTransform() const;

  // Every shown graphic of every shown root canvas, back to front. Hidden objects,
  // disabled graphics and the trees of disabled canvases are left out.
  static void CollectDrawList(std::vector<CanvasDrawItem>& out);

  void OnEnable() override;
  void OnDisable() override;
};

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
FS_ENUM(ScaleMode, {"ConstantPixelSize", 0}, {"ScaleWithScreenSize", 1})
enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };
FS_ENUM(ScreenMatchMode, {"MatchWidthOrHeight", 0}, {"Expand", 1}, {"Shrink", 2})

// Sets the scale factor of the canvas on its object.
//   ConstantPixelSize: scaleFactor, whatever the screen.
//   ScaleWithScreenSize: the screen against referenceResolution; MatchWidthOrHeight blends
//     the width ratio (0) and the height ratio (1) logarithmically, so that halving one
//     ratio and doubling the other meet at 1; Expand takes the smaller ratio (the whole
//     reference area stays visible), Shrink the larger.
class CanvasScaler final : public Behaviour {
  FS_OBJECT(CanvasScaler, Behaviour)
  ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;

  Vector2 referenceResolution() const { return referenceResolution_; }
  // Both sides must be positive; anything else is refused with a logged error.
  void SetReferenceResolution(Vector2 r);
  float matchWidthOrHeight() const { return match_; }
  // 0..1; a value outside is clamped, with a warning.
  void SetMatchWidthOrHeight(float m);
  float scaleFactor() const { return scaleFactor_; }
  // Positive; anything else is refused with a logged error.
  void SetScaleFactor(float s);

  // The factor for a screen of that size (1 for an empty screen).
  float ScaleFactorFor(int screenWidth, int screenHeight) const;

 private:
  Vector2 referenceResolution_{1280.0f, 720.0f};
  float match_ = 0.0f;
  float scaleFactor_ = 1.0f;
};

// Lets the pointer hit the graphics of its canvas (and of canvases inside it that have
// no raycaster of their own). A canvas without an enabled one is seen but never touched.
class GraphicRaycaster final : public Behaviour {
  FS_OBJECT(GraphicRaycaster, Behaviour)
};

}  // namespace engine
