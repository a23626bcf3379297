// The menu's looks and sound: its music loops on the music channel (the music volume
// setting silences it), the showroom shows the robot's forms as multi-part models that
// robot selection repaints, and the level list hides the mode selection beneath it.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "content/audio/sound_bank.h"
#include "content/register_all.h"
#include "frontend/main_menu_manager.h"
#include "frontend/player_selection.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/clip_library.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs_store.h"
#include "platform/render/renderer.h"
#include "platform/scenes/scene.h"
#include "platform/ui/image.h"

namespace {

using engine::GameObject;

class MenuArt : public ::testing::Test {
 protected:
  void SetUp() override {
    content::RegisterAll();
    engine::PrefsStore::SetActive(&store);
    engine::LogConfig::SetStderr(false);
    ASSERT_TRUE(e.LoadSceneNow("MAINMENU"));
    e.Frame(1.0 / 60);
  }
  void TearDown() override {
    engine::AudioListener::musicVolume = 1;
    engine::LogConfig::SetStderr(true);
    engine::PrefsStore::SetActive(nullptr);
  }
  GameObject* Find(const std::string& path) {
    GameObject* g = GameObject::Find(path);
    EXPECT_NE(g, nullptr) << path;
    return g;
  }
  float MixRms() {
    auto& audio = e.System<engine::AudioSystem>();
    std::vector<float> buf(static_cast<std::size_t>(audio.sampleRate() / 5) * 2);
    audio.Mix(buf.data(), static_cast<int>(buf.size() / 2));
    double s = 0;
    for (float x : buf) s += static_cast<double>(x) * x;
    return static_cast<float>(std::sqrt(s / static_cast<double>(buf.size())));
  }
  engine::PrefsStore store;
  engine::Engine e;
};

TEST_F(MenuArt, MusicLoopsOnTheMusicChannelAndFollowsItsVolume) {
  GameObject* g = Find("MenuMusic");
  ASSERT_NE(g, nullptr);
  auto* music = g->GetComponent<engine::AudioSource>();
  ASSERT_NE(music, nullptr);
  EXPECT_EQ(music->clip, engine::AudioClips::Find("menu"));
  EXPECT_TRUE(music->loop);
  EXPECT_EQ(music->channel, engine::AudioChannel::Music);
  EXPECT_TRUE(music->isPlaying());
  // Only the music plays in the menu at rest: the music volume decides what is heard.
  for (auto* s : engine::FindObjectsOfType<engine::AudioSource>(false))
    if (s != music) s->Stop();
  EXPECT_GT(MixRms(), 0.01f);
  engine::AudioListener::musicVolume = 0;
  MixRms();  // gains glide to a new setting rather than click
  EXPECT_LT(MixRms(), 1e-4f);
  engine::AudioListener::musicVolume = 1;
  engine::AudioListener::effectsVolume = 0;  // the effects setting leaves it alone
  MixRms();
  EXPECT_GT(MixRms(), 0.01f);
  engine::AudioListener::effectsVolume = 1;
}

TEST_F(MenuArt, RobotSelectionRepaintsTheFormsAndShowsThatRobotsLauncher) {
  auto* robot = Find("CityScene/PreviewRobot")->GetComponent<engine::MeshRenderer>();
  auto* car = Find("CityScene/PreviewCar")->GetComponent<engine::MeshRenderer>();
  ASSERT_NE(robot, nullptr);
  ASSERT_NE(car, nullptr);
  // Paint, trim and glass: three parts, each with a material.
  ASSERT_EQ(robot->drawMesh()->subMeshCount(), 3);
  ASSERT_EQ(car->drawMesh()->subMeshCount(), 3);
  EXPECT_EQ(robot->materialCount(), 3);
  EXPECT_TRUE(robot->drawMesh()->Validate().empty()) << robot->drawMesh()->Validate();

  auto* sel = engine::FindObjectsOfType<PlayerSelection>(true).front();
  sel->gameObject()->SetActive(true);
  e.Frame(1.0 / 60);
  sel->Right();
  e.Frame(1.0 / 60);
  EXPECT_EQ(car->sharedMaterials().size(), 3u);
  EXPECT_EQ(car->sharedMaterials()[0]->color, sel->Materials[1].CarMaterials[0]->color);
  EXPECT_NE(sel->Materials[1].CarMaterials[0]->color, sel->Materials[0].CarMaterials[0]->color);
  ASSERT_EQ(sel->MissileLauncherObjs.size(), 6u);
  GameObject* launcher = sel->MissileLauncherObjs[1].Get();
  EXPECT_TRUE(launcher->activeInHierarchy());
  EXPECT_FALSE(sel->MissileLauncherObjs[0]->activeInHierarchy());
  // The launcher is the robot's real body: its parts, not a stand-in box.
  EXPECT_GT(launcher->GetComponentsInChildren<engine::MeshRenderer>(false).size(), 8u);
}

TEST_F(MenuArt, LevelListIsOpaqueOverTheModeSelection) {
  auto* menu = engine::FindObjectsOfType<MainMenuManager>(true).front();
  ASSERT_TRUE(menu->levelPanel);
  auto* list = menu->levelPanel->GetComponent<engine::Image>();
  ASSERT_NE(list, nullptr);
  EXPECT_FLOAT_EQ(list->color.a, 1.0f);
}

}  // namespace
