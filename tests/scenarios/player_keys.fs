# The keyboard works the shown form's controls: F fires the robot's arm cannons, and 2 the
# second power, whose blow finishes the practice target.
# args: --scene GamePlayBackUp
set MainMenuManager.modeIndex 0
set MainMenuManager.LevelNum 0
wait 6
call @PracticeTarget PracticeTarget.PlaceAhead 8
frames 2
key F press
wait 0.5
expect field @PracticeTarget.post DamageManager.HP 2850
call @PracticeTarget PracticeTarget.PlaceAhead 5
set @PracticeTarget.post DamageManager.HP 400
key 2 press
wait 1.5
expect field @MainManager MainManager.pointsScored 500
# With the robot's canvas hidden the keys do nothing.
call @MainManager MainManager.TransformFunction
wait 2
key 1 press
frames 2
expect field @MainManager.Robot PowersHandler.powerIndex 1
