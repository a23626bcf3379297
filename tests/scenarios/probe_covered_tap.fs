# A tap on an element under another that catches the pointer fails the line; the open
# button's click reaches its listener.
# runner: probe
# args: --scene Probe
# exit: 1
# stderr: probe_covered_tap.fs:9: failed: cannot tap Canvas/Covered: it is covered at (550, 125) by Canvas/Overlay
tap Canvas/Open
expect field Arena/Robot Robot.hp 99
tap Canvas/Covered
