# The menu's rewarded videos through the run-wide ad manager (its ads load 12 s after
# start-up): the free video pays gems first, then coins, each with its pop-up; the coin
# offer of the top bar pays 500, but not for a video closed before its end; the badge on
# the first locked career level unlocks that level without selecting it. Then the loading
# sequence, started by its registered name, takes the player to the level.
pref set FirstTime 1
load MAINMENU
wait 13
expect log "Rewarded ad loaded."
tap Canvas/DailyRewardPanel/Box/Close
wait 1
expect text Canvas/TopBar/Diamonds "0"
tap Canvas/MainMenu/FreeVideo
expect shown Canvas/WatchVideoPannel true
tap Canvas/WatchVideoPannel/Box/Watch
expect shown Canvas/WatchVideoPannel false
frames 2
ads earn
frames 20
expect pref DiamondsEarned 50
expect text Canvas/TopBar/Diamonds "50"
expect shown GameServices/SuccessDiamonds true
ads close
wait 2.1
expect shown GameServices/SuccessDiamonds false
tap Canvas/MainMenu/FreeVideo
tap Canvas/WatchVideoPannel/Box/Watch
frames 2
ads earn
frames 20
expect pref CashEarned 1000
expect shown GameServices/SuccessCoins true
ads close
wait 3
tap Canvas/TopBar/MoreCoins
tap Canvas/WatchVideoForCoins/Box/Yes
frames 2
ads close
wait 1
expect pref CashEarned 1000
tap Canvas/TopBar/MoreCoins
tap Canvas/WatchVideoForCoins/Box/Yes
frames 2
ads earn
frames 20
ads close
wait 1
expect pref CashEarned 1500
expect text Canvas/TopBar/Coins "1500"
wait 1.5
tap Canvas/MainMenu/Play
tap Canvas/PlayerSelectionPanel/Select
tap Canvas/ModeSelection/ModeBtns/CAREER
expect shown Canvas/LevelPanel/Page1/Level2/VideoBadge true
tap Canvas/LevelPanel/Page1/Level2/VideoBadge
frames 2
ads earn
frames 20
ads close
wait 1
expect pref LevelsCompleted0 1
expect shown Canvas/LevelPanel/Page1/Level2/Lock false
expect field Canvas/LevelPanel/Page1/Level2 Button.interactable true
expect shown Canvas/LevelPanel/Page1/Level2/VideoBadge false
expect shown Canvas/LevelPanel/Page1/Level3/VideoBadge true
expect field MainMenuManager.LevelNum 0
call @MainMenuManager MainMenuManager.Loading "GamePlayBackUp"
expect shown Canvas/LoadingDailog true
wait 1
expect scene GamePlayBackUp
