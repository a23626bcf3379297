/*
 * Runs the local ad service: AdCore keeps the shared state, and AdService is the engine system and
 * the static calls in front of it. Loads and initialisation fix their result from the current
 * settings and post it to the core's queue, while Pump moves the clock, ends reward countdowns and
 * sends pause changes to the engine. Methods that raise events change state and collect the events
 * under the core's mutex, then send them after unlocking. At most one cover exists at a time, put
 * up with a pause and taken down by Close with a resume. Shutdown must join the worker before the
 * core goes away, because queued work holds plain pointers to it.
 */
#include "platform/ads/ad_service.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/ads/ad_core.h"
#include "platform/ads/banner_view.h"
#include "platform/ads/full_screen_ad.h"
#include "platform/app/application.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs_store.h"
#include "platform/time/time.h"
#include "platform/ui/screen.h"

namespace engine {
namespace {

std::mutex g_currentMutex;
std::shared_ptr<AdCore> g_current;

// Negative, zero and non-finite input all give 0, which for an expiry means never.
std::int64_t SecondsToNs(double s) { return std::isfinite(s) && s > 0 ? Time::ToNs(s) : 0; }

// The running core without touching the engine's system table, so any thread may call.
AdCore& Core() {
  std::shared_ptr<AdCore> c = AdCore::Get();
  assert(c && "the ad service needs an engine");
  return *c;  // kept alive by the engine's AdService
}

}  // namespace

// [core] ----------------------------------------------------------------------------

AdCore::AdCore() { clockNs_.store(Time::unscaledTimeNs, std::memory_order_release); }

AdCore::~AdCore() { Shutdown(); }

std::shared_ptr<AdCore> AdCore::Current() {
  std::lock_guard lock(g_currentMutex);
  return g_current;
}

// Current is tried first, so the engine lookup is reached only when no core has been set.
std::shared_ptr<AdCore> AdCore::Get() {
  if (auto c = Current()) return c;
  if (Engine* e = Engine::Current()) return e->System<AdService>().core();
  return nullptr;
}

void AdCore::SetCurrent(std::shared_ptr<AdCore> core) {
  // Declared before the lock so that it is destroyed after it: if this was the last reference, the
  // old core's destructor joins the worker, and a callback there may need this mutex in Current.
  std::shared_ptr<AdCore> old;
  std::lock_guard lock(g_currentMutex);
  old = std::exchange(g_current, std::move(core));
}

void AdCore::Shutdown() {
  // These locals outlive the lock scope, so the ad and the callback they take over are released
  // without the mutex. A pending consent callback is dropped, not called.
  std::optional<Cover> dropped;
  ConsentCallback formDone;
  std::vector<std::weak_ptr<BannerView>> oldBanners;
  {
    std::lock_guard lock(mutex);
    // Raised before the worker is joined, so that a callback still running gets an error from a
    // new load or show.
    stopped = true;
    dropped = std::move(cover);
    // Moving from an optional leaves it engaged, so it needs the reset before cover tests false.
    cover.reset();
    formDone = std::move(consentFormDone);
    oldBanners.swap(banners);
    pauseFlips.clear();
  }
  // A callback still running may take the lock: the worker is joined with it released.
  queue.Stop();
}

void AdCore::Send(Outbox& out) {
  for (auto& fn : out) queue.Post(std::move(fn));
  out.clear();
}

// A later check replaces an earlier error: a malformed unit while consent is still required
// reports the consent message. Errors are not returned but reach done with the outcome, after the
// same delay as a success.
void AdCore::PostLoad(AdKind kind, const std::string& unitId, const AdRequest& request,
                      std::function<void(LoadOutcome)> done) {
  const AdSettings s = config.Settings();
  LoadOutcome o;
  o.nonPersonalized = request.nonPersonalizedAds;
  if (std::string why = CheckAdUnitId(unitId); !why.empty()) {
    o.error = AdError{AdError::kInvalidRequest, why};
  } else if (!s.Fills(kind)) {
    o.error = AdError{AdError::kNoFill, "No fill."};
  }
  o.expireAfterNs = SecondsToNs(s.expireAfter);
  o.countdownNs = SecondsToNs(s.rewardCountdown);
  o.reward = Reward{s.rewardType, s.rewardAmount};
  {
    std::lock_guard lock(mutex);
    if (stopped) o.error = AdError{AdError::kInternal, "The ad service is not running."};
    // The player has been asked and has not answered: no request leaves until they do.
    else if (consentStatus == ConsentStatus::Required)
      o.error = AdError{AdError::kInvalidRequest, "Ads cannot be requested until the consent form is answered."};
    o.contentRating = requestConfig.maxAdContentRating;
    o.childDirected = requestConfig.tagForChildDirectedTreatment == TagForChildDirectedTreatment::True;
  }
  const auto delay = std::chrono::nanoseconds(SecondsToNs(s.loadDelay));
  // A plain this is enough because Shutdown joins the worker before the core is destroyed. The
  // lambda is mutable so that o can be moved out.
  queue.Post(
      [this, o = std::move(o), done = std::move(done)]() mutable {
        // Stamped on arrival, not at the request, so the load delay does not use up the ad's life.
        o.loadedAtNs = NowNs();
        done(std::move(o));
      },
      delay);
}

// The order decides which message wins: an ad both shown and expired reports that it was shown.
std::string AdCore::ShowProblemLocked(const FullScreenAd& ad) const {
  if (stopped) return "The ad service is not running.";
  if (ad.destroyed_) return "The ad was destroyed.";
  if (ad.shown_) return "The ad has already been shown.";
  if (ExpiredLocked(ad)) return "The ad has expired.";
  if (cover) return "Another ad is already covering the app.";
  return {};
}

bool AdCore::ExpiredLocked(const FullScreenAd& ad) const {
  // With an expiry of 30 s, an ad loaded at 10 s counts as expired from 40 s on, the limit
  // included.
  return ad.expireAfterNs_ > 0 && NowNs() - ad.loadedAtNs_ >= ad.expireAfterNs_;
}

std::function<void()> AdCore::Event(std::shared_ptr<FullScreenAd> ad, std::function<void(FullScreenAd&)> fire) {
  // The shared pointer keeps the ad in memory until the event has run, and destroyed_ is read at
  // that time, not when the event is queued. The lock ends before fire, so a handler can call back
  // into the service without deadlock.
  return [this, ad = std::move(ad), fire = std::move(fire)] {
    {
      std::lock_guard lock(mutex);
      if (ad->destroyed_) return;
    }
    fire(*ad);
  };
}

std::function<void()> AdCore::Event(std::shared_ptr<BannerView> banner, std::function<void(BannerView&)> fire) {
  return [this, banner = std::move(banner), fire = std::move(fire)] {
    {
      std::lock_guard lock(mutex);
      if (banner->destroyed_) return;
    }
    fire(*banner);
  };
}

AdValue AdCore::PaidValue() const {
  const AdSettings s = config.Settings();
  return AdValue{s.paidCurrency, s.paidValueMicros};
}

void AdCore::RewardLocked(Outbox& out, const Cover& c) {
  if (!c.ad || !c.onReward) return;
  const int times = config.Settings().duplicateReward ? 2 : 1;
  for (int i = 0; i < times; ++i) {
    out.push_back(Event(c.ad, [fn = c.onReward, reward = c.reward](FullScreenAd&) { fn(reward); }));
  }
}

void AdCore::GrantLocked(Outbox& out) {
  // Needs an engaged cover. The flag is set under either timing and stops a second grant; with
  // AfterClose, the reward waits until Close sees it.
  cover->granted = true;
  if (config.Settings().rewardTiming == RewardTiming::BeforeClose) RewardLocked(out, *cover);
}

void AdCore::Pump() {
  const std::int64_t now = Time::unscaledTimeNs;
  clockNs_.store(now, std::memory_order_release);
  std::vector<bool> flips;
  Outbox out;
  {
    std::lock_guard lock(mutex);
    if (cover) {
      // The flag stays set for the life of the cover; Close reads it to decide on the closed
      // event.
      if (Application::isPaused()) cover->backgrounded = true;
      if (cover->rewarded && !cover->granted && Time::Reached(now, cover->countdownEndNs)) GrantLocked(out);
    }
    // Taken under the lock but sent after it, since pause handlers may call the ad service and
    // take the same mutex.
    flips.swap(pauseFlips);
  }
  Send(out);
  Engine* e = Engine::Current();
  for (bool paused : flips)
    if (e) e->SendApplicationPause(paused);
}

bool AdCore::Close() {
  std::optional<Cover> closed;
  Outbox out;
  {
    std::lock_guard lock(mutex);
    if (!cover) return false;
    closed = std::move(cover);
    cover.reset();
    pauseFlips.push_back(false);
    const AdSettings s = config.Settings();
    // The closed event is held back only when the app went to the background and
    // closedAfterBackground is false. The resume above and the reward below do not depend on it.
    const bool sendClosed = s.closedAfterBackground || !closed->backgrounded;
    if (closed->ad) {
      if (sendClosed) out.push_back(Event(closed->ad, [](FullScreenAd& a) { a.onClosed.Invoke(); }));
      if (closed->granted && s.rewardTiming == RewardTiming::AfterClose) RewardLocked(out, *closed);
    } else if (closed->banner && sendClosed) {
      out.push_back(Event(closed->banner, [](BannerView& b) { b.onClosed.Invoke(); }));
    }
  }
  Send(out);
  return true;
}

bool AdCore::EarnReward() {
  Outbox out;
  {
    std::lock_guard lock(mutex);
    if (!cover || !cover->rewarded || cover->granted) return false;
    cover->countdownEndNs = NowNs();
    GrantLocked(out);
  }
  Send(out);
  return true;
}

bool AdCore::Click() {
  Outbox out;
  {
    std::lock_guard lock(mutex);
    if (!cover) return false;
    if (cover->ad) out.push_back(Event(cover->ad, [](FullScreenAd& a) { a.onClicked.Invoke(); }));
    else if (cover->banner) out.push_back(Event(cover->banner, [](BannerView& b) { b.onClicked.Invoke(); }));
  }
  Send(out);
  return true;
}

bool AdCore::ClickBanner(std::uint64_t id) {
  Outbox out;
  std::vector<std::shared_ptr<BannerView>> alive;  // released after the lock
  {
    std::lock_guard lock(mutex);
    // Refusing a second cover keeps each pause paired with one resume.
    if (stopped || cover) return false;
    std::shared_ptr<BannerView> hit;
    for (auto& w : banners) {
      auto b = w.lock();
      if (b && b->id_ == id && b->DisplayedLocked()) hit = b;
      // The hit is stored here too, so releasing hit inside the lock never drops the last
      // reference.
      alive.push_back(std::move(b));
    }
    if (!hit) return false;
    Cover c;
    c.kind = AdKind::Banner;
    c.unitId = hit->unitId_;
    c.banner = hit;
    cover = std::move(c);
    pauseFlips.push_back(true);
    out.push_back(Event(hit, [](BannerView& b) { b.onClicked.Invoke(); }));
    out.push_back(Event(hit, [](BannerView& b) { b.onOpened.Invoke(); }));
  }
  Send(out);
  return true;
}

bool AdCore::AnswerConsentForm(bool consent) {
  ConsentCallback done;
  {
    std::lock_guard lock(mutex);
    if (!consentFormShown) return false;
    consentFormShown = false;
    // Obtained means the player has answered, whichever way; the choice itself goes to the
    // preferences below.
    consentStatus = ConsentStatus::Obtained;
    done = std::move(consentFormDone);
    consentFormDone = nullptr;
  }
  // Stored before the callback is posted, so the callback can already read the new choice.
  PrefsStore::Active().SetInt(ConsentInformation::kChoiceKey,
                              static_cast<int>(consent ? ConsentChoice::Consented : ConsentChoice::Declined));
  if (done) queue.Post([done = std::move(done)] { done(std::nullopt); });
  return true;
}

// [service] -------------------------------------------------------------------------

AdService::AdService() : core_(std::make_shared<AdCore>()) {
  if (!Application::persistentDataPath.empty())
    core_->config.LoadFile(std::filesystem::path(Application::persistentDataPath) / AdServiceConfig::kFileName);
  // Published after the file is applied, so a thread that finds this core through Current does not
  // catch it halfway through loading.
  AdCore::SetCurrent(core_);
}

AdService::~AdService() {
  // The worker is joined first: a callback still running finds the stopped core rather
  // than asking the engine, which is being torn down, for a new service.
  core_->Shutdown();
  AdCore::SetCurrent(nullptr);
}

void AdService::BeginFrame() { core_->Pump(); }

AdService& AdService::Instance() {
  Engine* e = Engine::Current();
  assert(e && "the ad service needs an engine");
  return e->System<AdService>();
}

AdServiceConfig& AdService::Config() { return Core().config; }

void AdService::SetDataDir(const std::filesystem::path& dir) {
  AdServiceConfig& c = Config();
  // Without the reset, settings from the earlier directory would survive wherever the new file
  // does not name them.
  c.Reset();
  c.LoadFile(dir / AdServiceConfig::kFileName);
}

void AdService::Initialize(std::function<void(const AdapterStatusMap&)> onComplete) {
  auto core = AdCore::Get();
  if (!core) {
    Debug::LogError("AdService::Initialize: no engine is running");
    return;
  }
  const AdSettings s = core->config.Settings();
  AdapterStatusMap map;
  for (const auto& name : s.adapters) map[name] = AdapterStatus{AdapterState::Ready, "Ready."};
  // Replaces the adapter's Ready entry, or adds one if the name is not listed: with local.video
  // failing, local.test stays ready.
  if (!s.failingAdapter.empty())
    map[s.failingAdapter] = AdapterStatus{AdapterState::NotReady, "The adapter failed to start."};
  // A shared pointer held in the core's own queue would make the core keep itself alive, so the
  // task captures a plain one and relies on the join in Shutdown.
  AdCore* c = core.get();
  c->queue.Post(
      [c, map = std::move(map), done = std::move(onComplete)] {
        {
          // Set before done runs, so IsInitialized is already true inside the callback. The lock
          // has to end first because IsInitialized takes it.
          std::lock_guard lock(c->mutex);
          c->initialized = true;
        }
        if (done) done(map);
      },
      std::chrono::nanoseconds(SecondsToNs(s.loadDelay)));
}

bool AdService::IsInitialized() {
  AdCore& c = Core();
  std::lock_guard lock(c.mutex);
  return c.initialized;
}

void AdService::SetRequestConfiguration(const RequestConfiguration& config) {
  AdCore& c = Core();
  std::lock_guard lock(c.mutex);
  c.requestConfig = config;
}

RequestConfiguration AdService::GetRequestConfiguration() {
  AdCore& c = Core();
  std::lock_guard lock(c.mutex);
  return c.requestConfig;
}

AdPresentation AdService::Presentation() {
  AdCore& c = Core();
  AdPresentation p;
  std::vector<std::shared_ptr<BannerView>> alive;  // released after the lock
  std::lock_guard lock(c.mutex);
  for (auto& w : c.banners) {
    auto b = w.lock();
    if (b && b->DisplayedLocked()) p.banners.push_back({b->id(), b->adUnitId(), b->position(), b->rect()});
    alive.push_back(std::move(b));
  }
  if (c.cover) {
    const AdCore::Cover& cv = *c.cover;
    AdPresentation::FullScreen f;
    f.kind = cv.kind;
    f.unitId = cv.unitId;
    f.rect = AdRect{0, 0, Screen::width, Screen::height};
    f.rewarded = cv.rewarded;
    f.rewardGranted = cv.granted;
    if (cv.rewarded && !cv.granted) {
      const std::int64_t left = cv.countdownEndNs - c.NowNs();
      // Converts nanoseconds to seconds: 2,500,000,000 left shows as 2.5. The clock can pass the
      // end shortly before Pump grants, so a negative rest shows as 0.
      f.countdownRemaining = left > 0 ? static_cast<float>(left * 1e-9) : 0.0f;
    }
    f.reward = cv.reward;
    f.contentRating = cv.contentRating;
    p.fullScreen = std::move(f);
  }
  p.consentFormShown = c.consentFormShown;
  return p;
}

bool AdService::IsCovered() {
  AdCore& c = Core();
  std::lock_guard lock(c.mutex);
  return c.cover.has_value();
}

namespace {
// Main thread only, like the closes that call them.
std::vector<std::pair<std::uint64_t, std::function<void()>>>& CloseListeners() {
  static std::vector<std::pair<std::uint64_t, std::function<void()>>> listeners;
  return listeners;
}
std::uint64_t g_nextCloseListener = 0;
}  // namespace

// Listeners run directly on the calling thread, after the cover is gone and the core's lock is
// released; the ad's own onClosed goes through the queue instead.
bool AdService::Close() {
  if (!Core().Close()) return false;
  // A copy: a listener may add or remove listeners. One removed meanwhile is not called.
  const auto listeners = CloseListeners();
  for (const auto& [id, fn] : listeners) {
    const auto& now = CloseListeners();
    // Tested against the live list before each call: if the first listener removes the third, the
    // third is skipped. One added during the loop waits for the next close.
    const bool still = std::any_of(now.begin(), now.end(), [id = id](const auto& l) { return l.first == id; });
    if (still && fn) fn();
  }
  return true;
}

std::uint64_t AdService::AddCloseListener(std::function<void()> listener) {
  const std::uint64_t id = ++g_nextCloseListener;
  CloseListeners().emplace_back(id, std::move(listener));
  return id;
}

void AdService::RemoveCloseListener(std::uint64_t id) {
  std::erase_if(CloseListeners(), [id](const auto& l) { return l.first == id; });
}

bool AdService::EarnReward() { return Core().EarnReward(); }
bool AdService::Click() { return Core().Click(); }
bool AdService::ClickBanner(std::uint64_t id) { return Core().ClickBanner(id); }
bool AdService::AnswerConsentForm(bool consent) { return Core().AnswerConsentForm(consent); }

void AdService::DrainForTests() {
  // Uses Current rather than Get, so draining does not start a service.
  if (auto c = AdCore::Current()) c->queue.Drain();
}

}  // namespace engine
