/*
 * Keeps tween parameters as a list of key and value entries and turns them into typed settings.
 * Set fills the list and replaces an entry whose key differs at most in letter case, so a key
 * appears once. Resolve then walks the entries in the order they were first added, writes target
 * and time to its Resolved and the rest to the tween's options, and stops at the first entry it
 * cannot use, with the reason in `error`.
 */
#include "kits/tween/tween_args.h"

#include <cctype>
#include <cmath>

#include "kits/tween/tween.h"

namespace kits::tween {

namespace {

// The casts matter: std::tolower is undefined for a negative char, which a non-ASCII byte can be.
bool SameKey(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// The case numbers are positions in TweenArgs::Value, so reordering or adding alternatives there
// means changing this switch too.
const char* TypeName(const TweenArgs::Value& v) {
  switch (v.index()) {
    case 0: return "a number";
    case 1: return "true or false";
    case 2: return "a string";
    case 3: return "a vector";
    case 4: return "an Ease";
    default: return "a callable";
  }
}

std::string Quote(std::string_view s) { return "\"" + std::string(s) + "\""; }

}  // namespace

TweenArgs& TweenArgs::Set(std::string key, Value v) {
  for (Entry& e : entries_)
    if (SameKey(e.key, key)) {
      // The entry keeps its place in the order and its first spelling.
      e.value = std::move(v);
      return *this;
    }
  entries_.push_back({std::move(key), std::move(v)});
  return *this;
}

bool TweenArgs::Has(std::string_view key) const {
  for (const Entry& e : entries_)
    if (SameKey(e.key, key)) return true;
  return false;
}

bool TweenArgs::Resolve(std::string_view what, std::string_view vectorKey, bool allowLocal, Resolved& out,
                        TweenOptions& options, std::string& error) const {
  // `out` starts afresh but `options` does not: an option without a key keeps the caller's value.
  // After a failure both may hold what was read before the bad entry.
  out = Resolved{};
  const std::string prefix = std::string(what) + ": key ";
  auto wrongType = [&](const Entry& e, const char* want) {
    error = prefix + Quote(e.key) + " wants " + want + ", given " + TypeName(e.value);
    return false;
  };
  auto number = [&](const Entry& e, float& dst) {
    const double* d = std::get_if<double>(&e.value);
    if (!d) return wrongType(e, "a number");
    if (!std::isfinite(*d)) {
      error = prefix + Quote(e.key) + " is not a finite number";
      return false;
    }
    dst = static_cast<float>(*d);
    return true;
  };
  auto flag = [&](const Entry& e, bool& dst) {
    const bool* b = std::get_if<bool>(&e.value);
    if (!b) return wrongType(e, "true or false");
    dst = *b;
    return true;
  };

  for (const Entry& e : entries_) {
    const std::string_view k = e.key;
    // "z" gives axis 2 and sets bit 1 << 2 = 4, so "x" and "z" together leave axes at 5.
    int axis = SameKey(k, "x") ? 0 : SameKey(k, "y") ? 1 : SameKey(k, "z") ? 2 : -1;
    if (axis >= 0) {
      float v = 0;
      if (!number(e, v)) return false;
      out.vector[axis] = v;
      out.axes |= static_cast<std::uint8_t>(1u << axis);
    } else if (SameKey(k, vectorKey)) {
      const engine::Vector3* v = std::get_if<engine::Vector3>(&e.value);
      if (!v) return wrongType(e, "a vector");
      out.vector = *v;
      // Later entries win on each axis: a vector (1, 2, 3) followed by "y" 9 resolves to (1, 9,
      // 3).
      out.axes = 7;
    } else if (SameKey(k, "time")) {
      if (!number(e, out.time)) return false;
      out.hasTime = true;
    } else if (SameKey(k, "delay")) {
      if (!number(e, options.delay)) return false;
    } else if (SameKey(k, "easeType") || SameKey(k, "ease")) {
      if (const Ease* ease = std::get_if<Ease>(&e.value)) {
        options.ease = *ease;
      } else if (const std::string* name = std::get_if<std::string>(&e.value)) {
        if (!ParseEase(*name, options.ease)) {
          error = prefix + Quote(e.key) + ": unknown curve " + Quote(*name);
          return false;
        }
      } else {
        return wrongType(e, "a curve name");
      }
    } else if (SameKey(k, "ignoreTimeScale")) {
      if (!flag(e, options.ignoreTimeScale)) return false;
    } else if (allowLocal && SameKey(k, "isLocal")) {
      if (!flag(e, options.local)) return false;
    } else if (SameKey(k, "onComplete")) {
      const auto* fn = std::get_if<std::function<void()>>(&e.value);
      if (!fn) return wrongType(e, "a callable");
      options.onComplete = *fn;
    } else {
      // "isLocal" also ends here when allowLocal is false.
      error = std::string(what) + ": unknown key " + Quote(e.key);
      return false;
    }
  }
  // An empty list is refused here. A missing time is not an error; hasTime stays false for the
  // caller to act on.
  if (out.axes == 0) {
    error = std::string(what) + ": no target given (\"x\", \"y\", \"z\" or " + Quote(vectorKey) + ")";
    return false;
  }
  return true;
}

}  // namespace kits::tween
