# A level lost while its objective window is still up: the failed panel stands alone, and
# the window's closing later brings no robot controls back over it.
# args: --scene GamePlayBackUp
set MainMenuManager.modeIndex 0
wait 0.5
expect shown @MainManager.objectivePanel true
call @MainManager.Robot ShooterCharacter.TakeDamage KitDamage(10000)
wait 3.2
expect shown @MainManager.failedPanel true
expect shown @MainManager.objectivePanel false
call @MainManager MainManager.DisableObjectivePanel
frames 2
expect shown @MainManager.objectivePanel false
expect shown RobotCanvas/Panel/Buttons false
