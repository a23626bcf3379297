# Each form's weapon button hurts the practice target in the city, and a robot power's blow
# finishes it: the kill counts 500 points and 100 coins.
# args: --scene GamePlayBackUp
set MainMenuManager.modeIndex 0
set MainMenuManager.LevelNum 0
pref set CashEarned 1000
# No traffic or enemies are spawned: the power's blow would take them too.
set @CreateAI[0] CreateAI.createVehicles false
set @CreateAI[0] CreateAI.createHumans false
set @CreateAI[1] CreateAI.createVehicles false
set @CreateAI[1] CreateAI.createHumans false
# The objective window closes after 5 s; then the robot's controls show.
wait 6
expect scene GamePlayBackUp
expect field @PracticeTarget.post DamageManager.HP 3000

# The robot's arm cannons: two shots of 25, each taken three times by the projectile hit.
call @PracticeTarget PracticeTarget.PlaceAhead 8
frames 2
tap RobotCanvas/Panel/RobotControl1/Fire
wait 0.5
expect field @PracticeTarget.post DamageManager.HP 2850

# The car's guns, the first group its weapon panel shows: two shots of 20.
call @MainManager MainManager.TransformFunction
wait 2
expect field @MainManager MainManager.currentState car
expect shown CarCanvas/CarWeaponSelection/FireGuns true
expect shown CarCanvas/CarWeaponSelection/FireMissiles false
call @PracticeTarget PracticeTarget.PlaceAhead 10
frames 2
tap CarCanvas/CarWeaponSelection/FireGuns
wait 0.5
expect field @PracticeTarget.post DamageManager.HP 2730

# The space ship's wing guns: two shots of 30.
call @MainManager MainManager.TransformFunction
wait 2
call @MainManager MainManager.TransformToSpaceShip
wait 2
expect field @MainManager MainManager.currentState Jet
call @PracticeTarget PracticeTarget.PlaceAhead 10
frames 2
tap SpaceShipCanvas/Fire
wait 0.5
expect field @PracticeTarget.post DamageManager.HP 2550

# The missile launcher: the first press raises the rack, the next fires a rocket of 100;
# its mini guns fire one shot of 10 each.
call @MainManager MainManager.TransformToRobot
wait 2
call @MainManager MainManager.TransformToMissileLauncher
wait 2
expect field @MainManager MainManager.currentState MissileLauncher
call @PracticeTarget PracticeTarget.PlaceAhead 12
frames 2
tap MissileLauncherCanvas/Fire
wait 1
tap MissileLauncherCanvas/Fire
wait 1
expect field @PracticeTarget.post DamageManager.HP 2250
expect field @MainManager.MissileLauncherObj[0] RocketFireScript.MissileCount 1
tap MissileLauncherCanvas/RobotPanels/Robot0/MiniGun
wait 0.5
expect field @PracticeTarget.post DamageManager.HP 2190

# A robot power: its blow lands 500 on everything near but the player's own forms. The
# robot must stand on the ground first.
call @MainManager MainManager.TransformToRobot
wait 3
expect field @MainManager.Robot ThirdPersonController.isGrounded true
call @PracticeTarget PracticeTarget.PlaceAhead 5
set @PracticeTarget.post DamageManager.HP 400
expect pref CashEarned 1000
tap RobotCanvas/Panel/RobotControl0/Power2
frames 2
expect field @MainManager.Robot PowersHandler.powerIndex 1
expect shown @MainManager.Robot/PowerCharge1 true
wait 1.5
expect shown @MainManager.Robot/PowerCharge1 false
expect field @MainManager MainManager.pointsScored 500
expect pref CashEarned 1100
