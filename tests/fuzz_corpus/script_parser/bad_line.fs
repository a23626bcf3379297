# A bad line: exit 2 when it is reached; the lines before it have run.
# exit: 2
# stdout: Before absent
# not-stdout: After
# stderr: bad_line.fs:7: bad line: usage: frames N (a whole number, 0 or more) (frames many)
print pref Before
frames many
print pref After
