// The splash: the title, and on the very first start the consent panel with its accept
// button and privacy-policy link. The ad manager starts here and lives for the whole run.
#include "content/scenes/frontend_scenes.h"
#include "content/scenes/ui_builders.h"
#include "frontend/screen_resolution_handler.h"
#include "frontend/splash_screen.h"
#include "platform/render/camera.h"
#include "platform/scenes/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "services/ads_manager_custom.h"

namespace content {

namespace {
// Settings of this build.
constexpr float kTimeToWait = 5;
}  // namespace

// The Scene argument goes unnamed because the objects come from GameObject::Create and are never
// handed to it.
void BuildSplash(engine::Scene&) {
  using namespace build;
  using engine::GameObject;

  GameObject* cam = GameObject::Create("Main Camera");
  cam->tag = "MainCamera";
  auto* camera = cam->AddComponent<engine::Camera>();
  camera->clearFlags = engine::CameraClearFlags::SolidColor;
  camera->backgroundColor = engine::Color(0.05f, 0.06f, 0.10f, 1);

  GameObject::Create("AdsManager")->AddComponent<AdsManagerCustom>();

  // Made before the canvas because both consent buttons bind to this component. Its panel
  // reference is filled in at the end, once the panel exists.
  auto* splash = GameObject::Create("Splash")->AddComponent<SplashScreen>();
  splash->TimeToWait = kTimeToWait;
  splash->privacyPolicyLink = kPrivacyPolicyLink;

  GameObject* canvas = MakeCanvas("Canvas");
  MakeLabel("Title", canvas, {0.5f, 0.62f}, {900, 140}, "FORMSHIFT", 88, kGold);
  MakeLabel("Subtitle", canvas, {0.5f, 0.48f}, {900, 60}, "ROBOT  -  CAR  -  LAUNCHER  -  JET", 28);

  // Added after the title and subtitle, so it covers them; at 0.75 alpha they stay faintly visible
  // behind the box.
  GameObject* consent = MakePanel("ConsentPannel", canvas, engine::Color(0, 0, 0, 0.75f));
  GameObject* box = MakeElement("Box", consent, {0.5f, 0.5f}, {820, 460});
  box->AddComponent<engine::Image>()->color = kDialog;
  MakeLabel("Heading", box, {0.5f, 0.86f}, {760, 60}, "BEFORE YOU PLAY", 40, kGold);
  engine::Text* body = MakeLabel("Text", box, {0.5f, 0.56f}, {740, 200},
                                 "This game keeps your progress on this device and shows ads. "
                                 "Read how your data is used in our privacy policy.",
                                 26);
  body->wrap = true;
  engine::Button* privacy = MakeButton("PrivacyLink", box, {0.5f, 0.32f}, {360, 54}, "PRIVACY POLICY", kDialog);
  // The operation is named by a string the compiler can't check, so renaming the method in
  // SplashScreen means changing it here too. The same goes for AcceptFun below.
  Bind(privacy, splash, "SplashScreen.OpenLink");
  engine::Button* accept = MakeButton("Accept", box, {0.5f, 0.12f}, {300, 70}, "ACCEPT", kYes);
  Bind(accept, splash, "SplashScreen.AcceptFun");
  // Built hidden. Nothing in this function shows it again: that is left to the component, which
  // gets the reference on the next line.
  consent->SetActive(false);
  splash->ConsentPannel = consent;

  GameObject::Create("ScreenResolution")->AddComponent<ScreenResolutionHandler>();
}

}  // namespace content
