# Shooter mode in its own level: standing in a marker offers its mission, accepting it
# counts the score against the mission's target, and reaching it wins the level (the
# completion panel 3 s later, no victory display). The shooter's death would fail it.
# args: --scene TPSMode
set MainMenuManager.modeIndex 3
set MainMenuManager.LevelNum 0
wait 6
expect shown @MainManager.vBotShooter true
set @MainManager.vBotShooter Transform.position (-60, 0.1, 25)
wait 0.5
expect shown @MainManager.missionAssignPanel true
expect text @MainManager.missionText "On foot: take down enemies worth 2000 points!"
tap InfoCanvas/MissionAssignPanel/Accept
expect field @MainManager MainManager.isMissionAssigned true
expect text @MainManager.scoreText "0/2000"
call @MainManager MainManager.EnemyKilled
call @MainManager MainManager.EnemyKilled
call @MainManager MainManager.EnemyKilled
expect shown @MainManager.CompletedPanel false
call @MainManager MainManager.EnemyKilled
expect text @MainManager.scoreText "2000/2000"
wait 3.1
expect shown @MainManager.CompletedPanel true
expect shown @MainManager.victoryPrefab false
expect pref LevelsCompleted3 1
