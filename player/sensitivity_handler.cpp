#include "player/sensitivity_handler.h"

#include "kits/car/car_settings.h"
#include "kits/shooter/third_person_controller.h"
#include "level/main_manager.h"
#include "level/progress/progress.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/register.h"
#include "platform/prefs/prefs_store.h"
#include "platform/time/time.h"
#include "platform/ui/toggle.h"
#include "player/health_manager.h"
#include "services/ads_manager_custom.h"
#include "services/reward_manager.h"

FS_REGISTER(SensitivityHandler) {
  using S = SensitivityHandler;
  t.Field("SettingPanel", &S::SettingPanel);
  t.Field("carSettings", &S::carSettings);
  t.Field("_player", &S::_player);
  t.Field("toggleBtn", &S::toggleBtn);
  t.Static("rotationVal", &S::rotationVal);
  t.Op("SettingButton", &S::SettingButton);
  t.Op("SettingClose", &S::SettingClose);
  t.Op("Steer", &S::Steer);
  t.Op("HandleSensitivity", &S::HandleSensitivity);
  t.Op("OnButtonsControl", &S::OnButtonsControl);
  t.Field("isHealthGiven", &S::isHealthGiven);
  t.Field("videoPanel", &S::videoPanel);
  t.Op("CheckHealth", &S::CheckHealth);
  t.Op("watchVideoForHealth", &S::watchVideoForHealth);
  t.Op("GiveHealthReward", &S::GiveHealthReward);
  t.Op("deductCoinsForHealth", &S::deductCoinsForHealth);
  t.Op("dontWatchVideo", &S::dontWatchVideo);
}

// ---- settings --------------------------------------------------------------------

void SensitivityHandler::Start() {
  if (auto* body = _player.Get()) body->freeRotationSpeed = rotationVal;
  // The player's last steering choice, kept between levels and runs.
  kits::car::CarKitSettings* car = carSettings.Get();
  engine::Toggle* toggle = toggleBtn.Get();
  if (!car || !toggle) return;
  const bool wheel = engine::PlayerPrefs::GetInt(kSteeringWheelKey, 0) == 1;
  toggle->SetIsOnWithoutNotify(wheel);
  car->SetMobileControl(wheel ? kits::car::MobileControl::SteeringWheel : kits::car::MobileControl::TouchButtons);
}

void SensitivityHandler::SettingButton() {
  if (SettingPanel) SettingPanel->SetActive(true);
}

void SensitivityHandler::SettingClose() {
  if (SettingPanel) SettingPanel->SetActive(false);
}

void SensitivityHandler::Steer() {
  kits::car::CarKitSettings* car = carSettings.Get();
  engine::Toggle* toggle = toggleBtn.Get();
  if (!car || !toggle) return;
  car->SetMobileControl(toggle->isOn() ? kits::car::MobileControl::SteeringWheel
                                     : kits::car::MobileControl::TouchButtons);
  engine::PlayerPrefs::SetInt(kSteeringWheelKey, toggle->isOn() ? 1 : 0);
}

// The sensitivity control and the car-buttons option only report; the turning speed stays
// what the level started with.
void SensitivityHandler::HandleSensitivity() { engine::Debug::Log("value"); }
void SensitivityHandler::OnButtonsControl() { engine::Debug::Log("Car Buttons Clicked"); }

// ---- low-health refill -----------------------------------------------------------

void SensitivityHandler::CheckHealth() {
  // Once the level is decided the end sequence owns time and panels: an offer now would
  // stop the clock under the completion wait or restart it under the failure panel.
  if (MainManager* level = MainManager::Instance.Get(); level && level->outcome() != MainManager::Outcome::None) {
    if (!endNoted_) engine::Debug::Log("SensitivityHandler: the level has ended; no refill offer");
    endNoted_ = true;
    return;
  }
  kits::shooter::ShooterCharacter* body = WatchedKit();
  if (!body) {
    engine::Debug::LogError("SensitivityHandler: no played form and _player is not set; no refill offer");
    return;
  }
  if (body->currentHealth() <= kOfferAtHealth && !isHealthGiven) {
    if (videoPanel) videoPanel->SetActive(true);
    isHealthGiven = true;
    engine::Time::timeScale = 0;
  } else {
    engine::Time::timeScale = 1;
    if (videoPanel) videoPanel->SetActive(false);
  }
}

void SensitivityHandler::watchVideoForHealth() {
  AdsManagerCustom* ads = AdsManagerCustom::instance.Get();
  if (!ads) return;
  engine::Ref<SensitivityHandler> self(this);
  ads->ShowRewardedAdmobPriority([self] {
    if (SensitivityHandler* h = self.Get()) h->GiveHealthReward();
  });
}

void SensitivityHandler::GiveHealthReward() {
  isHealthGiven = false;
  CloseOffer();
  if (RewardManager* r = RewardManager::instance.Get()) r->ShowSuccessHealthPopUp();
  engine::Time::timeScale = 1;
  Refill();
}

void SensitivityHandler::deductCoinsForHealth() {
  ProgressStore::Add(ProgressStore::CashEarned, -kRefillPrice, 0);  // the balance is not tested
  Refill();
  isHealthGiven = false;
  CloseOffer();
  if (RewardManager* r = RewardManager::instance.Get()) r->ShowSuccessHealthPopUp();
  engine::PlayerPrefs::Save();
  engine::Time::timeScale = 1;
}

void SensitivityHandler::dontWatchVideo() {
  engine::Time::timeScale = 1;
  CloseOffer();
}

// An answered offer goes: it covers the HUD, which a hit would otherwise only free again.
void SensitivityHandler::CloseOffer() {
  if (videoPanel) videoPanel->SetActive(false);
}

engine::GameObject* SensitivityHandler::PlayedForm() {
  MainManager* level = MainManager::Instance.Get();
  if (!level) return nullptr;
  const auto shown = [](const engine::Ref<engine::GameObject>& r) {
    engine::GameObject* g = r.Get();
    return g && g->activeInHierarchy() ? g : nullptr;
  };
  // The shooter mode's character stands in for the hidden robot.
  for (const auto* r : {&level->vBotShooter, &level->Robot, &level->Car, &level->SpaceJet})
    if (engine::GameObject* g = shown(*r)) return g;
  for (const auto* list : {&level->MissileLauncherObj, &level->SeaMissileLauncher})
    for (const auto& r : *list)
      if (engine::GameObject* g = shown(r)) return g;
  return nullptr;
}

kits::shooter::ShooterCharacter* SensitivityHandler::WatchedKit() const {
  if (kits::shooter::ShooterCharacter* kit = HealthManager::KitHealthOf(PlayedForm())) return kit;
  return _player.Get();
}

// The played form is filled and mirrored into the others from its own mirror: mirrored
// from another form's, a vehicle's old health would be copied back over the refill.
void SensitivityHandler::Refill() {
  kits::shooter::ShooterCharacter* kit = WatchedKit();
  if (!kit) {
    engine::Debug::LogError("SensitivityHandler: no played form and _player is not set; nothing refilled");
    return;
  }
  kit->SetHealth(kRefilledHealth);
  // Without a level naming the form, the first shown mirror.
  HealthManager* mirror = PlayedForm() ? kit->GetComponent<HealthManager>() : engine::FindObjectOfType<HealthManager>();
  if (mirror) {
    mirror->damageReceived();
    mirror->damageReceivedTraffic();
  }
}
