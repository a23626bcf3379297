/*
 * Turns banner sizes in dp into pixel rectangles, and supplies the enum names and the unit id
 * check. PlaceAd asks the size for its pixel width and height, which scale by Density unless the
 * banner spans the screen. Screen is read on each call and nothing is cached, so a rectangle holds
 * only until the window or dpi changes.
 */
#include "platform/ads/ad_types.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/screen.h"

namespace engine {

const char* AdKindName(AdKind kind) {
  switch (kind) {
    case AdKind::Banner: return "banner";
    case AdKind::Interstitial: return "interstitial";
    case AdKind::Rewarded: return "rewarded";
    case AdKind::AppOpen: return "app-open";
  }
  return "?";
}

const char* ContentRatingName(MaxAdContentRating rating) {
  switch (rating) {
    case MaxAdContentRating::Unset: return "";
    case MaxAdContentRating::G: return "G";
    case MaxAdContentRating::PG: return "PG";
    case MaxAdContentRating::T: return "T";
    case MaxAdContentRating::MA: return "MA";
  }
  return "";
}

// 320 dpi gives 2; a dpi of 96 or 0 fails the comparison and gives 1.
float AdSize::Density() { return Screen::dpi >= 160.0f ? Screen::dpi / 160.0f : 1.0f; }

AdSize AdSize::LandscapeAnchoredAdaptive(int widthDp) {
  // Any width of zero or less means full width, not just kFullWidth; PixelWidth then ignores the
  // stored 0.
  if (widthDp == kFullWidth || widthDp <= 0) return {0, 50, true};
  return {widthDp, 50, false};
}

int AdSize::PixelWidth() const {
  if (fullWidth) return std::max(0, Screen::width);
  return static_cast<int>(std::lround(width * Density()));
}

int AdSize::PixelHeight() const { return static_cast<int>(std::lround(height * Density())); }

AdRect PlaceAd(AdPosition position, const AdSize& size) {
  const int W = Screen::width, H = Screen::height;
  const int w = size.PixelWidth(), h = size.PixelHeight();
  // On a 1920x1080 screen at density 1, a 320x50 banner gets centreX 800, right 1600 and top 1030.
  // An ad wider than the screen gets a negative centreX and overhangs both sides.
  const int left = 0, centreX = (W - w) / 2, right = W - w;
  const int bottom = 0, centreY = (H - h) / 2, top = H - h;
  switch (position) {
    case AdPosition::Top: return {centreX, top, w, h};
    case AdPosition::Bottom: return {centreX, bottom, w, h};
    case AdPosition::TopLeft: return {left, top, w, h};
    case AdPosition::TopRight: return {right, top, w, h};
    case AdPosition::BottomLeft: return {left, bottom, w, h};
    case AdPosition::BottomRight: return {right, bottom, w, h};
    case AdPosition::Center: return {centreX, centreY, w, h};
  }
  return {centreX, bottom, w, h};
}

std::string CheckAdUnitId(const std::string& unitId) {
  if (unitId.empty()) return "The ad unit id is empty.";
  if (unitId.size() > 128) return "The ad unit id is longer than 128 characters.";
  for (unsigned char c : unitId)
    if (c <= 0x20 || c >= 0x7f) return "The ad unit id has a space, control or non-ASCII character.";
  return {};
}

}  // namespace engine
