// UI drawing, headless: the 2D geometry the painter makes for the UI core's graphics
// (fills, tints, text at the canvas scale, order), as handed to the backend.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/render/render_system.h"
#include "platform/render/text/font_atlas.h"
#include "platform/render/ui_painter.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen.h"
#include "platform/ui/text.h"

using namespace engine;

namespace {

// Area covered by the triangles of a draw list (each triangle counted once).
float Area(const UiDrawList& l) {
  float a = 0;
  for (std::size_t i = 0; i + 2 < l.indices.size(); i += 3) {
    const UiVertex &p = l.vertices[l.indices[i]], &q = l.vertices[l.indices[i + 1]], &r = l.vertices[l.indices[i + 2]];
    a += std::fabs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) * 0.5f;
  }
  return a;
}

void ExpectRect(const Rect& got, const Rect& want) {
  EXPECT_NEAR(got.x, want.x, 1e-3f);
  EXPECT_NEAR(got.y, want.y, 1e-3f);
  EXPECT_NEAR(got.width, want.width, 1e-3f);
  EXPECT_NEAR(got.height, want.height, 1e-3f);
}

Rect BoundsOf(const UiDrawList& l) {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (const UiVertex& v : l.vertices) {
    x0 = std::min(x0, v.x);
    y0 = std::min(y0, v.y);
    x1 = std::max(x1, v.x);
    y1 = std::max(y1, v.y);
  }
  return Rect::MinMaxRect(x0, y0, x1, y1);
}

class UiFills : public ::testing::Test {
 protected:
  Engine e;
  GameObject* go = GameObject::Create("img");
  Image* img = go->AddComponent<Image>();
  const Rect r{100, 50, 200, 100};
  UiDrawList out;
};

TEST_F(UiFills, LinearFillsCutFromTheirOrigin) {
  img->type = ImageType::Filled;
  img->SetFillAmount(0.25f);
  UiPainter::PaintImage(out, *img, r, Color::white);
  ExpectRect(BoundsOf(out), Rect{100, 50, 50, 100});

  out.Clear();
  img->SetFillOrigin(static_cast<int>(OriginHorizontal::Right));
  UiPainter::PaintImage(out, *img, r, Color::white);
  ExpectRect(BoundsOf(out), Rect{250, 50, 50, 100});

  out.Clear();
  img->SetFillMethod(FillMethod::Vertical);
  img->SetFillOrigin(static_cast<int>(OriginVertical::Top));
  img->SetFillAmount(0.4f);
  UiPainter::PaintImage(out, *img, r, Color::white);
  ExpectRect(BoundsOf(out), Rect{100, 110, 200, 40});

  out.Clear();
  img->SetFillAmount(0);
  UiPainter::PaintImage(out, *img, r, Color::white);
  EXPECT_TRUE(out.indices.empty());
}

TEST_F(UiFills, RadialFillCoversItsShareOfTheRectangle) {
  img->type = ImageType::Filled;
  img->SetFillMethod(FillMethod::Radial360);
  // The sweep is by angle: from an edge's middle, each eighth of a turn ends at a corner
  // or at the next edge's middle and so covers an eighth of a square.
  for (float amount : {0.125f, 0.25f, 0.375f, 0.5f, 0.625f, 0.875f, 1.0f}) {
    for (int origin = 0; origin < 4; ++origin) {
      for (bool cw : {true, false}) {
        out.Clear();
        img->SetFillAmount(amount);
        img->SetFillOrigin(origin);
        img->fillClockwise = cw;
        UiPainter::PaintImage(out, *img, Rect{0, 0, 100, 100}, Color::white);
        EXPECT_NEAR(Area(out), amount * 100 * 100, 1.0f) << amount << " from " << origin << (cw ? " cw" : " ccw");
      }
    }
  }
  // Between those, the cut runs at the swept angle: 36 degrees from the bottom's middle.
  out.Clear();
  img->SetFillAmount(0.1f);
  img->SetFillOrigin(static_cast<int>(Origin360::Bottom));
  img->fillClockwise = true;
  UiPainter::PaintImage(out, *img, Rect{0, 0, 100, 100}, Color::white);
  EXPECT_NEAR(Area(out), 0.5f * 50 * 50 * std::tan(36 * 3.14159265f / 180), 0.5f);
  // Clockwise (seen on screen) from the bottom turns towards the left edge.
  EXPECT_LT(BoundsOf(out).xMax(), 50.01f);

  // Clockwise from the top for a quarter covers the top-right quadrant only.
  out.Clear();
  img->SetFillAmount(0.25f);
  img->SetFillOrigin(static_cast<int>(Origin360::Top));
  img->fillClockwise = true;
  UiPainter::PaintImage(out, *img, Rect{0, 0, 100, 100}, Color::white);
  ExpectRect(BoundsOf(out), Rect{50, 50, 50, 50});
}

TEST_F(UiFills, ShapesStayInsideTheirRectangle) {
  img->sprite = "circle";
  UiPainter::PaintImage(out, *img, r, Color::white);
  EXPECT_NEAR(Area(out), 3.14159f * 100 * 50, 150.0f);
  EXPECT_LE(BoundsOf(out).xMax(), r.xMax() + 1e-3f);
  out.Clear();
  img->sprite = "rounded";
  UiPainter::PaintImage(out, *img, r, Color::white);
  const float a = Area(out);
  EXPECT_LT(a, 200 * 100);
  EXPECT_GT(a, 200 * 100 * 0.9f);
}

// The icon shapes: a rhombus is half its box, a star is its tips' triangles; all inside.
TEST_F(UiFills, IconShapesCoverTheirArea) {
  const struct {
    const char* sprite;
    float area;
  } cases[] = {{"diamond", 200 * 100 * 0.5f},
               {"star", 5 * 0.45f * std::sin(3.14159f / 5) * 100 * 50},
               {"burst", 12 * 0.68f * std::sin(3.14159f / 12) * 100 * 50}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sprite);
    out.Clear();
    img->sprite = c.sprite;
    UiPainter::PaintImage(out, *img, r, Color::white);
    EXPECT_NEAR(Area(out), c.area, c.area * 0.01f);
    const Rect b = BoundsOf(out);
    EXPECT_GE(b.xMin(), r.xMin() - 1e-3f);
    EXPECT_LE(b.xMax(), r.xMax() + 1e-3f);
    EXPECT_GE(b.yMin(), r.yMin() - 1e-3f);
    EXPECT_LE(b.yMax(), r.yMax() + 1e-3f);
  }
}

class UiPaint : public ::testing::Test {
 protected:
  class Recorder : public RenderBackend {
   public:
    bool draws() const override { return true; }
    void DrawUi(const UiDrawList& l, const FontAtlas*) override { last = l; }
    UiDrawList last;
  };
  void SetUp() override {
    Screen::width = 800;
    Screen::height = 600;
    rec = new Recorder();
    e.System<RenderSystem>().SetBackend(std::unique_ptr<RenderBackend>(rec));
    canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<GraphicRaycaster>();
  }
  void TearDown() override {
    Screen::width = 1280;
    Screen::height = 720;
  }
  GameObject* Panel(const char* name, Transform* parent, Vector2 pos, Vector2 size, Color c) {
    GameObject* g = GameObject::Create(name, parent);
    RectTransform* t = RectTransform::Of(g);
    t->anchoredPosition = pos;
    t->sizeDelta = size;
    g->AddComponent<Image>()->color = c;
    return g;
  }
  Engine e;
  Recorder* rec = nullptr;
  GameObject* canvas = nullptr;
};

TEST_F(UiPaint, HierarchyOrderAndHiddenGraphics) {
  GameObject* back = Panel("back", canvas->transform(), {0, 0}, {200, 200}, Color::red);
  Panel("front", back->transform(), {0, 0}, {50, 50}, Color::blue);
  GameObject* hidden = Panel("hidden", canvas->transform(), {0, 0}, {10, 10}, Color::green);
  hidden->SetActive(false);
  e.Frame(1.0 / 60);
  const UiDrawList& l = rec->last;
  ASSERT_EQ(l.vertices.size(), 8u);
  EXPECT_EQ(l.vertices[0].r, 255);  // the parent first: the child covers it
  EXPECT_EQ(l.vertices[4].b, 255);
  // Centred on the screen.
  EXPECT_FLOAT_EQ(l.vertices[0].x, 300);
  EXPECT_FLOAT_EQ(l.vertices[0].y, 200);
  EXPECT_EQ(l.batches.size(), 1u);  // two solid quads: one draw
}

TEST_F(UiPaint, ButtonTintFollowsHoverAndFades) {
  GameObject* b = Panel("button", canvas->transform(), {0, 0}, {200, 80}, Color::white);
  auto* button = b->AddComponent<Button>();
  button->colors.highlightedColor = Color{1, 0, 0, 1};
  button->colors.fadeDuration = 0;
  e.Frame(1.0 / 60);
  EXPECT_EQ(rec->last.vertices[0].g, 255);

  EventSystem::current()->PointerMove(kMouseLeft, {400, 300});
  e.Frame(1.0 / 60);
  EXPECT_EQ(rec->last.vertices[0].r, 255);
  EXPECT_EQ(rec->last.vertices[0].g, 0);

  // With a fade, the tint crosses from one state's colour to the next over fadeDuration.
  button->colors.fadeDuration = 0.1f;
  EventSystem::current()->PointerMove(kMouseLeft, {10, 10});
  e.Frame(0.05);
  EXPECT_NEAR(rec->last.vertices[0].g, 128, 2);
  e.Frame(0.05);
  EXPECT_EQ(rec->last.vertices[0].g, 255);

  button->SetInteractable(false);
  button->colors.fadeDuration = 0;
  e.Frame(1.0 / 60);
  EXPECT_EQ(rec->last.vertices[0].a, static_cast<std::uint8_t>(std::lround(0.5f * 255)));  // disabled colour
}

// Held, a button with a pressed scale sinks about its centre with what it holds; let go,
// it is drawn at its full size again. Without the setting nothing moves.
TEST_F(UiPaint, HeldButtonSinksWithItsChildren) {
  GameObject* b = Panel("button", canvas->transform(), {0, 0}, {200, 80}, Color::white);
  Panel("edge", b->transform(), {0, 40}, {100, 4}, Color::black);
  auto* button = b->AddComponent<Button>();
  button->colors.fadeDuration = 0;
  auto bounds = [&](std::size_t first) {
    UiDrawList part;
    for (std::size_t i = first; i < first + 4; ++i) part.vertices.push_back(rec->last.vertices[i]);
    return BoundsOf(part);
  };
  EventSystem* events = EventSystem::current();
  events->PointerMove(kMouseLeft, {400, 300});
  events->PointerDown(kMouseLeft, {400, 300});
  e.Frame(1.0 / 60);
  ExpectRect(bounds(0), Rect{300, 260, 200, 80});  // no pressed scale: drawn where it is

  button->colors.pressedScale = 0.9f;
  e.Frame(1.0 / 60);
  ExpectRect(bounds(0), Rect{310, 264, 180, 72});
  ExpectRect(bounds(4), Rect{355, 334.2f, 90, 3.6f});  // the child moves towards the centre too

  events->PointerUp(kMouseLeft, {400, 300});
  e.Frame(1.0 / 60);
  ExpectRect(bounds(0), Rect{300, 260, 200, 80});
}

TEST_F(UiPaint, TextFollowsTheCanvasScale) {
  if (!FontAtlas::Default().loaded()) GTEST_SKIP() << "DejaVu Sans is not installed (fonts-dejavu-core)";
  GameObject* label = GameObject::Create("label", canvas->transform());
  RectTransform::Of(label)->sizeDelta = {400, 100};
  Text* t = label->AddComponent<Text>();
  t->text = "Wave 3";
  t->SetFontSize(20);
  t->alignment = TextAnchor::MiddleCenter;
  e.Frame(1.0 / 60);
  ASSERT_EQ(rec->last.batches.size(), 1u);
  EXPECT_EQ(rec->last.batches[0].texture, UiTexture::Font);
  const Rect small = BoundsOf(rec->last);
  EXPECT_EQ(rec->last.vertices.size(), 5u * 4u);  // five glyphs with pixels

  auto* scaler = canvas->AddComponent<CanvasScaler>();
  scaler->SetScaleFactor(2);
  e.Frame(1.0 / 60);
  const Rect big = BoundsOf(rec->last);
  EXPECT_NEAR(big.width / small.width, 2.0f, 0.15f);
  EXPECT_NEAR(big.center().x, 400, 3);  // still centred
  EXPECT_NEAR(big.center().y, 300, 6);
}

}  // namespace
