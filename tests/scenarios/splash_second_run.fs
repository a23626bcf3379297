# The second run on the data folder splash_first_run left: no consent panel, the menu loads
# after 5 s with the balances and the progress of the first run (500 to start, 1000 from
# the day's reward, 200 for the kills and 1000 for the score; 10 diamonds for the win), and
# career opens with level 2 preselected. The chosen robot is not kept: play starts with 0.
# data: splash_first_run
# keep-data
# after: splash_first_run
frames 1
expect scene Splash
expect shown Canvas/ConsentPannel false
expect timescale 1
expect pref FirstTime 1
wait 4.9
expect scene Splash
wait 0.2
expect scene MAINMENU
frames 1
expect text Canvas/TopBar/Coins "2700"
expect text Canvas/TopBar/Diamonds "10"
expect pref LevelsCompleted0 1
tap Canvas/MainMenu/Play
expect field PlayerSelection.material_Index 0
tap Canvas/PlayerSelectionPanel/Select
tap Canvas/ModeSelection/ModeBtns/CAREER
expect shown Canvas/LevelPanel/Page1/Level2/Highlight true
expect field Canvas/LevelPanel/Page1/Level2 Button.interactable true
expect field Canvas/LevelPanel/Page1/Level3 Button.interactable false
expect field MainMenuManager.LevelNum 1
