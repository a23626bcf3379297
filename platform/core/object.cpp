/*
 * Gives each Object a table slot when it is built and takes the slot back when it is destroyed,
 * raising the slot's generation so that older handles stop matching.
 */
#include "platform/core/object.h"

#include <cassert>

#include "platform/core/type_info.h"

namespace engine {

std::vector<ObjectTable::Entry>& ObjectTable::Entries() {
  // Starts with one entry, which fills slot 0, so the first object gets slot 1.
  static std::vector<Entry> entries(1);
  return entries;
}

std::vector<std::uint32_t>& ObjectTable::FreeSlots() {
  static std::vector<std::uint32_t> free;
  return free;
}

std::size_t ObjectTable::LiveCount() {
  // Leaves out slot 0 and the free slots: 10 entries with 3 free means 6 live objects.
  return Entries().size() - 1 - FreeSlots().size();
}

Object::Object() {
  auto& t = ObjectTable::Entries();
  auto& free = ObjectTable::FreeSlots();
  if (!free.empty()) {
    // The slot freed last is reused first, with the generation its last owner's destructor raised.
    slot_ = free.back();
    free.pop_back();
  } else {
    slot_ = static_cast<std::uint32_t>(t.size());
    t.emplace_back();
  }
  t[slot_].object = this;
  gen_ = t[slot_].gen;
}

Object::~Object() {
  auto& t = ObjectTable::Entries();
  assert(slot_ < t.size() && t[slot_].object == this);
  t[slot_].object = nullptr;
  ++t[slot_].gen;  // every Ref made for this object now reads empty
  ObjectTable::FreeSlots().push_back(slot_);
}

const TypeInfo& Object::StaticType() {
  static TypeInfo info = TypeInfo::Make("Object", "", nullptr);
  return info;
}

const TypeInfo& Object::GetType() const { return StaticType(); }

}  // namespace engine
