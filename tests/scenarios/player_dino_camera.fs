# The dino's launcher body walks with a follow camera of its own, which its camera lock
# drives: shown with the body it is the view (the level's camera stops drawing), moving
# without looking locks it behind the dino after 2 s, dragging the look area frees it, and
# leaving the dino gives the level's camera back.
# args: --scene GamePlayBackUp
set MainMenuManager.modeIndex 0
set MainMenuManager.LevelNum 0
set PlayerSelection.material_Index 1
set @CreateAI[0] CreateAI.createVehicles false
set @CreateAI[0] CreateAI.createHumans false
set @CreateAI[1] CreateAI.createVehicles false
set @CreateAI[1] CreateAI.createHumans false
wait 6
call @MainManager MainManager.TransformToMissileLauncher
wait 2
expect field @MainManager MainManager.currentState MissileLauncher
expect shown @MainManager.MissileLauncherObj[1]/DinoCamera true
expect enabled @MainManager.MissileLauncherObj[1]/DinoCamera/Rig/Pivot/Camera Camera true
expect enabled @MainManager.carCamera Camera false
expect field @MainManager.MissileLauncherObj[1]/DinoCamera kits.shooter.ThirdPersonCamera.target @MainManager.MissileLauncherObj[1]

# Moving only: locked 2 s later, not before.
axis Vertical 1
wait 1.5
expect field @MainManager.MissileLauncherObj[1]/DinoCamera kits.shooter.ThirdPersonCamera.lockCamera false
wait 1
expect field @MainManager.MissileLauncherObj[1]/DinoCamera kits.shooter.ThirdPersonCamera.lockCamera true
expect field @MainManager.MissileLauncherObj[1]/DinoCamera kits.shooter.ThirdPersonCamera.rotationSmoothing 2
# Looking frees it.
axis "Mouse X" 0.5
frames 2
expect field @MainManager.MissileLauncherObj[1]/DinoCamera kits.shooter.ThirdPersonCamera.lockCamera false
expect field @MainManager.MissileLauncherObj[1]/DinoCamera kits.shooter.ThirdPersonCamera.rotationSmoothing 20
axis "Mouse X" 0
axis Vertical 0

call @MainManager MainManager.TransformToRobot
wait 2
expect field @MainManager MainManager.currentState robot
expect shown @MainManager.MissileLauncherObj[1]/DinoCamera false
expect enabled @MainManager.carCamera Camera true
expect enabled @MainManager.tpsCamera/Rig/Pivot/Camera Camera true
