// Third-person shooter kit: items. The item manager on a character holds an item list (what
// each item id is and the template built in the hand when it is equipped), the character's
// inventory (ids with amounts) and its equip areas (a hand each, holding at most one item).
//
// Every change can be made now or "not immediately": then it runs at the next frame, after
// everything queued before it, so a script may leave the equipped item and add another in
// the same frame and see them happen in that order.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/binding.h"
#include "platform/core/mono_behaviour.h"
#include "platform/core/template.h"
#include "platform/core/value.h"

namespace kits::shooter {

enum class ItemType { Generic = 0, Firearm = 1, MeleeWeapon = 2, Consumable = 3, Ammo = 4 };
FS_ENUM(ItemType, {"Generic", 0}, {"Firearm", 1}, {"MeleeWeapon", 2}, {"Consumable", 3}, {"Ammo", 4})

struct ItemDefinition {
  int id = 0;
  std::string name;
  ItemType type = ItemType::Generic;
  int maxStack = 1;                              // the most the inventory holds of it
  const engine::Template* equipTemplate = nullptr;  // built in the hand when equipped; none: nothing shown
};

// What to add: an item id, how many, and whether to equip it at once in equip area indexArea.
struct ItemReference {
  int id = 0;
  int amount = 1;
  bool autoEquip = false;
  int indexArea = 0;

  ItemReference() = default;
  ItemReference(int i, int a, bool equip, int area = 0) : id(i), amount(a), autoEquip(equip), indexArea(area) {}
};
FS_RECORD(ItemReference)

struct InventoryItem {
  int id = 0;
  int amount = 0;
};

struct EquipArea {
  std::string name;
  engine::Ref<engine::Transform> handler;  // where the equipped object is placed; empty: the character
  int equippedId = -1;                     // -1: empty
  engine::Ref<engine::GameObject> equippedObject;
};

class ItemManager : public engine::MonoBehaviour {
  FS_OBJECT(ItemManager, engine::MonoBehaviour)
  ItemManager();

  std::vector<ItemDefinition> itemList;
  std::vector<EquipArea> equipAreas;  // one, "Primary", to begin with

  engine::EventT<int> onAddItem;            // item id
  engine::EventT<int, int> onEquipItem;     // item id, equip area
  engine::EventT<int, int> onUnequipItem;   // item id, equip area
  engine::EventT<int> onLeaveItem;          // item id

  // Adds a definition, replacing one with the same id.
  void AddDefinition(const ItemDefinition& d);
  const ItemDefinition* FindDefinition(int id) const;

  // Each returns false, with a logged error naming what is wrong, when the request cannot
  // be done (an unknown id, an amount below 1, no such equip area, an item not held).
  // Queued requests are checked again when they run.
  bool AddItem(const ItemReference& ref, bool immediate = true);
  // Equips an item the inventory holds in an area, replacing what the area held.
  bool EquipItem(int id, int area, bool immediate = true);
  // Empties an area; the item stays in the inventory.
  bool UnequipItem(int area, bool immediate = true);
  // Drops one of what an area holds: unequipped and taken out of the inventory. An empty
  // area is not an error; there is simply nothing to leave.
  bool LeaveEquippedItem(int area, bool immediate = true);
  // Drops `amount` of an item, unequipping it wherever it is equipped if none is left.
  bool LeaveItem(int id, int amount = 1, bool immediate = true);

  int ItemCount(int id) const;
  bool HasItem(int id) const { return ItemCount(id) > 0; }
  const std::vector<InventoryItem>& items() const { return inventory_; }
  int EquippedId(int area) const;
  engine::GameObject* EquippedObject(int area) const;
  int pendingCount() const { return static_cast<int>(pending_.size()); }

  void Update() override;

 private:
  struct Pending {
    int frame;
    std::function<void()> run;
  };
  void Defer(std::function<void()> fn);
  bool CheckArea(const char* op, int area) const;
  bool DoAdd(const ItemReference& ref);
  bool DoEquip(int id, int area);
  bool DoUnequip(int area);
  bool DoLeave(int id, int amount);
  void Error(const std::string& text) const;

  std::vector<InventoryItem> inventory_;
  std::vector<Pending> pending_;
};

}  // namespace kits::shooter
