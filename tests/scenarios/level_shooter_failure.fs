# A failure in shooter mode shows no defeat display; the failure panel comes 3 s later
# and stops the game (time scale 0).
# args: --scene GamePlayBackUp
set MainMenuManager.modeIndex 3
set MainMenuManager.LevelNum 2
wait 1
expect text InfoCanvas/ObjectivePanel/ObjectiveHint "Reach the score target, or take a mission at a marker and reach its target."
call @MainManager MainManager.LevelFailed
wait 2.9
expect shown @MainManager.failedPanel false
expect shown @MainManager.defeatPrefab false
expect timescale 1
wait 0.2
expect shown @MainManager.failedPanel true
expect shown @MainManager.defeatPrefab false
expect timescale 0
expect report progression fail "Survival Mode Started Failed"
