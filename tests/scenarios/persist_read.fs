# The second run on persist_write's data folder sees what it stored.
# data: persist
# keep-data
# after: persist_write
# stdout: CashEarned=4300
print pref CashEarned
load TestMenu
frames 1
expect text Canvas/Coins "4300"
# args: --scene TestSplash
