#include "content/register_all.h"

#include "content/audio/sound_bank.h"
#include "content/level/level_scene.h"
#include "content/droids/droid_templates.h"
#include "content/enemies/enemy_templates.h"
#include "content/placeholder/placeholder_scenes.h"
#include "content/scenes/frontend_scenes.h"
#include "kits/aeroplane/aeroplane_builder.h"
#include "kits/car/car_builder.h"
#include "kits/drone/drone_builder.h"
#include "kits/shooter/shooter_builder.h"
#include "kits/tank/tank.h"
#include "platform/scenes/scene.h"

namespace content {

void RegisterAll() {
  content::audio::StartSounds();  // clips are ready when the first scene asks for one
  RegisterDroidTemplates();
  RegisterEnemyTemplates();
  engine::SceneRegistry::Register("Splash", 0, BuildSplash);
  engine::SceneRegistry::Register("MAINMENU", 1, BuildMainMenu);
  engine::SceneRegistry::Register("GamePlayBackUp", 2, content::BuildGamePlayBackUp);
  engine::SceneRegistry::Register("TPSMode", 3, content::BuildTPSMode);
  // Each vehicle kit alone, to be driven by hand (--scene kit-car).
  engine::SceneRegistry::Register("kit-car", -1, kits::car::BuildDemoScene);
  engine::SceneRegistry::Register("kit-tank", -1, kits::tank::BuildDemoScene);
  engine::SceneRegistry::Register("kit-robot", -1, kits::shooter::BuildDemoScene);
  engine::SceneRegistry::Register("kit-drone", -1, kits::drone::BuildDemoScene);
  engine::SceneRegistry::Register("kit-plane", -1, kits::aeroplane::BuildDemoScene);
  // Small scenes that exercise the runner and the script language alone.
  RegisterPlaceholderScenes();
}

}  // namespace content
