# Sets values in the store; persist_read.fs reads them back in a second run.
# data: persist
pref set CashEarned 4200
load TestMenu
tap Canvas/AddCoins
expect pref CashEarned 4300
# args: --scene TestSplash
