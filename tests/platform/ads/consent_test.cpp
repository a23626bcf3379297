// The consent service: not required, required (the form, its answer, remembered in the
// preferences), an update error, and the under-age tag.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/ads/ad_service.h"
#include "platform/ads/consent.h"
#include "tests/platform/ads/ad_test_support.h"

using namespace engine;

namespace {
using ads_test::AdFixture;

// Runs the consent flow the way a game does: update the information, show the form if it is
// required, then ask whether ads may be requested. Update and StartForm drain the service so that
// its callbacks have run before a result is read. They turn the callback's outcome into a string,
// so an empty one means that no answer has come yet. The configuration decides beforehand whether
// consent is required or the update fails, and the player's answer is kept in the fixture's
// in-memory preferences.
class ConsentTest : public AdFixture {
 protected:
  // The callback's error message, "none" for no error, or "" when it did not run.
  std::string Update(bool underAge = false) {
    // Shared with the callback, so the string stays alive for as long as the callback does, even
    // if that is longer than this call.
    auto got = std::make_shared<std::string>();
    ConsentInformation::Update({underAge}, [got](std::optional<FormError> e) { *got = e ? e->message : "none"; });
    Drain();
    return *got;
  }
  // Takes a new string for each form, so FormResult reads the answer of the latest one. When a
  // form is needed the string stays empty after the drain, until AnswerConsentForm is called.
  void StartForm() {
    formResult_ = std::make_shared<std::string>();
    ConsentForm::LoadAndShowConsentFormIfRequired(
        [r = formResult_](std::optional<FormError> e) { *r = e ? e->message : "none"; });
    Drain();
  }
  std::string FormResult() {
    Drain();
    return *formResult_;
  }

 private:
  std::shared_ptr<std::string> formResult_;
};

TEST_F(ConsentTest, NotRequiredAllowsAdsWithoutAForm) {
  EXPECT_FALSE(ConsentInformation::CanRequestAds()) << "nothing is known before the update";
  EXPECT_EQ(Update(), "none");
  EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::NotRequired);
  EXPECT_TRUE(ConsentInformation::CanRequestAds());
  StartForm();
  EXPECT_EQ(FormResult(), "none");
  // With no consent needed the form call still answers, without an error and without showing
  // anything.
  EXPECT_FALSE(AdService::Presentation().consentFormShown);
}

TEST_F(ConsentTest, RequiredShowsTheFormAndRemembersTheAnswer) {
  config().SetConsentRequired(true);
  EXPECT_EQ(Update(), "none");
  EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Required);
  EXPECT_FALSE(ConsentInformation::CanRequestAds());
  StartForm();
  EXPECT_TRUE(AdService::Presentation().consentFormShown);
  EXPECT_EQ(FormResult(), "") << "the form waits for the player";

  ASSERT_TRUE(AdService::AnswerConsentForm(false));
  EXPECT_EQ(FormResult(), "none");
  EXPECT_FALSE(AdService::Presentation().consentFormShown);
  EXPECT_TRUE(ConsentInformation::CanRequestAds()) << "a refusal still allows ads without personal data";
  // A refusal is stored as 2. The fallback of 0 differs from it, so a missing key would fail this
  // check.
  EXPECT_EQ(prefs.GetInt(ConsentInformation::kChoiceKey, 0), 2);
  EXPECT_EQ(ConsentInformation::RememberedChoice(), ConsentChoice::Declined);

  // The next start finds the answer and asks nothing.
  EXPECT_EQ(Update(), "none");
  EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Obtained);
  StartForm();
  EXPECT_EQ(FormResult(), "none");
  EXPECT_FALSE(AdService::Presentation().consentFormShown);

  // Reset removes the stored choice, and the next update therefore goes back to Required instead
  // of Obtained.
  ConsentInformation::Reset();
  EXPECT_FALSE(prefs.HasKey(ConsentInformation::kChoiceKey));
  EXPECT_EQ(Update(), "none");
  EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Required);
}

TEST_F(ConsentTest, AnUpdateErrorIsReportedAndAdsStayUnrequestable) {
  config().SetConsentUpdateError("Consent server unreachable.");
  EXPECT_EQ(Update(), "Consent server unreachable.");
  EXPECT_FALSE(ConsentInformation::CanRequestAds());
  // A failed update does not count as an update, so the form call reports that instead of showing
  // a form.
  StartForm();
  EXPECT_EQ(FormResult(), "The consent information has not been updated.");
}

TEST_F(ConsentTest, AFormAlreadyShowingRefusesASecondOne) {
  config().SetConsentRequired(true);
  Update();
  StartForm();
  // Has a string of its own, so that the refusal does not overwrite the first form's pending
  // result.
  auto second = std::make_shared<std::string>();
  ConsentForm::LoadAndShowConsentFormIfRequired([second](std::optional<FormError> e) { *second = e ? e->message : "none"; });
  Drain();
  EXPECT_EQ(*second, "The consent form is already showing.");
  EXPECT_TRUE(AdService::AnswerConsentForm(true));
  EXPECT_EQ(FormResult(), "none");
  EXPECT_EQ(ConsentInformation::RememberedChoice(), ConsentChoice::Consented);
}

TEST_F(ConsentTest, APlayerUnderTheAgeOfConsentIsNeverAsked) {
  config().SetConsentRequired(true);
  // The under-age tag wins over the configured requirement: the status becomes NotRequired and ads
  // may be requested without an answer.
  EXPECT_EQ(Update(/*underAge=*/true), "none");
  EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::NotRequired);
  EXPECT_TRUE(ConsentInformation::CanRequestAds());
}

}  // namespace
