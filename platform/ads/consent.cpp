/*
 * Works out whether the player must be asked for consent and queues the form that asks. The answer
 * lives in the preferences, while the status and the form's state live in the core under its
 * mutex. Update has to finish first: until it has set a status, the form call answers with
 * kNotUpdated. When a form is needed, its callback is parked in the core until the player answers.
 */
#include "platform/ads/consent.h"

#include <chrono>
#include <cmath>
#include <utility>

#include "platform/ads/ad_core.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs_store.h"
#include "platform/time/time.h"

namespace engine {
namespace {

std::chrono::nanoseconds Delay(const AdSettings& s) {
  // An infinite, NaN, zero or negative setting means no delay; only a finite positive value
  // reaches ToNs.
  return std::chrono::nanoseconds(std::isfinite(s.loadDelay) && s.loadDelay > 0 ? Time::ToNs(s.loadDelay) : 0);
}

ConsentChoice ReadChoice() {
  const int v = PrefsStore::Active().GetInt(ConsentInformation::kChoiceKey, 0);
  if (v == static_cast<int>(ConsentChoice::Consented)) return ConsentChoice::Consented;
  if (v == static_cast<int>(ConsentChoice::Declined)) return ConsentChoice::Declined;
  // A stray value such as 7 counts as no answer. The entry is left in place, so the warning
  // returns on each read until it is replaced or deleted.
  if (v != 0)
    Debug::LogWarning(std::string("The preferences entry ") + ConsentInformation::kChoiceKey + " holds " +
                      std::to_string(v) + ", not a consent answer; the player will be asked again");
  return ConsentChoice::None;
}

}  // namespace

void ConsentInformation::Update(const ConsentRequestParameters& params, ConsentCallback onDone) {
  auto core = AdCore::Get();
  if (!core) {
    Debug::LogError("ConsentInformation::Update: no engine is running");
    // With no worker to deliver it, this error reaches the callback on the caller's thread, before
    // Update returns.
    if (onDone) onDone(FormError{FormError::kInternal, "The ad service is not running."});
    return;
  }
  // Settings and the remembered answer are copied now, on the caller's thread, because preferences
  // belong to the main thread and the callback below runs on the worker.
  const AdSettings s = core->config.Settings();
  const bool remembered = ReadChoice() != ConsentChoice::None;
  AdCore* c = core.get();
  c->queue.Post(
      [c, s, remembered, underAge = params.tagForUnderAgeOfConsent, onDone = std::move(onDone)] {
        std::optional<FormError> error;
        {
          std::lock_guard lock(c->mutex);
          if (!s.consentError.empty()) {
            // With no remembered answer the status keeps its previous value, so a failed first
            // Update leaves it Unknown and CanRequestAds false.
            error = FormError{FormError::kUpdateFailed, s.consentError};
            // An answer given earlier still stands when the update fails.
            if (remembered) c->consentStatus = ConsentStatus::Obtained;
          } else if (underAge || !s.consentRequired) {
            // This comes before the remembered answer is considered: an under-age player gets
            // NotRequired even if an answer is stored.
            c->consentStatus = ConsentStatus::NotRequired;
          } else {
            // Obtained says that an answer exists, not which one: a remembered Declined gives it
            // too.
            c->consentStatus = remembered ? ConsentStatus::Obtained : ConsentStatus::Required;
          }
        }
        // Called after the lock is released, since the callback may well ask for the status or the
        // form, and both lock the same mutex.
        if (onDone) onDone(error);
      },
      Delay(s));
}

ConsentStatus ConsentInformation::GetConsentStatus() {
  auto core = AdCore::Get();
  if (!core) return ConsentStatus::Unknown;
  std::lock_guard lock(core->mutex);
  return core->consentStatus;
}

bool ConsentInformation::CanRequestAds() {
  const ConsentStatus s = GetConsentStatus();
  return s == ConsentStatus::NotRequired || s == ConsentStatus::Obtained;
}

ConsentChoice ConsentInformation::RememberedChoice() { return ReadChoice(); }

void ConsentInformation::Reset() {
  PrefsStore::Active().DeleteKey(kChoiceKey);
  if (auto core = AdCore::Get()) {
    std::lock_guard lock(core->mutex);
    core->consentStatus = ConsentStatus::Unknown;
  }
}

void ConsentForm::LoadAndShowConsentFormIfRequired(ConsentCallback onDone) {
  auto core = AdCore::Get();
  if (!core) {
    Debug::LogError("ConsentForm::LoadAndShowConsentFormIfRequired: no engine is running");
    if (onDone) onDone(FormError{FormError::kInternal, "The ad service is not running."});
    return;
  }
  AdCore* c = core.get();
  std::optional<FormError> answerNow;
  bool show = false;
  {
    std::lock_guard lock(c->mutex);
    switch (c->consentStatus) {
      case ConsentStatus::Unknown:
        answerNow = FormError{FormError::kNotUpdated, "The consent information has not been updated."};
        break;
      case ConsentStatus::Required:
        if (c->consentFormPending || c->consentFormShown) {
          answerNow = FormError{FormError::kAlreadyShowing, "The consent form is already showing."};
        } else {
          // Set at once, while the form itself appears only after the delay, so a second call in
          // between gets kAlreadyShowing.
          c->consentFormPending = true;
          show = true;
        }
        break;
      case ConsentStatus::NotRequired:
      // answerNow stays empty here, so the callback reports no error.
      case ConsentStatus::Obtained:
        break;
    }
  }
  if (!show) {
    // Even an immediate answer goes through the queue, so the callback runs on the worker and not
    // inside this call.
    c->queue.Post([answerNow, onDone = std::move(onDone)] {
      if (onDone) onDone(answerNow);
    });
    return;
  }
  // The form appears once it has loaded; AnswerConsentForm completes it.
  c->queue.Post(
      [c, onDone = std::move(onDone)]() mutable {
        std::lock_guard lock(c->mutex);
        // Both flags change under one lock, so no other call can find the form neither pending nor
        // shown.
        c->consentFormPending = false;
        c->consentFormShown = true;
        c->consentFormDone = std::move(onDone);
      },
      Delay(c->config.Settings()));
}

}  // namespace engine
