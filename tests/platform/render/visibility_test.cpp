// Headless culling: Renderer::isVisible follows the frustums of the shown cameras, and the
// camera queries (main camera, screen and viewport conversions) agree with it.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/render_system.h"
#include "platform/render/renderer.h"
#include "platform/ui/screen.h"

using namespace engine;

namespace {

class Visibility : public ::testing::Test {
 protected:
  void SetUp() override {
    Screen::width = 1280;
    Screen::height = 720;
    camGo = GameObject::Create("Camera");
    cam = camGo->AddComponent<Camera>();
    box = MakeBox("Box", {0, 0, 10});
  }

  MeshRenderer* MakeBox(const char* name, Vector3 at) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(at);
    go->AddComponent<MeshFilter>()->mesh = mesh;
    auto* r = go->AddComponent<MeshRenderer>();
    r->SetSharedMaterial(Material::Create("m"));
    return r;
  }

  Engine e;
  std::shared_ptr<Mesh> mesh = Mesh::Box();
  GameObject* camGo = nullptr;
  Camera* cam = nullptr;
  MeshRenderer* box = nullptr;
};

TEST_F(Visibility, InFrontIsVisibleBehindIsNot) {
  MeshRenderer* behind = MakeBox("Behind", {0, 0, -10});
  e.Frame(1.0 / 60);
  EXPECT_TRUE(box->isVisible());
  EXPECT_FALSE(behind->isVisible());

  // Turning the camera round swaps them on the next rendered frame.
  camGo->transform()->SetEulerAngles({0, 180, 0});
  e.Frame(1.0 / 60);
  EXPECT_FALSE(box->isVisible());
  EXPECT_TRUE(behind->isVisible());
}

TEST_F(Visibility, FollowsMovesAndTheClipPlanes) {
  struct Case {
    Vector3 position;
    bool visible;
  };
  const Case cases[] = {
      {{0, 0, 10}, true},
      {{40, 0, 10}, false},    // far off to the side of a 60 degree view
      {{0, 0, 1200}, false},   // past the far plane (1000)
      {{0, 0, 999.8f}, true},  // its near face still inside
      {{0, 0, 0.5f}, true},    // straddles the near plane
      {{0, 9, 10}, false},     // above the top edge
  };
  for (const Case& c : cases) {
    box->transform()->SetPosition(c.position);
    e.Frame(1.0 / 60);
    EXPECT_EQ(box->isVisible(), c.visible) << "box at " << c.position.x << ", " << c.position.y << ", " << c.position.z;
  }
}

TEST_F(Visibility, ScaledAndRotatedBoundsCount) {
  // A bar behind the camera: only when turned to point along z does its length reach
  // into the view.
  box->transform()->SetPosition({0, 0, -20});
  box->transform()->SetLocalScale({60, 1, 1});
  e.Frame(1.0 / 60);
  EXPECT_FALSE(box->isVisible());
  box->transform()->SetEulerAngles({0, 90, 0});
  e.Frame(1.0 / 60);
  EXPECT_TRUE(box->isVisible());
  box->transform()->SetLocalScale({1, 1, 1});
  e.Frame(1.0 / 60);
  EXPECT_FALSE(box->isVisible());
}

TEST_F(Visibility, NeedsAShownCameraAndAShownRenderer) {
  e.Frame(1.0 / 60);
  ASSERT_TRUE(box->isVisible());

  cam->SetEnabled(false);
  e.Frame(1.0 / 60);
  EXPECT_FALSE(box->isVisible());
  cam->SetEnabled(true);

  box->SetEnabled(false);
  e.Frame(1.0 / 60);
  EXPECT_FALSE(box->isVisible());
  box->SetEnabled(true);

  box->gameObject()->SetActive(false);
  e.Frame(1.0 / 60);
  EXPECT_FALSE(box->isVisible());
  box->gameObject()->SetActive(true);
  e.Frame(1.0 / 60);
  EXPECT_TRUE(box->isVisible());

  // A renderer with no mesh has nothing to see.
  box->GetComponent<MeshFilter>()->mesh = nullptr;
  e.Frame(1.0 / 60);
  EXPECT_FALSE(box->isVisible());
}

TEST_F(Visibility, SkinnedMeshFollowsItsRootBone) {
  GameObject* body = GameObject::Create("Body");
  body->transform()->SetPosition({0, 0, -10});  // behind the camera
  auto* skin = body->AddComponent<SkinnedMeshRenderer>();
  skin->sharedMesh = mesh;
  skin->SetSharedMaterial(Material::Create("skin"));
  e.Frame(1.0 / 60);
  EXPECT_FALSE(skin->isVisible());
  GameObject* hips = GameObject::Create("Hips");
  hips->transform()->SetPosition({0, 0, 8});
  skin->rootBone = hips->transform();
  e.Frame(1.0 / 60);
  EXPECT_TRUE(skin->isVisible());
  EXPECT_NEAR(skin->bounds().center.z, 8.0f, 1e-4f);
}

TEST_F(Visibility, AnyCameraCountsAndCullingMasksFilterLayers) {
  // A second camera looking backwards sees the box behind the first.
  MeshRenderer* behind = MakeBox("Behind", {0, 0, -10});
  GameObject* rear = GameObject::Create("Rear");
  rear->transform()->SetEulerAngles({0, 180, 0});
  Camera* rearCam = rear->AddComponent<Camera>();
  e.Frame(1.0 / 60);
  EXPECT_TRUE(box->isVisible());
  EXPECT_TRUE(behind->isVisible());

  behind->gameObject()->layer = 5;
  rearCam->cullingMask = ~(1u << 5);
  e.Frame(1.0 / 60);
  EXPECT_FALSE(behind->isVisible());
}

// Headless, visibility is worked out in a pass of its own; a drawing backend gets it from
// the draw lists. Both must agree on every renderer of a mixed crowd (more renderers than
// the pass fetches ahead, some on layers one camera skips, some with no mesh, some skinned).
class DrawingBackend : public RenderBackend {
 public:
  bool draws() const override { return true; }
};

TEST_F(Visibility, TheHeadlessPassAgreesWithTheDrawnFrame) {
  GameObject* rear = GameObject::Create("Rear");
  rear->transform()->SetPosition({0, 3, 30});
  rear->transform()->SetEulerAngles({0, 200, 0});
  Camera* rearCam = rear->AddComponent<Camera>();
  rearCam->cullingMask = ~(1u << 3);
  cam->cullingMask = ~(1u << 4);
  std::vector<Renderer*> crowd;
  std::uint32_t s = 12345;
  const auto rnd = [&s] {
    s = s * 1103515245u + 12345u;
    return static_cast<float>((s >> 8) & 0xffff) / 65535.0f;
  };
  for (int i = 0; i < 300; ++i) {
    const Vector3 at{rnd() * 80 - 40, rnd() * 20 - 10, rnd() * 80 - 30};
    if (i % 7 == 0) {
      GameObject* go = GameObject::Create("Skin");
      go->transform()->SetPosition(at);
      auto* skin = go->AddComponent<SkinnedMeshRenderer>();
      skin->sharedMesh = mesh;
      if (i % 2 == 0) {
        GameObject* bone = GameObject::Create("Bone");
        bone->transform()->SetPosition(Vector3{at.z, at.y, at.x});
        skin->rootBone = bone->transform();
      }
      crowd.push_back(skin);
    } else {
      MeshRenderer* r = MakeBox("Crowd", at);
      r->transform()->SetEulerAngles({rnd() * 360, rnd() * 360, 0});
      r->transform()->SetLocalScale({1 + rnd() * 8, 1, 1 + rnd() * 3});
      if (i % 11 == 0) r->GetComponent<MeshFilter>()->mesh = nullptr;
      crowd.push_back(r);
    }
    crowd.back()->gameObject()->layer = static_cast<int>(rnd() * 6);
  }
  RenderSystem& rs = e.System<RenderSystem>();
  for (int turn = 0; turn < 4; ++turn) {
    camGo->transform()->SetEulerAngles({0, 90.0f * turn, 0});
    rs.SetBackend(nullptr);
    e.Frame(1.0 / 60);
    std::vector<bool> headless;
    int seen = 0;
    for (Renderer* r : crowd) {
      headless.push_back(r->isVisible());
      seen += r->isVisible();
    }
    rs.SetBackend(std::make_unique<DrawingBackend>());
    e.Frame(1.0 / 60);
    for (std::size_t i = 0; i < crowd.size(); ++i)
      ASSERT_EQ(crowd[i]->isVisible(), headless[i]) << "renderer " << i << ", turn " << turn;
    // Neither all nor none: the crowd straddles the views.
    EXPECT_GT(seen, 20) << "turn " << turn;
    EXPECT_LT(seen, 280) << "turn " << turn;
  }
}

TEST_F(Visibility, MainCameraPrefersTaggedThenDepth) {
  EXPECT_EQ(Camera::main(), cam);  // the only one, untagged
  GameObject* b = GameObject::Create("B");
  Camera* high = b->AddComponent<Camera>();
  high->depth = 5;
  EXPECT_EQ(Camera::main(), high);

  camGo->tag = "MainCamera";
  EXPECT_EQ(Camera::main(), cam);  // tagged beats a higher untagged one
  GameObject* c = GameObject::Create("C");
  c->tag = "MainCamera";
  Camera* taggedHigh = c->AddComponent<Camera>();
  taggedHigh->depth = 2;
  EXPECT_EQ(Camera::main(), taggedHigh);

  c->SetActive(false);
  EXPECT_EQ(Camera::main(), cam);
  camGo->SetActive(false);
  EXPECT_EQ(Camera::main(), high);
  b->SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);

  // Draw order is by depth.
  camGo->SetActive(true);
  b->SetActive(true);
  c->SetActive(true);
  e.Frame(1.0 / 60);
  const auto& order = e.System<RenderSystem>().cameras();
  ASSERT_EQ(order.size(), 3u);
  EXPECT_EQ(order[0], cam);
  EXPECT_EQ(order[1], taggedHigh);
  EXPECT_EQ(order[2], high);
}

TEST_F(Visibility, ScreenAndViewportConversions) {
  camGo->transform()->SetPosition({1, 2, 3});
  camGo->transform()->SetEulerAngles({10, 30, 0});
  const Vector3 ahead = camGo->transform()->position() + camGo->transform()->forward() * 7;
  const Vector3 vp = cam->WorldToViewportPoint(ahead);
  EXPECT_NEAR(vp.x, 0.5f, 1e-4f);
  EXPECT_NEAR(vp.y, 0.5f, 1e-4f);
  EXPECT_NEAR(vp.z, 7.0f, 1e-4f);
  const Vector3 sp = cam->WorldToScreenPoint(ahead);
  EXPECT_NEAR(sp.x, 640.0f, 1e-2f);
  EXPECT_NEAR(sp.y, 360.0f, 1e-2f);

  // Right of the view centre lands right of the screen centre; behind the camera, z < 0.
  EXPECT_GT(cam->WorldToScreenPoint(ahead + camGo->transform()->right()).x, 640.0f);
  EXPECT_LT(cam->WorldToScreenPoint(camGo->transform()->position() - camGo->transform()->forward()).z, 0.0f);

  // A ray through a screen point passes through the world point that maps to it.
  const Vector3 target{4, -1, 20};
  const Vector3 screen = cam->WorldToScreenPoint(target);
  const Ray ray = cam->ScreenPointToRay(screen);
  const Vector3 toTarget = (target - ray.origin).normalized();
  EXPECT_GT(Vector3::Dot(toTarget, ray.direction), 0.99999f);
  const Vector3 back = cam->ScreenToWorldPoint(screen);
  EXPECT_NEAR((back - target).magnitude(), 0.0f, 1e-3f);

  // The top edge of the screen is half the vertical field of view up.
  const Ray top = cam->ScreenPointToRay({640, 720, 0});
  const float up = Vector3::Angle(top.direction, camGo->transform()->forward());
  EXPECT_NEAR(up, 30.0f, 1e-2f);
}

}  // namespace
