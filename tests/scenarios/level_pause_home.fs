# The first pause of a level shows an interstitial over the pause panel; once the player
# closes it the overlay is gone at once and the pause panel's Home button takes the next tap.
# args: --scene GamePlayBackUp
set MainMenuManager.modeIndex 0
set MainMenuManager.LevelNum 0
wait 14
tap GeneralCanvas/Pause
frames 2
expect shown EndCanvas/PausePanel true
expect shown @AdsManagerCustom.AdloadingPanel true
expect timescale 0.00001
ads close
expect shown @AdsManagerCustom.AdloadingPanel false
tap EndCanvas/PausePanel/Home
wait 1
expect scene MAINMENU
expect timescale 1
