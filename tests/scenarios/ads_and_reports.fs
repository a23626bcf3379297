# The run-wide ad manager in the game itself: consent, the load 12 s after start-up, an
# interstitial and the return after it, a plain return with its app-open ad, a rewarded
# video earned to the end, and the menu's first analytics report.
pref set FirstTime 1
ads consent notrequired
ads banner fill
ads interstitial fill
ads rewarded fill
ads appopen fill
wait 1
expect field @AdsManagerCustom AdsManagerCustom.isadInit true
expect log "Adapter: local.test is initialized."
wait 12
expect log "Requesting App Open ad."
expect log "Interstitial ad loaded."
expect log "Rewarded ad loaded."
expect log "App Open ad loaded. Please background the app and return."
call @AdsManagerCustom AdsManagerCustom.ShowAdmobInterstitial
expect field @AdsManagerCustom AdsManagerCustom.appOpenAdCounter 1
expect shown @AdsManagerCustom.AdloadingPanel true
frames 2
ads close
wait 1
expect field @AdsManagerCustom AdsManagerCustom.appOpenAdCounter 0
expect shown @AdsManagerCustom.AdloadingPanel false
expect log "Interstitial ad closed."
app pause
app resume
frames 2
expect shown @AdsManagerCustom.AdloadingPanel true
ads close
wait 1
expect log "App open ad closed."
expect call @AdsManagerCustom AdsManagerCustom.isAdmobRewardedVideoAvailable true
call @RewardManager RewardManager.ShowRewardedVideoCoins
frames 2
ads earn
frames 20
expect shown @RewardManager.successCoins true
ads close
wait 1
expect log "Rewarded ad closed."
expect report progression start "Main Menu"
expect report event "Main Menu"
