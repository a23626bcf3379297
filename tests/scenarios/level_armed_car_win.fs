# An armed-car level is won at its score target: no victory display, the completion panel
# 3 s later pays the score and 10 diamonds and unlocks the next level of the mode.
# args: --scene GamePlayBackUp
set MainMenuManager.modeIndex 4
set MainMenuManager.LevelNum 0
wait 1
expect field @MainManager MainManager.currentState car
expect shown Car true
expect text InfoCanvas/ObjectivePanel/ObjectiveHint "Reach the score target with your armed car."
expect text @MainManager.scoreText "0 / 1000"
call @MainManager MainManager.CarDestroyed
call @MainManager MainManager.EnemyKilled
call @MainManager MainManager.EnemyKilled
expect text @MainManager.scoreText "1200 / 1000"
wait 2.9
expect shown @MainManager.CompletedPanel false
wait 0.2
expect shown @MainManager.CompletedPanel true
expect shown @MainManager.victoryPrefab false
expect text @MainManager.rewardText "1200"
expect pref LevelsCompleted4 1
expect pref DiamondsEarned 10
expect pref CashEarned 2000
expect report progression complete "Survival Mode Started Complete"
