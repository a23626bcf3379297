# A gamepad in the shooter mode: the d-pad's right and left choose the next and the previous
# firearm; while the pause panel shows, the d-pad moves its focus and leaves the firearm be.
# args: --scene TPSMode
set MainMenuManager.modeIndex 3
set MainMenuManager.LevelNum 0
ads interstitial nofill
pad plug
wait 6
expect shown RobotCanvas/Panel/ShooterControl0/Next true
expect field @WeaponSelectorTPS WeaponSelectorTPS.currentWeapon 0
pad DPadRight press
frames 2
expect field @WeaponSelectorTPS WeaponSelectorTPS.currentWeapon 1
pad DPadLeft press
frames 2
expect field @WeaponSelectorTPS WeaponSelectorTPS.currentWeapon 0
# Paused, the d-pad moves the panel's focus and changes no firearm.
pad Start press
frames 2
expect shown @MainManager.pausePanel true
pad DPadRight press
frames 2
expect field @WeaponSelectorTPS WeaponSelectorTPS.currentWeapon 0
pad B press
frames 2
expect shown @MainManager.pausePanel false
