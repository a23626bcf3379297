# The player who met the target has won: in armed car the completion panel comes 3 s after
# the target, and the car's death in those 3 s (its hit points run out) fails nothing. The
# panel pays and stays; no failure panel follows and play is not stopped.
# args: --scene GamePlayBackUp
set MainMenuManager.modeIndex 4
set MainMenuManager.LevelNum 0
wait 1
call @MainManager MainManager.EnemyKilled
call @MainManager MainManager.EnemyKilled
expect field @MainManager MainManager.outcome "won"
wait 1
call Car ShooterCharacter.TakeDamage KitDamage(250)
expect field Car ShooterCharacter.currentHealth 0
expect log "MainManager: the level is already won; the failure is ignored"
expect shown @MainManager.defeatPrefab false
wait 2.1
expect shown @MainManager.CompletedPanel true
wait 3.5
expect shown @MainManager.CompletedPanel true
expect shown @MainManager.failedPanel false
expect timescale 1
expect pref LevelsCompleted4 1
expect pref DiamondsEarned 10
expect report progression complete "Survival Mode Started Complete"
