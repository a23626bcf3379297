// What a player hears in the level scene: the music of the form the level starts in, from
// the first frame on, in every mode; each moment of play that has a sound sounding it
// through the real component, with the bank's clip, loud enough to hear.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "content/audio/motion_sounds.h"
#include "content/audio/sound_bank.h"
#include "content/enemies/enemy_templates.h"
#include "enemies/road/enemy_car.h"
#include "kits/shooter/firearm.h"
#include "kits/shooter/shooter_ai.h"
#include "content/register_all.h"
#include "frontend/main_menu_manager.h"
#include "level/main_manager.h"
#include "level/progress/progress.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/clip_library.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/game_object.h"
#include "platform/core/template.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/button.h"
#include "player/damage_manager.h"
#include "player/powers_handler.h"
#include "player/vehicle_aids.h"
#include "player/weapons.h"

namespace {

constexpr double kFrame = 1.0 / 60;

// One mode to start the level in and the bank name of the music expected there.
struct StartCase {
  GameMode mode;
  const char* music;
};

// Separate from LevelAudio because that fixture fixes the mode to Career and runs half a second
// before a test begins, while this test needs its own mode and the very first frame.
class LevelStartMusic : public ::testing::TestWithParam<StartCase> {};

TEST_P(LevelStartMusic, TheStartingFormsMusicPlaysFromTheFirstFrame) {
  // Declared ahead of the engine, so it is destroyed after it.
  engine::PrefsStore store;
  engine::PrefsStore::SetActive(&store);
  content::RegisterAll();
  engine::LogCapture log;
  engine::Engine e;  // a new engine starts from the default selection: choose after it
  MainMenuManager::modeIndex = static_cast<int>(GetParam().mode);
  MainMenuManager::LevelNum = 0;
  engine::LogConfig::SetStderr(false);
  ASSERT_TRUE(e.LoadSceneNow("GamePlayBackUp"));
  engine::LogConfig::SetStderr(true);
  e.Frame(kFrame);
  MainManager* mm = MainManager::Instance.Get();
  ASSERT_NE(mm, nullptr);
  engine::AudioSource* music = mm->mainAudioSource.Get();
  ASSERT_NE(music, nullptr);
  EXPECT_TRUE(music->isPlaying());
  ASSERT_NE(music->clip, nullptr);
  // Compares the clip object with the bank's, so a different clip of the same name would not do.
  EXPECT_EQ(music->clip, engine::AudioClips::Find(GetParam().music)) << "plays " << music->clip->name();
  EXPECT_EQ(music->channel, engine::AudioChannel::Music);
  EXPECT_TRUE(music->loop);
  // Still the same tune a few seconds on (the opening sequence does not stop it).
  for (int i = 0; i < 180; ++i) e.Frame(kFrame);
  // The 180 frames above are three seconds of play.
  EXPECT_TRUE(music->isPlaying());
  engine::PrefsStore::SetActive(nullptr);
}

// Each case runs as its own test with its own engine. Three modes share the robot's music; the
// other two start with the car's and the horse's.
INSTANTIATE_TEST_SUITE_P(Modes, LevelStartMusic,
                         ::testing::Values(StartCase{GameMode::Career, "robot"}, StartCase{GameMode::Survival, "robot"},
                                           StartCase{GameMode::Shooter, "robot"}, StartCase{GameMode::ArmedCar, "car"},
                                           StartCase{GameMode::RocketLauncher, "horse"}));

// ---- events ----------------------------------------------------------------------------

class LevelAudio : public ::testing::Test {
 public:
  // Public, like the other members, because the event functions are plain lambdas outside the
  // class and EachMomentPlaysItsClip calls this again for each event. Every call loads the level
  // afresh into the same engine.
  void SetUp() override {
    engine::PrefsStore::SetActive(&store);
    content::RegisterAll();
    // The engine is a member and so is built before this runs, which keeps the selection made here
    // from being reset to the default.
    MainMenuManager::modeIndex = static_cast<int>(GameMode::Career);
    MainMenuManager::LevelNum = 0;
    engine::LogConfig::SetStderr(false);
    ASSERT_TRUE(e.LoadSceneNow("GamePlayBackUp"));
    engine::LogConfig::SetStderr(true);
    Run(0.5);
    // Fetched again after every load, since the pointer from an earlier load belongs to the scene
    // that was replaced.
    mm = MainManager::Instance.Get();
    ASSERT_NE(mm, nullptr);
  }
  void TearDown() override { engine::PrefsStore::SetActive(nullptr); }
  // Adding 0.5 rounds to the nearest whole frame. Without it, a quotient that lands just under 30
  // for half a second would be cut to 29.
  void Run(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5); ++i) e.Frame(kFrame);
  }
  // A voice of the bank's clip of that name is sounding, at a gain one hears.
  bool Heard(const std::string& name) {
    auto bank = engine::AudioClips::Find(name);
    // An unknown name counts as not heard, so a misspelt clip in the table fails at the check
    // after the event.
    if (!bank) return false;
    bool heard = false;
    auto& audio = e.System<engine::AudioSystem>();
    // Held for the whole walk, so the voices do not change while they are read.
    std::lock_guard lock(audio.mutex());
    audio.mixer().ForEach([&](engine::AudioMixer::Voice& v) {
      // The two channel gains are added so that a sound panned to one side still counts. With
      // scale 0.5, gains of 0.08 and 0.06 give 0.07 and are heard; 0.03 and 0.04 give 0.035 and
      // are not.
      if (v.clip == bank && !v.finished && !v.paused && v.scale * (v.gainL + v.gainR) > 0.05f) heard = true;
    });
    return heard;
  }
  // Prefers a component whose object is active, falls back to the first inactive one, and returns
  // null when the scene has none.
  template <class T> T* Find() {
    for (T* t : engine::FindObjectsOfType<T>(true))
      if (t->gameObject()->activeInHierarchy()) return t;
    auto all = engine::FindObjectsOfType<T>(true);
    return all.empty() ? nullptr : all.front();
  }

  engine::PrefsStore store;
  engine::LogCapture log;
  engine::Engine e;
  MainManager* mm = nullptr;
};

// A label for failure messages, the bank name of the clip expected, and the action that should set
// it off.
struct EventCase {
  const char* event;
  const char* clip;
  std::function<void(LevelAudio&)> act;
};

// A tagged trigger collider to pass straight to OnTriggerEnter, so no physics contact has to be
// arranged.
engine::Collider* Pickup(const char* tag) {
  engine::GameObject* g = engine::GameObject::Create(tag);
  g->tag = tag;
  auto* c = g->AddComponent<engine::SphereCollider>();
  c->SetIsTrigger(true);
  return c;
}

// The table is built before any fixture exists, so each action receives the fixture as an argument
// instead of capturing it. An ASSERT inside an action leaves only that lambda; the loop still goes
// on to the Heard check.
const EventCase kEvents[] = {
    {"a button press", "click",
     [](LevelAudio& t) {
       auto* b = t.Find<engine::Button>();
       ASSERT_NE(b, nullptr);
       b->onClick = {};  // only the press itself, not what the button does
       b->Press();
     }},
    {"a coin picked up", "coin",
     [](LevelAudio& t) { t.Find<PowersHandler>()->OnTriggerEnter(Pickup("Coin")); }},
    {"a diamond picked up", "diamond",
     [](LevelAudio& t) { t.Find<PowersHandler>()->OnTriggerEnter(Pickup("Diamond")); }},
    {"the player's laser", "laser", [](LevelAudio& t) { t.Find<LaserScript>()->fire(); }},
    {"the laser car's beam", "laser",
     [](LevelAudio&) {
       engine::GameObject* car = engine::Instantiate(engine::Templates::Find(content::kLaserCar));
       car->GetComponent<EnemyCar>()->StartFire();
     }},
    {"a firearm's shot", "gunshot",
     [](LevelAudio&) {
       auto* gun = engine::GameObject::Create("Gun")->AddComponent<kits::shooter::Firearm>();
       ASSERT_TRUE(gun->ShootForward());
     }},
    {"an enemy soldier's shot", "gunshot",
     [](LevelAudio& t) {
       engine::Transform* robot = t.mm->Robot->transform();
       engine::GameObject* g = engine::Instantiate(engine::Templates::Find(content::kFootSoldier),
                                                   robot->position() + engine::Vector3(8, 0, 0), engine::Quaternion::identity);
       auto* ai = g->GetComponentInChildren<kits::shooter::AIShooter>();
       ASSERT_NE(ai, nullptr);
       // It finds the player and fires on its own.
       for (int i = 0; i < 600 && ai->shotsFired() == 0; ++i) t.e.Frame(kFrame);
       ASSERT_GT(ai->shotsFired(), 0) << "the soldier never fired";
     }},
    {"the launcher's rockets", "rocket", [](LevelAudio& t) { t.Find<MechShooting>()->rocketLaunch(); }},
    {"a hit on the player", "hit",
     [](LevelAudio& t) {
       // Other objects can carry a DamageManager too, so the hit goes only to the one that is
       // marked as the player's and sits on the robot itself.
       for (auto* d : engine::FindObjectsOfType<DamageManager>(true))
         if (d->isPlayer && d->gameObject() == t.mm->Robot.Get()) d->ApplyDamage(5);
     }},
    {"nitro", "nitro", [](LevelAudio& t) { t.Find<NitroCustom>()->onButtonDown(); }},
    {"the ship's boost", "boost", [](LevelAudio& t) { t.Find<NitroCustomAirPlane>()->onButtonDown(); }},
    {"a form change", "transform", [](LevelAudio& t) { t.mm->TransformToCar(); }},
    {"the police siren", "siren",
     [](LevelAudio& t) {
       // Away from the player: reaching him silences it.
       engine::Instantiate(engine::Templates::Find(content::kPoliceCar),
                           t.mm->Robot->transform()->position() + engine::Vector3(30, 0, 0), engine::Quaternion::identity);
     }},
    {"the victory display", "victory", [](LevelAudio& t) { t.mm->victoryPrefab->SetActive(true); }},
    {"an enemy kill", "boom", [](LevelAudio& t) { t.mm->EnemyKilled(); }},
    {"the car's engine", "engine",
     [](LevelAudio& t) {
       t.mm->TransformToCar();
       // Runs on for two seconds after the change, so that the engine is judged once the car is in
       // play and not at the moment of switching.
       t.Run(2);
     }},
    {"the ship's thrust", "thruster",
     [](LevelAudio& t) {
       t.mm->TransformToSpaceShip();
       t.Run(2);
     }},
};

TEST_F(LevelAudio, EachMomentPlaysItsClip) {
  for (const EventCase& c : kEvents) {
    SCOPED_TRACE(c.event);
    // The framework has already called this once; calling it again gives every event a fresh
    // level. Some clips appear twice in the table, such as "laser" and "gunshot", and the check
    // below would fail if one event's sound carried over to the next.
    SetUp();
    EXPECT_FALSE(Heard(c.clip)) << "already playing before the event";
    c.act(*this);
    e.Frame(kFrame);
    EXPECT_TRUE(Heard(c.clip)) << "no \"" << c.clip << "\" to hear";
  }
}

TEST_F(LevelAudio, TheRobotsStepsFallWhileItWalksAndStopWhenItStands) {
  engine::GameObject* robot = mm->Robot.Get();
  auto* steps = robot->GetComponent<content::audio::Footsteps>();
  ASSERT_NE(steps, nullptr);
  auto* body = robot->GetComponent<engine::Rigidbody>();
  bool heard = false;
  // A baseline, because steps may already have been counted while the fixture ran the level.
  const int before = steps->steps;
  for (int i = 0; i < 120; ++i) {  // two seconds at 4 m/s
    const engine::Vector3 p = robot->transform()->position();
    // Each frame moves the robot 4/60, about 0.067 m, which makes 8 m over the loop. The body is
    // set to the same place so that it and the transform agree.
    robot->transform()->SetPosition(p + engine::Vector3(4 * static_cast<float>(kFrame), 0, 0));
    if (body) body->SetPosition(robot->transform()->position());
    e.Frame(kFrame);
    // Gathered over the whole walk, since a step can have died away by the last frame.
    heard = heard || Heard("step");
  }
  EXPECT_GE(steps->steps - before, 3);
  EXPECT_TRUE(heard);
  const int walked = steps->steps;
  Run(1);
  EXPECT_EQ(steps->steps, walked) << "steps while standing still";
}

TEST_F(LevelAudio, TheCarsEngineRisesWithSpeed) {
  mm->TransformToCar();
  Run(2);
  engine::GameObject* car = mm->Car.Get();
  auto* motor = car->GetComponent<content::audio::EngineSound>();
  ASSERT_NE(motor, nullptr);
  engine::AudioSource* s = motor->source();
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(s->isPlaying());
  EXPECT_GT(s->spatialBlend, 0.5f) << "the car is heard where it is";
  // Taken while the car has not yet been given any speed, as the reference for the rise below.
  const float idlePitch = s->pitch;
  auto* body = car->GetComponent<engine::Rigidbody>();
  ASSERT_NE(body, nullptr);
  // Set directly, with a single frame before the checks, so the pitch must respond at once and the
  // car has no time to slow down.
  body->SetVelocity(car->transform()->forward() * 30);
  e.Frame(kFrame);
  EXPECT_GT(s->pitch, idlePitch + 0.5f);
  EXPECT_GT(s->volume, motor->idleVolume);
  // Back to a robot: the car is hidden and its motor stops.
  mm->TransformToRobot();
  Run(2);
  // The source is still there to be asked, because changing form hides the car and does not
  // destroy it.
  EXPECT_FALSE(s->isPlaying());
}

}  // namespace
