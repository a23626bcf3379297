/*
 * Holds the ad service's settings behind one mutex and turns text into them. LoadFile splits a
 * file into key and value pairs and passes each to Set, which trims and checks the value before a
 * typed setter or a short locked write stores it. The setters can also be called directly; those
 * for durations clamp what Set would refuse with a message. Readers take a copy through Settings,
 * so a change shows at their next read. The mutex is not recursive, so no method here calls
 * another locking method while holding it.
 */
#include "platform/ads/ad_config.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <utility>

#include "platform/core/log.h"

namespace engine {
namespace {

// A delay or countdown longer than this is a typo, not a test.
constexpr double kMaxSeconds = 3600;
constexpr std::size_t kMaxLineLength = 1024;
// The messages in Set for consent_error and reward_type spell out 200, so they have to change
// along with this value.
constexpr std::size_t kMaxTextLength = 200;

// The result is a view into the caller's buffer and must not outlive it. The cast matters because
// isspace is undefined for the negative values a plain char can hold.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// What a file or a script gave, safe to put in a log line.
std::string Shown(std::string_view s) {
  std::string out;
  // Control characters, line breaks among them, become '?' so that one message stays one log line.
  // A 75-character input gives its first 60 and then "...".
  for (char c : s.substr(0, 60)) {
    auto u = static_cast<unsigned char>(c);
    out += (u < 0x20 || u == 0x7f) ? '?' : c;
  }
  if (s.size() > 60) out += "...";
  return out;
}

bool ParseBool(std::string_view v, bool& out) {
  std::string s(v);
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  // The comma operator assigns out and then returns true. When no word matches, out is left alone.
  if (s == "true" || s == "yes" || s == "on" || s == "1") return out = true, true;
  if (s == "false" || s == "no" || s == "off" || s == "0") return out = false, true;
  return false;
}

// from_chars may stop early, so its end pointer must reach the end of the text: "5s" stops at the
// s and is refused. It also accepts "inf" and "nan", which isfinite turns away. out is written
// only on success.
bool ParseDouble(std::string_view v, double& out) {
  double d = 0;
  auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), d);
  if (ec != std::errc() || end != v.data() + v.size() || !std::isfinite(d)) return false;
  out = d;
  return true;
}

// Refuses instead of clamping, so a typo gets a message: "3600" passes, "3601" and "-1" do not.
bool ParseSeconds(std::string_view v, double& out) {
  double d = 0;
  if (!ParseDouble(v, d) || d < 0 || d > kMaxSeconds) return false;
  out = d;
  return true;
}

bool ParseInt64(std::string_view v, std::int64_t& out) {
  std::int64_t n = 0;
  auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
  if (ec != std::errc() || end != v.data() + v.size()) return false;
  out = n;
  return true;
}

bool IsName(std::string_view s) {
  if (s.empty() || s.size() > 64) return false;
  return std::all_of(s.begin(), s.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '.' || c == '_' || c == '-';
  });
}

// Free text (an error message, a reward type): printable ASCII, bounded.
bool IsText(std::string_view s) {
  if (s.size() > kMaxTextLength) return false;
  return std::all_of(s.begin(), s.end(), [](unsigned char c) { return c >= 0x20 && c < 0x7f; });
}

// Checks the form only: "usd" is refused, while three capitals that name no currency pass.
bool IsCurrency(std::string_view s) {
  return s.size() == 3 && std::all_of(s.begin(), s.end(), [](unsigned char c) { return c >= 'A' && c <= 'Z'; });
}

std::vector<std::string> SplitList(std::string_view v) {
  std::vector<std::string> out;
  while (true) {
    std::size_t comma = v.find(',');
    // Without a comma, substr takes the whole rest and this is the last round. Blank items are
    // dropped, so "local.test, ,local.video," yields two names.
    std::string_view item = Trim(v.substr(0, comma));
    if (!item.empty()) out.emplace_back(item);
    if (comma == std::string_view::npos) break;
    v.remove_prefix(comma + 1);
  }
  return out;
}

// The finite test comes first because clamp would hand NaN back unchanged. Infinity becomes 0 as
// well, not 3600; 5000 becomes 3600 and -2 becomes 0.
double ClampSeconds(double s) { return std::isfinite(s) ? std::clamp(s, 0.0, kMaxSeconds) : 0.0; }

}  // namespace

bool AdSettings::Fills(AdKind kind) const {
  switch (kind) {
    case AdKind::Banner: return fillBanner;
    case AdKind::Interstitial: return fillInterstitial;
    case AdKind::Rewarded: return fillRewarded;
    case AdKind::AppOpen: return fillAppOpen;
  }
  return false;
}

// Copies the whole struct under the lock, so a type and amount stored by one SetReward call are
// never seen half changed.
AdSettings AdServiceConfig::Settings() const {
  std::lock_guard lock(mutex_);
  return s_;
}

void AdServiceConfig::Reset() {
  std::lock_guard lock(mutex_);
  s_ = AdSettings{};
}

void AdServiceConfig::SetFill(AdKind kind, bool fill) {
  std::lock_guard lock(mutex_);
  switch (kind) {
    case AdKind::Banner: s_.fillBanner = fill; break;
    case AdKind::Interstitial: s_.fillInterstitial = fill; break;
    case AdKind::Rewarded: s_.fillRewarded = fill; break;
    case AdKind::AppOpen: s_.fillAppOpen = fill; break;
  }
}

void AdServiceConfig::SetLoadDelay(double seconds) {
  std::lock_guard lock(mutex_);
  s_.loadDelay = ClampSeconds(seconds);
}

void AdServiceConfig::SetAdapters(std::vector<std::string> names) {
  std::lock_guard lock(mutex_);
  s_.adapters = std::move(names);
}

void AdServiceConfig::SetFailingAdapter(std::string name) {
  std::lock_guard lock(mutex_);
  s_.failingAdapter = std::move(name);
}

void AdServiceConfig::SetConsentRequired(bool required) {
  std::lock_guard lock(mutex_);
  s_.consentRequired = required;
}

void AdServiceConfig::SetConsentUpdateError(std::string message) {
  std::lock_guard lock(mutex_);
  s_.consentError = std::move(message);
}

void AdServiceConfig::SetRewardCountdown(double seconds) {
  std::lock_guard lock(mutex_);
  s_.rewardCountdown = ClampSeconds(seconds);
}

void AdServiceConfig::SetReward(std::string type, double amount) {
  std::lock_guard lock(mutex_);
  s_.rewardType = std::move(type);
  s_.rewardAmount = std::isfinite(amount) ? amount : 0;
}

void AdServiceConfig::SetRewardTiming(RewardTiming timing) {
  std::lock_guard lock(mutex_);
  s_.rewardTiming = timing;
}

void AdServiceConfig::SetDuplicateReward(bool duplicate) {
  std::lock_guard lock(mutex_);
  s_.duplicateReward = duplicate;
}

void AdServiceConfig::SetExpireAfter(double seconds) {
  std::lock_guard lock(mutex_);
  s_.expireAfter = ClampSeconds(seconds);
}

void AdServiceConfig::SetClosedEventAfterBackground(bool sent) {
  std::lock_guard lock(mutex_);
  s_.closedAfterBackground = sent;
}

void AdServiceConfig::SetPaidValue(std::string currency, std::int64_t valueMicros) {
  std::lock_guard lock(mutex_);
  s_.paidCurrency = std::move(currency);
  // The template argument is spelled out because the literal 0 is an int and max needs one type.
  // Negative values become 0 here, where Set refuses them.
  s_.paidValueMicros = std::max<std::int64_t>(0, valueMicros);
}

// Each branch checks its value completely before writing, so a refusal leaves the old setting in
// place. No lock is held across the chain, because the setters take the mutex themselves.
std::string AdServiceConfig::Set(std::string_view key, std::string_view value) {
  key = Trim(key);
  value = Trim(value);
  bool b = false;
  double d = 0;
  std::int64_t n = 0;
  const std::string v(value);
  const std::string k(key);
  auto boolKey = [&](auto setter) -> std::string {
    if (!ParseBool(value, b)) return k + ": expected true or false, got \"" + Shown(value) + "\"";
    setter(b);
    return {};
  };
  auto secondsKey = [&](auto setter) -> std::string {
    if (!ParseSeconds(value, d))
      return k + ": expected seconds from 0 to " + std::to_string(static_cast<int>(kMaxSeconds)) + ", got \"" +
             Shown(value) + "\"";
    setter(d);
    return {};
  };

  if (key == "fill.banner") return boolKey([&](bool x) { SetFill(AdKind::Banner, x); });
  if (key == "fill.interstitial") return boolKey([&](bool x) { SetFill(AdKind::Interstitial, x); });
  if (key == "fill.rewarded") return boolKey([&](bool x) { SetFill(AdKind::Rewarded, x); });
  if (key == "fill.app_open") return boolKey([&](bool x) { SetFill(AdKind::AppOpen, x); });
  if (key == "load_delay") return secondsKey([&](double x) { SetLoadDelay(x); });
  if (key == "reward_countdown") return secondsKey([&](double x) { SetRewardCountdown(x); });
  if (key == "expire_after") return secondsKey([&](double x) { SetExpireAfter(x); });
  if (key == "consent_required") return boolKey([&](bool x) { SetConsentRequired(x); });
  if (key == "duplicate_reward") return boolKey([&](bool x) { SetDuplicateReward(x); });
  if (key == "closed_after_background") return boolKey([&](bool x) { SetClosedEventAfterBackground(x); });
  if (key == "adapters") {
    std::vector<std::string> names = SplitList(value);
    if (names.empty()) return k + ": expected a comma-separated list of adapter names";
    // Every name is checked before the list is stored: "local.test, my ad" is refused as a whole
    // because of the space in its second name.
    for (const auto& name : names)
      if (!IsName(name)) return k + ": \"" + Shown(name) + "\" is not an adapter name (letters, digits, . _ -)";
    SetAdapters(std::move(names));
    return {};
  }
  if (key == "failing_adapter") {
    if (!value.empty() && !IsName(value))
      return k + ": \"" + Shown(value) + "\" is not an adapter name (letters, digits, . _ -)";
    SetFailingAdapter(v);
    return {};
  }
  if (key == "consent_error") {
    // An empty value passes and removes the error, just as an empty failing_adapter clears that
    // setting.
    if (!IsText(value)) return k + ": expected up to 200 printable characters";
    SetConsentUpdateError(v);
    return {};
  }
  if (key == "reward_type") {
    if (value.empty() || !IsText(value)) return k + ": expected 1 to 200 printable characters";
    // Written directly because SetReward replaces type and amount together, and this key must
    // leave the amount alone. The paid_ keys treat SetPaidValue's pair the same way.
    std::lock_guard lock(mutex_);
    s_.rewardType = v;
    return {};
  }
  if (key == "reward_amount") {
    if (!ParseDouble(value, d) || d < 0) return k + ": expected a number >= 0, got \"" + Shown(value) + "\"";
    std::lock_guard lock(mutex_);
    s_.rewardAmount = d;
    return {};
  }
  if (key == "reward_timing") {
    if (value == "before_close") SetRewardTiming(RewardTiming::BeforeClose);
    else if (value == "after_close") SetRewardTiming(RewardTiming::AfterClose);
    else return k + ": expected before_close or after_close, got \"" + Shown(value) + "\"";
    return {};
  }
  if (key == "paid_currency") {
    if (!IsCurrency(value)) return k + ": expected a three-letter currency code like USD, got \"" + Shown(value) + "\"";
    std::lock_guard lock(mutex_);
    s_.paidCurrency = v;
    return {};
  }
  if (key == "paid_value_micros") {
    if (!ParseInt64(value, n) || n < 0) return k + ": expected a whole number >= 0, got \"" + Shown(value) + "\"";
    std::lock_guard lock(mutex_);
    s_.paidValueMicros = n;
    return {};
  }
  return "unknown key \"" + Shown(key) + "\"";
}

// Applies lines as they are read, so a repeated key ends with its last accepted value and a bad
// line does not undo earlier ones. Nothing is reset first: settings the file does not name keep
// what they had.
std::vector<std::string> AdServiceConfig::LoadFile(const std::filesystem::path& file) {
  std::vector<std::string> messages;
  std::error_code ec;
  // The error_code overload reports failure without throwing; a check that fails counts as a
  // missing file.
  if (!std::filesystem::exists(file, ec)) return messages;
  std::ifstream in(file);
  const std::string where = file.filename().string();
  if (!in) {
    messages.push_back(where + ": cannot be read; the ad service uses its defaults");
    Debug::LogWarning(messages.back());
    return messages;
  }
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    // Counted before any skip, so blank, comment and overlong lines keep the reported numbers in
    // step with the file.
    ++number;
    const std::string at = where + ":" + std::to_string(number) + ": ";
    if (line.size() > kMaxLineLength) {
      messages.push_back(at + "line longer than " + std::to_string(kMaxLineLength) + " characters, ignored");
      continue;
    }
    std::string_view l = Trim(line);
    // A # starts a comment only at the front of a line: in "load_delay = 2 # slow" the value is "2
    // # slow" and is refused.
    if (l.empty() || l.front() == '#') continue;
    // Splits at the first =, so "consent_error = code=3" gives the value "code=3".
    std::size_t eq = l.find('=');
    if (eq == std::string_view::npos) {
      messages.push_back(at + "expected key = value, got \"" + Shown(l) + "\"; line ignored");
      continue;
    }
    std::string why = Set(l.substr(0, eq), l.substr(eq + 1));
    if (!why.empty()) messages.push_back(at + why + "; the setting keeps its value");
  }
  for (const auto& m : messages) Debug::LogWarning(m);
  return messages;
}

}  // namespace engine
