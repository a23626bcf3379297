// The level scene's own displays: the four victory dances chosen by "Victory", the score
// panel's pop-up, and the completion panel's items coming in one after another.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "content/art/effects.h"
#include "content/register_all.h"
#include "frontend/main_menu_manager.h"
#include "level/main_manager.h"
#include "platform/animation/animator.h"
#include "platform/animation/animator_controller.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/navigation/nav_build.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/physics/collider.h"
#include "platform/prefs/prefs_store.h"
#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "platform/scenes/scene.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace {

constexpr double kFrame = 1.0 / 60;

class LevelScene : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::PrefsStore::SetActive(&store);
    MainMenuManager::modeIndex = 0;
    MainMenuManager::LevelNum = 0;
    content::RegisterAll();
    engine::LogConfig::SetStderr(false);
    ASSERT_TRUE(e.LoadSceneNow("GamePlayBackUp"));
    engine::LogConfig::SetStderr(true);
    for (const std::string& err : e.bindingErrors()) ADD_FAILURE() << err;
    e.Frame(kFrame);
    mm = MainManager::Instance.Get();
    ASSERT_NE(mm, nullptr);
  }
  void TearDown() override { engine::PrefsStore::SetActive(nullptr); }
  void Run(double seconds) {
    const int frames = static_cast<int>(seconds / kFrame + 0.5);
    for (int i = 0; i < frames; ++i) e.Frame(kFrame);
  }

  engine::PrefsStore store;
  engine::LogCapture log;
  engine::Engine e;
  MainManager* mm = nullptr;
};

TEST_F(LevelScene, EachVictoryValuePlaysItsOwnDance) {
  engine::GameObject* victory = mm->victoryPrefab.Get();
  auto* anim = victory->GetComponent<engine::Animator>();
  ASSERT_NE(anim, nullptr);
  EXPECT_TRUE(anim->controller()->Validate().empty());
  victory->SetActive(true);
  for (int v = 0; v < 4; ++v) {
    anim->SetInteger("Victory", v);
    Run(0.3);
    EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("Victory" + std::to_string(v))) << v;
  }
  // The dance moves the trophy.
  engine::Transform* trophy = victory->transform()->Find("Trophy");
  ASSERT_NE(trophy, nullptr);
  anim->SetInteger("Victory", 1);
  Run(0.3);
  const float y = trophy->localPosition().y;
  Run(0.2);
  EXPECT_GT(std::abs(trophy->localPosition().y - y), 0.05f);
}

TEST_F(LevelScene, TheScorePanelPopsOnAKill) {
  Run(5.1);  // the objective window gives way to the score panel
  engine::GameObject* panel = mm->scoreText->transform()->parent()->gameObject();
  ASSERT_TRUE(panel->activeInHierarchy());
  auto* anim = panel->GetComponent<engine::Animator>();
  EXPECT_TRUE(anim->controller()->Validate().empty());
  mm->EnemyKilled();
  Run(0.1);
  EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("Popup"));
  EXPECT_GT(panel->transform()->localScale().x, 1.01f);
  Run(0.6);
  EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}

TEST_F(LevelScene, TheCompletionPanelsRewardsComeInOneAfterAnother) {
  mm->CompletedPanel->SetActive(true);
  engine::GameObject* reward = mm->rewardText->gameObject();
  engine::GameObject* gems = mm->RewardGemsText->gameObject();
  engine::GameObject* twice = mm->doubleRewardBtnMissionMode.Get();
  EXPECT_FALSE(reward->activeSelf());
  Run(0.55);
  EXPECT_TRUE(reward->activeSelf());
  EXPECT_FALSE(gems->activeSelf());
  Run(0.5);
  EXPECT_TRUE(gems->activeSelf());
  EXPECT_FALSE(twice->activeSelf());
  Run(0.5);
  EXPECT_TRUE(twice->activeSelf());
  Run(0.6);
  EXPECT_NEAR(reward->transform()->localScale().x, 1.0f, 1e-3f);
}

// A form pushed under the ground falls on to the game-over floor: the level fails instead
// of waiting for ever on a player who is falling.
TEST_F(LevelScene, AFormUnderTheGroundFailsTheLevel) {
  Run(0.5);
  engine::GameObject* robot = mm->Robot.Get();
  ASSERT_TRUE(robot->activeInHierarchy());
  robot->transform()->SetPosition(engine::Vector3(20, -5, 20));
  Run(8);
  EXPECT_TRUE(mm->failedPanel->activeInHierarchy());
  EXPECT_GT(robot->transform()->position().y, -80.0f);
}

// The floor is far wider than the city: were it a bake input, the level's navigation bake
// would cover its whole area and take several times longer at every level start.
TEST_F(LevelScene, TheGameOverFloorStaysOutOfTheNavigationBake) {
  Run(2.5);
  ASSERT_TRUE(engine::NavMesh::HasMesh());
  engine::GameObject* floor = engine::GameObject::Find("GameOverFloor");
  ASSERT_NE(floor, nullptr);
  auto* box = floor->GetComponent<engine::BoxCollider>();
  ASSERT_NE(box, nullptr);
  EXPECT_FALSE(engine::IsNavCollider(box));
  engine::NavMeshHit hit;
  EXPECT_TRUE(engine::NavMesh::SamplePosition(engine::Vector3(0, 0, 0), hit, 5));
}

// Past the coast the water lies over the ground collider: walkers and road enemies must not
// find navigation mesh out there, or laser cars drive on the sea to the sea launcher.
TEST_F(LevelScene, TheNavigationMeshEndsAtTheCoast) {
  Run(2.5);
  ASSERT_TRUE(engine::NavMesh::HasMesh());
  engine::NavMeshHit hit;
  EXPECT_TRUE(engine::NavMesh::SamplePosition(engine::Vector3(0, 0, 150), hit, 1));
  EXPECT_FALSE(engine::NavMesh::SamplePosition(engine::Vector3(0, 0, 185), hit, 5));
  EXPECT_FALSE(engine::NavMesh::SamplePosition(engine::Vector3(60, 0, 195), hit, 5));
}

// Both health displays are drawn bars: the forms' health from the first frame, and the
// lasers' drain, whose fill shrinks with the value.
TEST_F(LevelScene, TheHealthBarsAreDrawnAndFollowTheirValues) {
  auto* hud = engine::GameObject::Find("GeneralCanvas/HealthHud");
  ASSERT_NE(hud, nullptr);
  auto* text = hud->transform()->Find("HealthText")->gameObject()->GetComponent<engine::Text>();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text, "200 / 200");
  engine::Slider* bar = mm->PlayerHealthObj.Get();
  ASSERT_NE(bar, nullptr);
  ASSERT_NE(bar->fillRect(), nullptr);
  EXPECT_NE(bar->GetComponent<engine::Image>(), nullptr);
  EXPECT_NE(bar->fillRect()->GetComponent<engine::Image>(), nullptr);
  mm->ReducePlayerHealth(40);
  EXPECT_FLOAT_EQ(bar->fillRect()->anchorMax.x, 0.6f);
}

}  // namespace

// With looks built, the end displays are models (a stepped podium, a cup, the robot's
// burning pieces); headless, they stay the plain boxes and nothing burns.
TEST(LevelSceneLooks, TheEndDisplaysAreModelsOnlyWhenLooksAreBuilt) {
  for (bool looks : {false, true}) {
    SCOPED_TRACE(looks ? "looks" : "headless");
    content::art::Effects::buildHeadless = looks;
    engine::PrefsStore store;
    engine::PrefsStore::SetActive(&store);
    MainMenuManager::modeIndex = 0;
    MainMenuManager::LevelNum = 0;
    content::RegisterAll();
    engine::Engine e;
    engine::LogConfig::SetStderr(false);
    ASSERT_TRUE(e.LoadSceneNow("GamePlayBackUp"));
    engine::LogConfig::SetStderr(true);
    MainManager* mm = MainManager::Instance.Get();
    ASSERT_NE(mm, nullptr);
    // The displays are hidden until the level ends.
    auto part = [&](const engine::Ref<engine::GameObject>& display, const char* name) -> engine::GameObject* {
      engine::Transform* t = display ? display->transform()->Find(name) : nullptr;
      return t ? t->gameObject() : nullptr;
    };
    const std::pair<engine::GameObject*, const char*> parts[] = {{part(mm->victoryPrefab, "Podium"), "Podium"},
                                                                 {part(mm->victoryPrefab, "Trophy"), "Trophy"},
                                                                 {part(mm->defeatPrefab, "Wreck"), "Wreck"}};
    for (const auto& [g, path] : parts) {
      ASSERT_NE(g, nullptr) << path;
      const auto& mesh = g->GetComponent<engine::MeshFilter>()->mesh;
      ASSERT_NE(mesh, nullptr) << path;
      const std::size_t plainBox = engine::Mesh::Box(engine::Vector3::one)->vertices.size();
      EXPECT_EQ(mesh->vertices.size() > plainBox, looks) << path;
    }
    EXPECT_EQ(parts[2].first->GetComponentInChildren<content::art::BurningEffect>(true) != nullptr, looks);
    engine::PrefsStore::SetActive(nullptr);
  }
  content::art::Effects::buildHeadless = false;
}

namespace {

// A level scene loaded fresh for a mode, its opening run for `seconds`.
struct ModeLevel {
  explicit ModeLevel(int mode, double seconds = 2) {
    engine::PrefsStore::SetActive(&store);
    MainMenuManager::modeIndex = mode;
    MainMenuManager::LevelNum = 0;
    content::RegisterAll();
    engine::LogConfig::SetStderr(false);
    loaded = e.LoadSceneNow("GamePlayBackUp");
    engine::LogConfig::SetStderr(true);
    Run(seconds);
    mm = MainManager::Instance.Get();
  }
  ~ModeLevel() { engine::PrefsStore::SetActive(nullptr); }
  void Run(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5); ++i) e.Frame(kFrame);
  }
  engine::PrefsStore store;
  engine::LogCapture log;
  engine::Engine e;
  bool loaded = false;
  MainManager* mm = nullptr;
};

TEST(LevelSceneModes, OnlyTheModesThatChangeFormShowTheFormButtons) {
  struct Case {
    GameMode mode;
    bool buttons;
  } cases[] = {{GameMode::Career, true},   {GameMode::Survival, true}, {GameMode::RocketLauncher, false},
               {GameMode::Shooter, false}, {GameMode::ArmedCar, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    ModeLevel level(static_cast<int>(c.mode), 6);  // past the objective window
    ASSERT_TRUE(level.loaded && level.mm);
    engine::Transform* buttons = level.mm->robotCanvas->transform()->Find("Panel/Buttons");
    ASSERT_NE(buttons, nullptr);
    for (const char* name : {"Transform", "SpaceShip", "MissileLauncher"}) {
      engine::Transform* b = buttons->Find(name);
      ASSERT_NE(b, nullptr) << name;
      EXPECT_EQ(b->gameObject()->activeInHierarchy(), c.buttons) << name;
    }
  }
}

TEST(LevelSceneModes, TheVictoryAndDefeatDisplaysAreSeenOverThePlayView) {
  {
    ModeLevel level(static_cast<int>(GameMode::Career));
    ASSERT_TRUE(level.loaded && level.mm);
    level.mm->EnemyKilled();
    level.mm->EnemyKilled();
    level.Run(2.2);
    ASSERT_TRUE(level.mm->victoryPrefab->activeInHierarchy());
    const auto cams = engine::Camera::allCameras();
    ASSERT_FALSE(cams.empty());
    EXPECT_TRUE(cams.back()->transform()->IsChildOf(level.mm->victoryPrefab->transform()))
        << "drawn last: " << cams.back()->gameObject()->Path();
  }
  {
    ModeLevel level(static_cast<int>(GameMode::Career));
    ASSERT_TRUE(level.loaded && level.mm);
    level.mm->LevelFailed();
    level.Run(0.1);
    const auto cams = engine::Camera::allCameras();
    ASSERT_FALSE(cams.empty());
    EXPECT_TRUE(cams.back()->transform()->IsChildOf(level.mm->defeatPrefab->transform()))
        << "drawn last: " << cams.back()->gameObject()->Path();
  }
}


// The practice post stands ahead of the spawn, where the end displays' views look: it goes
// as a display comes, won or lost, in each mode that shows one.
TEST(LevelSceneModes, ThePracticePostIsOutOfTheEndDisplaysShot) {
  for (int mode : {static_cast<int>(GameMode::Career), static_cast<int>(GameMode::RocketLauncher),
                   static_cast<int>(GameMode::Survival)})
    for (bool won : {true, false}) {
      SCOPED_TRACE(std::to_string(mode) + (won ? " won" : " lost"));
      ModeLevel level(mode);
      ASSERT_TRUE(level.loaded && level.mm);
      engine::GameObject* post = engine::GameObject::Find("PracticeTarget");
      ASSERT_TRUE(post && post->activeInHierarchy()) << "no practice post in play";
      if (won) {
        level.mm->LevelCompleted();
      } else {
        level.mm->LevelFailed();
      }
      level.Run(2.5);
      engine::GameObject* display = won ? level.mm->victoryPrefab.Get() : level.mm->defeatPrefab.Get();
      ASSERT_TRUE(display && display->activeInHierarchy());
      EXPECT_FALSE(post->activeInHierarchy()) << "the practice post stands in the display's shot";
    }
}

}  // namespace
