// Tweening kit: tween parameters given by name, for callers written against named keys.
//
//   TweenArgs::Hash("z", 180, "delay", 0.1, "time", 0.5, "easeType", "linear")
//
// Keys are matched in any letter case:
//   "time" (seconds), "delay" (seconds), "easeType" (a curve name or an Ease),
//   "isLocal" (MoveTo: the target is a local position), "ignoreTimeScale",
//   "onComplete" (a callable),
//   "x", "y", "z": one axis of the target (MoveTo, ScaleTo) or of the amount (RotateBy);
//   the axes not given keep their value;
//   "position" (MoveTo), "scale" (ScaleTo), "amount" (RotateBy): all three at once.
// A key the tween does not take, or a value of the wrong type, refuses the tween with a
// logged message naming the key.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "kits/tween/ease.h"
#include "platform/math/vector3.h"

namespace kits::tween {

struct TweenOptions;

class TweenArgs {
 public:
  using Value = std::variant<double, bool, std::string, engine::Vector3, Ease, std::function<void()>>;

  // Alternating keys and values.
  template <class... A>
  static TweenArgs Hash(A&&... keysAndValues) {
    static_assert(sizeof...(A) % 2 == 0, "TweenArgs::Hash takes key, value pairs");
    TweenArgs args;
    args.AddPairs(std::forward<A>(keysAndValues)...);
    return args;
  }

  TweenArgs& Set(std::string key, Value v);
  template <class T>
  TweenArgs& Set(std::string key, T&& v) { return Set(std::move(key), ToValue(std::forward<T>(v))); }

  bool Has(std::string_view key) const;
  std::size_t size() const { return entries_.size(); }

  // What a tween of one kind reads from the arguments.
  struct Resolved {
    engine::Vector3 vector;      // target or amount, on the axes in `axes`
    std::uint8_t axes = 0;       // bit 0 x, bit 1 y, bit 2 z
    float time = 0;
    bool hasTime = false;
  };
  // `vectorKey` is the tween's whole-vector key ("position", "scale", "amount"); `what`
  // names the tween in messages. False, with `error` set, on the first bad key.
  bool Resolve(std::string_view what, std::string_view vectorKey, bool allowLocal, Resolved& out,
               TweenOptions& options, std::string& error) const;

 private:
  struct Entry {
    std::string key;
    Value value;
  };

  template <class T>
  static Value ToValue(T&& v) {
    using D = std::decay_t<T>;
    if constexpr (std::is_same_v<D, bool>) {
      return Value(std::in_place_type<bool>, v);
    } else if constexpr (std::is_arithmetic_v<D>) {
      return Value(std::in_place_type<double>, static_cast<double>(v));
    } else if constexpr (std::is_same_v<D, Ease> || std::is_same_v<D, engine::Vector3>) {
      return Value(std::in_place_type<D>, v);
    } else if constexpr (std::is_convertible_v<D, std::string>) {
      return Value(std::in_place_type<std::string>, std::string(v));
    } else if constexpr (std::is_invocable_v<D>) {
      return Value(std::in_place_type<std::function<void()>>, std::function<void()>(std::forward<T>(v)));
    } else {
      static_assert(std::is_void_v<D>, "TweenArgs: unsupported value type");
    }
  }

  void AddPairs() {}
  template <class K, class V, class... R>
  void AddPairs(K&& key, V&& value, R&&... rest) {
    Set(std::string(std::forward<K>(key)), ToValue(std::forward<V>(value)));
    AddPairs(std::forward<R>(rest)...);
  }

  std::vector<Entry> entries_;
};

}  // namespace kits::tween
