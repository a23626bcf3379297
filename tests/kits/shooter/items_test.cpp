// Shooter kit items and firearms: adding and equipping now or at the next frame, leaving
// items, firing by ray cast with a fire rate and a magazine, and reloading.
#include "kits/shooter/firearm.h"
#include "kits/shooter/items.h"
#include "kits/shooter/third_person_camera.h"
#include "platform/render/camera.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "shooter_test_support.h"

using namespace engine;

namespace kits::shooter::testing {
namespace {

// Plays the inventory and the rifle through one robot standing on the flat test ground. An item
// goes through AddItem or EquipItem into an equip area, and the firearm that appears there is the
// one ShooterManager returns as CurrentWeapon. Shots and reloads are therefore asked of the
// manager, while rounds are read from the Firearm. Adding and leaving act at once unless the
// caller passes false, and then they wait for the next e.Frame. Input reading is switched off in
// SetUp, so a weapon fires only when a test asks for it; the button test switches it on again.
class Items : public ShooterScene {
 protected:
  void SetUp() override {
    ShooterScene::SetUp();
    robot = Robot(Vector3(0, 0.05f, 0));
    items = robot->GetComponent<ItemManager>();
    shooter = robot->GetComponent<ShooterManager>();
    shooter->readInput = false;
    // A second weapon kind, without anything to show.
    items->AddDefinition(ItemDefinition{2, "Grenade", ItemType::Consumable, 5, nullptr});
  }
  // The reference gives id, amount, whether to equip, and the equip area. AddItem is left in its
  // immediate mode, so the weapon is already in hand on return, with no frame in between.
  Firearm* EquipRifle() {
    items->AddItem(ItemReference(kRifleId, 1, true, 0));
    return shooter->CurrentWeapon();
  }
  // A kit character standing in front of the robot, as a box.
  ShooterCharacter* Dummy(Vector3 at) {
    // The box is centred on the given point and is 2 high, so y = 1 stands it on the ground, whose
    // top is at 0. A dummy at z = 10 has its near face at 9.5.
    GameObject* g = Wall("Dummy", at, Vector3(1, 2, 1));
    return g->AddComponent<ShooterCharacter>();
  }

  ThirdPersonController* robot = nullptr;
  ItemManager* items = nullptr;
  ShooterManager* shooter = nullptr;
};

TEST_F(Items, AnItemAddedNotImmediatelyIsEquippedOnTheNextFrame) {
  std::vector<std::string> events;
  items->onAddItem.AddListener([&](int id) { events.push_back("add " + std::to_string(id)); });
  items->onEquipItem.AddListener([&](int id, int area) {
    events.push_back("equip " + std::to_string(id) + " in " + std::to_string(area));
  });
  ASSERT_TRUE(items->AddItem(ItemReference(kRifleId, 1, true, 0), false));
  EXPECT_EQ(items->ItemCount(kRifleId), 0);
  EXPECT_EQ(items->EquippedId(0), -1);
  EXPECT_EQ(items->pendingCount(), 1);
  // Up to here the request only waits: the count is 0 and the area reads -1, which means empty.
  // This one frame must both add and equip, in the order the recorded events show.
  e.Frame(0.02);
  EXPECT_EQ(items->ItemCount(kRifleId), 1);
  EXPECT_EQ(items->EquippedId(0), kRifleId);
  GameObject* gun = items->EquippedObject(0);
  ASSERT_NE(gun, nullptr);
  EXPECT_EQ(gun->transform()->parent(), items->equipAreas[0].handler.Get());  // in the hand
  EXPECT_NE(gun->GetComponent<Firearm>(), nullptr);
  EXPECT_EQ(shooter->CurrentWeapon(), gun->GetComponent<Firearm>());
  EXPECT_EQ(events, (std::vector<std::string>{"add 1", "equip 1 in 0"}));
}

TEST_F(Items, LeavingAndAddingInOneFrameHappenInThatOrderAtTheNextFrame) {
  Firearm* first = EquipRifle();
  ASSERT_NE(first, nullptr);
  first->ammo = 3;  // marks the first rifle
  std::vector<std::string> events;
  items->onUnequipItem.AddListener([&](int id, int) { events.push_back("unequip " + std::to_string(id)); });
  items->onEquipItem.AddListener([&](int id, int) { events.push_back("equip " + std::to_string(id)); });
  items->LeaveEquippedItem(0, false);
  items->AddItem(ItemReference(kRifleId, 1, true, 0), false);
  EXPECT_EQ(shooter->CurrentWeapon(), first);
  e.Frame(0.02);
  EXPECT_EQ(events, (std::vector<std::string>{"unequip 1", "equip 1"}));
  EXPECT_EQ(items->ItemCount(kRifleId), 1);
  Firearm* second = shooter->CurrentWeapon();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  // A full magazine shows that this is a new firearm: the first rifle, kept or put back, would
  // still hold 3 rounds.
  EXPECT_EQ(second->ammo, second->clipSize);
  // The firearms under the robot are counted one frame after the exchange, once the old object has
  // left its children.
  e.Frame(0.02);
  EXPECT_EQ(robot->gameObject()->GetComponentsInChildren<Firearm>().size(), 1u);  // the first is gone
}

TEST_F(Items, InventoryStacksUpToTheItemsLimitAndUnequipKeepsTheItem) {
  items->AddItem(ItemReference(2, 3, false));
  // 3 + 4 would make 7, but the definition caps the stack at 5, so the count stops there.
  items->AddItem(ItemReference(2, 4, false));
  EXPECT_EQ(items->ItemCount(2), 5);
  EXPECT_TRUE(items->EquipItem(2, 0));
  EXPECT_EQ(items->EquippedId(0), 2);
  EXPECT_EQ(items->EquippedObject(0), nullptr);  // nothing to show
  items->UnequipItem(0);
  EXPECT_EQ(items->EquippedId(0), -1);
  EXPECT_EQ(items->ItemCount(2), 5);
  items->LeaveItem(2, 5);
  EXPECT_FALSE(items->HasItem(2));
}

TEST_F(Items, BadRequestsAreRefusedWithAMessage) {
  LogCapture log;
  EXPECT_FALSE(items->AddItem(ItemReference(99, 1, true)));
  EXPECT_FALSE(items->AddItem(ItemReference(kRifleId, 0, true)));
  EXPECT_FALSE(items->AddItem(ItemReference(kRifleId, 1, true, 4)));
  // This also checks the adds above: had one of them left a rifle behind in spite of its refusal,
  // this request would succeed.
  EXPECT_FALSE(items->EquipItem(kRifleId, 0));  // not held
  EXPECT_FALSE(items->LeaveItem(kRifleId, 1));
  EXPECT_EQ(items->pendingCount(), 0);
  const std::string who = "ItemManager on 'Robot': ";
  EXPECT_EQ(log.CountContaining(who + "AddItem: no item with id 99 in the item list"), 1u);
  EXPECT_EQ(log.CountContaining(who + "AddItem: the amount must be 1 or more, got 0"), 1u);
  EXPECT_EQ(log.CountContaining(who + "AddItem: no equip area 4 (there are 1)"), 1u);
  EXPECT_EQ(log.CountContaining(who + "EquipItem: the inventory holds no 'Rifle' (id 1)"), 1u);
  EXPECT_EQ(log.CountContaining(who + "LeaveItem: the inventory holds no item with id 1"), 1u);
}

TEST_F(Items, FirearmDamagesWhatItsRayMeetsAtItsFireRate) {
  Firearm* rifle = EquipRifle();
  ASSERT_NE(rifle, nullptr);
  ShooterCharacter* dummy = Dummy(Vector3(0, 1, 10));
  Run(0.1f);
  int shots = 0;
  for (int i = 0; i < 50; ++i) {  // one second of holding the trigger
    // Shoot tells whether a shot went off, and the bool adds as 0 or 1. Asking on every frame is
    // harmless because calls that come too early are refused: 0.125 s between shots is 6.25
    // frames, so the next one has to wait for the 7th.
    shots += shooter->Shoot();
    e.Frame(0.02);
  }
  // 8 a second at most; at 50 frames a second every 7th frame fires.
  EXPECT_GE(shots, 7);
  EXPECT_LE(shots, 8);
  EXPECT_EQ(rifle->ammo, rifle->clipSize - shots);
  // Health stops at 0, so the expected value is clamped too; otherwise a damage high enough to
  // kill the dummy early would give a negative number here.
  EXPECT_EQ(dummy->currentHealth(), std::max(0.0f, 100 - shots * rifle->damage));
  EXPECT_EQ(dummy->lastDamageSender.Get(), robot->gameObject());

  // A wall in between takes the shots.
  ShooterCharacter* hidden = Dummy(Vector3(5, 1, 10));
  Wall("Wall", Vector3(5, 1, 6), Vector3(2, 3, 0.5f));
  robot->GetComponent<Rigidbody>()->SetPosition(Vector3(5, 0.05f, 0));
  // Ten frames make 0.2 s, longer than the 0.125 s between shots, so the fire rate cannot refuse
  // the shot that follows.
  Run(0.2f);
  EXPECT_TRUE(shooter->Shoot());
  EXPECT_EQ(hidden->currentHealth(), 100.0f);
}

TEST_F(Items, ShotsFromACameraBehindPassThroughTheirOwnCharacter) {
  EquipRifle();
  ShooterCharacter* dummy = Dummy(Vector3(0, 1.5f, 12));
  ThirdPersonCamera* cam = CreateThirdPersonCamera("Cam", robot->gameObject());
  cam->rightOffset = 0;  // straight behind: the aim ray runs through the robot
  cam->SetView(0, 0);
  Run(0.5f);
  // Makes sure the aim really starts at the camera. From anywhere in front of the robot the ray
  // would not cross its body, and the test would pass without showing anything.
  ASSERT_EQ(shooter->aimReference.Get(), cam->camera()->transform());
  ASSERT_TRUE(shooter->Shoot());
  EXPECT_LT(dummy->currentHealth(), 100.0f);
  EXPECT_EQ(robot->currentHealth(), robot->maxHealth());
}

TEST_F(Items, ReloadRefillsTheFirearmFromItsReserve) {
  Firearm* rifle = EquipRifle();
  ASSERT_NE(rifle, nullptr);
  EXPECT_FALSE(shooter->ReloadWeapon());  // full already
  rifle->fireRate = 0;  // no limit, to empty it quickly
  for (int i = 0; i < 12; ++i) shooter->Shoot();
  // A full magazine is 30 rounds, so 12 shots leave 18.
  ASSERT_EQ(rifle->ammo, 18);
  int reloaded = 0;
  rifle->onReloaded.AddListener([&] { ++reloaded; });

  ASSERT_TRUE(shooter->ReloadWeapon());
  EXPECT_TRUE(rifle->isReloading());
  EXPECT_FALSE(shooter->Shoot());  // not while reloading
  // Stops 0.1 s short of the end to show that the rounds arrive when the reload finishes, not when
  // it starts; the next 0.2 s carry it past the end.
  Run(rifle->reloadTime - 0.1f);
  EXPECT_EQ(rifle->ammo, 18);
  Run(0.2f);
  EXPECT_FALSE(rifle->isReloading());
  EXPECT_EQ(rifle->ammo, rifle->clipSize);
  // Only the 12 missing rounds leave the reserve of 90, not a whole magazine.
  EXPECT_EQ(rifle->reserveAmmo, 90 - 12);
  EXPECT_EQ(reloaded, 1);

  // The last rounds of the reserve fill what they can; with none left there is no reload.
  rifle->reserveAmmo = 5;
  for (int i = 0; i < 30; ++i) shooter->Shoot();  // empties it and starts a reload by itself
  EXPECT_TRUE(rifle->isReloading());
  Run(rifle->reloadTime + 0.1f);
  // The empty magazine wants 30 but the reserve has 5: all of them move over and the reserve ends
  // at 0, not below.
  EXPECT_EQ(rifle->ammo, 5);
  EXPECT_EQ(rifle->reserveAmmo, 0);
  for (int i = 0; i < 5; ++i) shooter->Shoot();
  EXPECT_FALSE(shooter->ReloadWeapon());
  EXPECT_FALSE(shooter->Shoot());
}

TEST_F(Items, FireAndReloadButtonsDriveTheShooterManager) {
  Firearm* rifle = EquipRifle();
  shooter->readInput = true;
  Input::SetButtonSource("test", "Fire", true);
  Run(0.5f);
  Input::SetButtonSource("test", "Fire", false);
  EXPECT_LT(rifle->ammo, rifle->clipSize);
  // A full rifle refuses to reload, so this button can only have an effect because the half second
  // of fire above used some rounds.
  Input::SetButtonSource("test", "Reload", true);
  Run(0.1f);
  EXPECT_TRUE(rifle->isReloading());
  Input::SetButtonSource("test", "Reload", false);
}

}  // namespace
}  // namespace kits::shooter::testing
