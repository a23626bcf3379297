// Small builders for the front end's screens: canvases, panels, labels and buttons placed
// by a centre (a fraction of the parent's rectangle) and a size in canvas units.
#pragma once

#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/mono_behaviour.h"
#include "platform/core/value.h"
#include "platform/math/color.h"
#include "platform/math/vector2.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace content::build {

inline const engine::Color kPanel{0.08f, 0.10f, 0.16f, 0.96f};
inline const engine::Color kDialog{0.14f, 0.18f, 0.28f, 1.0f};
inline const engine::Color kButton{0.20f, 0.45f, 0.85f, 1.0f};
inline const engine::Color kYes{0.20f, 0.65f, 0.30f, 1.0f};
inline const engine::Color kNo{0.75f, 0.25f, 0.25f, 1.0f};
inline const engine::Color kGold{1.0f, 0.80f, 0.20f, 1.0f};
inline const engine::Color kDiamond{0.45f, 0.85f, 1.0f, 1.0f};

// A screen-space canvas scaled against 1280 x 720.
engine::GameObject* MakeCanvas(const std::string& name, int sortingOrder = 0);
engine::GameObject* MakeElement(const std::string& name, engine::GameObject* parent, engine::Vector2 centre,
                                engine::Vector2 size);
// Fills the parent. With a colour it draws (and catches taps); without, it is only a group.
engine::GameObject* MakeFill(const std::string& name, engine::GameObject* parent);
engine::GameObject* MakePanel(const std::string& name, engine::GameObject* parent, engine::Color color);
engine::Image* MakeImage(const std::string& name, engine::GameObject* parent, engine::Vector2 centre,
                         engine::Vector2 size, engine::Color color);
engine::Text* MakeLabel(const std::string& name, engine::GameObject* parent, engine::Vector2 centre,
                        engine::Vector2 size, const std::string& text, int fontSize,
                        engine::Color color = engine::Color::white);
// A rounded button with a light top edge and a dark bottom edge; held it darkens and sinks,
// under the mouse it brightens.
engine::Button* MakeButton(const std::string& name, engine::GameObject* parent, engine::Vector2 centre,
                           engine::Vector2 size, const std::string& label, engine::Color color = kButton);
// The same look in two steps, for a button whose own parts must come first among its
// children: the face (no children yet), then the edges once the parts are in.
engine::Button* MakeButtonFace(const std::string& name, engine::GameObject* parent, engine::Vector2 centre,
                               engine::Vector2 size, engine::Color color = kButton);
void AddButtonEdges(engine::Button* button);
// A padlock on a dark round badge.
engine::GameObject* MakeLockIcon(const std::string& name, engine::GameObject* parent, engine::Vector2 centre,
                                 float size);
// Balance icons drawn from shapes (a gold coin disc, a blue diamond), for beside a number.
engine::GameObject* MakeCoinIcon(const std::string& name, engine::GameObject* parent, engine::Vector2 centre,
                                 float size);
engine::GameObject* MakeDiamondIcon(const std::string& name, engine::GameObject* parent, engine::Vector2 centre,
                                    float size);
// A label for a balance with its icon just left of where the text starts.
engine::Text* MakeBalance(const std::string& name, engine::GameObject* parent, engine::Vector2 centre,
                          const std::string& text, bool diamonds, int fontSize = 28);
// A number with its currency icon, centred together in `size`; the number shrinks to fit.
engine::Text* MakePrice(const std::string& name, engine::GameObject* parent, engine::Vector2 centre,
                        engine::Vector2 size, const std::string& text, bool diamonds, int fontSize,
                        engine::Color color);

// Keeps a one-line label inside its rectangle: the font shrinks (not below `minSize`) until
// the text fits its width. With an icon (a child of the label), the icon sits just left of
// the text, and a centred text moves right so that icon and text are centred together.
class FitLabel : public engine::MonoBehaviour {
  FS_OBJECT(FitLabel, engine::MonoBehaviour)
  int maxSize = 28;
  int minSize = 12;
  engine::Ref<engine::GameObject> icon;
  float gap = 6;

  void OnEnable() override;
  void LateUpdate() override;
  // Lays the label out again now.
  void Fit();

 private:
  std::string fitted_;
  float fittedWidth_ = -1;
  float fittedScale_ = -1;
  float home_ = 0;
  bool placed_ = false;
};

// A scene listener: the button calls `operation` ("Type.Operation") on `target`.
void Bind(engine::Button* button, engine::Object* target, const std::string& operation,
          std::vector<engine::Value> args = {});

}  // namespace content::build
