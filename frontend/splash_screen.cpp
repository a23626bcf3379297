#include "frontend/splash_screen.h"

#include "level/progress/progress.h"
#include "platform/app/application.h"
#include "platform/core/log.h"
#include "platform/core/register.h"
#include "platform/scenes/scene.h"
#include "platform/time/time.h"

FS_REGISTER(SplashScreen) {
  t.Field("TimeToWait", &SplashScreen::TimeToWait);
  t.Field("ConsentPannel", &SplashScreen::ConsentPannel);
  t.Field("privacyPolicyLink", &SplashScreen::privacyPolicyLink);
  t.Op("AcceptFun", &SplashScreen::AcceptFun);
  t.Op("OpenLink", &SplashScreen::OpenLink);
  t.Op("CallScene", &SplashScreen::CallScene);
}

void SplashScreen::Start() {
  const int firstTime = ProgressStore::Get(ProgressStore::FirstTime, 0);
  if (firstTime <= 0) {
    engine::Time::timeScale = 0;
    if (ConsentPannel) ConsentPannel->SetActive(true);
    // Written when shown: closing the app on the panel goes straight to the menu next time.
    ProgressStore::Set(ProgressStore::FirstTime, 1);
    return;
  }
  // The game only ever writes 1; any other positive value must not leave the app on the
  // splash for good.
  if (firstTime != 1)
    engine::Debug::LogWarning("SplashScreen: unexpected FirstTime " + std::to_string(firstTime) +
                              "; going on to the menu");
  engine::Time::timeScale = 1;
  Invoke("CallScene", TimeToWait);
}

void SplashScreen::AcceptFun() {
  engine::Time::timeScale = 1;
  if (ConsentPannel) ConsentPannel->SetActive(false);
  Invoke("CallScene", TimeToWait);
}

void SplashScreen::OpenLink() { engine::Application::OpenURL(privacyPolicyLink); }

void SplashScreen::CallScene() {
  engine::SceneManager::LoadScene(kMenuScene);
  if (ConsentPannel) ConsentPannel->SetActive(false);
}
