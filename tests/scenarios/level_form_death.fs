# The player's death fails the level, whichever way it comes: the car's own kit death
# while it is the form in play, or the robot's hit points running out.
# args: --scene GamePlayBackUp
set MainMenuManager.modeIndex 0
wait 1
call @MainManager MainManager.TransformToCar
wait 2
call Car ShooterCharacter.TakeDamage KitDamage(250)
expect field Car ShooterCharacter.currentHealth 0
wait 0.1
expect shown @MainManager.defeatPrefab true
expect field @MainManager MainManager.isPlayed true
wait 3
expect shown @MainManager.failedPanel true
expect report progression fail "Career mode Level 0Failed"
