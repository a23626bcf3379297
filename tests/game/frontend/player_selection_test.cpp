// Robot selection: robot 0 always owned, browsing with wrap-around, dressing the preview,
// robot 4 sold for diamonds, buying with exactly the price, and the choice reaching play.
#include "frontend/player_selection.h"

#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "tests/game/frontend/frontend_test_support.h"

namespace fetest {
namespace {

// Drives two robot-selection layouts through their own methods and checks the saved balances and
// ownership keys, the buttons, the labels, the log and the reports. Both fixtures build a hidden
// panel, fill in the controller's fields and then activate it and run a frame, so that it starts
// fully wired. The first layout leaves the opening to the test, which can store balances or owned
// robots beforehand; the second opens in its SetUp, so its tests change the balances of a
// controller already running. A purchase goes through Buy for the robot being browsed, while
// SelectPlayer is what records the choice for play.
engine::MeshRenderer* MakeRenderer(const std::string& name) {
  GameObject* g = GameObject::Create(name);
  g->AddComponent<engine::MeshFilter>()->mesh = engine::Mesh::Box();
  return g->AddComponent<engine::MeshRenderer>();
}

// Six robots whose materials carry the robot's number in their names, so a test can tell which one
// the preview wears. The pointers the tests use are set in SetUp, and the controller does not
// start until Open.
class RobotSelection : public FrontendTest {
 protected:
  void SetUp() override {
    FrontendTest::SetUp();
    menu = std::make_unique<MenuRig>();
    GameObject* panel = Hidden("PlayerSelectionPanel");
    sel = panel->AddComponent<PlayerSelection>();
    sel->Robot = robot = MakeRenderer("Robot");
    sel->Car = car = MakeRenderer("Car");
    sel->JetRenderer = jet = MakeRenderer("Jet");
    for (int i = 0; i < 6; ++i) {
      Players_Material m;
      m.RobotMaterial = engine::Material::Create("Robot" + std::to_string(i));
      m.CarMaterials = {engine::Material::Create("Car" + std::to_string(i))};
      // Two jet materials against one for the car, so dressing the preview has to hand over whole
      // lists and not just a first material.
      m.JetMaterials = {engine::Material::Create("JetA" + std::to_string(i)), engine::Material::Create("JetB")};
      sel->Materials.push_back(m);
      sel->MissileLauncherObjs.emplace_back(Hidden("Launcher" + std::to_string(i)));
    }
    // The index is the robot's number. Robot 4's 40 is in diamonds, the other prices are in coins,
    // and robot 0 costs nothing.
    sel->playerPrice = {0, 1000, 2000, 3000, 40, 5000};
    sel->buyButton = GameObject::Create("Buy", panel->transform());
    // The controller is handed just the box, not the text inside it; it has to reach the label
    // through the box's children, which the checks on priceLabel rely on. The diamond button is
    // built the same way.
    sel->priceText = GameObject::Create("PriceBox", sel->buyButton->transform());
    priceLabel = GameObject::Create("Label", sel->priceText->transform())->AddComponent<engine::Text>();
    sel->diamondBtn = GameObject::Create("BuyWithDiamonds", panel->transform());
    diamondLabel = GameObject::Create("Label", sel->diamondBtn->transform())->AddComponent<engine::Text>();
    sel->selectBtn = GameObject::Create("Select", panel->transform());
    sel->playerCoins = GameObject::Create("Coins", panel->transform())->AddComponent<engine::Text>();
    menu->menu->PlayerSelectionPanel = panel;
  }
  // Opens the panel as the menu does, and lets both controllers start.
  void Open() {
    sel->gameObject()->SetActive(true);
    e.Frame(kFrame);
  }
  bool Shown(const engine::Ref<GameObject>& g) const { return g->activeSelf(); }
  // Returns the number of the one launcher shown, -1 if none is, and -2 if several are. With
  // launchers 0 and 5 both active, shown goes from -1 to 0 and then to -2, and a further one
  // leaves it at -2. A match with a robot's number therefore also proves that the other launchers
  // are hidden.
  int ShownLauncher() const {
    int shown = -1;
    for (int i = 0; i < 6; ++i)
      if (sel->MissileLauncherObjs[i]->activeSelf()) shown = shown == -1 ? i : -2;
    return shown;
  }

  std::unique_ptr<MenuRig> menu;
  PlayerSelection* sel = nullptr;
  engine::MeshRenderer *robot = nullptr, *car = nullptr, *jet = nullptr;
  engine::Text *priceLabel = nullptr, *diamondLabel = nullptr;
};

TEST_F(RobotSelection, FirstOpenOwnsRobotZero) {
  Open();
  EXPECT_EQ(PlayerSelection::instance.Get(), sel);
  // No test code stored this key; opening the panel is what grants robot 0.
  EXPECT_EQ(Pref("Player0"), 1);
  EXPECT_EQ(sel->materialIndex, 0);
  EXPECT_TRUE(Shown(sel->selectBtn));
  EXPECT_FALSE(Shown(sel->buyButton));
  EXPECT_FALSE(Shown(sel->diamondBtn));
  EXPECT_EQ(robot->sharedMaterial(), sel->Materials[0].RobotMaterial.get());
  EXPECT_EQ(ShownLauncher(), 0);
}

TEST_F(RobotSelection, CoinLabelReadsFiveHundredWhenTheKeyIsMissing) {
  // No menu has written the key yet.
  engine::DestroyImmediate(menu->menu->gameObject());
  // The menu has to be gone before this runs its frame, or it could start and store a balance
  // first.
  Open();
  // The 500 on the label is a fallback for display; showing it must not create the key.
  EXPECT_FALSE(store.HasKey("CashEarned"));
  EXPECT_EQ(sel->playerCoins->text, "500");
}

TEST_F(RobotSelection, BrowsingWrapsAndDressesThePreview) {
  Open();
  // From robot 0 a step left wraps to 5, the last of six. The step right further down wraps back
  // to 0, and two more reach 2.
  sel->Left();
  EXPECT_EQ(sel->materialIndex, 5);
  EXPECT_TRUE(log.Contains("5"));
  EXPECT_EQ(robot->sharedMaterial()->name, "Robot5");
  EXPECT_EQ(car->sharedMaterials(), sel->Materials[5].CarMaterials);
  EXPECT_EQ(jet->sharedMaterials(), sel->Materials[5].JetMaterials);
  EXPECT_EQ(ShownLauncher(), 5);
  EXPECT_TRUE(Shown(sel->buyButton));
  EXPECT_EQ(priceLabel->text, "5000");
  sel->Right();
  EXPECT_EQ(sel->materialIndex, 0);
  EXPECT_EQ(ShownLauncher(), 0);
  sel->Right();
  sel->Right();
  EXPECT_EQ(sel->materialIndex, 2);
  // Browsing is not choosing.
  EXPECT_EQ(PlayerSelection::material_Index, 0);
}

TEST_F(RobotSelection, RobotFourIsSoldForDiamonds) {
  // Plenty of coins, so a purchase that wrongly took coins would go through and show up in the
  // coin balance checked below.
  SetPref("CashEarned", 100000);
  SetPref("DiamondsEarned", 45);
  Open();
  sel->selectPlayerTexture(4);
  EXPECT_FALSE(Shown(sel->buyButton));
  EXPECT_TRUE(Shown(sel->diamondBtn));
  EXPECT_EQ(diamondLabel->text, "40");
  sel->Buy();
  EXPECT_EQ(Pref("DiamondsEarned"), 5);
  EXPECT_EQ(Pref("CashEarned"), 100000);
  EXPECT_EQ(Pref("Player4"), 1);
  EXPECT_TRUE(Shown(sel->selectBtn));
  EXPECT_FALSE(Shown(sel->diamondBtn));
  // No frame runs between Buy and this check, so the purchase itself has to refresh the menu's
  // balance label.
  EXPECT_EQ(menu->diamonds[0]->text, "5");
  EXPECT_EQ(Reports().back(), "Unlocked Skin 4 Purchased");
}

TEST_F(RobotSelection, BuyingWithExactlyThePriceLeavesNothing) {
  // Exactly robot 2's price: the affordability test has to accept an equal balance, and 2000 -
  // 2000 leaves 0.
  SetPref("CashEarned", 2000);
  Open();
  sel->selectPlayerTexture(2);
  sel->Buy();
  EXPECT_EQ(Pref("CashEarned"), 0);
  EXPECT_EQ(Pref("Player2"), 1);
  EXPECT_EQ(menu->coins[0]->text, "0");
  EXPECT_EQ(Reports().back(), "Unlocked Skin 2 Purchased");
  // Both services get the same text.
  const auto sent = engine::AnalyticsReports::ReportsSince(0);
  EXPECT_EQ(sent.back().name, "Unlocked Skin 2 Purchased");
  EXPECT_EQ(sent.back().service, engine::AnalyticsService::Event);
}

// The buy button hides once a robot is owned; a second tap or a script still must not pay.
TEST_F(RobotSelection, AnOwnedRobotIsNotChargedAgain) {
  // Each balance could pay twice, 2 x 2000 coins and 2 x 40 diamonds, so a refused second purchase
  // can't be put down to lack of money.
  SetPref("CashEarned", 5000);
  SetPref("DiamondsEarned", 100);
  Open();
  for (int robot : {2, 4}) {  // coins, diamonds
    SCOPED_TRACE(robot);
    sel->selectPlayerTexture(robot);
    sel->Buy();
    // Taken after the first purchase, so the comparison below sees just what the second Buy does.
    const int cash = Pref("CashEarned"), diamonds = Pref("DiamondsEarned");
    sel->Buy();
    EXPECT_EQ(Pref("CashEarned"), cash);
    EXPECT_EQ(Pref("DiamondsEarned"), diamonds);
    EXPECT_TRUE(Shown(sel->selectBtn));
    // A count of one shows that the first Buy was not refused and that the second one was.
    EXPECT_EQ(log.CountContaining("PlayerSelection: robot " + std::to_string(robot) + " is already owned"), 1u);
  }
  EXPECT_EQ(Pref("CashEarned"), 3000);  // robot 2 paid its 2000 once
  EXPECT_EQ(Pref("DiamondsEarned"), 60);  // robot 4 its 40 once
  sel->selectPlayerTexture(0);  // owned from the start
  sel->Buy();
  EXPECT_EQ(Pref("CashEarned"), 3000);
  // Robot 0 costs 0, so its balance check would pass even if it were sold again. The missing
  // "Unlocked Skin 0" report is what shows that no sale took place.
  EXPECT_EQ(Reports(), (std::vector<std::string>{"Main Menu", "Unlocked Skin 2 Purchased", "Unlocked Skin 4 Purchased"}));
}

TEST_F(RobotSelection, TooLittleChangesNothingAndShowsThePanel) {
  // Each balance is one short of its price: 999 against robot 1's 1000 coins, 39 against robot 4's
  // 40 diamonds.
  SetPref("CashEarned", 999);
  SetPref("DiamondsEarned", 39);
  Open();
  sel->selectPlayerTexture(1);
  sel->Buy();
  EXPECT_EQ(Pref("CashEarned"), 999);
  EXPECT_EQ(Pref("Player1", 0), 0);
  EXPECT_TRUE(menu->menu->insufficientCash->activeSelf());
  EXPECT_TRUE(log.Contains("Not Enough Coins"));
  EXPECT_TRUE(log.Contains("Not Enough Coins 3"));
  // Hidden again so that the later check proves the diamond refusal shows the panel by itself, not
  // that it was left over from the coin refusal.
  menu->menu->insufficientCash->SetActive(false);
  sel->selectPlayerTexture(4);
  sel->Buy();
  EXPECT_EQ(Pref("DiamondsEarned"), 39);
  EXPECT_TRUE(menu->menu->insufficientCash->activeSelf());
  EXPECT_EQ(Reports(), std::vector<std::string>{"Main Menu"});
}

TEST_F(RobotSelection, TheChoiceReachesPlayAndBackLeavesIt) {
  // Stored before the panel opens, so robot 3 counts as owned without a purchase.
  SetPref("Player3", 1);
  Open();
  sel->selectPlayerTexture(3);
  EXPECT_TRUE(Shown(sel->selectBtn));
  sel->SelectPlayer();
  EXPECT_EQ(PlayerSelection::material_Index, 3);
  sel->selectPlayerTexture(9);  // no such robot
  // An index past the six robots is ignored and the current one stays, so nothing reads beyond the
  // material and price lists.
  EXPECT_EQ(sel->materialIndex, 3);
  // Hidden first, so that going back has to be what shows it.
  menu->menu->MainMenu->SetActive(false);
  sel->BackToMainMenu();
  EXPECT_TRUE(menu->menu->MainMenu->activeSelf());
  EXPECT_FALSE(sel->gameObject()->activeSelf());
}

// The second layout: six fixed robots, a selected marker, coins only.
class RobotSelectionNew : public FrontendTest {
 protected:
  void SetUp() override {
    FrontendTest::SetUp();
    menu = std::make_unique<MenuRig>();
    GameObject* panel = Hidden("Panel");
    sel = panel->AddComponent<PlayerSelection_New>();
    sel->players = MakeRenderer("Players");
    sel->dragon = MakeRenderer("Dragon");
    for (int i = 0; i < 6; ++i) sel->carMat.push_back(engine::Material::Create("Car" + std::to_string(i)));
    sel->dragonMat = {engine::Material::Create("Dragon0")};
    // Robot 3 has a dragon list of its own; the first test checks that selecting it takes the
    // material from here and not from dragonMat.
    sel->dragonMat3 = {engine::Material::Create("Dragon3")};
    sel->playerPrice = {0, 100, 200, 300, 400, 500};
    sel->buyButton = GameObject::Create("Buy", panel->transform());
    sel->priceText = GameObject::Create("Price", panel->transform())->AddComponent<engine::Text>();
    sel->selectBtn = GameObject::Create("Select", panel->transform());
    sel->selectedBtn = GameObject::Create("Selected", panel->transform());
    sel->environment = Hidden("Environment");
    sel->playerCoins = GameObject::Create("Coins", panel->transform())->AddComponent<engine::Text>();
    // Comes after the fields are filled, because activating the panel lets the controller start
    // and use them.
    panel->SetActive(true);
    e.Frame(kFrame);
  }
  std::unique_ptr<MenuRig> menu;
  PlayerSelection_New* sel = nullptr;
};

TEST_F(RobotSelectionNew, StartsOnTheChosenRobotWithItsMarker) {
  EXPECT_EQ(Pref("Player0"), 1);
  EXPECT_TRUE(sel->environment->activeSelf());
  EXPECT_TRUE(sel->selectBtn->activeSelf());
  // The marker follows the chosen robot, not the browsed one: it is on for robot 0 here and goes
  // off once Left moves to 5.
  EXPECT_TRUE(sel->selectedBtn->activeSelf());
  EXPECT_TRUE(log.Contains("In Main Menu Manager Instance"));
  sel->Left();
  EXPECT_EQ(sel->playerIndex, 5);
  EXPECT_FALSE(sel->selectedBtn->activeSelf());
  EXPECT_TRUE(sel->buyButton->activeSelf());
  EXPECT_EQ(sel->priceText->text, "500");
  sel->Right();
  EXPECT_EQ(sel->playerIndex, 0);
  sel->selectPlayerTexture(3);
  EXPECT_EQ(sel->players->sharedMaterial()->name, "Car3");
  EXPECT_EQ(sel->dragon->sharedMaterial()->name, "Dragon3");
}

TEST_F(RobotSelectionNew, AnOwnedRobotIsNotChargedAgain) {
  // Enough for robot 3 four times over at 300 each, so it is ownership that stops the second
  // charge and keeps the balance at 900.
  SetPref("CashEarned", 1200);
  sel->selectPlayerTexture(3);
  sel->Buy();
  EXPECT_EQ(Pref("CashEarned"), 900);
  sel->Buy();
  EXPECT_EQ(Pref("CashEarned"), 900);
  EXPECT_EQ(sel->playerCoins->text, "900");
  EXPECT_TRUE(sel->selectBtn->activeSelf());
  EXPECT_EQ(log.CountContaining("PlayerSelection_New: robot 3 is already owned; nothing is charged"), 1u);
}

TEST_F(RobotSelectionNew, BuysWithCoinsOnly) {
  // 100 short of robot 4's 400 but exactly robot 3's 300. The 1000 diamonds would cover either
  // price, so a layout that accepted them would sell robot 4.
  SetPref("CashEarned", 300);
  SetPref("DiamondsEarned", 1000);
  sel->selectPlayerTexture(4);
  sel->Buy();
  EXPECT_EQ(Pref("Player4", 0), 0);
  EXPECT_TRUE(menu->menu->insufficientCash->activeSelf());
  sel->selectPlayerTexture(3);
  sel->Buy();
  EXPECT_EQ(Pref("CashEarned"), 0);
  EXPECT_EQ(Pref("DiamondsEarned"), 1000);
  EXPECT_EQ(sel->playerCoins->text, "0");
  EXPECT_TRUE(sel->selectBtn->activeSelf());
  // Buying does not choose: robot 3 is now owned and can be selected, but the marker stays off
  // until SelectPlayer.
  EXPECT_FALSE(sel->selectedBtn->activeSelf());
  sel->SelectPlayer();
  EXPECT_EQ(PlayerSelection_New::selectedPlayerIndex, 3);
  EXPECT_EQ(PlayerSelection::material_Index, 0);  // the second layout's choice stays its own
}

}  // namespace
}  // namespace fetest
