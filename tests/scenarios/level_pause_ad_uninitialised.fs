# With the ad network not initialised, closing an interstitial still takes the ad overlay
# away at once, so the pause panel under it takes the very next tap.
# args: --scene GamePlayBackUp
set MainMenuManager.modeIndex 2
wait 14
set @AdsManagerCustom AdsManagerCustom.isadInit false
call @MainManager MainManager.Pause
frames 2
expect shown @AdsManagerCustom.AdloadingPanel true
ads close
expect shown @AdsManagerCustom.AdloadingPanel false
tap EndCanvas/PausePanel/Resume
frames 1
expect shown EndCanvas/PausePanel false
expect timescale 1
