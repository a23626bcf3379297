# Tapping a hidden element fails the line.
# exit: 1
# stderr: hidden_tap.fs:6: failed: cannot tap Canvas/Start: it is hidden (tap Canvas/Start)
call Canvas/Start GameObject.SetActive false
expect shown Canvas/Start false
tap Canvas/Start
# args: --scene TestSplash
