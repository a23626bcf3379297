# An unknown command or an unterminated quote is reported before anything runs.
# exit: 2
# stderr: bad_word.fs:7: bad line: unterminated quoted string (expect text Canvas/Start "Start)
# not-stdout: Before
print pref Before
frames 1
expect text Canvas/Start "Start
