// The settings screen and the desktop controls the menu and the level scenes add to their
// layouts: keyboard and gamepad roles of their buttons, the settings button, the controls
// table on the pause panel.
#pragma once

class MainManager;
class MainMenuManager;
class SettingsPanel;

namespace engine {
class Button;
class GameObject;
}  // namespace engine

namespace content {

// The settings screen, hidden, covering `parent` (a canvas) as its last child.
SettingsPanel* BuildSettingsPanel(engine::GameObject* parent);

// The menu: a SETTINGS button, BACK / NO / CLOSE / OK as what Escape and B press, PLAY and
// every NO as where the focus starts, and Escape on the main screen asking to quit through
// `exitButton`'s dialog.
void AddMenuDesktopControls(engine::GameObject* canvas, engine::Button* exitButton);

// The level: SETTINGS and the controls table on the pause panel, the HUD kept out of
// keyboard navigation, Escape or Start pausing, the roles of the end panels' buttons, the
// form canvases hiding while a gamepad is connected, keys for the fire buttons, the
// music on the music volume.
void AddLevelDesktopControls(MainManager& m);

}  // namespace content
