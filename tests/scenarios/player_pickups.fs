# The street pickups: walking into a coin pays 100 coins and hides it until it comes back,
# a diamond pays 5 diamonds, a mini-gun crate mounts the robot's mini guns for 15 s, and a
# car driving over a ramp is paid every time while the ramp stays.
# args: --scene GamePlayBackUp
set MainMenuManager.modeIndex 0
set MainMenuManager.LevelNum 0
pref set CashEarned 1000
pref set DiamondsEarned 0
# No traffic or enemies are spawned: their fire would bring up the low-health offer, which
# pauses play.
set @CreateAI[0] CreateAI.createVehicles false
set @CreateAI[0] CreateAI.createHumans false
set @CreateAI[1] CreateAI.createVehicles false
set @CreateAI[1] CreateAI.createHumans false
wait 6
expect shown Pickups/Coin1 true
set @MainManager.Robot Transform.position (-25, 0.2, -60)
wait 0.5
expect shown Pickups/Coin1 false
expect pref CashEarned 1100
set @MainManager.Robot Transform.position (0, 0.2, 0)
wait 15
expect shown Pickups/Coin1 true
set @MainManager.Robot Transform.position (25, 0.2, 25)
wait 0.5
expect shown Pickups/Diamond0 false
expect pref DiamondsEarned 5
set @MainManager.Robot Transform.position (25, 0.2, -15)
wait 0.5
expect shown Pickups/MiniGunPickup0 false
expect shown @MainManager.Robot/MiniGunMount true
expect shown RobotCanvas/Panel/RobotControl1/MiniGunBar true
set @MainManager.Robot Transform.position (0, 0.2, 0)
wait 15
expect shown @MainManager.Robot/MiniGunMount false
expect shown RobotCanvas/Panel/RobotControl1/MiniGunBar false
expect pref CashEarned 1100
call @MainManager MainManager.TransformFunction
wait 2
expect field @MainManager MainManager.currentState car
set @MainManager.Car Transform.position (25, 0.5, 45)
wait 0.5
expect pref CashEarned 1200
set @MainManager.Car Transform.position (0, 0.5, 0)
wait 0.5
set @MainManager.Car Transform.position (25, 0.5, 45)
wait 0.5
expect pref CashEarned 1300
expect shown Pickups/Ramp0 true
