# Keyboard only through the menu: Escape closes the first-day rewards, an arrow shows the focus
# on PLAY, Enter opens robot selection, Escape goes back, Escape on the main screen asks
# whether to quit with the focus on NO, and Escape again says no.
wait 1
expect shown Canvas/DailyRewardPanel true
key Escape press
wait 1
expect shown Canvas/DailyRewardPanel false
key DownArrow press
frames 2
expect call Navigation.focusedPath "Canvas/MainMenu/Play"
key Return press
frames 2
expect shown Canvas/PlayerSelectionPanel true
key Escape press
frames 2
expect shown Canvas/PlayerSelectionPanel false
expect shown Canvas/MainMenu true
key Escape press
frames 2
expect shown Canvas/PopUp/Dialog true
expect call Navigation.focusedPath "Canvas/PopUp/Dialog/Box/No"
key Escape press
frames 2
expect shown Canvas/PopUp/Dialog false
# args: --scene MAINMENU
