# Keyboard only in a level: arrows and Enter drive, not the HUD; Escape pauses with the
# focus on RESUME, the arrows reach SETTINGS, Escape leaves the settings and then resumes.
set MainMenuManager.modeIndex 0
set MainMenuManager.LevelNum 0
wait 1
expect scene GamePlayBackUp
key DownArrow press
key Return press
frames 3
expect shown @MainManager.pausePanel false
expect call Navigation.focusedPath ""
key Escape press
frames 2
expect shown @MainManager.pausePanel true
expect timescale 0.00001
expect call Navigation.focusedPath "EndCanvas/PausePanel/Resume"
key DownArrow press
frames 2
expect call Navigation.focusedPath "EndCanvas/PausePanel/Restart"
key DownArrow press
frames 2
key DownArrow press
frames 2
expect call Navigation.focusedPath "EndCanvas/PausePanel/Settings"
key Return press
frames 2
expect shown EndCanvas/SettingsPanel true
key Escape press
frames 2
expect shown EndCanvas/SettingsPanel false
expect shown @MainManager.pausePanel true
key Escape press
frames 2
expect shown @MainManager.pausePanel false
expect timescale 1
# args: --scene GamePlayBackUp
