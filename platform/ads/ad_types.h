// The plain types of the ad service: sizes, positions, errors, rewards, paid values,
// adapter states, request settings, and the events an ad raises.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace engine {

enum class AdKind { Banner, Interstitial, Rewarded, AppOpen };
const char* AdKindName(AdKind kind);

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

// A banner's size in density-independent units (dp); pixels = dp * AdSize::Density().
struct AdSize {
  int width = 0;
  int height = 0;
  // Spans the screen: the pixel width is Screen::width whenever it is read.
  bool fullWidth = false;

  static constexpr int kFullWidth = -1;

  static AdSize Banner() { return {320, 50, false}; }
  static AdSize MediumRectangle() { return {300, 250, false}; }
  // The landscape anchored adaptive banner: 50 dp high. Pass kFullWidth (or a width in
  // dp) for the width.
  static AdSize LandscapeAnchoredAdaptive(int widthDp);

  int PixelWidth() const;
  int PixelHeight() const;
  // Pixels per dp: Screen::dpi / 160, never below 1 (desktop screens report ~96 dpi and
  // an ad must not shrink below its nominal size).
  static float Density();

  bool operator==(const AdSize&) const = default;
};

// A rectangle in screen pixels, origin bottom-left, y up (as Screen and the UI use).
struct AdRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const AdRect&) const = default;
};
// Where a banner of `size` sits on the current screen.
AdRect PlaceAd(AdPosition position, const AdSize& size);

struct AdError {
  enum Code { kInternal = 0, kInvalidRequest = 1, kNetwork = 2, kNoFill = 3, kShowFailed = 4 };
  int code = kInternal;
  std::string message;
};

// A plain request: the local service fills every request the same way.
struct AdRequest {
  std::vector<std::string> keywords;
  // The network's non-personalised-ads extra ("npa"): no personal data is used to pick
  // the ad. Set when the player refused consent or no consent answer is known.
  bool nonPersonalizedAds = false;
};

enum class MaxAdContentRating { Unset, G, PG, T, MA };
enum class TagForChildDirectedTreatment { Unset, False, True };
const char* ContentRatingName(MaxAdContentRating rating);

struct RequestConfiguration {
  MaxAdContentRating maxAdContentRating = MaxAdContentRating::Unset;
  TagForChildDirectedTreatment tagForChildDirectedTreatment = TagForChildDirectedTreatment::Unset;
  bool operator==(const RequestConfiguration&) const = default;
};

enum class AdapterState { NotReady, Ready };
struct AdapterStatus {
  AdapterState state = AdapterState::NotReady;
  std::string description;
};
using AdapterStatusMap = std::map<std::string, AdapterStatus>;

struct Reward {
  std::string type;
  double amount = 0;
};

// A paid event: what an impression earned.
struct AdValue {
  std::string currencyCode;
  std::int64_t valueMicros = 0;
};

// An event of an ad: handlers are added from any thread and called on the service's
// worker thread, outside any lock of the service.
template <class... Args>
class AdEvent {
 public:
  using Handler = std::function<void(const Args&...)>;

  int Add(Handler h) {
    std::lock_guard lock(mutex_);
    handlers_.emplace_back(++nextId_, std::move(h));
    return nextId_;
  }
  AdEvent& operator+=(Handler h) {
    Add(std::move(h));
    return *this;
  }
  void Remove(int id) {
    std::lock_guard lock(mutex_);
    std::erase_if(handlers_, [id](const auto& e) { return e.first == id; });
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    handlers_.clear();
  }

  // Called by the service.
  void Invoke(const Args&... args) const {
    std::vector<std::pair<int, Handler>> copy;
    {
      std::lock_guard lock(mutex_);
      copy = handlers_;
    }
    for (auto& e : copy)
      if (e.second) e.second(args...);
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::pair<int, Handler>> handlers_;
  int nextId_ = 0;
};

// The service's own test units: the unit identifiers to use while testing.
struct TestAdUnits {
  std::string banner = "test-banner";
  std::string interstitial = "test-interstitial";
  std::string rewarded = "test-rewarded";
  std::string appOpen = "test-app-open";
  std::string mediumRectangle = "test-medium-rectangle";
};

// Why a unit identifier is refused (empty when it is accepted): 1 to 128 printable ASCII
// characters, no spaces.
std::string CheckAdUnitId(const std::string& unitId);

}  // namespace engine
