# The shooter robot of the third-person mode takes the robot's place with its firearms: the
# panel equips the first one 1.5 s after it shows, next and previous drop the firearm at
# once and equip the chosen one 1.5 s later, and a shot hurts the practice target.
# args: --scene TPSMode
set MainMenuManager.modeIndex 3
set MainMenuManager.LevelNum 0
wait 6
expect scene TPSMode
expect shown @MainManager.vBotShooter true
expect shown @MainManager.Robot false
expect shown RobotCanvas/Panel/ShooterControl0/Next true
expect field @WeaponSelectorTPS WeaponSelectorTPS.currentWeapon 0
tap RobotCanvas/Panel/ShooterControl0/Next
expect field @WeaponSelectorTPS WeaponSelectorTPS.currentWeapon 1
wait 2
call @PracticeTarget PracticeTarget.PlaceAhead 8
frames 2
# The pistol: one shot of 35.
tap RobotCanvas/Panel/ShooterControl1/Fire
wait 0.5
expect field @PracticeTarget.post DamageManager.HP 2965
