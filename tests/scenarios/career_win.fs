# A career level won by kills: level 1's target is 1000 points, two kills of 500 each. The
# victory display plays for 2 s, then after 3 s more the completion panel pays out the
# score as coins and 10 diamonds, and the level counts as won.
set MainMenuManager.modeIndex 0
set MainMenuManager.LevelNum 0
wait 1
expect scene GamePlayBackUp
expect shown @MainManager.CompletedPanel false
call @MainManager MainManager.EnemyKilled
expect shown @MainManager.CompletedPanel false
call @MainManager MainManager.EnemyKilled
wait 6
expect shown @MainManager.CompletedPanel true
expect text @MainManager.rewardText "1000"
expect text @MainManager.RewardGemsText "10"
expect pref LevelsCompleted0 1
expect pref DiamondsEarned 10
expect pref CashEarned 1700
# args: --scene GamePlayBackUp
