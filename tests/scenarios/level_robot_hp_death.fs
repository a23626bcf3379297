# Hit points running out on the robot (the game's own damage) fail the level as well.
# args: --scene GamePlayBackUp
set MainMenuManager.modeIndex 2
wait 1
call Robot DamageManager.ApplyDamage 200
expect field Robot DamageManager.isDead true
expect shown @MainManager.defeatPrefab true
wait 3.1
expect shown @MainManager.failedPanel true
expect text @MainManager.scoreTextEnd "Score = 0"
