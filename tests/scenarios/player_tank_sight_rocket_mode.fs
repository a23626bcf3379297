# In the rocket-launcher mode the player stays in the launcher, so its form-change button
# stays hidden: leaving the tank's gun sight does not bring it back.
# args: --scene GamePlayBackUp
set MainMenuManager.modeIndex 1
set MainMenuManager.LevelNum 0
set PlayerSelection.material_Index 4
set @CreateAI[0] CreateAI.createVehicles false
set @CreateAI[0] CreateAI.createHumans false
set @CreateAI[1] CreateAI.createVehicles false
set @CreateAI[1] CreateAI.createHumans false
wait 8
expect field @MainManager MainManager.currentState MissileLauncher
expect shown @MainManager.tranformBtns[3] false
tap MissileLauncherCanvas/RobotPanels/Robot4/Sight
frames 2
expect field @TankGunSight TankGunSight.inSight true
expect shown @TankGunSight.sightOverlay true
tap MissileLauncherCanvas/RobotPanels/Robot4/Sight
frames 2
expect field @TankGunSight TankGunSight.inSight false
expect shown @MainManager.tranformBtns[3] false
