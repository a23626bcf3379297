# A failed check: exit 1, naming the file, the line, what was expected and found.
# exit: 1
# stderr: wrong_expect.fs:6: failed: expected scene TestMenu, found TestSplash (expect scene TestMenu)
# not-stdout: not reached
expect scene TestSplash
expect scene TestMenu
print pref not reached
# args: --scene TestSplash
