/*
 * Keeps a character's inventory and equip areas, and applies changes to them at once or from a
 * queue. Each public request checks what it can up front, then either calls its Do function
 * directly or hands it to Defer. Update later runs the queued calls in the order they were made,
 * and the Do functions check again because the state may have changed in between. The Do functions
 * call one another for compound changes: adding can equip, equipping can unequip, and leaving the
 * last of an item unequips it. Listeners are invoked after the state they report has been written.
 */
#include "kits/shooter/items.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/register.h"
#include "platform/time/time.h"

namespace kits::shooter {

using namespace engine;

FS_RECORD_DEFINE(ItemReference) {
  r.Ctor<int, int, bool>();
  r.Ctor<int, int, bool, int>();
  r.Print([](const ItemReference& i) {
    return "ItemReference(" + std::to_string(i.id) + ", " + std::to_string(i.amount) + ", " +
           (i.autoEquip ? "true" : "false") + ", " + std::to_string(i.indexArea) + ")";
  });
}

ItemManager::ItemManager() { equipAreas.push_back(EquipArea{"Primary", {}, -1, {}}); }

void ItemManager::Error(const std::string& text) const {
  Debug::LogError("ItemManager on '" + gameObject()->Path() + "': " + text);
}

void ItemManager::AddDefinition(const ItemDefinition& d) {
  // A match is overwritten in place, so the item keeps its position in the list. Copies already
  // held in the inventory are not touched, even if the new maxStack is lower.
  for (ItemDefinition& e : itemList)
    if (e.id == d.id) {
      e = d;
      return;
    }
  itemList.push_back(d);
}

// The pointer points into itemList, so it must not be kept across a call that may grow or reorder
// that list.
const ItemDefinition* ItemManager::FindDefinition(int id) const {
  for (const ItemDefinition& d : itemList)
    if (d.id == id) return &d;
  return nullptr;
}

int ItemManager::ItemCount(int id) const {
  for (const InventoryItem& i : inventory_)
    if (i.id == id) return i.amount;
  return 0;
}

// An index out of range gives -1, the same answer as an empty area, and logs nothing. Callers that
// must tell the two apart use CheckArea first.
int ItemManager::EquippedId(int area) const {
  return area >= 0 && area < static_cast<int>(equipAreas.size()) ? equipAreas[static_cast<std::size_t>(area)].equippedId
                                                                   : -1;
}

GameObject* ItemManager::EquippedObject(int area) const {
  return area >= 0 && area < static_cast<int>(equipAreas.size())
             ? equipAreas[static_cast<std::size_t>(area)].equippedObject.Get()
             : nullptr;
}

bool ItemManager::CheckArea(const char* op, int area) const {
  if (area >= 0 && area < static_cast<int>(equipAreas.size())) return true;
  Error(std::string(op) + ": no equip area " + std::to_string(area) + " (there are " +
        std::to_string(equipAreas.size()) + ")");
  return false;
}

// The frame stamp is what makes Update hold the request back until a later frame.
void ItemManager::Defer(std::function<void()> fn) { pending_.push_back({Time::frameCount, std::move(fn)}); }

void ItemManager::Update() {
  if (pending_.empty()) return;
  // Only what was asked for before this frame; anything queued while running waits again.
  std::vector<Pending> due;
  // The partition must be stable, since requests depend on the ones before them: a leave queued
  // before an add has to run first. A request stamped frame 10 is not due while frameCount is 10,
  // but is at 11.
  auto split = std::stable_partition(pending_.begin(), pending_.end(),
                                     [](const Pending& p) { return p.frame < Time::frameCount; });
  due.assign(std::make_move_iterator(pending_.begin()), std::make_move_iterator(split));
  // The due requests are moved out before any of them runs, because a request may call Defer and
  // grow pending_ while this loop is going.
  pending_.erase(pending_.begin(), split);
  for (Pending& p : due) p.run();
}

// ---- requests -----------------------------------------------------------------------

bool ItemManager::AddItem(const ItemReference& ref, bool immediate) {
  if (!FindDefinition(ref.id)) {
    Error("AddItem: no item with id " + std::to_string(ref.id) + " in the item list");
    return false;
  }
  if (ref.amount < 1) {
    Error("AddItem: the amount must be 1 or more, got " + std::to_string(ref.amount));
    return false;
  }
  // The area matters only when the item is to be equipped; otherwise indexArea is ignored.
  if (ref.autoEquip && !CheckArea("AddItem", ref.indexArea)) return false;
  if (immediate) return DoAdd(ref);
  Defer([this, ref] { DoAdd(ref); });
  // For a queued request true means only that it was accepted. A failure when it runs is logged,
  // and its result is dropped.
  return true;
}

bool ItemManager::EquipItem(int id, int area, bool immediate) {
  if (!FindDefinition(id)) {
    Error("EquipItem: no item with id " + std::to_string(id) + " in the item list");
    return false;
  }
  if (!CheckArea("EquipItem", area)) return false;
  if (immediate) return DoEquip(id, area);
  // Possession is not checked before queuing, because an add queued earlier may supply the item by
  // the time this runs.
  Defer([this, id, area] { DoEquip(id, area); });
  return true;
}

bool ItemManager::UnequipItem(int area, bool immediate) {
  if (!CheckArea("UnequipItem", area)) return false;
  if (immediate) return DoUnequip(area);
  Defer([this, area] { DoUnequip(area); });
  return true;
}

bool ItemManager::LeaveEquippedItem(int area, bool immediate) {
  if (!CheckArea("LeaveEquippedItem", area)) return false;
  // The area is read when the lambda runs, not when the request is made, so a queued call drops
  // whatever earlier requests have put there.
  auto run = [this, area] {
    const int id = EquippedId(area);
    return id < 0 || DoLeave(id, 1);
  };
  if (immediate) return run();
  Defer([run] { run(); });
  return true;
}

bool ItemManager::LeaveItem(int id, int amount, bool immediate) {
  if (amount < 1) {
    Error("LeaveItem: the amount must be 1 or more, got " + std::to_string(amount));
    return false;
  }
  // DoLeave does not check the amount itself and relies on the test above. The id, in contrast, is
  // checked only there.
  if (immediate) return DoLeave(id, amount);
  Defer([this, id, amount] { DoLeave(id, amount); });
  return true;
}

// ---- the changes --------------------------------------------------------------------

bool ItemManager::DoAdd(const ItemReference& ref) {
  const ItemDefinition* def = FindDefinition(ref.id);
  if (!def) {
    Error("AddItem: no item with id " + std::to_string(ref.id) + " in the item list");
    return false;
  }
  auto it = std::find_if(inventory_.begin(), inventory_.end(), [&](const InventoryItem& i) { return i.id == ref.id; });
  // A new item starts as an entry of 0, so the cap below treats first and later additions alike.
  if (it == inventory_.end()) it = inventory_.insert(inventory_.end(), InventoryItem{ref.id, 0});
  const int cap = std::max(def->maxStack, 1);
  if (it->amount + ref.amount > cap)
    Debug::LogWarning("ItemManager on '" + gameObject()->Path() + "': AddItem: '" + def->name + "' holds at most " +
                      std::to_string(cap) + "; the rest is not kept");
  // With a maxStack of 30 and 25 held, adding 10 gives min(35, 30) = 30. The event below fires
  // even if the stack was already full.
  it->amount = std::min(it->amount + ref.amount, cap);
  onAddItem.Invoke(ref.id);
  // If equipping fails the result is false, yet the items added stay in the inventory.
  if (ref.autoEquip) return DoEquip(ref.id, ref.indexArea);
  return true;
}

bool ItemManager::DoEquip(int id, int area) {
  if (!CheckArea("EquipItem", area)) return false;
  const ItemDefinition* def = FindDefinition(id);
  if (!def) {
    Error("EquipItem: no item with id " + std::to_string(id) + " in the item list");
    return false;
  }
  if (!HasItem(id)) {
    Error("EquipItem: the inventory holds no '" + def->name + "' (id " + std::to_string(id) + ")");
    return false;
  }
  EquipArea& a = equipAreas[static_cast<std::size_t>(area)];
  // Equipping what the area already holds succeeds without rebuilding the object or raising an
  // event.
  if (a.equippedId == id) return true;
  // The old object must go first: once equippedId and equippedObject are overwritten, nothing here
  // could destroy it.
  if (a.equippedId >= 0) DoUnequip(area);
  a.equippedId = id;
  if (def->equipTemplate) {
    Transform* hand = a.handler ? a.handler.Get() : transform();
    GameObject* go = Instantiate(def->equipTemplate, hand);
    go->transform()->SetLocalPosition(Vector3::zero);
    go->transform()->SetLocalRotation(Quaternion::identity);
    a.equippedObject = go;
  }
  onEquipItem.Invoke(id, area);
  return true;
}

bool ItemManager::DoUnequip(int area) {
  if (!CheckArea("UnequipItem", area)) return false;
  EquipArea& a = equipAreas[static_cast<std::size_t>(area)];
  const int id = a.equippedId;
  if (id < 0) return true;
  if (GameObject* go = a.equippedObject.Get()) engine::Destroy(go);
  // The area is cleared before the event, so a listener that asks for its contents finds it empty.
  a.equippedObject = nullptr;
  a.equippedId = -1;
  onUnequipItem.Invoke(id, area);
  return true;
}

bool ItemManager::DoLeave(int id, int amount) {
  auto it = std::find_if(inventory_.begin(), inventory_.end(), [&](const InventoryItem& i) { return i.id == id; });
  if (it == inventory_.end() || it->amount <= 0) {
    Error("LeaveItem: the inventory holds no item with id " + std::to_string(id));
    return false;
  }
  // Asking for more than is held takes what there is: 5 from a stack of 3 leaves 0 and is no
  // error.
  it->amount -= std::min(amount, it->amount);
  if (it->amount == 0) {
    // The entry goes before the areas are emptied, so listeners of onUnequipItem already see a
    // count of 0. The iterator is invalid from here on.
    inventory_.erase(it);
    // The same id may be equipped in several areas, so the loop does not stop at the first match.
    for (int i = 0; i < static_cast<int>(equipAreas.size()); ++i)
      if (equipAreas[static_cast<std::size_t>(i)].equippedId == id) DoUnequip(i);
  }
  onLeaveItem.Invoke(id);
  return true;
}

FS_REGISTER(ItemManager) {
  t.Namespace("kits.shooter");
  t.Property<int>("equipAreaCount", [](ItemManager& m) { return static_cast<int>(m.equipAreas.size()); }, nullptr);
  t.Property<int>("pendingCount", [](ItemManager& m) { return m.pendingCount(); }, nullptr);
  t.Op("AddItem", &ItemManager::AddItem);
  t.Op("EquipItem", &ItemManager::EquipItem);
  t.Op("UnequipItem", &ItemManager::UnequipItem);
  t.Op("LeaveEquippedItem", &ItemManager::LeaveEquippedItem);
  t.Op("LeaveItem", &ItemManager::LeaveItem);
  t.Op("ItemCount", &ItemManager::ItemCount);
  t.Op("EquippedId", &ItemManager::EquippedId);
  t.Op("EquippedObject", &ItemManager::EquippedObject);
}

}  // namespace kits::shooter
