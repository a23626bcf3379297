# A level started from the level list opens behind the list's interstitial: the objective
# window stays until it has been in view for its 5 s, however long the ad covered it, and
# the ad rules stay as they were (one interstitial for the start).
pref set FirstTime 1
ads consent notrequired
ads interstitial fill
wait 14
expect log "Interstitial ad loaded."
set MainMenuManager.modeIndex 1
set MainMenuManager.LevelNum 0
call @MainMenuManager MainMenuManager.SelectButtonLevel
wait 3
expect scene GamePlayBackUp
expect shown @AdsManagerCustom.AdloadingPanel true
expect shown InfoCanvas/ObjectivePanel true
# Longer under the ad than the window's 5 s.
wait 6
expect shown InfoCanvas/ObjectivePanel true
expect shown MissileLauncherCanvas false
ads close
wait 4
expect shown InfoCanvas/ObjectivePanel true
wait 1.2
expect shown InfoCanvas/ObjectivePanel false
expect shown MissileLauncherCanvas true
# args: --scene MAINMENU
