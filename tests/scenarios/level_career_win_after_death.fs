# A failure under way is not turned into a win: the robot dies, and the kills that land in
# the 3 s before the failure panel still score but end nothing. The failure panel shows,
# the level is not counted as won and no completion pay-out is made.
# args: --scene GamePlayBackUp
set MainMenuManager.modeIndex 0
set MainMenuManager.LevelNum 0
wait 1
call Robot ShooterCharacter.TakeDamage KitDamage(250)
wait 0.1
expect shown @MainManager.defeatPrefab true
expect field @MainManager MainManager.outcome "lost"
wait 1
call @MainManager MainManager.EnemyKilled
call @MainManager MainManager.EnemyKilled
expect field @MainManager MainManager.pointsScored 1000
expect log "MainManager: the level has already failed; the completion is ignored"
wait 2.1
expect shown @MainManager.failedPanel true
expect timescale 0
wait 5
expect shown @MainManager.CompletedPanel false
expect shown @MainManager.victoryPrefab false
expect pref LevelsCompleted0 absent
expect pref DiamondsEarned absent
expect report progression fail "Career mode Level 0Failed"
