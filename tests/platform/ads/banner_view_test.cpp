// Banners: displayed once loaded unless hidden, one impression per load, hide, show and
// destroy, where each size and position lands on the screen, and a click's page.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ads/ad_service.h"
#include "platform/ads/banner_view.h"
#include "platform/ui/screen.h"
#include "tests/platform/ads/ad_test_support.h"

using namespace engine;

namespace {
using ads_test::AdFixture;

// Loads banners through BannerView and compares what the service would put on the screen with the
// events the banner raised. Make wires a new banner's events to the shared recorder, Displayed
// lists the ids the service presents, and Drain sits between an action and its check because
// answers and events arrive on a worker thread. Placement is computed from the static Screen
// values, which the fixture sets before a test and puts back after it.
const TestAdUnits kUnits;

class BannerTest : public AdFixture {
 protected:
  // Expected rectangles are worked out for 1280x720 at 96 dpi, where one dp comes out as one
  // pixel: a 300x250 banner is placed as 300x250.
  BannerTest() {
    Screen::width = 1280;
    Screen::height = 720;
    Screen::dpi = 96;
  }
  // Screen's values are static and outlast the fixture, so a test that changes the width or dpi
  // would otherwise pass its screen on to later tests.
  ~BannerTest() override {
    Screen::width = 1280;
    Screen::height = 720;
    Screen::dpi = 96;
  }
  // The defaults give a full-width adaptive banner at the bottom. The handlers write to the
  // fixture's recorder, which is declared ahead of the engine and so is destroyed after it.
  std::shared_ptr<BannerView> Make(AdSize size = AdSize::LandscapeAnchoredAdaptive(AdSize::kFullWidth),
                                   AdPosition pos = AdPosition::Bottom) {
    auto b = BannerView::Create(kUnits.banner, size, pos);
    b->onLoaded += [this] { rec.Add("loaded"); };
    b->onLoadFailed += [this](const AdError& e) { rec.Add("failed: " + e.message); };
    b->onImpression += [this] { rec.Add("impression"); };
    b->onPaid += [this](const AdValue& v) { rec.Add("paid " + v.currencyCode + " " + std::to_string(v.valueMicros)); };
    b->onClicked += [this] { rec.Add("clicked"); };
    b->onOpened += [this] { rec.Add("opened"); };
    b->onClosed += [this] { rec.Add("closed"); };
    return b;
  }
  // Asks the service rather than the BannerView, so the result shows what is presented and not
  // what the object believes about itself.
  static std::vector<std::uint64_t> Displayed() {
    std::vector<std::uint64_t> ids;
    for (const auto& b : AdService::Presentation().banners) ids.push_back(b.id);
    return ids;
  }
};

TEST_F(BannerTest, ALoadedBannerIsDisplayedUntilHiddenAndRecordsOneImpressionPerLoad) {
  auto b = Make();
  EXPECT_TRUE(Displayed().empty()) << "nothing to show before the load";
  b->LoadAd(AdRequest{});
  Drain();
  EXPECT_TRUE(b->IsLoaded());
  EXPECT_EQ(Displayed(), (std::vector<std::uint64_t>{b->id()}));
  b->Hide();
  EXPECT_TRUE(Displayed().empty());
  b->Show();
  EXPECT_EQ(Displayed(), (std::vector<std::uint64_t>{b->id()}));
  Drain();
  EXPECT_EQ(rec.events(), (std::vector<std::string>{"loaded", "impression", "paid USD 1000"}))
      << "showing again is not a new impression";
  // One load yields three events, loaded, impression and paid, so the second load brings the total
  // to 6.
  b->LoadAd(AdRequest{});
  Drain();
  EXPECT_EQ(rec.events().size(), 6u) << "a new load is a new impression";
  EXPECT_FALSE(rec.anyOnMainThread());
}

TEST_F(BannerTest, ABannerHiddenBeforeItLoadsRecordsItsImpressionWhenShown) {
  auto b = Make();
  b->Hide();
  b->LoadAd(AdRequest{});
  Drain();
  EXPECT_TRUE(Displayed().empty());
  EXPECT_EQ(rec.events(), (std::vector<std::string>{"loaded"}));
  // The impression belongs to the first display, not to the load, so it is recorded here and the
  // paid event follows it.
  b->Show();
  Drain();
  EXPECT_EQ(rec.events(), (std::vector<std::string>{"loaded", "impression", "paid USD 1000"}));
}

TEST_F(BannerTest, DestroyTakesItOffForGoodAndSilencesItsLoad) {
  auto b = Make();
  b->LoadAd(AdRequest{});
  b->Destroy();  // before the answer arrives
  Drain();
  EXPECT_TRUE(b->IsDestroyed());
  EXPECT_TRUE(Displayed().empty());
  // After Destroy both Show and LoadAd are without effect: no event arrives and nothing is
  // displayed.
  b->Show();
  b->LoadAd(AdRequest{});
  Drain();
  EXPECT_TRUE(rec.events().empty());
  EXPECT_TRUE(Displayed().empty());
}

TEST_F(BannerTest, NoFillReportsTheErrorAndDisplaysNothing) {
  config().SetFill(AdKind::Banner, false);
  auto b = Make();
  b->LoadAd(AdRequest{});
  Drain();
  EXPECT_FALSE(b->IsLoaded());
  EXPECT_TRUE(Displayed().empty());
  EXPECT_EQ(rec.events(), (std::vector<std::string>{"failed: No fill."}));
}

TEST_F(BannerTest, OnlyTheLatestOfTwoLoadsAnswers) {
  auto b = Make();
  b->LoadAd(AdRequest{});
  b->LoadAd(AdRequest{});
  Drain();
  // Two loads were started, yet there is one set of three events, so the earlier request is
  // dropped without a failure event.
  EXPECT_EQ(rec.events(), (std::vector<std::string>{"loaded", "impression", "paid USD 1000"}));
}

TEST_F(BannerTest, SizeAndPositionPlaceItOnTheScreenInPixels) {
  const AdSize adaptive = AdSize::LandscapeAnchoredAdaptive(AdSize::kFullWidth);
  const AdSize rect = AdSize::MediumRectangle();
  struct Case {
    AdSize size;
    AdPosition pos;
    AdRect want;  // origin bottom-left on 1280x720
  };
  // The origin is bottom-left, so a top banner has y = 720 - height: 670 for 50 and 470 for 250.
  // The right edge gives x = 1280 - 300 = 980, and the centre gives (1280 - 300) / 2 = 490 and
  // (720 - 250) / 2 = 235.
  const Case cases[] = {
      {adaptive, AdPosition::Bottom, {0, 0, 1280, 50}},
      {adaptive, AdPosition::Top, {0, 670, 1280, 50}},
      {rect, AdPosition::BottomLeft, {0, 0, 300, 250}},
      {rect, AdPosition::BottomRight, {980, 0, 300, 250}},
      {rect, AdPosition::TopLeft, {0, 470, 300, 250}},
      {rect, AdPosition::TopRight, {980, 470, 300, 250}},
      {rect, AdPosition::Center, {490, 235, 300, 250}},
      {rect, AdPosition::Top, {490, 470, 300, 250}},
  };
  for (const auto& c : cases) {
    auto b = Make(c.size, c.pos);
    b->LoadAd(AdRequest{});
    Drain();
    const auto shown = AdService::Presentation().banners;
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rect, c.want) << "position " << static_cast<int>(c.pos);
    EXPECT_EQ(shown[0].unitId, kUnits.banner);
    // Takes the banner off the screen so that the next case again finds exactly one.
    b->Destroy();
  }
}

TEST_F(BannerTest, SizesScaleWithScreenDensityAndTheAdaptiveOneFollowsTheWidth) {
  // 320 dpi doubles the 300x250 dp rectangle to 600x500 pixels and the adaptive banner's height
  // from 50 to 100.
  Screen::dpi = 320;  // two pixels per dp
  EXPECT_EQ(PlaceAd(AdPosition::BottomLeft, AdSize::MediumRectangle()), (AdRect{0, 0, 600, 500}));
  Screen::width = 2400;
  EXPECT_EQ(PlaceAd(AdPosition::Bottom, AdSize::LandscapeAnchoredAdaptive(AdSize::kFullWidth)),
            (AdRect{0, 0, 2400, 100}));
}

TEST_F(BannerTest, AClickOpensTheAdsPageOverTheGameUntilClosed) {
  auto b = Make();
  b->LoadAd(AdRequest{});
  Drain();
  // Drops the events of the load, leaving those the click causes.
  rec.Clear();
  EXPECT_FALSE(AdService::ClickBanner(b->id() + 100)) << "no such banner";
  ASSERT_TRUE(AdService::ClickBanner(b->id()));
  auto p = AdService::Presentation();
  ASSERT_TRUE(p.fullScreen);
  EXPECT_EQ(p.fullScreen->kind, AdKind::Banner);
  // Closes the page that the click opened; the banner itself stays clickable until it is hidden.
  EXPECT_TRUE(AdService::Close());
  Drain();
  EXPECT_EQ(rec.events(), (std::vector<std::string>{"clicked", "opened", "closed"}));
  b->Hide();
  EXPECT_FALSE(AdService::ClickBanner(b->id())) << "a hidden banner cannot be clicked";
}

}  // namespace
