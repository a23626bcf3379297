# The in-level settings panel: the HUD's button opens it, the steering toggle switches the
# car between the steering wheel and the touch buttons, and close hides it again.
# args: --scene GamePlayBackUp
set MainMenuManager.modeIndex 0
wait 6
expect shown SettingsCanvas/SettingsPanel false
tap GeneralCanvas/Settings
expect shown SettingsCanvas/SettingsPanel true
tap SettingsCanvas/SettingsPanel/SteeringToggle
expect field @CarKitSettings CarKitSettings.mobileControl SteeringWheel
tap SettingsCanvas/SettingsPanel/SteeringToggle
expect field @CarKitSettings CarKitSettings.mobileControl TouchButtons
tap SettingsCanvas/SettingsPanel/CarButtons
expect log "Car Buttons Clicked"
tap SettingsCanvas/SettingsPanel/Close
expect shown SettingsCanvas/SettingsPanel false
expect field @MainManager.Robot ThirdPersonController.freeRotationSpeed 4
