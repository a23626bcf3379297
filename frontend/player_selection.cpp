/*
 * Runs two robot shop screens that share the same pattern: browse robots, preview their materials,
 * buy, choose. Each screen keeps a browsed index of its own and a static chosen index; Start
 * copies the chosen one into the browsed one, and SelectPlayer is the step that copies it back, so
 * neither browsing nor buying changes the choice. Ownership and balances live in ProgressStore,
 * where a robot counts as owned when its key holds 1. The buttons are redrawn from the store, so a
 * purchase has to be written there before the refresh that follows it.
 */
#include "frontend/player_selection.h"

#include "frontend/main_menu_manager.h"
#include "level/progress/progress.h"
#include "platform/core/log.h"
#include "platform/core/register.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/ui/text.h"
#include "services/firebase_custom_manager.h"

namespace {

// Borrows the pointers without sharing ownership: the result is usable only while the shared
// pointers in the list live. Null entries are kept, so positions match the source list.
std::vector<engine::Material*> Raw(const std::vector<std::shared_ptr<engine::Material>>& list) {
  std::vector<engine::Material*> out;
  out.reserve(list.size());
  for (const auto& m : list) out.push_back(m.get());
  return out;
}

// An empty list gives "[]"; an unset entry is printed as "none", so a material named A followed by
// an unset one gives "[A, none]".
std::string Names(const std::vector<std::shared_ptr<engine::Material>>& list) {
  std::string s = "[";
  for (std::size_t i = 0; i < list.size(); ++i) s += (i ? ", " : "") + (list[i] ? list[i]->name : std::string("none"));
  return s + "]";
}

// An unset reference is skipped, which lets a scene leave out a button or panel without breaking
// the screens.
void Show(const engine::Ref<engine::GameObject>& g, bool on) {
  if (g) g->SetActive(on);
}

void RefreshMenuLabels() {
  if (MainMenuManager* m = MainMenuManager::instance.Get()) {
    m->UpdateCash();
    m->UpdateDiamonds();
  }
}

// The number sent is the zero-based index: buying robot 4 reports "Unlocked Skin 4 Purchased".
// Both Buy methods call this after the charge and the ownership are stored, so a refused purchase
// is not reported.
void ReportPurchase(int robot) {
  FireBaseCustomManager::Report(engine::ProgressionStatus::Start, "Unlocked Skin " + std::to_string(robot) + " Purchased");
}

void BackToMenu() {
  MainMenuManager* m = MainMenuManager::instance.Get();
  // Without a menu there is nothing to go back to, so the selection panel stays as it is.
  if (!m) return;
  Show(m->MainMenu, true);
  Show(m->PlayerSelectionPanel, false);
}

// Whether `robot` is owned already; a purchase of an owned robot is refused with a log line.
bool AlreadyOwned(const char* who, int robot, const std::string& pPref) {
  // A key that was never written reads as 0 and so means not owned; only the exact value 1 counts
  // as owned.
  if (ProgressStore::Get(ProgressStore::RobotKey(robot, pPref), 0) != 1) return false;
  engine::Debug::LogWarning(std::string(who) + ": robot " + std::to_string(robot) + " is already owned; nothing is charged");
  return true;
}

// The price of `robot`, or false (with a log line) when the list has none for it.
bool PriceOf(const std::vector<int>& prices, int robot, int& out) {
  // With 6 prices, robot 5 passes and robot 6 is refused; an empty list refuses every robot. On
  // refusal `out` is left untouched, so callers set it first and use it only after true.
  if (robot < 0 || robot >= static_cast<int>(prices.size())) {
    engine::Debug::LogWarning("Robot selection: no price set for robot " + std::to_string(robot));
    return false;
  }
  out = prices[robot];
  return true;
}

}  // namespace

FS_RECORD_DEFINE(Players_Material) {
  r.Print([](const Players_Material& m) {
    return "Players_Material(" + (m.RobotMaterial ? m.RobotMaterial->name : std::string("none")) + ", " +
           Names(m.CarMaterials) + ", " + Names(m.JetMaterials) + ")";
  });
}

FS_RECORD_DEFINE(Atributes) {
  // The four floats follow the constructor's order: health, speed, control, damage.
  r.Ctor<float, float, float, float>();
  r.Print([](const Atributes& a) {
    return "Atributes(" + engine::ui::FormatNumber(a.health, 2) + ", " + engine::ui::FormatNumber(a.speed, 2) + ", " +
           engine::ui::FormatNumber(a.control, 2) + ", " + engine::ui::FormatNumber(a.damage, 2) + ")";
  });
}

FS_REGISTER(PlayerSelection) {
  // Not to be confused with the field materialIndex below: this static is the chosen robot and
  // outlives the screen, the field is the robot being browsed.
  t.Static("material_Index", &PlayerSelection::material_Index);
  t.Static("instance", &PlayerSelection::instance);
  t.Field("Robot", &PlayerSelection::Robot);
  t.Field("Car", &PlayerSelection::Car);
  t.Field("JetRenderer", &PlayerSelection::JetRenderer);
  t.Field("Materials", &PlayerSelection::Materials);
  t.Field("MissileLauncherObjs", &PlayerSelection::MissileLauncherObjs);
  t.Field("playerPrice", &PlayerSelection::playerPrice);
  t.Field("playerAtributes", &PlayerSelection::playerAtributes);
  t.Field("priceText", &PlayerSelection::priceText);
  t.Field("buyButton", &PlayerSelection::buyButton);
  t.Field("selectBtn", &PlayerSelection::selectBtn);
  t.Field("diamondBtn", &PlayerSelection::diamondBtn);
  t.Field("playerCoins", &PlayerSelection::playerCoins);
  t.Field("materialIndex", &PlayerSelection::materialIndex);
  t.Field("coinsPref", &PlayerSelection::coinsPref);
  t.Field("pPref", &PlayerSelection::pPref);
  t.Op("Right", &PlayerSelection::Right);
  t.Op("Left", &PlayerSelection::Left);
  t.Op("selectPlayerTexture", &PlayerSelection::selectPlayerTexture);
  t.Op("Buy", &PlayerSelection::Buy);
  t.Op("SelectPlayer", &PlayerSelection::SelectPlayer);
  t.Op("BackToMainMenu", &PlayerSelection::BackToMainMenu);
}

FS_REGISTER(PlayerSelection_New) {
  using P = PlayerSelection_New;
  t.Static("selectedPlayerIndex", &P::selectedPlayerIndex);
  t.Field("players", &P::players);
  t.Field("dragon", &P::dragon);
  t.Field("mechRobotLegs", &P::mechRobotLegs);
  t.Field("mechRobotUpperBody", &P::mechRobotUpperBody);
  // Material sets are given by the scene; scripts read them.
  const std::pair<const char*, P::MaterialSet P::*> sets[] = {
      {"mechLegsMat1", &P::mechLegsMat1},           {"mechLegsMat2", &P::mechLegsMat2},
      {"mechLegsMat3", &P::mechLegsMat3},           {"mechLegsMat4", &P::mechLegsMat4},
      {"mechLegsMat5", &P::mechLegsMat5},           {"mechLegsMat6", &P::mechLegsMat6},
      {"mechUpperBodyMat1", &P::mechUpperBodyMat1}, {"mechUpperBodyMat2", &P::mechUpperBodyMat2},
      {"mechUpperBodyMat3", &P::mechUpperBodyMat3}, {"mechUpperBodyMat4", &P::mechUpperBodyMat4},
      {"mechUpperBodyMat5", &P::mechUpperBodyMat5}, {"mechUpperBodyMat6", &P::mechUpperBodyMat6},
      {"carMat", &P::carMat},                       {"dragonMat", &P::dragonMat},
      {"dragonMat1", &P::dragonMat1},               {"dragonMat2", &P::dragonMat2},
      {"dragonMat3", &P::dragonMat3},               {"dragonMat4", &P::dragonMat4},
      {"dragonMat5", &P::dragonMat5},
  };
  for (const auto& set : sets) {
    // The member pointer is copied out so that the getter holds its own value; `sets` and the loop
    // variable are gone once registration returns. Each read builds a new list of raw pointers, so
    // changing that list does not change the robot's set.
    P::MaterialSet P::*member = set.second;
    t.Property<std::vector<engine::Material*>>(set.first, [member](P& p) { return Raw(p.*member); }, nullptr);
  }
  t.Field("playerPrice", &P::playerPrice);
  t.Field("priceText", &P::priceText);
  t.Field("buyButton", &P::buyButton);
  t.Field("selectBtn", &P::selectBtn);
  t.Field("selectedBtn", &P::selectedBtn);
  t.Field("environment", &P::environment);
  t.Field("playerCoins", &P::playerCoins);
  t.Field("playerIndex", &P::playerIndex);
  t.Field("coinsPref", &P::coinsPref);
  t.Field("pPref", &P::pPref);
  t.Op("Right", &P::Right);
  t.Op("Left", &P::Left);
  t.Op("selectPlayerTexture", &P::selectPlayerTexture);
  t.Op("Buy", &P::Buy);
  t.Op("SelectPlayer", &P::SelectPlayer);
  t.Op("BackToMainMenu", &P::BackToMainMenu);
  t.Op("updateBars", &P::updateBars);
}

// ---- PlayerSelection -----------------------------------------------------------------

void PlayerSelection::Awake() { instance = this; }

void PlayerSelection::Start() {
  // The screen opens on the robot chosen last, not on the first one.
  materialIndex = material_Index;
  // Robot 0 is the free starter. It has to be marked as owned before RefreshButtons reads the key,
  // or a new player would be offered it for sale.
  ProgressStore::Set(ProgressStore::RobotKey(0, pPref), 1);
  RefreshButtons();
  DressPreview(materialIndex);
  if (playerCoins) playerCoins->text = engine::ui::FormatNumber(ProgressStore::Get(coinsPref, 500));
}

// Puts the materials of robot i on the three renderers and shows its launcher object. An index
// without materials leaves the renderers as they were, but the launchers are still updated.
void PlayerSelection::DressPreview(int i) {
  if (i < 0 || i >= static_cast<int>(Materials.size())) {
    engine::Debug::LogWarning("PlayerSelection: no materials for robot " + std::to_string(i));
  } else {
    const Players_Material& m = Materials[i];
    if (Robot) Robot->SetMaterial(m.RobotMaterial);
    if (Car) Car->SetSharedMaterials(m.CarMaterials);
    if (JetRenderer) JetRenderer->SetSharedMaterials(m.JetMaterials);
  }
  // All launchers are hidden first, so the one of the previous robot cannot stay visible beside
  // the new one.
  for (const auto& o : MissileLauncherObjs) Show(o, false);
  // This list is checked by its own length, as it may be shorter than Materials: with 4 launchers,
  // robot 5 simply shows none.
  if (i >= 0 && i < static_cast<int>(MissileLauncherObjs.size())) Show(MissileLauncherObjs[i], true);
}

// Brings the buttons into one of three states for the browsed robot: owned shows selectBtn, the
// diamond robot shows diamondBtn, and the rest show buyButton. It reads ownership from the store
// on every call, so it must run after each change of the index or of ownership.
void PlayerSelection::RefreshButtons() {
  const int i = materialIndex;
  Show(buyButton, false);
  Show(selectBtn, false);
  if (ProgressStore::Get(ProgressStore::RobotKey(i, pPref), 0) == 1) {
    Show(selectBtn, true);
    Show(buyButton, false);
    Show(diamondBtn, false);
    return;
  }
  int price = 0;
  const bool priced = PriceOf(playerPrice, i, price);
  // A robot without a price still gets its button, with an empty label; Buy then stops at the same
  // PriceOf check and charges nothing.
  const std::string label = priced ? engine::ui::FormatNumber(price) : std::string();
  if (i == kDiamondRobot) {
    Show(buyButton, false);
    Show(diamondBtn, true);
    if (diamondBtn)
      if (auto* t = diamondBtn->GetComponentInChildren<engine::Text>(true)) t->text = label;
  } else {
    Show(buyButton, true);
    Show(diamondBtn, false);
    // The child count is tested before GetChild(0), since the price object may have no label under
    // it.
    if (priceText && priceText->transform()->childCount() > 0)
      if (auto* t = priceText->transform()->GetChild(0)->gameObject()->GetComponent<engine::Text>()) t->text = label;
  }
}

void PlayerSelection::Right() {
  const int n = static_cast<int>(Materials.size());
  if (n == 0) return;
  // Wraps at the end: with 6 robots, 5 + 1 = 6 is past the last index and gives 0, while 2 gives
  // 3.
  materialIndex = materialIndex + 1 >= n ? 0 : materialIndex + 1;
  DressPreview(materialIndex);
  RefreshButtons();
}

void PlayerSelection::Left() {
  const int n = static_cast<int>(Materials.size());
  // With an empty list, stepping left from 0 would store n - 1 = -1, so the index is left alone.
  if (n == 0) return;
  // Wraps at the start: with 6 robots, 0 - 1 is below zero and gives 5, while 3 gives 2.
  materialIndex = materialIndex - 1 < 0 ? n - 1 : materialIndex - 1;
  engine::Debug::Log(std::to_string(materialIndex));
  DressPreview(materialIndex);
  RefreshButtons();
}

void PlayerSelection::selectPlayerTexture(int index) {
  // A robot that does not exist must never reach the level as the choice.
  if (index < 0 || (!Materials.empty() && index >= static_cast<int>(Materials.size()))) {
    engine::Debug::LogWarning("PlayerSelection: there is no robot " + std::to_string(index));
    return;
  }
  // Moves only the browsed index; the level's choice waits for SelectPlayer.
  materialIndex = index;
  RefreshButtons();
}

// Checks ownership, then price, then balance, and writes only when all three pass, so each early
// return leaves balance and ownership unchanged.
void PlayerSelection::Buy() {
  const int i = materialIndex;
  if (AlreadyOwned("PlayerSelection", i, pPref)) {
    RefreshButtons();
    return;
  }
  int price = 0;
  if (!PriceOf(playerPrice, i, price)) return;  // nothing to pay against: nothing changes
  // The diamond robot is paid from the diamonds balance, all others from the one stored under
  // coinsPref. The chosen key is used for both the read and the write, so the two currencies
  // cannot mix within one purchase.
  const bool diamonds = i == kDiamondRobot;
  const std::string currency = diamonds ? std::string(ProgressStore::DiamondsEarned) : coinsPref;
  const int balance = ProgressStore::Get(currency, 0);
  MainMenuManager* menu = MainMenuManager::instance.Get();
  // An exact balance is enough: 500 against a price of 500 passes and leaves 0. Past this check
  // the difference written below cannot be negative.
  if (balance < price) {
    if (!diamonds) engine::Debug::Log("Not Enough Coins");
    if (menu) menu->insufficientCashPanel();
    if (!diamonds) engine::Debug::Log("Not Enough Coins 3");
    RefreshMenuLabels();
    return;
  }
  ProgressStore::Set(currency, balance - price);
  ProgressStore::Set(ProgressStore::RobotKey(i, pPref), 1);
  // Must follow the ownership write: it reads the key again and swaps the buy button for
  // selectBtn.
  RefreshButtons();
  ReportPurchase(i);
  RefreshMenuLabels();
}

// Ownership is not read here; RefreshButtons shows selectBtn only for an owned robot.
void PlayerSelection::SelectPlayer() { material_Index = materialIndex; }

void PlayerSelection::BackToMainMenu() { BackToMenu(); }

// ---- PlayerSelection_New -------------------------------------------------------------

void PlayerSelection_New::Start() {
  playerIndex = selectedPlayerIndex;
  // Written before Refresh reads it, so the starter robot comes up as owned.
  ProgressStore::Set(ProgressStore::RobotKey(0, pPref), 1);
  Refresh();
  Show(environment, true);
  RefreshMenuLabels();
  engine::Debug::Log("In Main Menu Manager Instance");
}

// Redraws the whole screen from playerIndex: materials on the preview, then price and buttons from
// the store. Callers set the index or the store first.
void PlayerSelection_New::Refresh() {
  const int i = playerIndex;
  // Everything is hidden before the range check, so an index outside the list leaves no button of
  // the previous robot on screen.
  Show(buyButton, false);
  if (priceText) priceText->gameObject()->SetActive(false);
  Show(selectBtn, false);
  Show(selectedBtn, false);
  // Also guards the fixed tables below, which are indexed by i without another check.
  if (i < 0 || i >= kRobots) {
    engine::Debug::LogWarning("PlayerSelection_New: there is no robot " + std::to_string(i));
    return;
  }
  // carMat holds one material per robot and is indexed directly, unlike the tables below, which
  // pick a whole set per robot. If it is too short, the renderer keeps its last material.
  if (players && i < static_cast<int>(carMat.size())) players->SetMaterial(carMat[i]);
  // The tables hold pointers, so no set is copied. The numbering differs between them: robot 2
  // wears dragonMat2 but mechLegsMat3 and mechUpperBodyMat3. If kRobots grows, each table needs a
  // new entry, because a missing one is null and is dereferenced below.
  const MaterialSet* dragonSets[kRobots] = {&dragonMat, &dragonMat1, &dragonMat2, &dragonMat3, &dragonMat4, &dragonMat5};
  const MaterialSet* legSets[kRobots] = {&mechLegsMat1, &mechLegsMat2, &mechLegsMat3,
                                         &mechLegsMat4, &mechLegsMat5, &mechLegsMat6};
  const MaterialSet* upperSets[kRobots] = {&mechUpperBodyMat1, &mechUpperBodyMat2, &mechUpperBodyMat3,
                                           &mechUpperBodyMat4, &mechUpperBodyMat5, &mechUpperBodyMat6};
  if (dragon) dragon->SetSharedMaterials(*dragonSets[i]);
  if (mechRobotLegs) mechRobotLegs->SetSharedMaterials(*legSets[i]);
  if (mechRobotUpperBody) mechRobotUpperBody->SetSharedMaterials(*upperSets[i]);
  if (ProgressStore::Get(ProgressStore::RobotKey(i, pPref), 0) == 1) {
    Show(selectBtn, true);
  } else {
    Show(buyButton, true);
    if (priceText) {
      priceText->gameObject()->SetActive(true);
      int price = 0;
      // No price means an empty label; the buy button stays visible, but Buy refuses without a
      // charge.
      priceText->text = PriceOf(playerPrice, i, price) ? engine::ui::FormatNumber(price) : std::string();
    }
  }
  // Independent of the branch above, so an owned robot that is also the chosen one shows both
  // selectBtn and selectedBtn.
  if (i == selectedPlayerIndex) Show(selectedBtn, true);
}

void PlayerSelection_New::Right() {
  // Wraps on the constant kRobots, not on a list's length: 5 goes to 0.
  playerIndex = playerIndex + 1 >= kRobots ? 0 : playerIndex + 1;
  Refresh();
}

void PlayerSelection_New::Left() {
  // Wraps the other way: 0 goes to 5.
  playerIndex = playerIndex - 1 < 0 ? kRobots - 1 : playerIndex - 1;
  engine::Debug::Log(std::to_string(playerIndex));
  Refresh();
}

void PlayerSelection_New::selectPlayerTexture(int index) {
  // Refused before the index is stored, so the screen keeps showing the robot it had.
  if (index < 0 || index >= kRobots) {
    engine::Debug::LogWarning("PlayerSelection_New: there is no robot " + std::to_string(index));
    return;
  }
  playerIndex = index;
  Refresh();
}

// Same order of checks as the other screen's Buy, but every robot here is paid from coinsPref;
// there is no diamond case.
void PlayerSelection_New::Buy() {
  const int i = playerIndex;
  if (AlreadyOwned("PlayerSelection_New", i, pPref)) {
    Refresh();
    return;
  }
  int price = 0;
  if (!PriceOf(playerPrice, i, price)) return;
  const int balance = ProgressStore::Get(coinsPref, 0);
  if (balance < price) {
    // Too little cash only opens the menu's panel; nothing is stored, and without a menu the tap
    // has no visible effect.
    if (MainMenuManager* m = MainMenuManager::instance.Get()) Show(m->insufficientCash, true);
    return;
  }
  ProgressStore::Set(coinsPref, balance - price);
  ProgressStore::Set(ProgressStore::RobotKey(i, pPref), 1);
  Refresh();
  // Shows the same figure that was just stored: a balance of 1200 and a price of 1000 give 200.
  if (playerCoins) playerCoins->text = engine::ui::FormatNumber(balance - price);
  RefreshMenuLabels();
  ReportPurchase(i);
}

// The static keeps the choice after this screen is gone, and the next Start opens on it.
void PlayerSelection_New::SelectPlayer() { selectedPlayerIndex = playerIndex; }

void PlayerSelection_New::BackToMainMenu() { BackToMenu(); }

void PlayerSelection_New::updateBars(int) {}
