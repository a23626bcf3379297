// A banner: created with a unit, a size and a position, then loaded. A loaded banner is
// displayed unless it is hidden; each load records one impression (and its paid event)
// the first time the banner is displayed. Events arrive on the ad service's worker thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ads/ad_types.h"

namespace engine {

class AdCore;

class BannerView : public std::enable_shared_from_this<BannerView> {
 public:
  static std::shared_ptr<BannerView> Create(const std::string& unitId, AdSize size, AdPosition position);

  // A new load replaces the answer of one still on its way.
  void LoadAd(const AdRequest& request);
  void Show();
  void Hide();
  // Takes the banner off the screen for good; no event arrives after it.
  void Destroy();

  bool IsLoaded() const;
  bool IsHidden() const;
  bool IsDestroyed() const;
  // The last load asked for non-personalised ads.
  bool NonPersonalized() const;
  std::uint64_t id() const { return id_; }
  const std::string& adUnitId() const { return unitId_; }
  AdSize size() const { return size_; }
  AdPosition position() const { return position_; }
  // Where it is drawn on the current screen, in pixels.
  AdRect rect() const { return PlaceAd(position_, size_); }

  AdEvent<> onLoaded;
  AdEvent<AdError> onLoadFailed;
  AdEvent<> onImpression;
  AdEvent<> onClicked;
  AdEvent<> onOpened;  // a click opened the ad's page over the game
  AdEvent<> onClosed;  // that page was closed
  AdEvent<AdValue> onPaid;

 private:
  friend class AdCore;
  friend class AdService;
  BannerView(std::shared_ptr<AdCore> core, std::uint64_t id, std::string unitId, AdSize size, AdPosition position);
  bool DisplayedLocked() const { return loaded_ && !hidden_ && !destroyed_; }

  const std::shared_ptr<AdCore> core_;
  const std::uint64_t id_;
  const std::string unitId_;
  const AdSize size_;
  const AdPosition position_;
  // Guarded by the core's mutex.
  bool loaded_ = false;
  bool hidden_ = false;
  bool destroyed_ = false;
  bool impressed_ = false;  // this load's impression was recorded
  std::uint64_t generation_ = 0;
  bool nonPersonalized_ = false;
};

}  // namespace engine
