// Layer names and masks, and the collision matrix's bookkeeping.
#include "tests/platform/physics/physics_test_support.h"

#include "platform/physics/layer_mask.h"

namespace physics_test {
namespace {

// These tests check the two-way lookup between layer names and numbers, the refusal of bad names,
// and the table of ignored layer pairs. The name tests run without an engine, while the matrix
// test builds two engines in turn to show that its settings do not outlive the first. Refusals are
// checked through both the return value and the captured log message.
TEST(LayerMaskNames, FixedLayersHaveTheirNames) {
  EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
  EXPECT_EQ(LayerMask::NameToLayer("TransparentFX"), 1);
  EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), 2);
  EXPECT_EQ(LayerMask::NameToLayer("Water"), 4);
  EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
  EXPECT_EQ(LayerMask::NameToLayer("Nope"), -1);
  EXPECT_EQ(LayerMask::NameToLayer(""), -1);
  EXPECT_EQ(LayerMask::LayerToName(4), "Water");
  EXPECT_EQ(LayerMask::LayerToName(32), "");
  EXPECT_EQ(LayerMask::GetMask({"Default", "Water"}), (1 << 0) | (1 << 4));
  // Together these two lines pin the default mask exactly: the Ignore Raycast bit is absent and
  // the other 31 bits are set.
  EXPECT_EQ(Physics::DefaultRaycastLayers & LayerMask::GetMask({"Ignore Raycast"}), 0);
  EXPECT_EQ(Physics::DefaultRaycastLayers | LayerMask::GetMask({"Ignore Raycast"}), Physics::AllLayers);
}

TEST(LayerMaskNames, UserLayersCanBeNamedAndBadNamesAreRefused) {
  LogCapture log;
  ASSERT_TRUE(LayerMask::SetName(12, "Enemy"));
  EXPECT_EQ(LayerMask::NameToLayer("Enemy"), 12);
  // An unknown name adds no bit and logs a message, but the known names in the same list still
  // count.
  EXPECT_EQ(LayerMask::GetMask({"Enemy", "Bogus"}), 1 << 12);
  EXPECT_EQ(log.CountContaining("LayerMask::GetMask: no layer is named 'Bogus'"), 1u);
  EXPECT_FALSE(LayerMask::SetName(13, "Enemy"));
  EXPECT_EQ(log.CountContaining("the name 'Enemy' is already layer 12"), 1u);
  EXPECT_FALSE(LayerMask::SetName(4, "Lava"));
  EXPECT_EQ(log.CountContaining("layer 4 is 'Water', a fixed layer"), 1u);
  EXPECT_FALSE(LayerMask::SetName(40, "X"));
  EXPECT_EQ(log.CountContaining("layer 40 is out of range 0..31"), 1u);
  // An empty name releases the layer, after which the old name is no longer found.
  ASSERT_TRUE(LayerMask::SetName(12, ""));
  EXPECT_EQ(LayerMask::NameToLayer("Enemy"), -1);
}

TEST(CollisionMatrix, IsSymmetricAndResetWithTheEngine) {
  {
    Engine e;
    Physics::IgnoreLayerCollision(3, 7);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(3, 7));
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(7, 3));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(3, 3));
    Physics::IgnoreLayerCollision(7, 3, false);
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(3, 7));
    // Ignored again, and gravity changed, so that the first engine ends with both settings away
    // from their defaults. Otherwise the checks on the second engine would prove nothing.
    Physics::IgnoreLayerCollision(3, 7);
    Physics::gravity = {0, 0, 0};
    LogCapture log;
    Physics::IgnoreLayerCollision(3, 32);
    EXPECT_EQ(log.CountContaining("Physics::IgnoreLayerCollision: layers must be 0..31 (got 3, 32)"), 1u);
  }
  Engine e;
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(3, 7));
  EXPECT_EQ(Physics::gravity, Vector3(0, -9.81f, 0));
}

}  // namespace
}  // namespace physics_test
