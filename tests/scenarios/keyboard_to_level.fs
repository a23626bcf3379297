# From the menu into a level with the keyboard and the gamepad's buttons only: Enter on PLAY,
# A on SELECT, Enter on CAREER, up from PLAY reaches the level list, B goes back to the modes,
# and Enter twice starts level 1.
wait 1
key Escape press
wait 1
key Return press
frames 2
expect shown Canvas/PlayerSelectionPanel true
expect call Navigation.focusedPath "Canvas/PlayerSelectionPanel/Select"
# The gamepad's A (the named button "Submit") presses as Enter does.
axis Submit 1
frames 1
axis Submit 0
frames 1
expect shown Canvas/ModeSelection true
expect call Navigation.focusedPath "Canvas/ModeSelection/ModeBtns/CAREER"
key Return press
frames 2
expect shown Canvas/LevelPanel true
expect call Navigation.focusedPath "Canvas/LevelPanel/PlayLevel"
key UpArrow press
frames 2
expect call Navigation.focusedPath "Canvas/LevelPanel/Page1/Level2/VideoBadge"
# The gamepad's B ("Cancel") goes back as Escape does.
axis Cancel 1
frames 1
axis Cancel 0
frames 1
expect shown Canvas/LevelPanel false
expect shown Canvas/ModeSelection true
key Return press
frames 2
key Return press
wait 3
expect scene GamePlayBackUp
# args: --scene MAINMENU
