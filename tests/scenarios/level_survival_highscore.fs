# Survival play ends in the failure panel, which carries the score and a new high score.
# args: --scene GamePlayBackUp
pref set HighScore 700
set MainMenuManager.modeIndex 2
wait 1
expect text @MainManager.scoreText "Score = 0"
expect text InfoCanvas/ObjectivePanel/ObjectiveHint "Stay alive as long as you can and beat your high score."
call @MainManager MainManager.EnemyKilled
call @MainManager MainManager.EnemyKilled
expect text @MainManager.scoreText "Score = 1000"
call @MainManager MainManager.LevelFailed
wait 3.2
expect shown @MainManager.failedPanel true
expect timescale 0
expect pref HighScore 1000
expect shown @MainManager.highScoreImage true
expect text @MainManager.scoreTextEnd "Score = 1000"
expect text @MainManager.highScoreText "High Score = 1000"
