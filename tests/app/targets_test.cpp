// Which object a script target means: paths, component searches in hierarchy order over
// the active scene then the surviving objects, references, child steps; and the
// difference between a bad target (exit 2) and one that is not there (exit 1).
#include <gtest/gtest.h>

#include "app/script/targets.h"
#include "platform/core/engine.h"
#include "platform/scenes/scene.h"
#include "tests/app/app_test_support.h"

using namespace app::script;
using engine::GameObject;

namespace {

// Resolves target texts against a small fixed hierarchy and checks the object found, or the kind
// of error and its message. SetUp places three Bots: on Hidden and Second under Arena, and on
// Keeper, which survives scene loads. A search must number them in that order, although Keeper's
// was made first. Get expects success and returns the object, while Try returns the Status for the
// tests of errors. The references set on Hidden's Bot serve the targets that go through a field.
class Targets : public ::testing::Test {
 protected:
  void SetUp() override {
    // Persistent first, so that hierarchy order and not creation order is tested.
    keeper = GameObject::Create("Keeper");
    keeper->AddComponent<apptest::Bot>();
    engine::DontDestroyOnLoad(keeper);
    arena = GameObject::Create("Arena");
    wall = GameObject::Create("Wall", arena->transform());
    hidden = GameObject::Create("Hidden", arena->transform());
    hiddenBot = hidden->AddComponent<apptest::Bot>();
    deep = GameObject::Create("Deep", hidden->transform());
    // Only Hidden itself is switched off; Deep is hidden through its parent, so both forms of
    // hidden are covered.
    hidden->SetActive(false);
    second = GameObject::Create("Second", arena->transform());
    secondBot = second->AddComponent<apptest::Bot>();
    hiddenBot->follow = wall;
    hiddenBot->buddy = secondBot;
    hiddenBot->waypoints = {wall, deep};
  }

  GameObject* Get(const std::string& text) {
    GameObject* g = nullptr;
    Status s = ResolveTarget(text, g);
    EXPECT_TRUE(s.ok()) << text << ": " << s.message;
    return g;
  }
  Status Try(const std::string& text) {
    GameObject* g = nullptr;
    return ResolveTarget(text, g);
  }

  // Built with the fixture and so before SetUp runs, which needs the engine to create its objects
  // in.
  engine::Engine e;
  GameObject *keeper, *arena, *wall, *hidden, *deep, *second;
  apptest::Bot *hiddenBot, *secondBot;
};

TEST_F(Targets, PathsAndSearchesFindShownAndHiddenObjects) {
  EXPECT_EQ(Get("Arena/Hidden/Deep"), deep) << "hidden objects are found";
  EXPECT_EQ(Get("Arena/#1/#0"), deep);
  EXPECT_EQ(Get("Keeper"), keeper) << "roots that survive scene loads too";
  EXPECT_EQ(Get("@Bot"), hidden) << "the active scene first, depth-first";
  EXPECT_EQ(Get("@Bot[1]"), second);
  EXPECT_EQ(Get("@Bot[2]"), keeper);
  EXPECT_EQ(Get("@Test.Arena.Bot[1]"), second) << "with its namespace";
  EXPECT_EQ(Get("@Bot/Deep"), deep);
  EXPECT_EQ(Get("@Bot/#0"), deep);
  // Without an index the first Bot is meant, which is Hidden's, the only one whose references are
  // set.
  EXPECT_EQ(Get("@Bot.follow"), wall);
  EXPECT_EQ(Get("@Bot.buddy"), second) << "a component reference means its object";
  EXPECT_EQ(Get("@Bot.waypoints[1]"), deep);
  EXPECT_EQ(Get("@Bot[0].waypoints[0]"), wall);
  // Dots part both the namespace and the field, so the longest part that names a type must be told
  // from the field after it.
  EXPECT_EQ(Get("@Test.Arena.Bot.follow"), wall);
  EXPECT_EQ(Get("@Transform/Wall"), wall) << "every object carries a Transform: the first root";
}

TEST_F(Targets, BadTargetsAreBadLines) {
  // These are wrong whatever the scene holds: unknown names, the wrong kind of field or broken
  // syntax.
  const char* bad[][2] = {
      {"@Nope", "unknown type 'Nope'"},
      {"@Bot.nope", "Bot has no field 'nope'"},
      {"@Bot.hp", "Bot.hp does not refer to an object"},
      {"@Bot.waypoints", "is a list: give an entry"},
      {"@Bot.follow[0]", "Bot.follow is not a list"},
      {"@Bot[x]", "bad index"},
      {"@GameObject", "GameObject is not a component type"},
      {"Arena//Wall", "an empty name"},
      {"Arena/#x", "bad child index"},
      {"/Arena", "starts with '/'"},
  };
  for (auto& c : bad) {
    Status s = Try(c[0]);
    EXPECT_EQ(s.kind, Status::Kind::BadLine) << c[0];
    EXPECT_NE(s.message.find(c[1]), std::string::npos) << c[0] << " gave: " << s.message;
  }
}

TEST_F(Targets, MissingObjectsFailNamingWhatIsThere) {
  // These are well formed but ask for something that is not there now. Indexes start at 0 while
  // messages count from 1, so @Bot[3] asks for a fourth Bot. Second's follow was never set and is
  // none.
  const char* missing[][2] = {
      {"Nobody", "no root object 'Nobody' in scene Untitled (roots: Arena, Keeper)"},
      {"Arena/Door", "Arena has no child 'Door' (children: Wall, Hidden, Second)"},
      {"Arena/#3", "Arena has 3 children, no #3"},
      {"@Bot[3]", "only 3 object(s) carry a Bot, not 4"},
      {"@Talker", "no object carries a Talker"},
      {"@Bot[1].follow", "@Bot.follow is none"},
      {"@Bot.waypoints[2]", "@Bot.waypoints has 2 entries, not 3"},
  };
  for (auto& c : missing) {
    Status s = Try(c[0]);
    EXPECT_EQ(s.kind, Status::Kind::Failed) << c[0];
    EXPECT_NE(s.message.find(c[1]), std::string::npos) << c[0] << " gave: " << s.message;
  }
  // Done last, since the cases above expect Wall among Arena's children. The Bot still holds its
  // reference, which now has to read as none.
  engine::DestroyImmediate(wall);
  EXPECT_EQ(Try("@Bot.follow").kind, Status::Kind::Failed) << "a reference to a destroyed object is none";
}

}  // namespace
