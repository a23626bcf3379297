// The consent service: whether the player must be asked before ads are requested, the
// form that asks, and the answer, remembered in the preferences entry
// "AdService_ConsentChoice" (1 consented, 2 declined).
//
// Update, Reset and the form's answer read or write preferences: call them on the main
// thread. Callbacks arrive on the ad service's worker thread.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace engine {

struct ConsentRequestParameters {
  // A player under the age of consent is never shown the form; ads may be requested.
  bool tagForUnderAgeOfConsent = false;
};

struct FormError {
  enum Code { kInternal = 0, kUpdateFailed = 1, kNotUpdated = 2, kAlreadyShowing = 3 };
  int code = kInternal;
  std::string message;
};

enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };
enum class ConsentChoice { None = 0, Consented = 1, Declined = 2 };

using ConsentCallback = std::function<void(std::optional<FormError> error)>;

class ConsentInformation {
 public:
  // Asks whether consent is needed; the callback gets an error or none.
  static void Update(const ConsentRequestParameters& params, ConsentCallback onDone);
  static ConsentStatus GetConsentStatus();
  // True once consent is not required, or has been given or refused (refused still
  // allows ads that use no personal data).
  static bool CanRequestAds();
  // The remembered answer (main thread).
  static ConsentChoice RememberedChoice();
  // Forgets the answer and the status: the next Update asks again (main thread).
  static void Reset();

  static constexpr const char* kChoiceKey = "AdService_ConsentChoice";
};

class ConsentForm {
 public:
  // Shows the form when the status is Required; the callback runs once the player has
  // answered (AdService::AnswerConsentForm), or at once when no form is needed.
  static void LoadAndShowConsentFormIfRequired(ConsentCallback onDone);
};

}  // namespace engine
