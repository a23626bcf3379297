# Rocket-launcher play on a fresh install: the launcher driving into the sea trigger plays
# the one-time cut-scene of the ship, and 10 s later the sea launcher takes over.
# args: --scene GamePlayBackUp
set MainMenuManager.modeIndex 1
set MainMenuManager.LevelNum 0
set PlayerSelection.material_Index 0
wait 2
expect field @MainManager MainManager.currentState MissileLauncher
expect shown MissileLauncher0 true
expect text InfoCanvas/ObjectivePanel/ObjectiveHint "Reach the score target. Drive to the coast to fight on at sea."
expect shown SeaViewTrigger/Zone true
set MissileLauncher0 Transform.position (0, 4, 180)
wait 0.5
expect pref Is_showCutscene 1
expect shown SeaViewTrigger false
expect shown SeaCutscene true
expect shown SeaCutscene/CutsceneLauncher0 true
expect shown MissileLauncher0 false
# The cut-scene films through its own camera while the car camera is put away.
expect shown SeaCutscene/CutsceneCamera true
expect shown CarCamera false
wait 9
expect field @MainManager MainManager.currentState MissileLauncher
wait 1
expect field @MainManager MainManager.currentState SeaMode
expect shown SeaCutscene false
expect shown SeaMissileLauncher0 true
expect shown SeaView true
expect shown SeaMissileCanvas true
# The sea view sees through a camera of its own, over the sea launcher afloat off the coast.
expect shown SeaView/SeaCamera true
expect shown CarCamera false
expect field SeaMissileLauncher0 Transform.position (0, 0, 200)
# Road enemies stay on land, beyond their beams' reach of the launcher out at sea.
wait 40
expect field @MainManager MainManager.outcome "none"
