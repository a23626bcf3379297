# The cut-scene plays once per install: on the next rocket-launcher play the sea view
# comes on the frame after the trigger fires.
# after: level_sea_cutscene
# data: level_sea_cutscene
# keep-data
# args: --scene GamePlayBackUp
set MainMenuManager.modeIndex 1
set PlayerSelection.material_Index 3
wait 2
set MissileLauncher3 Transform.position (0, 4, 180)
wait 0.2
expect field @MainManager MainManager.currentState SeaMode
expect shown SeaCutscene false
expect shown SeaMissileLauncher3 true
