# Soak: ten minutes of game time in the real level, the player going round the streets in
# each form in turn (car, robot, missile launcher, space ship), two and a half minutes each.
# Every ten seconds every live count of the population is within its limit and equal to
# the spawned objects of its kind that are alive, and every taken sea or sky path belongs
# to a live ship or helicopter. The laser cars' drain is refilled at every stop, so the
# level stays in play throughout.
# args: --scene GamePlayBackUp
set MainMenuManager.modeIndex 0
set MainMenuManager.LevelNum 0
wait 1
expect scene GamePlayBackUp
# ---- car ----
call @MainManager MainManager.TransformFunction
wait 3
expect field @MainManager MainManager.currentState car
set @MainManager.Car Transform.position (75, 1.2, 75)
wait 5
set @MainManager MainManager.carHealth 100
set @MainManager.Car Transform.position (0, 1.2, 75)
wait 5
set @MainManager MainManager.carHealth 100
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
set @MainManager.Car Transform.position (-75, 1.2, 75)
wait 5
set @MainManager MainManager.carHealth 100
set @MainManager.Car Transform.position (-75, 1.2, 0)
wait 5
set @MainManager MainManager.carHealth 100
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
set @MainManager.Car Transform.position (-75, 1.2, -75)
wait 5
set @MainManager MainManager.carHealth 100
set @MainManager.Car Transform.position (0, 1.2, -75)
wait 5
set @MainManager MainManager.carHealth 100
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
set @MainManager.Car Transform.position (75, 1.2, -75)
wait 5
set @MainManager MainManager.carHealth 100
set @MainManager.Car Transform.position (75, 1.2, 0)
wait 5
set @MainManager MainManager.carHealth 100
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
set @MainManager.Car Transform.position (75, 1.2, 75)
wait 5
set @MainManager MainManager.carHealth 100
set @MainManager.Car Transform.position (0, 1.2, 75)
wait 5
set @MainManager MainManager.carHealth 100
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
set @MainManager.Car Transform.position (-75, 1.2, 75)
wait 5
set @MainManager MainManager.carHealth 100
set @MainManager.Car Transform.position (-75, 1.2, 0)
wait 5
set @MainManager MainManager.carHealth 100
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
set @MainManager.Car Transform.position (-75, 1.2, -75)
wait 5
set @MainManager MainManager.carHealth 100
set @MainManager.Car Transform.position (0, 1.2, -75)
wait 5
set @MainManager MainManager.carHealth 100
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
set @MainManager.Car Transform.position (75, 1.2, -75)
wait 5
set @MainManager MainManager.carHealth 100
set @MainManager.Car Transform.position (75, 1.2, 0)
wait 5
set @MainManager MainManager.carHealth 100
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
set @MainManager.Car Transform.position (75, 1.2, 75)
wait 5
set @MainManager MainManager.carHealth 100
set @MainManager.Car Transform.position (0, 1.2, 75)
wait 5
set @MainManager MainManager.carHealth 100
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
set @MainManager.Car Transform.position (-75, 1.2, 75)
wait 5
set @MainManager MainManager.carHealth 100
set @MainManager.Car Transform.position (-75, 1.2, 0)
wait 5
set @MainManager MainManager.carHealth 100
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
set @MainManager.Car Transform.position (-75, 1.2, -75)
wait 5
set @MainManager MainManager.carHealth 100
set @MainManager.Car Transform.position (0, 1.2, -75)
wait 5
set @MainManager MainManager.carHealth 100
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
set @MainManager.Car Transform.position (75, 1.2, -75)
wait 5
set @MainManager MainManager.carHealth 100
set @MainManager.Car Transform.position (75, 1.2, 0)
wait 5
set @MainManager MainManager.carHealth 100
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
set @MainManager.Car Transform.position (75, 1.2, 75)
wait 5
set @MainManager MainManager.carHealth 100
set @MainManager.Car Transform.position (0, 1.2, 75)
wait 5
set @MainManager MainManager.carHealth 100
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
set @MainManager.Car Transform.position (-75, 1.2, 75)
wait 5
set @MainManager MainManager.carHealth 100
set @MainManager.Car Transform.position (-75, 1.2, 0)
wait 5
set @MainManager MainManager.carHealth 100
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
set @MainManager.Car Transform.position (-75, 1.2, -75)
wait 5
set @MainManager MainManager.carHealth 100
set @MainManager.Car Transform.position (0, 1.2, -75)
wait 5
set @MainManager MainManager.carHealth 100
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
# ---- robot ----
call @MainManager MainManager.TransformFunction
wait 3
expect field @MainManager MainManager.currentState robot
set @MainManager.Robot Transform.position (75, 0.1, 75)
wait 5
set @MainManager MainManager.carHealth 100
set @MainManager.Robot Transform.position (0, 0.1, 75)
wait 5
set @MainManager MainManager.carHealth 100
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
set @MainManager.Robot Transform.position (-75, 0.1, 75)
wait 5
set @MainManager MainManager.carHealth 100
set @MainManager.Robot Transform.position (-75, 0.1, 0)
wait 5
set @MainManager MainManager.carHealth 100
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
set @MainManager.Robot Transform.position (-75, 0.1, -75)
wait 5
set @MainManager MainManager.carHealth 100
set @MainManager.Robot Transform.position (0, 0.1, -75)
wait 5
set @MainManager MainManager.carHealth 100
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
set @MainManager.Robot Transform.position (75, 0.1, -75)
wait 5
set @MainManager MainManager.carHealth 100
set @MainManager.Robot Transform.position (75, 0.1, 0)
wait 5
set @MainManager MainManager.carHealth 100
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
set @MainManager.Robot Transform.position (75, 0.1, 75)
wait 5
set @MainManager MainManager.carHealth 100
set @MainManager.Robot Transform.position (0, 0.1, 75)
wait 5
set @MainManager MainManager.carHealth 100
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
set @MainManager.Robot Transform.position (-75, 0.1, 75)
wait 5
set @MainManager MainManager.carHealth 100
set @MainManager.Robot Transform.position (-75, 0.1, 0)
wait 5
set @MainManager MainManager.carHealth 100
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
set @MainManager.Robot Transform.position (-75, 0.1, -75)
wait 5
set @MainManager MainManager.carHealth 100
set @MainManager.Robot Transform.position (0, 0.1, -75)
wait 5
set @MainManager MainManager.carHealth 100
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
set @MainManager.Robot Transform.position (75, 0.1, -75)
wait 5
set @MainManager MainManager.carHealth 100
set @MainManager.Robot Transform.position (75, 0.1, 0)
wait 5
set @MainManager MainManager.carHealth 100
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
set @MainManager.Robot Transform.position (75, 0.1, 75)
wait 5
set @MainManager MainManager.carHealth 100
set @MainManager.Robot Transform.position (0, 0.1, 75)
wait 5
set @MainManager MainManager.carHealth 100
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
set @MainManager.Robot Transform.position (-75, 0.1, 75)
wait 5
set @MainManager MainManager.carHealth 100
set @MainManager.Robot Transform.position (-75, 0.1, 0)
wait 5
set @MainManager MainManager.carHealth 100
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
set @MainManager.Robot Transform.position (-75, 0.1, -75)
wait 5
set @MainManager MainManager.carHealth 100
set @MainManager.Robot Transform.position (0, 0.1, -75)
wait 5
set @MainManager MainManager.carHealth 100
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
set @MainManager.Robot Transform.position (75, 0.1, -75)
wait 5
set @MainManager MainManager.carHealth 100
set @MainManager.Robot Transform.position (75, 0.1, 0)
wait 5
set @MainManager MainManager.carHealth 100
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
set @MainManager.Robot Transform.position (75, 0.1, 75)
wait 5
set @MainManager MainManager.carHealth 100
set @MainManager.Robot Transform.position (0, 0.1, 75)
wait 5
set @MainManager MainManager.carHealth 100
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
set @MainManager.Robot Transform.position (-75, 0.1, 75)
wait 5
set @MainManager MainManager.carHealth 100
set @MainManager.Robot Transform.position (-75, 0.1, 0)
wait 5
set @MainManager MainManager.carHealth 100
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
set @MainManager.Robot Transform.position (-75, 0.1, -75)
wait 5
set @MainManager MainManager.carHealth 100
set @MainManager.Robot Transform.position (0, 0.1, -75)
wait 5
set @MainManager MainManager.carHealth 100
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
# ---- MissileLauncher ----
call @MainManager MainManager.TransformToMissileLauncher
wait 3
expect field @MainManager MainManager.currentState MissileLauncher
set @MainManager.MissileLauncherObj[0] Transform.position (75, 1.0, 75)
wait 5
set @MainManager MainManager.carHealth 100
set @MainManager.MissileLauncherObj[0] Transform.position (0, 1.0, 75)
wait 5
set @MainManager MainManager.carHealth 100
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
set @MainManager.MissileLauncherObj[0] Transform.position (-75, 1.0, 75)
wait 5
set @MainManager MainManager.carHealth 100
set @MainManager.MissileLauncherObj[0] Transform.position (-75, 1.0, 0)
wait 5
set @MainManager MainManager.carHealth 100
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
set @MainManager.MissileLauncherObj[0] Transform.position (-75, 1.0, -75)
wait 5
set @MainManager MainManager.carHealth 100
set @MainManager.MissileLauncherObj[0] Transform.position (0, 1.0, -75)
wait 5
set @MainManager MainManager.carHealth 100
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
set @MainManager.MissileLauncherObj[0] Transform.position (75, 1.0, -75)
wait 5
set @MainManager MainManager.carHealth 100
set @MainManager.MissileLauncherObj[0] Transform.position (75, 1.0, 0)
wait 5
set @MainManager MainManager.carHealth 100
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
set @MainManager.MissileLauncherObj[0] Transform.position (75, 1.0, 75)
wait 5
set @MainManager MainManager.carHealth 100
set @MainManager.MissileLauncherObj[0] Transform.position (0, 1.0, 75)
wait 5
set @MainManager MainManager.carHealth 100
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
set @MainManager.MissileLauncherObj[0] Transform.position (-75, 1.0, 75)
wait 5
set @MainManager MainManager.carHealth 100
set @MainManager.MissileLauncherObj[0] Transform.position (-75, 1.0, 0)
wait 5
set @MainManager MainManager.carHealth 100
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
set @MainManager.MissileLauncherObj[0] Transform.position (-75, 1.0, -75)
wait 5
set @MainManager MainManager.carHealth 100
set @MainManager.MissileLauncherObj[0] Transform.position (0, 1.0, -75)
wait 5
set @MainManager MainManager.carHealth 100
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
set @MainManager.MissileLauncherObj[0] Transform.position (75, 1.0, -75)
wait 5
set @MainManager MainManager.carHealth 100
set @MainManager.MissileLauncherObj[0] Transform.position (75, 1.0, 0)
wait 5
set @MainManager MainManager.carHealth 100
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
set @MainManager.MissileLauncherObj[0] Transform.position (75, 1.0, 75)
wait 5
set @MainManager MainManager.carHealth 100
set @MainManager.MissileLauncherObj[0] Transform.position (0, 1.0, 75)
wait 5
set @MainManager MainManager.carHealth 100
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
set @MainManager.MissileLauncherObj[0] Transform.position (-75, 1.0, 75)
wait 5
set @MainManager MainManager.carHealth 100
set @MainManager.MissileLauncherObj[0] Transform.position (-75, 1.0, 0)
wait 5
set @MainManager MainManager.carHealth 100
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
set @MainManager.MissileLauncherObj[0] Transform.position (-75, 1.0, -75)
wait 5
set @MainManager MainManager.carHealth 100
set @MainManager.MissileLauncherObj[0] Transform.position (0, 1.0, -75)
wait 5
set @MainManager MainManager.carHealth 100
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
set @MainManager.MissileLauncherObj[0] Transform.position (75, 1.0, -75)
wait 5
set @MainManager MainManager.carHealth 100
set @MainManager.MissileLauncherObj[0] Transform.position (75, 1.0, 0)
wait 5
set @MainManager MainManager.carHealth 100
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
set @MainManager.MissileLauncherObj[0] Transform.position (75, 1.0, 75)
wait 5
set @MainManager MainManager.carHealth 100
set @MainManager.MissileLauncherObj[0] Transform.position (0, 1.0, 75)
wait 5
set @MainManager MainManager.carHealth 100
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
set @MainManager.MissileLauncherObj[0] Transform.position (-75, 1.0, 75)
wait 5
set @MainManager MainManager.carHealth 100
set @MainManager.MissileLauncherObj[0] Transform.position (-75, 1.0, 0)
wait 5
set @MainManager MainManager.carHealth 100
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
set @MainManager.MissileLauncherObj[0] Transform.position (-75, 1.0, -75)
wait 5
set @MainManager MainManager.carHealth 100
set @MainManager.MissileLauncherObj[0] Transform.position (0, 1.0, -75)
wait 5
set @MainManager MainManager.carHealth 100
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
# ---- Jet ----
call @MainManager MainManager.TransformToRobot
wait 3
call @MainManager MainManager.TransformToSpaceShip
wait 3
expect field @MainManager MainManager.currentState Jet
set @MainManager.SpaceJet Transform.position (75, 20, 75)
wait 5
set @MainManager MainManager.carHealth 100
set @MainManager.SpaceJet Transform.position (0, 20, 75)
wait 5
set @MainManager MainManager.carHealth 100
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
set @MainManager.SpaceJet Transform.position (-75, 20, 75)
wait 5
set @MainManager MainManager.carHealth 100
set @MainManager.SpaceJet Transform.position (-75, 20, 0)
wait 5
set @MainManager MainManager.carHealth 100
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
set @MainManager.SpaceJet Transform.position (-75, 20, -75)
wait 5
set @MainManager MainManager.carHealth 100
set @MainManager.SpaceJet Transform.position (0, 20, -75)
wait 5
set @MainManager MainManager.carHealth 100
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
set @MainManager.SpaceJet Transform.position (75, 20, -75)
wait 5
set @MainManager MainManager.carHealth 100
set @MainManager.SpaceJet Transform.position (75, 20, 0)
wait 5
set @MainManager MainManager.carHealth 100
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
set @MainManager.SpaceJet Transform.position (75, 20, 75)
wait 5
set @MainManager MainManager.carHealth 100
set @MainManager.SpaceJet Transform.position (0, 20, 75)
wait 5
set @MainManager MainManager.carHealth 100
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
set @MainManager.SpaceJet Transform.position (-75, 20, 75)
wait 5
set @MainManager MainManager.carHealth 100
set @MainManager.SpaceJet Transform.position (-75, 20, 0)
wait 5
set @MainManager MainManager.carHealth 100
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
set @MainManager.SpaceJet Transform.position (-75, 20, -75)
wait 5
set @MainManager MainManager.carHealth 100
set @MainManager.SpaceJet Transform.position (0, 20, -75)
wait 5
set @MainManager MainManager.carHealth 100
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
set @MainManager.SpaceJet Transform.position (75, 20, -75)
wait 5
set @MainManager MainManager.carHealth 100
set @MainManager.SpaceJet Transform.position (75, 20, 0)
wait 5
set @MainManager MainManager.carHealth 100
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
set @MainManager.SpaceJet Transform.position (75, 20, 75)
wait 5
set @MainManager MainManager.carHealth 100
set @MainManager.SpaceJet Transform.position (0, 20, 75)
wait 5
set @MainManager MainManager.carHealth 100
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
set @MainManager.SpaceJet Transform.position (-75, 20, 75)
wait 5
set @MainManager MainManager.carHealth 100
set @MainManager.SpaceJet Transform.position (-75, 20, 0)
wait 5
set @MainManager MainManager.carHealth 100
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
set @MainManager.SpaceJet Transform.position (-75, 20, -75)
wait 5
set @MainManager MainManager.carHealth 100
set @MainManager.SpaceJet Transform.position (0, 20, -75)
wait 5
set @MainManager MainManager.carHealth 100
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
set @MainManager.SpaceJet Transform.position (75, 20, -75)
wait 5
set @MainManager MainManager.carHealth 100
set @MainManager.SpaceJet Transform.position (75, 20, 0)
wait 5
set @MainManager MainManager.carHealth 100
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
set @MainManager.SpaceJet Transform.position (75, 20, 75)
wait 5
set @MainManager MainManager.carHealth 100
set @MainManager.SpaceJet Transform.position (0, 20, 75)
wait 5
set @MainManager MainManager.carHealth 100
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
set @MainManager.SpaceJet Transform.position (-75, 20, 75)
wait 5
set @MainManager MainManager.carHealth 100
set @MainManager.SpaceJet Transform.position (-75, 20, 0)
wait 5
set @MainManager MainManager.carHealth 100
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
set @MainManager.SpaceJet Transform.position (-75, 20, -75)
wait 5
set @MainManager MainManager.carHealth 100
set @MainManager.SpaceJet Transform.position (0, 20, -75)
wait 5
set @MainManager MainManager.carHealth 100
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
