// Spline path kit: the curve through the waypoints, and the mover along it.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kits/spline/spline_mover.h"
#include "kits/spline/spline_path.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

using namespace engine;
using namespace kits::spline;

namespace {

// Checks the curve by measuring it against its waypoints, and the mover by counting frames of a
// fixed 1/60 s. ChildPath lays out a path and Mover puts a ship on it whose callbacks write into
// the fixture's passed and ends, so a test can compare the waypoints and arrivals of a whole run
// at once. Positions are predicted as speed times time along the curve, which is why the paths
// used for exact positions are mostly straight lines. A mover does nothing until StartMoving, or
// until SetPath when moveOnStart is set.
constexpr double kFrame = 1.0 / 60.0;

class SplineKit : public ::testing::Test {
 protected:
  // A path whose waypoints are children, as scenes lay them out.
  SplinePath* ChildPath(const std::vector<Vector3>& pts, bool closed = false) {
    GameObject* go = GameObject::Create("Path");
    for (std::size_t i = 0; i < pts.size(); ++i)
      GameObject::Create("Waypoint" + std::to_string(i), go->transform())->transform()->SetPosition(pts[i]);
    SplinePath* p = go->AddComponent<SplinePath>();
    p->closed = closed;
    return p;
  }
  // The path may be null, for a mover that gets one later. The listeners capture the fixture, so
  // passed and ends collect over the whole test and are not reset when the mover changes its path.
  SplineMover* Mover(SplinePath* p, float speed, LoopMode mode) {
    SplineMover* m = GameObject::Create("Ship")->AddComponent<SplineMover>();
    m->path = p;
    m->speed = speed;
    m->loopMode = mode;
    m->onWaypoint.AddListener([this](int i) { passed.push_back(i); });
    m->onReachedEnd.AddListener([this] { ++ends; });
    return m;
  }
  // Rounds instead of truncating, because a quotient such as 29.9999 would otherwise lose a frame
  // and shift every expected position.
  int Frames(double seconds) const { return static_cast<int>(std::lround(seconds / kFrame)); }
  void Run(double seconds) {
    for (int i = 0; i < Frames(seconds); ++i) e.Frame(kFrame);
  }

  Engine e;
  std::vector<int> passed;
  int ends = 0;
};

TEST_F(SplineKit, CurvePassesThroughEveryWaypointAndMeasuresItsLength) {
  const std::vector<Vector3> zigzag{{0, 0, 0}, {10, 0, 5}, {20, 0, -5}, {30, 2, 0}};
  for (bool closed : {false, true}) {
    SCOPED_TRACE(closed ? "closed" : "open");
    SplinePath* p = ChildPath(zigzag, closed);
    ASSERT_EQ(p->waypointCount(), 4);
    EXPECT_EQ(p->firstWaypoint(), Vector3(0, 0, 0));
    float chords = 0;
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR((p->PointAtDistance(p->DistanceOfWaypoint(i)) - zigzag[i]).magnitude(), 0, 1e-3f) << i;
      if (i > 0) {
        EXPECT_GT(p->DistanceOfWaypoint(i), p->DistanceOfWaypoint(i - 1));
        chords += (zigzag[i] - zigzag[i - 1]).magnitude();
      }
    }
    // A closed path also runs from the last waypoint back to the first, so that chord belongs in
    // the sum.
    if (closed) chords += (zigzag[0] - zigzag[3]).magnitude();
    // A smooth curve through the points is a little longer than the straight chords.
    EXPECT_GT(p->length(), chords);
    EXPECT_LT(p->length(), chords * 1.15f);
    if (closed) {
      // Distances past the end wrap round on a closed path: length + 3 is the same place as 3. On
      // an open path they are held at the two end waypoints.
      EXPECT_NEAR((p->PointAtDistance(p->length() + 3) - p->PointAtDistance(3)).magnitude(), 0, 1e-3f);
    } else {
      EXPECT_EQ(p->PointAtDistance(p->length() + 3), zigzag.back());
      EXPECT_EQ(p->PointAtDistance(-1), zigzag.front());
    }
  }
  // Waypoints in a straight line give the straight line.
  SplinePath* line = ChildPath({{0, 0, 0}, {4, 0, 0}, {10, 0, 0}});
  EXPECT_NEAR(line->length(), 10, 1e-3f);
  // The spans are 4 and 6 long, so distance 7 lies halfway along the second one. Equal steps per
  // span instead of true distance would miss x = 7.
  EXPECT_NEAR(line->PointAtDistance(7).x, 7, 1e-2f);
}

TEST_F(SplineKit, MovingAWaypointOrGivingPointsReshapesThePath) {
  SplinePath* p = ChildPath({{0, 0, 0}, {10, 0, 0}});
  EXPECT_NEAR(p->length(), 10, 1e-3f);
  // The child is moved without telling the path, so length must notice the change by itself.
  p->transform()->GetChild(1)->SetPosition(Vector3(0, 0, 20));
  EXPECT_NEAR(p->length(), 20, 1e-3f);

  SplinePath* listed = GameObject::Create("Listed")->AddComponent<SplinePath>();
  listed->SetPoints({{0, 0, 0}, {0, 5, 0}});
  listed->transform()->SetPosition(Vector3(100, 0, 0));  // points are in the path's own space
  EXPECT_EQ(listed->GetWaypoint(1), Vector3(100, 5, 0));
  listed->points.push_back({0, 5, 5});
  EXPECT_EQ(listed->waypointCount(), 3);
}

TEST_F(SplineKit, MoverPassesWaypointsInOrderAndArrivesAtLengthOverSpeed) {
  SplinePath* p = ChildPath({{0, 0, 0}, {10, 0, 10}, {20, 0, 0}, {30, 0, 10}});
  SplineMover* m = Mover(p, 6, LoopMode::Once);
  m->StartMoving();
  EXPECT_EQ(m->transform()->position(), Vector3(0, 0, 0));
  // Counts the frames needed to cover the length at speed 6. The small 1e-3 keeps rounding noise
  // from adding a frame: 300.0002 gives 300, not 301. The loop below runs one frame fewer, so the
  // mover must still be under way after it and arrive on the very next frame.
  const int arrival = static_cast<int>(std::ceil(p->length() / 6 / kFrame - 1e-3));
  for (int i = 1; i < arrival; ++i) e.Frame(kFrame);
  EXPECT_TRUE(m->isMoving());
  EXPECT_EQ(ends, 0);
  e.Frame(kFrame);
  EXPECT_FALSE(m->isMoving());
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(m->transform()->position(), Vector3(30, 0, 10));
  EXPECT_EQ(passed, (std::vector<int>{0, 1, 2, 3}));
  Run(1);
  EXPECT_EQ(ends, 1);
}

TEST_F(SplineKit, PathGivenAtRunTimeStartsAWaitingMover) {
  SplineMover* m = Mover(nullptr, 10, LoopMode::Once);
  m->moveOnStart = true;
  LogCapture log;
  Run(0.5);  // no path yet: it waits, quietly
  EXPECT_FALSE(m->isMoving());
  EXPECT_EQ(log.CountContaining("cannot move"), 0u);

  SplinePath* p = ChildPath({{0, 0, 0}, {0, 0, 20}});
  m->SetPath(p);
  EXPECT_TRUE(m->isMoving());
  Run(1);
  EXPECT_NEAR(m->transform()->position().z, 10, 1e-3f);

  // A new path while moving starts over on it.
  SplinePath* q = ChildPath({{50, 0, 0}, {70, 0, 0}});
  m->SetPath(q);
  // No frame has run since SetPath, so the jump to the new start happens inside that call.
  EXPECT_EQ(m->transform()->position(), Vector3(50, 0, 0));
  Run(2);
  EXPECT_EQ(m->transform()->position(), Vector3(70, 0, 0));
}

TEST_F(SplineKit, PingPongReturnsFacingTheWayItGoes) {
  SplinePath* p = ChildPath({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}});
  SplineMover* m = Mover(p, 10, LoopMode::PingPong);
  m->StartMoving();
  Run(0.5);
  EXPECT_NEAR(m->transform()->forward().x, 1, 1e-3f);
  Run(2.0);  // there (2 s) and half a second back
  EXPECT_EQ(m->direction(), -1);
  // 2.5 s at speed 10 is 25 units: 20 to the far end and 5 back, which leaves x = 15.
  EXPECT_NEAR(m->transform()->position().x, 15, 1e-3f);
  EXPECT_NEAR(m->transform()->forward().x, -1, 1e-3f);
  Run(2.0);  // back at the start (4 s), and out again
  EXPECT_EQ(m->direction(), 1);
  EXPECT_EQ(ends, 2);
  // After 4.5 s the ship has gone 45 units and is at x = 5 on its way out again. Each turning
  // point is listed once, and waypoint 1 is not yet passed a third time.
  EXPECT_EQ(passed, (std::vector<int>{0, 1, 2, 1, 0}));
  EXPECT_TRUE(m->isMoving());
}

TEST_F(SplineKit, LoopOnAClosedPathGoesRoundWithoutAJump) {
  SplinePath* p = ChildPath({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}}, true);
  SplineMover* m = Mover(p, p->length() / 2.0f, LoopMode::Loop);  // once round every 2 s
  m->StartMoving();
  Vector3 last = m->transform()->position();
  float longestStep = 0;
  for (int i = 0; i < Frames(5.25); ++i) {  // two and a bit laps
    e.Frame(kFrame);
    longestStep = std::max(longestStep, (m->transform()->position() - last).magnitude());
    last = m->transform()->position();
  }
  // A straight step can't be longer than the distance travelled along the curve, so a jump where
  // the path closes would show up as one step above this bound. The 1% leaves room for rounding.
  EXPECT_LT(longestStep, m->speed * kFrame * 1.01f);
  EXPECT_EQ(ends, 2);
  // 5.25 s at 2 s a lap is 2.625 laps. The last 0.625 lap covers two and a half of the four equal
  // sides, so the third round ends after waypoint 2.
  EXPECT_EQ(passed, (std::vector<int>{0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2}));
}

TEST_F(SplineKit, APathTooShortToFollowIsNamed) {
  SplinePath* p = ChildPath({{5, 0, 0}});
  SplineMover* m = Mover(p, 10, LoopMode::Once);
  LogCapture log;
  m->StartMoving();
  EXPECT_FALSE(m->isMoving());
  EXPECT_EQ(log.CountContaining("SplineMover on \"Ship\" cannot move: its path \"Path\" has fewer than two"), 1u);
  EXPECT_EQ(p->PointAtDistance(3), Vector3(5, 0, 0));
}

}  // namespace
