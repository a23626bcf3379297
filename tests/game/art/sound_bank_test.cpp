// The synthesized sounds: every catalogue clip is real sound within range, loops join
// cleanly, every clip the game's scenes hand to a source or a component is one of them,
// and the loudest of them played together stay inside full scale.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/audio/sound_bank.h"
#include "content/enemies/enemy_templates.h"
#include "content/register_all.h"
#include "enemies/road/follow_player_by_police_car.h"
#include "platform/core/template.h"
#include "enemies/droids/weapons.h"
#include "frontend/presentation/on_object_click.h"
#include "level/main_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/clip_library.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/scenes/scene.h"
#include "player/powers_handler.h"
#include "player/vehicle_aids.h"

namespace {

using content::audio::Kind;

// Scans every sample and ignores sign, so 0.3 and -0.4 give 0.4. A clip with no samples gives 0.
float Peak(const engine::AudioClip& c) {
  float m = 0;
  for (float x : c.data()) m = std::max(m, std::abs(x));
  return m;
}
// Root mean square over all samples, summed in double so that long clips of small values keep
// their precision. Samples 0.3 and -0.4 give sqrt(0.25 / 2), about 0.354. The divisor is at least
// 1, so an empty clip yields 0 instead of NaN.
float Rms(const engine::AudioClip& c) {
  double s = 0;
  for (float x : c.data()) s += static_cast<double>(x) * x;
  return static_cast<float>(std::sqrt(s / std::max<std::size_t>(1, c.data().size())));
}

TEST(SoundBank, EveryCatalogueClipIsRealSoundWithinRange) {
  content::audio::RegisterSounds();
  // With an empty catalogue the loop below would check nothing and still pass.
  ASSERT_FALSE(content::audio::Catalogue().empty());
  for (const auto& info : content::audio::Catalogue()) {
    SCOPED_TRACE(info.name);
    auto clip = engine::AudioClips::Find(info.name);
    ASSERT_NE(clip, nullptr) << "not registered";
    EXPECT_EQ(clip->name(), info.name);
    EXPECT_GT(clip->samples(), 0);
    EXPECT_GE(clip->length(), 0.04f);
    // Peak cannot reveal a NaN: std::max keeps its first argument when the comparison is false, so
    // the bad sample would be skipped. Finiteness therefore gets its own check before the levels
    // are measured.
    bool finite = true;
    for (float x : clip->data()) finite = finite && std::isfinite(x);
    ASSERT_TRUE(finite);
    // Levelled to the catalogue's peak, which leaves headroom under full scale.
    EXPECT_NEAR(Peak(*clip), info.peak, 1e-3f);
    EXPECT_LT(info.peak, 0.95f);
    // A peak alone can come from one spike. A single sample of 0.8 among 10000 zeros has the right
    // peak but an RMS of only 0.008, which fails here.
    EXPECT_GT(Rms(*clip), 0.02f) << "practically silent";
    const auto& d = clip->data();
    if (info.kind == Kind::Effect || info.kind == Kind::Ui) {
      // A one-shot starts and ends at silence: no click at either end.
      EXPECT_LT(std::abs(d.front()), 0.02f);
      EXPECT_LT(std::abs(d.back()), 0.02f);
    } else {
      // A loop joins without a jump bigger than the sound's own steep moves.
      float steep = 0;
      // The largest step between neighbouring samples is the yardstick for the seam. For 0, 0.3,
      // 0.1, -0.1 it is 0.3, while the seam from -0.1 back to 0 jumps only 0.1 and passes.
      for (std::size_t i = 1; i < d.size(); ++i) steep = std::max(steep, std::abs(d[i] - d[i - 1]));
      EXPECT_LE(std::abs(d.front() - d.back()), steep + 1e-6f);
      EXPECT_GE(clip->length(), 0.9f) << "loops this short would repeat audibly";
    }
  }
  // Music sits under the effects; explosions are the loudest.
  auto peakOf = [](const char* n) { return Peak(*engine::AudioClips::Find(n)); };
  // These compare peaks measured from the samples, not the catalogue's figures, so the order of
  // loudness must hold in the sound itself.
  EXPECT_LT(peakOf("robot"), peakOf("laser"));
  EXPECT_GT(peakOf("boom"), peakOf("minigun"));
  EXPECT_LT(peakOf("click"), peakOf("boom"));
}

TEST(SoundBank, ClipLookupByUnknownNameIsNullAndSaysSo) {
  content::audio::RegisterSounds();
  engine::LogConfig::SetStderr(false);
  EXPECT_EQ(content::audio::Clip("no-such-sound"), nullptr);
  engine::LogConfig::SetStderr(true);
  EXPECT_EQ(content::audio::Synthesize("no-such-sound"), nullptr);
  // Both lookups must return the same object, not merely equal sound. ExpectBankClip relies on
  // this, since it compares pointers.
  EXPECT_EQ(content::audio::Clip("boom"), engine::AudioClips::Find("boom"));
}

// A clip handed out by a scene must be the bank's own, and not silent.
void ExpectBankClip(const std::shared_ptr<engine::AudioClip>& clip, const std::string& where) {
  // A null clip passes here, because some components may go without a sound. Callers that require
  // one check for null themselves.
  if (!clip) return;
  SCOPED_TRACE(where + " plays \"" + clip->name() + "\"");
  // Looks the clip up again by its own name and compares identity, so a clip built elsewhere under
  // a bank name such as "boom" still fails.
  EXPECT_EQ(engine::AudioClips::Find(clip->name()), clip)
      << "not a synthesized clip: take it from the sound bank (content::audio::Clip or engine::AudioClips::Find)";
  EXPECT_GT(Rms(*clip), 0.02f) << "a silent clip";
}

TEST(SoundBank, EveryClipTheScenesUseIsSynthesized) {
  content::RegisterAll();
  int checked = 0;
  for (const engine::SceneDef& def : engine::SceneRegistry::All()) {
    SCOPED_TRACE(def.name);
    engine::LogConfig::SetStderr(false);
    // Each scene is loaded into an engine of its own, which is destroyed at the end of the pass.
    engine::Engine e;
    ASSERT_TRUE(e.LoadSceneNow(def.name));
    engine::LogConfig::SetStderr(true);
    // Passing true takes in inactive objects as well, so sounds on things hidden at load are
    // checked too.
    for (auto* s : engine::FindObjectsOfType<engine::AudioSource>(true)) {
      ExpectBankClip(s->clip, s->gameObject()->name);
      // Adds 1 for a source with a clip and 0 for one without. A scene source may lack a clip,
      // unlike a template's source in the next test.
      checked += s->clip != nullptr;
    }
    for (auto* m : engine::FindObjectsOfType<MainManager>(true)) {
      // All three forms must have music, whichever one the scene starts in. The list holds
      // addresses, so the clip pointers are not copied.
      for (const auto* c : {&m->robotClip, &m->carClip, &m->horseClip}) {
        EXPECT_NE(*c, nullptr) << "a form without its music";
        ExpectBankClip(*c, "MainManager");
        ++checked;
      }
    }
    for (auto* p : engine::FindObjectsOfType<PowersHandler>(true))
      for (const auto& c : p->powerSounds) ExpectBankClip(c, p->gameObject()->name + " PowersHandler");
    for (auto* f : engine::FindObjectsOfType<FootSound>(true)) ExpectBankClip(f->footSound, f->gameObject()->name);
    for (auto* o : engine::FindObjectsOfType<OnObjectClick>(true)) ExpectBankClip(o->audioClip, o->gameObject()->name);
    for (auto* w : engine::FindObjectsOfType<Varnel::Brawlbots::ProjectileWeaponAI>(true))
      ExpectBankClip(w->fireSound, w->gameObject()->name);
  }
  // Guards against a pass in which nothing was found. Only audio sources and the form music are
  // counted; the other components' clips are checked but do not add to the figure.
  EXPECT_GT(checked, 0) << "the scenes play nothing at all";
}

// Every enemy the spawn lists can bring (and every other template) plays bank clips only.
TEST(SoundBank, EveryTemplateClipIsSynthesized) {
  content::RegisterAll();
  engine::Engine e;
  int checked = 0;
  std::vector<const engine::Template*> all;
  // The pointers are collected first and instantiated later, so no template is instantiated while
  // the registry is being walked.
  engine::Templates::ForEach([&](const engine::Template& t) { all.push_back(&t); });
  const content::PopulationLists lists = content::EnemyPopulationLists();
  // The categories are named by index, 0 to 3, so a further category has to be added here by hand
  // to be covered.
  for (const auto* list : {&lists.trafficCars, &lists.enemyCars, &lists.pedestrians, &lists.shooterModeFoot,
                           &lists.flying, &lists.sea, &lists.categories[0], &lists.categories[1],
                           &lists.categories[2], &lists.categories[3]})
    for (const auto& t : *list) {
      ASSERT_NE(t, nullptr) << "a spawn list names a missing template";
      // Only templates in this collection are instantiated below, so a spawn entry outside it
      // would escape the clip checks.
      EXPECT_NE(std::find(all.begin(), all.end(), t), all.end());
    }
  for (const engine::Template* t : all) {
    SCOPED_TRACE("template " + t->name);
    engine::LogConfig::SetStderr(false);
    engine::GameObject* g = engine::Instantiate(t);
    engine::LogConfig::SetStderr(true);
    ASSERT_NE(g, nullptr);
    for (auto* s : g->GetComponentsInChildren<engine::AudioSource>(true)) {
      // This has to be tested separately, because ExpectBankClip lets a null clip through.
      EXPECT_NE(s->clip, nullptr) << s->gameObject()->name << " has a source with no clip";
      ExpectBankClip(s->clip, s->gameObject()->name);
      checked += s->clip != nullptr;
    }
    for (auto* w : g->GetComponentsInChildren<Varnel::Brawlbots::ProjectileWeaponAI>(true))
      ExpectBankClip(w->fireSound, w->gameObject()->name);
    // Removed at once so that instances do not pile up in the engine as the loop goes through the
    // templates.
    e.DestroyImmediate(g);
  }
  const auto* police = engine::Templates::Find(content::kPoliceCar);
  ASSERT_NE(police, nullptr);
  engine::GameObject* car = engine::Instantiate(police);
  auto* follow = car->GetComponentInChildren<FollowPlayerByPoliceCar>(true);
  ASSERT_NE(follow, nullptr);
  // The siren is reached through the component's own reference, so the test also shows that the
  // template is wired up, not just that some child has a source.
  ASSERT_NE(follow->siren.Get(), nullptr);
  EXPECT_EQ(follow->siren->clip, engine::AudioClips::Find("siren"));
  EXPECT_GT(follow->siren->spatialBlend, 0.5f) << "a siren in the street is a 3D sound";
  EXPECT_GT(checked, 0);
}

TEST(SoundBank, LoudestSoundsTogetherStayInsideFullScale) {
  content::audio::RegisterSounds();
  engine::Engine e;
  auto& audio = e.System<engine::AudioSystem>();
  for (const char* name : {"car", "engine", "minigun", "siren", "boom", "explosion", "roar", "power4", "laser"}) {
    auto* s = engine::GameObject::Create(name)->AddComponent<engine::AudioSource>();
    // Turned off so that the explicit Play below is what starts each voice.
    s->playOnAwake = false;
    s->clip = engine::AudioClips::Find(name);
    ASSERT_NE(s->clip, nullptr) << name;
    s->Play();
  }
  e.Frame(1.0 / 60);
  // Half a second of sound, two floats per frame: at a rate of 48000 that is 24000 frames and
  // 48000 floats.
  const int frames = audio.sampleRate() / 2;
  std::vector<float> buf(static_cast<std::size_t>(2 * frames));
  audio.Mix(buf.data(), frames);
  float peak = 0;
  for (float x : buf) peak = std::max(peak, std::abs(x));
  // The lower bound shows that the sounds really are playing; silence would satisfy the upper
  // bound on its own.
  EXPECT_GT(peak, 0.5f);
  EXPECT_LE(peak, 1.0f);
}

}  // namespace
