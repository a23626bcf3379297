# A failed check: exit 1, naming the file, the line, what was expected and found.
# exit: 1
# stderr: wrong_expect.fs:6: failed: expected scene MAINMENU, found Splash (expect scene MAINMENU)
# not-stdout: not reached
expect scene Splash
expect scene MAINMENU
print pref not reached
