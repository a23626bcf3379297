# The on-screen controls by pointer alone. The robot's move stick (bottom left) feeds the
# axes the keyboard feeds and springs back; the car steers with its LEFT button and, once
# the level's steering toggle is on, with its wheel, and the choice is stored.
# args: --scene GamePlayBackUp
set MainMenuManager.modeIndex 0
set MainMenuManager.LevelNum 0
wait 1
call @MainManager MainManager.DisableObjectivePanel
frames 2
expect shown RobotCanvas/MoveStick true
pointer 158 146 down
frames 1
pointer 158 256 move
frames 2
expect call Input.GetAxisRaw "Vertical" 1
expect call Input.GetAxisRaw "Horizontal" 0
pointer 268 146 move
frames 2
expect call Input.GetAxisRaw "Horizontal" 1
pointer 268 146 up
frames 2
expect call Input.GetAxisRaw "Horizontal" 0
expect field RobotCanvas/MoveStick TouchJoystick.value (0, 0)
# The armed car steers with LEFT held, then with the wheel once the toggle is on.
set MainMenuManager.modeIndex 4
load GamePlayBackUp
wait 1
call @MainManager MainManager.DisableObjectivePanel
frames 2
expect shown CarCanvas/SteerButtons true
expect shown CarCanvas/SteeringWheel false
pointer 102 86 down
frames 2
expect field CarCanvas/SteerButtons/SteerLeft CarPedal.isPressed true
pointer 102 86 up
frames 1
expect field CarCanvas/SteerButtons/SteerLeft CarPedal.isPressed false
tap GeneralCanvas/Settings
tap SettingsCanvas/SettingsPanel/SteeringToggle
expect pref settings.steeringWheel 1
tap SettingsCanvas/SettingsPanel/Close
frames 2
expect shown CarCanvas/SteerButtons false
expect shown CarCanvas/SteeringWheel true
# From the top of the rim a quarter turn clockwise: the wheel reads full right's share.
pointer 158 236 down
frames 1
pointer 222 210 move
frames 1
pointer 248 146 move
frames 2
expect field CarCanvas/SteeringWheel CarSteeringWheel.value 0.45
pointer 248 146 up
wait 1
expect field CarCanvas/SteeringWheel CarSteeringWheel.value 0
