// Base of everything that lives in a scene, and the handles that outlive it.
//
// Every Object owns a slot in one process-wide table; a Ref<T> names the slot and the
// generation it was made for, so it reads empty as soon as the object is freed, even if
// the slot has been reused since. No raw pointer to an Object is kept across frames.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

struct TypeInfo;

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  virtual const TypeInfo& GetType() const;
  static const TypeInfo& StaticType();

  // Unique for the life of the process (slot and generation packed).
  std::int64_t GetInstanceID() const { return (static_cast<std::int64_t>(gen_) << 32) | slot_; }
  std::uint32_t slot() const { return slot_; }
  std::uint32_t generation() const { return gen_; }

 private:
  std::uint32_t slot_ = 0;
  std::uint32_t gen_ = 0;
};

// The slot table. Slot 0 is never used, so a zero Ref is empty.
class ObjectTable {
 public:
  static Object* Lookup(std::uint32_t slot, std::uint32_t gen) {
    auto& t = Entries();
    if (slot == 0 || slot >= t.size()) return nullptr;
    const Entry& e = t[slot];
    return e.gen == gen ? e.object : nullptr;
  }
  static std::size_t LiveCount();

 private:
  friend class Object;
  struct Entry {
    Object* object = nullptr;
    std::uint32_t gen = 1;
  };
  static std::vector<Entry>& Entries();
  static std::vector<std::uint32_t>& FreeSlots();
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) { Reset(p); }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) { Reset(other.Get()); }

  Ref& operator=(T* p) { Reset(p); return *this; }
  Ref& operator=(std::nullptr_t) { slot_ = gen_ = 0; return *this; }

  T* Get() const {
    Object* o = ObjectTable::Lookup(slot_, gen_);
    if (!o) return nullptr;
    if constexpr (std::is_base_of_v<Object, T>) {
      return static_cast<T*>(o);
    } else {
      return CrossCast(o);
    }
  }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& o) const { return Get() == o.Get(); }
  bool operator==(const T* p) const { return Get() == p; }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }

 private:
  void Reset(T* p) {
    if (!p) { slot_ = gen_ = 0; return; }
    const Object* o;
    if constexpr (std::is_base_of_v<Object, T>) o = p; else o = dynamic_cast<const Object*>(p);
    slot_ = o ? o->slot() : 0;
    gen_ = o ? o->generation() : 0;
  }
  // dynamic_cast across to an interface is slow, and game code reads such references every
  // frame. Its result depends only on the object's dynamic type, which the vtable pointer
  // of the Object part names (it differs per complete type, and while constructing or
  // destroying), so the last answer is kept per thread.
  static T* CrossCast(Object* o) {
    struct Cache {
      const void* vtable = nullptr;
      std::ptrdiff_t offset = 0;
      bool ok = false;
    };
    thread_local Cache cache;
    const void* vtable;
    std::memcpy(&vtable, static_cast<const void*>(o), sizeof vtable);
    if (vtable != cache.vtable) {
      T* p = dynamic_cast<T*>(o);
      cache.vtable = vtable;
      cache.ok = p != nullptr;
      cache.offset = p ? reinterpret_cast<char*>(p) - reinterpret_cast<char*>(o) : 0;
    }
    return cache.ok ? reinterpret_cast<T*>(reinterpret_cast<char*>(o) + cache.offset) : nullptr;
  }
  std::uint32_t slot_ = 0;
  std::uint32_t gen_ = 0;
};

}  // namespace engine
