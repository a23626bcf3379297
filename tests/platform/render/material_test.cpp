// Materials: named properties, the shader's defaults, and the shared / instance rule of
// renderers; what reaches the backend's draw lists.
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/type_info.h"
#include "platform/render/camera.h"
#include "platform/render/render_system.h"
#include "platform/render/renderer.h"

using namespace engine;

namespace {

TEST(MaterialProperties, WritesReadBackAndDefaultsComeFromTheShader) {
  Material m("m", Color{0.2f, 0.4f, 0.6f, 1});
  // The shader's own properties exist before they are written, with its defaults.
  EXPECT_TRUE(m.HasProperty("_Visibility"));
  EXPECT_TRUE(m.HasProperty("_BurnLevel"));
  EXPECT_TRUE(m.HasProperty("_DamageColor"));
  EXPECT_TRUE(m.HasProperty("_Color"));
  // Full visibility, no burn and a clear damage colour are what an untouched material reports.
  EXPECT_FLOAT_EQ(m.GetFloat("_Visibility"), 1.0f);
  EXPECT_FLOAT_EQ(m.GetFloat("_BurnLevel"), 0.0f);
  EXPECT_EQ(m.GetColor("_DamageColor"), (Color{0, 0, 0, 0}));
  EXPECT_EQ(m.GetColor("_Color"), m.color);
  // An unknown name reads as 0, so only HasProperty tells an unset property from one set to 0.
  EXPECT_FALSE(m.HasProperty("_Glow"));
  EXPECT_FLOAT_EQ(m.GetFloat("_Glow"), 0.0f);

  // Names the shader knows share their storage with the typed members: _BurnLevel shows up in
  // burnLevel(), _DamageColor in damageColor() and _Color in the color field. Other names, such as
  // _Glow and _Tint, are stored on their first write.
  m.SetFloat("_BurnLevel", 0.75f);
  m.SetFloat("_Glow", 2.5f);
  m.SetFloat("_Glow", 3.0f);  // a second write replaces
  m.SetColor("_DamageColor", Color{1, 0, 0, 0.5f});
  m.SetColor("_Color", Color::green);
  m.SetColor("_Tint", Color::blue);
  EXPECT_FLOAT_EQ(m.GetFloat("_BurnLevel"), 0.75f);
  EXPECT_FLOAT_EQ(m.burnLevel(), 0.75f);
  EXPECT_FLOAT_EQ(m.GetFloat("_Glow"), 3.0f);
  EXPECT_TRUE(m.HasProperty("_Glow"));
  EXPECT_EQ(m.damageColor(), (Color{1, 0, 0, 0.5f}));
  EXPECT_EQ(m.color, Color::green);
  EXPECT_EQ(m.GetColor("_Tint"), Color::blue);
  // Float and colour names are separate.
  EXPECT_EQ(m.GetColor("_Glow"), Color::clear);
}

// Blending is derived from three separate causes: visibility below 1, alpha below 1, or an
// additive blend mode. Each cause is undone before the next is set, so each is seen to be enough
// by itself.
TEST(MaterialProperties, VisibilityAndAlphaDecideBlending) {
  Material m;
  EXPECT_FALSE(m.transparent());
  m.SetFloat("_Visibility", 0.5f);
  EXPECT_TRUE(m.transparent());
  m.SetFloat("_Visibility", 1.0f);
  m.color.a = 0.3f;
  EXPECT_TRUE(m.transparent());
  m.color.a = 1;
  m.blend = Material::Blend::Additive;
  EXPECT_TRUE(m.transparent());
}

TEST(MaterialProperties, CloneCopiesEverythingAndIsIndependent) {
  Material m("Hull", Color::red);
  m.SetFloat("_BurnLevel", 0.4f);
  // A property the shader does not know must survive cloning as well.
  m.SetFloat("_Custom", 7);
  m.lit = false;
  auto c = m.Clone();
  EXPECT_EQ(c->name, "Hull (Instance)");
  EXPECT_EQ(c->color, Color::red);
  EXPECT_FLOAT_EQ(c->GetFloat("_BurnLevel"), 0.4f);
  EXPECT_FLOAT_EQ(c->GetFloat("_Custom"), 7.0f);
  EXPECT_FALSE(c->lit);
  // Writing to the copy must leave the original at 0.4.
  c->SetFloat("_BurnLevel", 1);
  EXPECT_FLOAT_EQ(m.GetFloat("_BurnLevel"), 0.4f);
}

TEST(MaterialProperties, ScriptsReachTheAccessOperations) {
  // Scripts look operations up by name in the type info, so renaming or dropping a registration
  // breaks them without a compile error.
  const TypeInfo& t = Material::StaticType();
  for (const char* op : {"SetFloat", "GetFloat", "SetColor", "GetColor", "HasProperty"})
    EXPECT_TRUE(t.HasOperation(op)) << op;
  EXPECT_NE(Renderer::StaticType().FindField("material"), nullptr);
}

// ---- renderers --------------------------------------------------------------------

class RecordingBackend : public RenderBackend {
 public:
  bool draws() const override { return true; }
  void DrawView(const ViewState&, const LightState&, const FrameLists& l) override {
    // The lists are copied because the tests look at them after the frame has ended. Each call
    // replaces the last view's lists, while views keeps adding up.
    opaque = l.opaque;
    transparent = l.transparent;
    instances = l.instances.size();
    ++views;
  }
  std::vector<DrawItem> opaque, transparent;
  std::size_t instances = 0;
  int views = 0;
};

class RendererMaterials : public ::testing::Test {
 protected:
  MeshRenderer* Make(std::shared_ptr<Material> m, Vector3 at = {0, 0, 10}) {
    GameObject* go = GameObject::Create("r");
    go->transform()->SetPosition(at);
    // The mesh member is read at each call, so a test that replaces it before calling Make gets
    // renderers with its own shape.
    go->AddComponent<MeshFilter>()->mesh = mesh;
    auto* r = go->AddComponent<MeshRenderer>();
    r->SetSharedMaterial(std::move(m));
    return r;
  }
  Engine e;
  std::shared_ptr<Mesh> mesh = Mesh::Box();
  std::shared_ptr<Material> shared = Material::Create("shared", Color::white);
};

TEST_F(RendererMaterials, MaterialClonesTheSharedOneOnFirstAccessOnly) {
  MeshRenderer* a = Make(shared);
  MeshRenderer* b = Make(shared);
  // Reading sharedMaterial makes no copy; only material() does.
  EXPECT_EQ(a->sharedMaterial(), shared.get());

  Material* inst = a->material();
  ASSERT_NE(inst, nullptr);
  EXPECT_NE(inst, shared.get());
  EXPECT_EQ(a->material(), inst);        // the same copy every time
  EXPECT_EQ(a->sharedMaterial(), inst);  // the slot now holds the copy

  inst->SetColor("_DamageColor", Color{1, 1, 1, 1});
  EXPECT_EQ(shared->damageColor(), (Color{0, 0, 0, 0}));
  EXPECT_EQ(b->sharedMaterial(), shared.get());

  // Writes to the shared material reach every renderer still using it, not the copies.
  shared->SetFloat("_BurnLevel", 1);
  // The copy was taken before this write, so b sees 1 while inst keeps 0.
  EXPECT_FLOAT_EQ(b->sharedMaterial()->burnLevel(), 1.0f);
  EXPECT_FLOAT_EQ(inst->burnLevel(), 0.0f);

  // Assigning a shared material again forgets the copy; the next access copies afresh.
  a->SetSharedMaterial(shared);
  EXPECT_EQ(a->sharedMaterial(), shared.get());
  // From here on inst is not used, since the renderer has dropped that copy. The burn level of 1
  // shows that the new copy was made from the shared material as it is now; the first copy had 0.
  Material* again = a->material();
  EXPECT_NE(again, shared.get());
  EXPECT_FLOAT_EQ(again->burnLevel(), 1.0f);
}

TEST_F(RendererMaterials, AssignedMaterialIsUsedAsIsAndEverySlotCopiesWithMaterials) {
  MeshRenderer* r = Make(shared);
  auto own = Material::Create("own");
  // SetMaterial hands over a material as the renderer's own, whereas one given through
  // SetSharedMaterial is cloned on the first material() call.
  r->SetMaterial(own);
  EXPECT_EQ(r->material(), own.get());  // no copy of an assigned material

  auto second = Material::Create("second");
  r->SetSharedMaterials({shared, nullptr, second});
  // One call to materials() copies each filled slot, not just the first.
  const auto& all = r->materials();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_NE(all[0].get(), shared.get());
  EXPECT_EQ(all[1], nullptr);  // an empty slot stays empty
  EXPECT_NE(all[2].get(), second.get());
  EXPECT_EQ(all[2]->name, "second (Instance)");

  // With an empty first slot, material() returns null rather than making up a material.
  r->SetSharedMaterials({nullptr});
  EXPECT_EQ(r->material(), nullptr);
}

TEST_F(RendererMaterials, DrawListsSkipEmptySlotsAndSplitByBlending) {
  // The render system takes ownership below; the raw pointer stays good for reading because the
  // fixture's engine keeps the backend for the whole test.
  auto* rec = new RecordingBackend();
  e.System<RenderSystem>().SetBackend(std::unique_ptr<RenderBackend>(rec));
  // One camera means one view for each frame, which is what the views count relies on.
  GameObject::Create("cam")->AddComponent<Camera>();

  MeshRenderer* a = Make(shared, {0, 0, 10});
  MeshRenderer* b = Make(shared, {1, 0, 12});
  MeshRenderer* empty = Make(nullptr, {-1, 0, 10});
  MeshRenderer* fading = Make(shared, {0, 1, 30});
  MeshRenderer* near = Make(shared, {0, -1, 5});
  // Going through material() gives these two renderers their own copies. Writing to the shared
  // material instead would turn a and b transparent as well.
  fading->material()->SetFloat("_Visibility", 0.5f);
  near->material()->SetFloat("_Visibility", 0.2f);
  e.Frame(1.0 / 60);

  EXPECT_EQ(rec->views, 1);
  ASSERT_EQ(rec->opaque.size(), 2u);  // a and b; the empty slot draws nothing
  EXPECT_EQ(rec->opaque[0].material, shared.get());
  EXPECT_EQ(rec->opaque[1].material, shared.get());
  EXPECT_EQ(rec->opaque[0].key, rec->opaque[1].key);  // one run: batched together
  ASSERT_EQ(rec->transparent.size(), 2u);
  // Blended surfaces must be drawn back to front: fading stands at z = 30 and near at z = 5. After
  // the calls above, sharedMaterial() returns each renderer's copy.
  EXPECT_EQ(rec->transparent[0].material, fading->sharedMaterial());  // far first
  EXPECT_EQ(rec->transparent[1].material, near->sharedMaterial());
  EXPECT_TRUE(empty->isVisible());  // still counts as seen, though nothing is drawn
  (void)a;
  (void)b;

  // A hidden renderer's slots leave the lists.
  b->gameObject()->SetActive(false);
  e.Frame(1.0 / 60);
  // Only a is left, since the lists are built anew for each frame.
  EXPECT_EQ(rec->opaque.size(), 1u);
}

TEST_F(RendererMaterials, SlotsPastTheSubMeshesDrawTheLastOneAgain) {
  auto* rec = new RecordingBackend();
  e.System<RenderSystem>().SetBackend(std::unique_ptr<RenderBackend>(rec));
  GameObject::Create("cam")->AddComponent<Camera>();
  // The parts hold plain pointers, so these two owners must live until Merge has read them.
  const auto box = Mesh::Box(), ball = Mesh::Sphere();
  const Mesh::Part parts[] = {{box.get(), Matrix4x4::identity, Color::white},
                              {ball.get(), Matrix4x4::Translate({0, 1, 0}), Color::white}};
  // Passing true keeps the parts as separate submeshes, 0 for the box and 1 for the ball. The mesh
  // must be swapped before Make reads it.
  mesh = Mesh::Merge(parts, true);
  MeshRenderer* r = Make(shared);
  auto m1 = Material::Create("m1"), m2 = Material::Create("m2");
  // Three slots on two submeshes: slot 2 has no submesh of its own and falls back to submesh 1.
  r->SetSharedMaterials({shared, m1, m2});
  e.Frame(1.0 / 60);
  ASSERT_EQ(rec->opaque.size(), 3u);
  std::vector<std::uint32_t> subs;
  // Adding 100 marks the draw that uses m2. The first two slots give 0 and 1, and the extra slot
  // gives 100 + 1 = 101. Sorting makes the check independent of the draw order.
  for (const DrawItem& d : rec->opaque) subs.push_back(d.material == m2.get() ? 100 + d.subMesh : d.subMesh);
  std::sort(subs.begin(), subs.end());
  EXPECT_EQ(subs, (std::vector<std::uint32_t>{0, 1, 101}));
  EXPECT_EQ(rec->instances, 1u);  // one object: one instance shared by its slots
}

}  // namespace
