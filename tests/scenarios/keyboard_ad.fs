# Escape closes a full-screen ad that covers the game, and only that: the menu does not also
# ask whether to quit.
pref set FirstTime 1
ads consent notrequired
ads interstitial fill
wait 14
expect log "Interstitial ad loaded."
call @AdsManagerCustom AdsManagerCustom.ShowAdmobInterstitial
frames 2
key Escape press
frames 2
expect log "Interstitial ad closed."
expect shown Canvas/PopUp/Dialog false
# args: --scene MAINMENU
