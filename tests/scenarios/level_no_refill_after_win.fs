# A robot hurt below the refill threshold after the target was met gets no refill offer:
# play is not stopped under the completion wait, and the completion panel comes and pays.
# args: --scene GamePlayBackUp
set MainMenuManager.modeIndex 0
set MainMenuManager.LevelNum 0
wait 1
call @MainManager MainManager.EnemyKilled
call @MainManager MainManager.EnemyKilled
expect field @MainManager MainManager.outcome "won"
call Robot ShooterCharacter.TakeDamage KitDamage(150)
expect field Robot ShooterCharacter.currentHealth 50
wait 0.5
expect log "SensitivityHandler: the level has ended; no refill offer"
expect shown EndCanvas/HealthRefillPanel false
expect timescale 1
wait 5
expect shown @MainManager.CompletedPanel true
expect pref LevelsCompleted0 1
