# A gamepad plays every form: plugged in, the on-screen controls hide; X fires the robot's
# cannons and the d-pad's up the second power; the shoulders and Back change into the car,
# the missile launcher and the space ship and back; Start pauses and B resumes; pulled out,
# the on-screen controls come back.
# args: --scene GamePlayBackUp
set MainMenuManager.modeIndex 0
set MainMenuManager.LevelNum 0
# No interstitial on pausing: the pause panel is what is tested.
ads interstitial nofill
expect call OnScreenControls.Visible true
pad plug
wait 6
expect call OnScreenControls.Visible false
expect enabled @MainManager.robotCanvas Canvas false
# Robot: the sticks move and look, X fires, the d-pad's up is power 2.
pad LeftY 1
frames 2
expect call Input.GetAxisRaw "Vertical" 1
pad LeftY 0
pad RightX -0.5
frames 2
expect call Input.GetAxisRaw "Mouse X" -0.5
pad RightX 0
call @PracticeTarget PracticeTarget.PlaceAhead 8
frames 2
pad X press
wait 0.5
expect field @PracticeTarget.post DamageManager.HP 2850
call @PracticeTarget PracticeTarget.PlaceAhead 5
set @PracticeTarget.post DamageManager.HP 400
pad DPadUp press
wait 1.5
expect field @MainManager MainManager.pointsScored 500
expect call Input.GetAxisRaw "Vertical" 0
# Car and back.
pad RightShoulder press
wait 2
expect field @MainManager MainManager.currentState car
pad RightShoulder press
wait 2
expect field @MainManager MainManager.currentState robot
# Missile launcher and back.
pad LeftShoulder press
wait 2
expect field @MainManager MainManager.currentState MissileLauncher
pad LeftShoulder press
wait 2
expect field @MainManager MainManager.currentState robot
# Space ship and back; the triggers fly it.
pad Back press
wait 2
expect field @MainManager MainManager.currentState Jet
pad RightTrigger 1
frames 2
expect call Input.GetAxisRaw "T" 1
pad RightTrigger 0
pad Back press
wait 2
expect field @MainManager MainManager.currentState robot
# Start pauses; while paused the d-pad moves the focus, and B resumes.
pad Start press
frames 2
expect shown @MainManager.pausePanel true
pad DPadDown press
frames 2
expect call Navigation.focusedPath "EndCanvas/PausePanel/Restart"
pad B press
frames 2
expect shown @MainManager.pausePanel false
expect timescale 1
pad unplug
frames 2
expect call OnScreenControls.Visible true
expect enabled @MainManager.robotCanvas Canvas true
