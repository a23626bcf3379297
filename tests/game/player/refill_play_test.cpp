// The low-health refill offer in the real level scenes: it watches the form the player plays
// (the shooter mode's own character, a vehicle the robot turned into), comes when that form
// is hurt down to the threshold, and a refill fills that form and every other.
#include <gtest/gtest.h>

#include <string>

#include "content/register_all.h"
#include "enemies/population/create_ai.h"
#include "frontend/main_menu_manager.h"
#include "kits/shooter/shooter_character.h"
#include "level/main_manager.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs_store.h"
#include "platform/scenes/scene.h"
#include "platform/time/time.h"
#include "platform/ui/button.h"
#include "player/damage_manager.h"
#include "player/health_manager.h"
#include "player/sensitivity_handler.h"

namespace {

using engine::GameObject;

constexpr double kFrame = 1.0 / 60;

class RefillInPlay : public ::testing::Test {
 protected:
  // The fixture's own store takes the place of any other, so coins and flags do not carry over
  // between tests.
  void SetUp() override { engine::PrefsStore::SetActive(&store); }
  void TearDown() override {
    // The mode and the time scale are static and outlive the engine, so a test that ends with the
    // offer open would otherwise leave time stopped for the next one.
    MainMenuManager::modeIndex = 0;
    engine::Time::timeScale = 1;
    engine::PrefsStore::SetActive(nullptr);
  }
  void Load(const char* scene, GameMode mode) {
    MainMenuManager::modeIndex = static_cast<int>(mode);
    MainMenuManager::LevelNum = 0;
    content::RegisterAll();
    engine::LogConfig::SetStderr(false);
    ASSERT_TRUE(e.LoadSceneNow(scene));
    for (const std::string& err : e.bindingErrors()) ADD_FAILURE() << err;
  }
  void Run(double seconds) {
    // Adds a half to round to the nearest frame: 0.2 seconds become 12 frames, not 11 if the
    // division falls just short.
    const int frames = static_cast<int>(seconds / kFrame + 0.5);
    for (int i = 0; i < frames; ++i) e.Frame(kFrame);
  }
  // Nothing else hurts the player while the test does.
  void Quiet() {
    for (GameObject* g : e.activeScene().GetRootGameObjects())
      if (g->name == "Population" || g->name == "Droids" || g->name == "DragonSpawner") g->SetActive(false);
    // Stopping the spawners comes on top of hiding the enemies already there, so that no new car
    // drives into the player.
    for (auto* spawner : engine::FindObjectsOfType<CreateAI>()) spawner->SetEnabled(false);
    for (GameObject* g : GameObject::FindGameObjectsWithTag("Enemy")) g->SetActive(false);
  }
  GameObject* Root(const std::string& name) {
    for (GameObject* g : e.activeScene().GetRootGameObjects())
      if (g->name == name) return g;
    return nullptr;
  }
  GameObject* Panel() {
    GameObject* offer = Root("HealthRefill");
    auto* h = offer ? offer->GetComponent<SensitivityHandler>() : nullptr;
    return h ? h->videoPanel.Get() : nullptr;
  }
  void Pay() {
    GameObject* panel = Panel();
    ASSERT_NE(panel, nullptr);
    // The true also finds buttons on inactive objects. The press goes through the button's own
    // handler, so the scene's wiring is tested as well.
    for (auto* b : panel->GetComponentsInChildren<engine::Button>(true))
      if (b->gameObject()->name == "PayCoins") return b->Press();
    FAIL() << "no PayCoins button on the offer";
  }

  engine::PrefsStore store;
  // Declared after the store, so it is destroyed first and the store outlives it.
  engine::Engine e;
};

struct Case {
  const char* scene;
  GameMode mode;
  bool car;  // the robot turns into the car first
};

class RefillWatchesThePlayedForm : public RefillInPlay, public ::testing::WithParamInterface<Case> {};

TEST_P(RefillWatchesThePlayedForm, TheOfferComesWhenThatFormIsLowAndTheRefillFillsIt) {
  const Case& c = GetParam();
  Load(c.scene, c.mode);
  Run(2);
  MainManager* mm = MainManager::Instance.Get();
  ASSERT_NE(mm, nullptr);
  if (c.car) {
    mm->TransformToCar();
    // Lets the change play to its end in real frames; the played form is read only after that.
    Run(3);
  }
  Quiet();
  Run(0.5);
  GameObject* played = SensitivityHandler::PlayedForm();
  GameObject* want = c.mode == GameMode::Shooter ? mm->vBotShooter.Get() : mm->Car.Get();
  ASSERT_NE(want, nullptr);
  ASSERT_TRUE(want->activeInHierarchy());
  ASSERT_EQ(played, want);
  ASSERT_FALSE(Panel()->activeSelf());
  kits::shooter::ShooterCharacter* kit = HealthManager::KitHealthOf(played);
  ASSERT_NE(kit, nullptr);

  // Hurt, but above the threshold: no offer.
  kit->TakeDamageAmount(kit->currentHealth() - 90);
  Run(0.2);
  EXPECT_FALSE(Panel()->activeSelf());
  EXPECT_EQ(engine::Time::timeScale, 1.0f);

  kit->TakeDamageAmount(30);  // 60
  // The test does not call CheckHealth itself: one frame is enough for the scene's handler to see
  // 60, which is under the threshold of 70, and stop the time.
  e.Frame(kFrame);
  EXPECT_TRUE(Panel()->activeSelf()) << "the played form is at " << kit->currentHealth();
  EXPECT_EQ(engine::Time::timeScale, 0.0f);

  Pay();
  EXPECT_FALSE(Panel()->activeSelf());
  EXPECT_EQ(engine::Time::timeScale, 1.0f);
  EXPECT_FLOAT_EQ(kit->currentHealth(), 200);
  if (c.car) {
    // Every form, the hidden robot too, has the refill: changing back keeps it.
    EXPECT_FLOAT_EQ(HealthManager::KitHealthOf(mm->Robot.Get())->currentHealth(), 200);
    EXPECT_EQ(mm->Car->GetComponent<DamageManager>()->HP, 200);
  }
  // One more frame gives the per-frame code a chance to undo the refill: a stale 60 copied back
  // would fail the check and bring the offer up again.
  e.Frame(kFrame);
  EXPECT_GT(kit->currentHealth(), 190) << "nothing copied an older health back over the refill";
  EXPECT_FALSE(Panel()->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Modes, RefillWatchesThePlayedForm,
                         ::testing::Values(Case{"TPSMode", GameMode::Shooter, false},
                                           Case{"GamePlayBackUp", GameMode::Career, true}),
                         [](const ::testing::TestParamInfo<Case>& i) {
                           // Test names may hold only letters, digits and underscores, so the mode
                           // is spelled as one word.
                           return std::string(i.param.mode == GameMode::Shooter ? "Shooter" : "CareerInTheCar");
                         });

}  // namespace
