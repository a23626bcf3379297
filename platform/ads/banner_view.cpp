/*
 * Keeps a banner's load and display state under the core's mutex and raises its events once that
 * mutex is released. The core lists banners by weak pointer, so the caller owns the banner. An
 * impression is recorded either when a load succeeds on a visible banner or, if it was hidden
 * then, at the next Show; impressed_ keeps the two paths from both counting it.
 */
#include "platform/ads/banner_view.h"

#include <utility>
#include <vector>

#include "platform/ads/ad_core.h"
#include "platform/core/log.h"

namespace engine {

BannerView::BannerView(std::shared_ptr<AdCore> core, std::uint64_t id, std::string unitId, AdSize size,
                       AdPosition position)
    : core_(std::move(core)), id_(id), unitId_(std::move(unitId)), size_(size), position_(position) {}

std::shared_ptr<BannerView> BannerView::Create(const std::string& unitId, AdSize size, AdPosition position) {
  auto core = AdCore::Get();
  if (!core) {
    Debug::LogError("Creating a banner: no engine is running");
    return nullptr;
  }
  std::lock_guard lock(core->mutex);
  std::shared_ptr<BannerView> b(new BannerView(core, ++core->nextBannerId, unitId, size, position));
  // A stopped core still yields a banner, but one already destroyed, so LoadAd and Show do
  // nothing; null means only that no engine runs.
  if (core->stopped) {
    b->destroyed_ = true;
    return b;
  }
  // A banner released without Destroy leaves an expired entry behind; it is swept out here.
  std::erase_if(core->banners, [](const auto& w) { return w.expired(); });
  core->banners.push_back(b);
  return b;
}

void BannerView::LoadAd(const AdRequest& request) {
  std::uint64_t generation = 0;
  {
    std::lock_guard lock(core_->mutex);
    if (destroyed_) return;
    // Two quick loads take generations 1 and 2; when the first outcome arrives, 1 no longer
    // matches and it is dropped.
    generation = ++generation_;
    nonPersonalized_ = request.nonPersonalizedAds;
  }
  auto self = shared_from_this();
  core_->PostLoad(AdKind::Banner, unitId_, request, [self, generation](LoadOutcome o) {
    AdCore& core = *self->core_;
    bool displayed = false;
    {
      std::lock_guard lock(core.mutex);
      // A later load, or a destroy, has taken over.
      if (self->destroyed_ || generation != self->generation_) return;
      if (!o.error) {
        self->loaded_ = true;
        // Each successful load starts its impression afresh. A failed one changes no flag, so an
        // ad loaded earlier stays displayed.
        self->impressed_ = !self->hidden_;
        displayed = !self->hidden_;
      }
    }
    if (o.error) {
      self->onLoadFailed.Invoke(*o.error);
      return;
    }
    self->onLoaded.Invoke();
    if (displayed) {
      self->onImpression.Invoke();
      self->onPaid.Invoke(core.PaidValue());
    }
  });
}

void BannerView::Show() {
  Outbox out;
  {
    std::lock_guard lock(core_->mutex);
    if (destroyed_) return;
    hidden_ = false;
    // Before any load has succeeded, Show only clears hidden_ and the load callback records the
    // impression. A repeated Show finds impressed_ set and sends nothing.
    if (loaded_ && !impressed_) {
      impressed_ = true;
      auto self = shared_from_this();
      const AdValue paid = core_->PaidValue();
      out.push_back(core_->Event(self, [](BannerView& b) { b.onImpression.Invoke(); }));
      out.push_back(core_->Event(self, [paid](BannerView& b) { b.onPaid.Invoke(paid); }));
    }
  }
  core_->Send(out);
}

void BannerView::Hide() {
  std::lock_guard lock(core_->mutex);
  hidden_ = true;
}

void BannerView::Destroy() {
  std::lock_guard lock(core_->mutex);
  if (destroyed_) return;
  destroyed_ = true;
  std::erase_if(core_->banners, [this](const std::weak_ptr<BannerView>& w) {
    auto b = w.lock();
    return !b || b.get() == this;
  });
}

bool BannerView::IsLoaded() const {
  // Destroy leaves loaded_ as it was, so this can be true for a destroyed banner; DisplayedLocked
  // tests both.
  std::lock_guard lock(core_->mutex);
  return loaded_;
}

bool BannerView::NonPersonalized() const {
  std::lock_guard lock(core_->mutex);
  return nonPersonalized_;
}

bool BannerView::IsHidden() const {
  std::lock_guard lock(core_->mutex);
  return hidden_;
}

bool BannerView::IsDestroyed() const {
  std::lock_guard lock(core_->mutex);
  return destroyed_;
}

}  // namespace engine
