# A first run from a fresh data folder through the real scenes: the consent panel pauses
# the splash, accepting it loads the menu 5 s later; the day's reward is claimed; Play,
# robot 0 chosen, career mode with only level 1 open; level 1 is won by two kills, and back
# in the menu level 2 is open and preselected. splash_second_run goes on from here.
frames 1
expect scene Splash
expect shown Canvas/ConsentPannel true
expect timescale 0
expect pref FirstTime 1
tap Canvas/ConsentPannel/Box/Accept
expect shown Canvas/ConsentPannel false
expect timescale 1
wait 4.9
expect scene Splash
wait 0.2
expect scene MAINMENU
frames 1
expect text Canvas/TopBar/Coins "500"
expect text Canvas/TopBar/Diamonds "0"
wait 1
expect shown Canvas/DailyRewardPanel true
tap Canvas/DailyRewardPanel/Box/Day1
expect text Canvas/DailyRewardPopUp/Box/Text "You are Rewarded by 1000 coins"
expect pref CashEarned 1500
tap Canvas/DailyRewardPopUp/Box/Ok
tap Canvas/DailyRewardPanel/Box/Close
wait 1
expect shown Canvas/DailyRewardPanel false
tap Canvas/MainMenu/Play
expect shown Canvas/PlayerSelectionPanel true
expect pref Player0 1
tap Canvas/PlayerSelectionPanel/Right
expect shown Canvas/PlayerSelectionPanel/Select false
tap Canvas/PlayerSelectionPanel/Left
tap Canvas/PlayerSelectionPanel/Select
expect field PlayerSelection.material_Index 0
expect shown Canvas/ModeSelection/ModeBtns true
tap Canvas/ModeSelection/ModeBtns/CAREER
expect shown Canvas/LevelPanel true
expect shown Canvas/LevelPanel/Page1/Level1/Highlight true
expect shown Canvas/LevelPanel/Page1/Level2/VideoBadge true
expect shown Canvas/LevelPanel/Page1/Level2/Lock true
expect field Canvas/LevelPanel/Page1/Level2 Button.interactable false
tap Canvas/LevelPanel/PlayLevel
expect shown Canvas/LoadingDailog true
wait 1
expect scene GamePlayBackUp
expect field MainMenuManager.modeIndex Career
expect field MainMenuManager.LevelNum 0
expect shown @MainManager.CompletedPanel false
call @MainManager MainManager.EnemyKilled
call @MainManager MainManager.EnemyKilled
wait 6
expect shown @MainManager.CompletedPanel true
expect pref LevelsCompleted0 1
tap EndCanvas/CompletedPanel/Home
wait 1
expect scene MAINMENU
frames 1
expect shown Canvas/MainMenu true
tap Canvas/MainMenu/Play
tap Canvas/PlayerSelectionPanel/Select
tap Canvas/ModeSelection/ModeBtns/CAREER
expect shown Canvas/LevelPanel/Page1/Level2/Lock false
expect field Canvas/LevelPanel/Page1/Level2 Button.interactable true
expect shown Canvas/LevelPanel/Page1/Level2/Highlight true
expect shown Canvas/LevelPanel/Page1/Level1/Highlight false
expect shown Canvas/LevelPanel/Page1/Level3/VideoBadge true
expect field MainMenuManager.LevelNum 1
