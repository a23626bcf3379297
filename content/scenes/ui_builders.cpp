/*
 * Builds UI objects in code: canvases, panels, labels, buttons, icons and prices, all laid out on
 * a 1280 by 720 reference. The larger builders are stacked on the smaller ones: MakeElement places
 * an object, MakeImage and MakeLabel add a graphic to it, and buttons and icons combine those.
 * Children are created back to front, so the order of calls within a builder decides what covers
 * what. FitLabel is the one part that keeps working after the build, shrinking a label's text to
 * its width and keeping an icon beside it.
 */
#include "content/scenes/ui_builders.h"

#include <algorithm>
#include <cmath>

#include "platform/core/binding.h"
#include "platform/core/register.h"
#include "platform/render/text/font_atlas.h"
#include "platform/render/text/text_layout.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace content::build {

using engine::Color;
using engine::GameObject;

GameObject* MakeCanvas(const std::string& name, int sortingOrder) {
  GameObject* g = GameObject::Create(name);
  engine::RectTransform::Of(g);
  g->AddComponent<engine::Canvas>()->sortingOrder = sortingOrder;
  auto* scaler = g->AddComponent<engine::CanvasScaler>();
  scaler->uiScaleMode = engine::ScaleMode::ScaleWithScreenSize;
  scaler->SetReferenceResolution({1280, 720});
  scaler->SetMatchWidthOrHeight(0.5f);
  g->AddComponent<engine::GraphicRaycaster>();
  return g;
}

// The centre is a fraction of the parent with y pointing up, while the size is in canvas units. At
// {0.5, 0.62} in a parent 720 high, the anchor sits about 446 units above the bottom. Fractions
// outside 0 to 1 work too and put the element beside its parent, as MakeBalance does.
GameObject* MakeElement(const std::string& name, GameObject* parent, engine::Vector2 centre, engine::Vector2 size) {
  GameObject* g = GameObject::Create(name, parent->transform());
  auto* rt = engine::RectTransform::Of(g);
  // Both anchors at one point make sizeDelta the actual size, so the element keeps it when the
  // parent is resized.
  rt->SetAnchors(centre, centre);
  rt->sizeDelta = size;
  return g;
}

GameObject* MakeFill(const std::string& name, GameObject* parent) {
  GameObject* g = GameObject::Create(name, parent->transform());
  engine::RectTransform::Of(g)->Stretch();
  return g;
}

GameObject* MakePanel(const std::string& name, GameObject* parent, engine::Color color) {
  GameObject* g = MakeFill(name, parent);
  g->AddComponent<engine::Image>()->color = color;
  return g;
}

// Leaves raycastTarget alone, so a purely decorative image has to be switched off by the caller.
engine::Image* MakeImage(const std::string& name, GameObject* parent, engine::Vector2 centre, engine::Vector2 size,
                         engine::Color color) {
  auto* img = MakeElement(name, parent, centre, size)->AddComponent<engine::Image>();
  img->color = color;
  return img;
}

engine::Text* MakeLabel(const std::string& name, GameObject* parent, engine::Vector2 centre, engine::Vector2 size,
                        const std::string& text, int fontSize, engine::Color color) {
  auto* t = MakeElement(name, parent, centre, size)->AddComponent<engine::Text>();
  t->text = text;
  t->alignment = engine::TextAnchor::MiddleCenter;
  t->SetFontSize(fontSize);
  t->color = color;
  t->raycastTarget = false;  // labels never take a tap from what is under them
  return t;
}

namespace {

// A thin strip along the top (y 1) or bottom (y 0) of a button, drawn over its face.
void Edge(GameObject* button, const std::string& name, float y, float inset, engine::Color color) {
  GameObject* g = GameObject::Create(name, button->transform());
  auto* rt = engine::RectTransform::Of(g);
  // Anchored to both ends of the button's edge, so the width follows the button and sizeDelta.x is
  // a correction to it. On a 240 by 64 button the inset is 16 and the strip is 240 - 32 = 208
  // wide.
  rt->SetAnchors({0, y}, {1, y});
  // The pivot lies on the same edge as the anchors, so the 3 units of height grow into the button
  // instead of straddling its border.
  rt->pivot = {0.5f, y};
  rt->sizeDelta = {-2 * inset, 3};
  auto* img = g->AddComponent<engine::Image>();
  img->color = color;
  img->raycastTarget = false;
}

}  // namespace

// A button without label or edges, for callers that put their own content on it. They can call
// AddButtonEdges afterwards, so the strips lie over that content.
engine::Button* MakeButtonFace(const std::string& name, GameObject* parent, engine::Vector2 centre,
                               engine::Vector2 size, engine::Color color) {
  GameObject* g = MakeElement(name, parent, centre, size);
  auto* face = g->AddComponent<engine::Image>();
  face->color = color;
  face->sprite = "rounded";
  auto* b = g->AddComponent<engine::Button>();
  b->colors.highlightedColor = Color{1.12f, 1.12f, 1.12f, 1};
  b->colors.pressedColor = Color{0.62f, 0.62f, 0.62f, 1};
  b->colors.pressedScale = 0.94f;
  return b;
}

// Reads the size from sizeDelta, which is the real size only for a button anchored at a point, as
// MakeButtonFace makes it. On a stretched button it would be an offset and the inset would come
// out wrong.
void AddButtonEdges(engine::Button* button) {
  GameObject* g = button->gameObject();
  const engine::Vector2 size = engine::RectTransform::Of(g)->sizeDelta;
  // The edges stop where the corners start rounding (a quarter of the shorter side).
  const float inset = std::min(size.x, size.y) * 0.25f;
  Edge(g, "TopEdge", 1.0f, inset, Color{1, 1, 1, 0.28f});
  Edge(g, "BottomEdge", 0.0f, inset, Color{0, 0, 0, 0.30f});
}

engine::Button* MakeButton(const std::string& name, GameObject* parent, engine::Vector2 centre, engine::Vector2 size,
                           const std::string& label, engine::Color color) {
  engine::Button* b = MakeButtonFace(name, parent, centre, size, color);
  // An empty label creates no text object at all, so a caller can add its own; the first child is
  // then the top edge.
  if (!label.empty()) {
    engine::Text* t = MakeLabel("Label", b->gameObject(), {0.5f, 0.5f}, size, label, size.y >= 70 ? 30 : 22);
    // Replaces the fixed size with a stretch, so the label keeps covering the button if that is
    // resized later.
    t->GetComponent<engine::RectTransform>()->Stretch();
  }
  // After the label, which callers find as the first child.
  AddButtonEdges(b);
  return b;
}

// Every part is measured as a fraction of the size, so the lock keeps its proportions. The parts
// must be created in this order: ring, hole, body, keyhole, each over the one before.
GameObject* MakeLockIcon(const std::string& name, GameObject* parent, engine::Vector2 centre, float size) {
  const Color badgeColor{0.10f, 0.11f, 0.15f, 0.92f};
  engine::Image* badge = MakeImage(name, parent, centre, {size, size}, badgeColor);
  badge->sprite = "circle";
  badge->raycastTarget = false;
  GameObject* b = badge->gameObject();
  // The shackle: a light ring (a disc with a disc of the badge's colour in it), half hidden
  // by the body.
  const Color steel{0.82f, 0.84f, 0.88f, 1};
  // At size 100 the ring is 44 across with a hole of 26, leaving a band 9 thick. It reaches from
  // 36 to 80 above the badge's bottom and the body from 18 to 54, so the body hides the ring's
  // lower part.
  MakeImage("Shackle", b, {0.5f, 0.58f}, {size * 0.44f, size * 0.44f}, steel)->sprite = "circle";
  // Opaque, unlike the badge at 0.92 alpha, or the steel disc beneath would shine through the
  // hole.
  MakeImage("ShackleHole", b, {0.5f, 0.58f}, {size * 0.26f, size * 0.26f}, Color(0.10f, 0.11f, 0.15f, 1))->sprite =
      "circle";
  engine::Image* body = MakeImage("Body", b, {0.5f, 0.36f}, {size * 0.56f, size * 0.36f}, kGold);
  body->sprite = "rounded";
  MakeImage("Keyhole", b, {0.5f, 0.37f}, {size * 0.1f, size * 0.14f}, Color(0.25f, 0.18f, 0.05f, 1));
  // One sweep over the finished icon, so that a tap on the lock reaches whatever lies under it.
  for (auto* img : b->GetComponentsInChildren<engine::Image>(true)) img->raycastTarget = false;
  return b;
}

GameObject* MakeCoinIcon(const std::string& name, GameObject* parent, engine::Vector2 centre, float size) {
  // A darker rim: the face is a smaller disc of the bright gold on a deeper one.
  engine::Image* disc = MakeImage(name, parent, centre, {size, size}, Color{0.80f, 0.55f, 0.08f, 1});
  disc->sprite = "circle";
  disc->raycastTarget = false;
  // At 0.74 of the size the rim is 0.13 wide all round, about 4.4 units on a coin of 34.
  engine::Image* face = MakeImage("Face", disc->gameObject(), {0.5f, 0.5f}, {size * 0.74f, size * 0.74f}, kGold);
  face->sprite = "circle";
  face->raycastTarget = false;
  engine::Image* shine = MakeImage("Shine", disc->gameObject(), {0.38f, 0.64f}, {size * 0.22f, size * 0.22f},
                                   Color{1, 0.96f, 0.75f, 1});
  shine->sprite = "circle";
  shine->raycastTarget = false;
  return disc->gameObject();
}

GameObject* MakeDiamondIcon(const std::string& name, GameObject* parent, engine::Vector2 centre, float size) {
  // Narrower than it is high: a size of 34 gives a width of about 28. FitLabel reads this width
  // from sizeDelta.x, so it spaces the gem by its true width.
  engine::Image* gem = MakeImage(name, parent, centre, {size * 0.82f, size}, Color{0.20f, 0.55f, 0.95f, 1});
  gem->sprite = "diamond";
  gem->raycastTarget = false;
  // A lighter facet on the upper half catches the light.
  engine::Image* facet = MakeImage("Facet", gem->gameObject(), {0.5f, 0.6f}, {size * 0.5f, size * 0.6f}, kDiamond);
  facet->sprite = "diamond";
  facet->raycastTarget = false;
  return gem->gameObject();
}

engine::Text* MakeBalance(const std::string& name, GameObject* parent, engine::Vector2 centre, const std::string& text,
                          bool diamonds, int fontSize) {
  constexpr float kWidth = 220, kIcon = 34;
  engine::Text* t = MakeLabel(name, parent, centre, {kWidth, 60}, text, fontSize);
  // The icon's anchor is a negative fraction of the label's width: -(17 + 8) / 220, about -0.114.
  // That puts its centre 25 units left of the label and a coin's right edge 8 units from the text.
  t->alignment = engine::TextAnchor::MiddleLeft;
  // Left of the label's own rectangle, so the number can grow to the right.
  const engine::Vector2 at{-(kIcon * 0.5f + 8) / kWidth, 0.5f};
  if (diamonds) MakeDiamondIcon("Icon", t->gameObject(), at, kIcon);
  else MakeCoinIcon("Icon", t->gameObject(), at, kIcon);
  return t;
}

engine::Text* MakePrice(const std::string& name, GameObject* parent, engine::Vector2 centre, engine::Vector2 size,
                        const std::string& text, bool diamonds, int fontSize, engine::Color color) {
  engine::Text* t = MakeLabel(name, parent, centre, size, text, fontSize, color);
  t->wrap = false;
  // Limited by both the label's height and the font: with a height of 40 and font size 26 it is
  // min(32, 31.2) = 31.2.
  const float icon = std::min(size.y * 0.8f, static_cast<float>(fontSize) * 1.2f);
  // The centre is only a starting place; FitLabel moves the icon next to the text.
  GameObject* i = diamonds ? MakeDiamondIcon("Icon", t->gameObject(), {0.5f, 0.5f}, icon)
                           : MakeCoinIcon("Icon", t->gameObject(), {0.5f, 0.5f}, icon);
  auto* fit = t->gameObject()->AddComponent<FitLabel>();
  fit->maxSize = fontSize;
  fit->icon = i;
  return t;
}

// Only the settings and Fit can be reached by name. What Fit remembers between calls, such as the
// home position and the last fitted text, stays out of the registration.
FS_REGISTER(FitLabel) {
  t.Field("maxSize", &FitLabel::maxSize);
  t.Field("minSize", &FitLabel::minSize);
  t.Field("icon", &FitLabel::icon);
  t.Field("gap", &FitLabel::gap);
  t.Op("Fit", &FitLabel::Fit);
}

void FitLabel::OnEnable() { Fit(); }

// Watches the text, the width and the scale only. After changing maxSize, minSize, gap, the icon
// or the alignment, call Fit yourself.
void FitLabel::LateUpdate() {
  auto* t = GetComponent<engine::Text>();
  const auto* canvas = GetComponentInParent<engine::Canvas>(true);
  if (!t) return;
  const float scale = canvas ? canvas->scaleFactor() : 1.0f;
  const float width = engine::RectTransform::Of(gameObject())->rect().width;
  // Only a new text or a new screen size lays it out again.
  if (t->text != fitted_ || width != fittedWidth_ || scale != fittedScale_) Fit();
}

void FitLabel::Fit() {
  auto* t = GetComponent<engine::Text>();
  if (!t) return;
  auto* rt = engine::RectTransform::Of(gameObject());
  // Taken once, before the first shift. Fit writes this same x below, so reading it again would
  // add the shift at every call and the label would creep right. It also means that, with an icon,
  // a later move of the label in x is undone by the next Fit.
  if (!placed_) home_ = rt->anchoredPosition.x;
  placed_ = true;
  const auto* canvas = GetComponentInParent<engine::Canvas>(true);
  // Kept above zero because the measured width is divided by it.
  const float scale = canvas ? std::max(canvas->scaleFactor(), 0.01f) : 1.0f;
  fitted_ = t->text;
  fittedWidth_ = rt->rect().width;
  // Stored without the lower limit, just as LateUpdate compares it; a limited value could differ
  // every frame and force a new layout each time.
  fittedScale_ = canvas ? canvas->scaleFactor() : 1.0f;

  const float iconSize = icon ? engine::RectTransform::Of(icon.Get())->sizeDelta.x : 0.0f;
  const float iconWidth = icon ? iconSize + gap : 0.0f;
  // The icon takes its share of the label's width; the text has the rest.
  const float room = std::max(1.0f, fittedWidth_ - iconWidth);
  engine::FontAtlas& font = engine::FontAtlas::Default();
  // Starting at the larger of the two keeps the loop sound when maxSize is below minSize: it then
  // tries minSize once and stops.
  int size = std::max(maxSize, minSize);
  float textWidth = 0;  // canvas units
  engine::TextLayout layout;
  // Tries one size after another downwards and takes the first that fits. At minSize it stops even
  // if the text is still too wide.
  for (;; --size) {
    engine::TextStyle style;
    // Measured at the whole pixel size used on screen, then divided back to canvas units. Size 26
    // at scale 1.5 is laid out at 39 pixels, and a room of 150 units becomes 225.
    style.pixelSize = std::max(1, static_cast<int>(std::lround(static_cast<float>(size) * scale)));
    style.wrap = false;
    const engine::Rect box{0, 0, room * scale, 1000};
    engine::LayoutText(font, t->text, box, style, layout);
    textWidth = layout.width / scale;
    if (textWidth <= room || size <= minSize) break;
  }
  t->wrap = false;  // a number must never break across lines
  t->SetFontSize(size);
  if (!icon) return;

  // Icon and text as one group, placed in the label's rectangle by its alignment; the text
  // moves over to make room for the icon on its left.
  const float group = iconWidth + textWidth;
  // The alignments run in rows of three, so the remainder gives the column whatever the row.
  const int column = static_cast<int>(t->alignment) % 3;  // left, centre, right
  const float groupLeft = column == 0 ? -fittedWidth_ * 0.5f : column == 1 ? -group * 0.5f : fittedWidth_ * 0.5f - group;
  // With an icon of 30, a gap of 6 and a centred text of 84, the group is 120 wide and starts at
  // -60. The label moves right by 18, so the text spans -24 to 60 around its home. Left alignment
  // needs the full 36, right alignment none, as the text already ends where the group does.
  const float shift = column == 0 ? iconWidth : column == 1 ? iconWidth * 0.5f : 0.0f;
  rt->anchoredPosition.x = home_ + shift;
  // The icon is the label's child: its position counts from the label's centre.
  auto* irt = engine::RectTransform::Of(icon.Get());
  // The offset below counts from the centre, so the anchors are reset in case the icon was placed
  // elsewhere.
  irt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  // The shift is taken off again because the icon moves along with its parent. In the example its
  // centre is -60 + 15 - 18 = -63 from the label, which is -45 from home.
  irt->anchoredPosition = {groupLeft + iconSize * 0.5f - shift, 0};
}

// The operation is written as "Class.Operation" and must match the target's registered name. The
// arguments are fixed at binding time, which lets many buttons share one operation, as the key
// rows do with their index.
void Bind(engine::Button* button, engine::Object* target, const std::string& operation, std::vector<engine::Value> args) {
  button->onClick.AddPersistentListener(target, operation, std::move(args));
}

}  // namespace content::build
