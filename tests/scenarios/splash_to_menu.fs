# The placeholder scenes end to end: the Start button, the coins label and button, the
# store, a static call, a web page, a dump.
# stdout: CashEarned=150
# stdout: NoSuchKey absent
# stdout: {"path":"Canvas/Coins","fields":{"name":"Coins"
# stdout: "type":"PrefLabel","fields":{"enabled":true,"key":"CashEarned","defaultValue":0}
expect scene TestSplash
expect text Canvas/Start "Start"
expect shown Canvas/Start true
expect enabled Canvas/Start Button true
tap Canvas/Start
expect scene TestMenu
expect log "Splash: loading TestMenu"
expect text Canvas/Coins "0"
tap Canvas/AddCoins
expect pref CashEarned 100
expect log "Menu: coins now 100"
frames 1
expect text Canvas/Coins "100"
call @MenuController MenuController.AddCoins 50
expect pref CashEarned 150
print pref CashEarned
print pref NoSuchKey
expect pref NoSuchKey absent
expect field Application.identifier "com.formshift.game"
call Application.OpenURL "https://example.org/privacy"
expect opened "https://example.org/privacy"
expect call Application.OpenURL "javascript:alert(1)" false
expect log "OpenURL refused \"javascript:alert(1)\": only http, https and market addresses are opened, not javascript:"
frames 1
expect text Canvas/Coins "150"
dump Canvas/Coins
# args: --scene TestSplash
