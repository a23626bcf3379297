// Minimap kit: the player marker, the listed markers and where they fall on the map.
#include <gtest/gtest.h>

#include <vector>

#include "kits/minimap/minimap.h"
#include "platform/core/engine.h"
#include "platform/math/quaternion.h"

using namespace engine;
using namespace kits::minimap;

namespace {

// Each test gets its own engine and one map in it. The engine is a member, so it exists before
// SetUp creates the first object. Tests place markers through Marker and read the result through
// Listed or CollectMarkers, and step the engine by hand wherever a change needs a frame to show.
class MinimapKit : public ::testing::Test {
 protected:
  void SetUp() override { map = GameObject::Create("Minimap")->AddComponent<Minimap>(); }
  MinimapMarker* Marker(const char* name, Vector3 at) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(at);
    return go->AddComponent<MinimapMarker>();
  }
  // Keeps the order CollectMarkers gives, so comparing with a vector checks the order of the
  // markers as well as which are listed.
  std::vector<std::string> Listed() const {
    std::vector<MarkerView> views;
    map->CollectMarkers(views);
    std::vector<std::string> names;
    for (const MarkerView& v : views) names.push_back(v.marker->name());
    return names;
  }

  Engine e;
  Minimap* map = nullptr;
};

TEST_F(MinimapKit, PlayerMarkerFollowsItsTargetAndTheTargetCanChange) {
  Transform* robot = GameObject::Create("Robot")->transform();
  Transform* car = GameObject::Create("Car")->transform();
  robot->SetPosition(Vector3(3, 0, 4));
  map->SetPlayerTarget(robot);
  // No frame has run yet: setting the target places the player marker at once, while later moves
  // are read after a frame.
  EXPECT_EQ(map->playerPosition(), Vector3(3, 0, 4));

  robot->SetPosition(Vector3(10, 0, -2));
  robot->SetRotation(Quaternion::Euler(0, 90, 0));
  e.Frame(0.02);
  EXPECT_EQ(map->playerPosition(), Vector3(10, 0, -2));
  EXPECT_NEAR(map->playerHeading(), 90, 1e-3f);
  EXPECT_EQ(map->center(), Vector3(10, 0, -2));

  car->SetPosition(Vector3(-7, 0, 1));
  map->SetPlayerTarget(car);  // the form changed
  // The old target moves too, so a map still following it would not read the car's position.
  robot->SetPosition(Vector3::zero);
  e.Frame(0.02);
  EXPECT_EQ(map->playerPosition(), Vector3(-7, 0, 1));
  EXPECT_EQ(Minimap::Main(), map);
}

TEST_F(MinimapKit, OnlyActiveMarkersOnShownObjectsAreListed) {
  MinimapMarker* mission = Marker("Mission", Vector3(5, 0, 0));
  MinimapMarker* cleared = Marker("Cleared", Vector3(6, 0, 0));
  MinimapMarker* hidden = Marker("Hidden", Vector3(7, 0, 0));
  // Two separate ways off the list: the marker's own flag, and its object being inactive.
  cleared->isActive = false;
  hidden->gameObject()->SetActive(false);
  EXPECT_EQ(Listed(), (std::vector<std::string>{"Mission"}));
  EXPECT_EQ(map->markerCount(), 1);

  cleared->isActive = true;
  hidden->gameObject()->SetActive(true);
  mission->isActive = false;
  EXPECT_EQ(Listed(), (std::vector<std::string>{"Cleared", "Hidden"}));
  // Cleared was made active again above, so only its destruction can take it off the list.
  Destroy(cleared->gameObject());
  e.Frame(0.02);
  EXPECT_EQ(Listed(), (std::vector<std::string>{"Hidden"}));
}

TEST_F(MinimapKit, MarkersFallWhereTheMapShowsThem) {
  Transform* player = GameObject::Create("Player")->transform();
  player->SetPosition(Vector3(100, 0, 100));
  player->SetRotation(Quaternion::Euler(0, 90, 0));  // facing +X
  map->SetPlayerTarget(player);
  // East is 50 units away, 50 / 100 = 0.5 on the map. Far is 300 away, which would be 3, so it is
  // dropped unless kept at the edge, where it is held at 1.
  map->worldExtent = 100;
  MinimapMarker* east = Marker("East", Vector3(150, 0, 100));
  MinimapMarker* far = Marker("Far", Vector3(400, 0, 100));
  struct Case {
    bool rotate, keepAtEdge;
    std::vector<Vector2> expected;  // East, then Far when listed
  };
  const Case cases[] = {
      {false, false, {{0.5f, 0}}},                    // north-up: east is to the right
      {true, false, {{0, 0.5f}}},                     // heading up: it is straight ahead
      {false, true, {{0.5f, 0}, {1, 0}}},             // the far one pinned to the edge
  };
  for (const Case& c : cases) {
    map->rotateWithPlayer = c.rotate;
    far->keepAtEdge = c.keepAtEdge;
    std::vector<MarkerView> views;
    map->CollectMarkers(views);
    // Stops the test on a wrong count, since the loop indexes both lists by the same i.
    ASSERT_EQ(views.size(), c.expected.size());
    for (std::size_t i = 0; i < views.size(); ++i) {
      EXPECT_NEAR(views[i].map.x, c.expected[i].x, 1e-4f);
      EXPECT_NEAR(views[i].map.y, c.expected[i].y, 1e-4f);
    }
    EXPECT_EQ(views[0].marker, east);
    // With one view, the last is East, inside the map; with two it is Far, pinned.
    EXPECT_EQ(views.back().atEdge, c.keepAtEdge);
  }
}

}  // namespace
