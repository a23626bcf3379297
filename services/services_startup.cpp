/*
 * Builds in code the object tree behind the game's services: one root canvas carrying the manager
 * components, with the loading panel and the reward pop-ups as its children. Element places a
 * child and PopUp makes a message box out of two of them; BuildGameServices stores the results in
 * the managers' fields. The panel and pop-ups start inactive and wait for a manager to show them.
 * RewardManager keeps its root across scene loads, and since it sits on this root, the other
 * managers and the panels stay with it.
 */
#include "services/services_startup.h"

#include <string>

#include "kits/uianim/ui_animation.h"
#include "platform/core/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "services/ad_loading_overlay.h"
#include "services/ads_manager_custom.h"
#include "services/firebase_custom_manager.h"
#include "services/reward_manager.h"
#include "services/tessel_main_thread.h"
#include "services/ump_manager.h"

using engine::GameObject;
using engine::Vector2;

namespace {

constexpr int kSortingOrder = 50;  // above every scene's own canvases

GameObject* Element(const std::string& name, GameObject* parent, Vector2 centre, Vector2 size) {
  GameObject* g = GameObject::Create(name, parent->transform());
  auto* rt = engine::RectTransform::Of(g);
  // Both anchors at one point give an element of fixed size, so sizeDelta is its whole size, such
  // as 600 by 160 for a pop-up.
  rt->SetAnchors(centre, centre);
  rt->sizeDelta = size;
  return g;
}

GameObject* PopUp(GameObject* root, const std::string& name, const std::string& text) {
  GameObject* p = Element(name, root, {0.5f, 0.5f}, {600, 160});
  p->AddComponent<engine::Image>()->color = engine::Color(0.10f, 0.12f, 0.18f, 0.95f);
  auto* label = Element("Text", p, {0.5f, 0.5f}, {560, 120})->AddComponent<engine::Text>();
  label->text = text;
  label->alignment = engine::TextAnchor::MiddleCenter;
  label->SetFontSize(32);
  label->color = engine::Color(1.0f, 0.82f, 0.25f, 1);
  label->raycastTarget = false;
  p->SetActive(false);
  return p;
}

}  // namespace

GameObject* BuildGameServices() {
  GameObject* root = GameObject::Create("GameServices");
  engine::RectTransform::Of(root);
  root->AddComponent<engine::Canvas>()->sortingOrder = kSortingOrder;
  auto* scaler = root->AddComponent<engine::CanvasScaler>();
  scaler->uiScaleMode = engine::ScaleMode::ScaleWithScreenSize;
  // Sizes in this file are in units of this reference. A 1920 by 1080 screen is 1.5 times as large
  // both ways, so a 600 by 160 pop-up covers 900 by 240 pixels.
  scaler->SetReferenceResolution({1280, 720});
  scaler->SetMatchWidthOrHeight(0.5f);
  root->AddComponent<engine::GraphicRaycaster>();

  // The queue first: the others hand it their service answers from the start.
  root->AddComponent<TesselMainThread>();

  auto* ads = root->AddComponent<AdsManagerCustom>();
  ads->bannerId = "formshift-banner";
  ads->RectangleBannerId = "formshift-medium-rectangle";
  ads->interId = "formshift-interstitial";
  ads->rewardedId = "formshift-rewarded";
  ads->appOpenId = "formshift-app-open";
  ads->adPosition = engine::AdPosition::Bottom;
  GameObject* panel = Element("AdLoadingPanel", root, {0.5f, 0.5f}, {0, 0});
  // Replaces the centre point and zero size given to Element: anchors in opposite corners make the
  // panel follow the canvas at any aspect ratio.
  engine::RectTransform::Of(panel)->SetAnchors({0, 0}, {1, 1});
  engine::RectTransform::Of(panel)->Stretch();
  panel->AddComponent<engine::Image>()->color = engine::Color(0, 0, 0, 0.85f);
  auto* wait = Element("Text", panel, {0.5f, 0.5f}, {600, 80})->AddComponent<engine::Text>();
  wait->text = "LOADING...";
  wait->alignment = engine::TextAnchor::MiddleCenter;
  wait->SetFontSize(36);
  wait->raycastTarget = false;
  panel->AddComponent<AdLoadingOverlay>();
  panel->SetActive(false);
  ads->AdloadingPanel = panel;

  root->AddComponent<UMPManager>();
  root->AddComponent<FireBaseCustomManager>();

  auto* rewards = root->AddComponent<RewardManager>();
  // The texts are built from the constants RewardManager pays with, giving +500 COINS and +50
  // GEMS, so the shown and paid amounts cannot drift apart.
  rewards->successCoins = PopUp(root, "SuccessCoins", "+" + std::to_string(RewardManager::kCoinsPerVideo) + " COINS");
  rewards->successDiamonds =
      PopUp(root, "SuccessDiamonds", "+" + std::to_string(RewardManager::kDiamondsPerVideo) + " GEMS");
  rewards->successDoubleReward = PopUp(root, "SuccessDoubleReward", "REWARD DOUBLED");
  rewards->successHealthReward = PopUp(root, "SuccessHealthReward", "HEALTH RESTORED");
  rewards->videoUnavailable = PopUp(root, "VideoUnavailable", "NO VIDEO IS AVAILABLE RIGHT NOW");
  // Only this pop-up gets an animation, as ShowRewarded looks for one on videoUnavailable alone.
  rewards->videoUnavailable->AddComponent<kits::uianim::UIAnimation>();
  return root;
}
