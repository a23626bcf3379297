# The tank's gun sight: the sight button puts the view at the barrel with a narrower field,
# shows the reticle and range marks and hides the fourth transform button; the level's own
# camera stops drawing meanwhile. Pressing it again, or leaving the tank, gives it all back.
# args: --scene GamePlayBackUp
set MainMenuManager.modeIndex 0
set MainMenuManager.LevelNum 0
set PlayerSelection.material_Index 4
set @CreateAI[0] CreateAI.createVehicles false
set @CreateAI[0] CreateAI.createHumans false
set @CreateAI[1] CreateAI.createVehicles false
set @CreateAI[1] CreateAI.createHumans false
wait 6
call @MainManager MainManager.TransformToMissileLauncher
wait 2
expect field @MainManager MainManager.currentState MissileLauncher
expect shown @TankGunSight.sightOverlay false
expect enabled @MainManager.carCamera Camera true
expect enabled @TankGunSight.sightCamera Camera false
expect shown @MainManager.tranformBtns[3] true

tap MissileLauncherCanvas/RobotPanels/Robot4/Sight
frames 2
expect field @TankGunSight TankGunSight.inSight true
expect field @TankGunSight.tankCamera kits.tank.TankCamera.inGunSight true
expect shown @TankGunSight.sightOverlay true
expect shown @TankGunSight.sightOverlay/ReticleDot true
expect shown @TankGunSight.sightOverlay/RangeMark4 true
expect enabled @TankGunSight.sightCamera Camera true
expect enabled @MainManager.carCamera Camera false
expect field @TankGunSight.sightCamera Camera.fieldOfView 25
expect shown @MainManager.tranformBtns[3] false

tap MissileLauncherCanvas/RobotPanels/Robot4/Sight
frames 2
expect field @TankGunSight TankGunSight.inSight false
expect shown @TankGunSight.sightOverlay false
expect enabled @TankGunSight.sightCamera Camera false
expect enabled @MainManager.carCamera Camera true
expect shown @MainManager.tranformBtns[3] true

# Leaving the tank through its sight hands the view back as well.
tap MissileLauncherCanvas/RobotPanels/Robot4/Sight
frames 2
expect enabled @MainManager.carCamera Camera false
call @MainManager MainManager.TransformToRobot
wait 2
expect field @MainManager MainManager.currentState robot
expect field @TankGunSight TankGunSight.inSight false
expect field @TankGunSight.tankCamera kits.tank.TankCamera.inGunSight false
expect shown @TankGunSight.sightOverlay false
expect enabled @TankGunSight.sightCamera Camera false
expect enabled @MainManager.carCamera Camera true
expect enabled @MainManager.tpsCamera/Rig/Pivot/Camera Camera true
