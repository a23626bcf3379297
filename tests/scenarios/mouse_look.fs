# Mouse look in a level, with a window's capture stood in for: a click in the view takes the
# mouse; the pause panel (Escape or the level's Pause), the in-level settings, leaving the
# app and the menu each let go; a click on the panel's button does not take it; the look
# follows the robot's turning speed.
# args: --scene GamePlayBackUp
set MainMenuManager.modeIndex 0
set MainMenuManager.LevelNum 0
call Input.SetMouseCaptureAvailable true
wait 1
expect call MouseLook.Playing true
expect call Input.mouseCaptured false
pointer 640 200 down
frames 1
pointer 640 200 up
frames 2
expect call Input.mouseCaptured true
expect call Input.mouseLookScale 1
set SensitivityHandler.rotationVal 2
frames 1
expect call Input.mouseLookScale 0.5
set SensitivityHandler.rotationVal 4
# Escape lets go and pauses; a click over the pause panel takes nothing.
key Escape press
frames 2
expect call Input.mouseCaptured false
expect shown @MainManager.pausePanel true
expect call MouseLook.Playing false
pointer 200 400 down
frames 1
pointer 200 400 up
frames 2
expect call Input.mouseCaptured false
tap EndCanvas/PausePanel/Resume
frames 2
expect call MouseLook.Playing true
expect call Input.mouseCaptured false
pointer 640 200 down
frames 1
pointer 640 200 up
frames 2
expect call Input.mouseCaptured true
# The level's own pause (its HUD button) lets go too.
call @MainManager MainManager.Pause
frames 2
expect call Input.mouseCaptured false
call @MainManager MainManager.Resume
frames 2
pointer 640 200 down
frames 1
pointer 640 200 up
frames 2
expect call Input.mouseCaptured true
# The in-level settings panel is a dialog in front of play.
call @SensitivityHandler SensitivityHandler.SettingButton
frames 2
expect call Input.mouseCaptured false
call @SensitivityHandler SensitivityHandler.SettingClose
frames 2
pointer 640 200 down
frames 1
pointer 640 200 up
frames 2
expect call Input.mouseCaptured true
# Leaving the app (an ad covering the game pauses it the same way).
app pause
frames 2
expect call Input.mouseCaptured false
app resume
# The overlay a return to the app shows goes after 2 s.
wait 3
pointer 640 200 down
frames 1
pointer 640 200 up
frames 2
expect call Input.mouseCaptured true
load MAINMENU
frames 2
expect call Input.mouseCaptured false
expect call Input.mouseLookAllowed false
pointer 640 200 down
frames 1
pointer 640 200 up
frames 2
expect call Input.mouseCaptured false
