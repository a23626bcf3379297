# The armed-car mode starts in the car with its weapon panel: the guns first, next moves on
# to the missiles, whose fire button launches a rocket of 100 at the practice target.
# args: --scene GamePlayBackUp
set MainMenuManager.modeIndex 4
set MainMenuManager.LevelNum 0
wait 1
expect field @MainManager MainManager.currentState car
expect shown CarCanvas/CarWeaponSelection/FireGuns true
expect shown CarCanvas/CarWeaponSelection/IconGuns true
tap CarCanvas/CarWeaponSelection/Next
expect shown CarCanvas/CarWeaponSelection/FireGuns false
expect shown CarCanvas/CarWeaponSelection/FireMissiles true
expect shown @MainManager.Car/CarMissiles true
call @PracticeTarget PracticeTarget.PlaceAhead 15
frames 2
tap CarCanvas/CarWeaponSelection/FireMissiles
wait 1
expect field @PracticeTarget.post DamageManager.HP 2400
tap CarCanvas/CarWeaponSelection/Previous
tap CarCanvas/CarWeaponSelection/Previous
expect shown CarCanvas/CarWeaponSelection/FireMissileGun true
