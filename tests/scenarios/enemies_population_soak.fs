# Soak: ten minutes of game time in the real level, the player going round the streets in
# each form in turn (car, robot, missile launcher, space ship), two and a half minutes each,
# with the traffic, enemies on foot, flyers and helicopters spawned around him. Every ten
# seconds every live count of the population is within its limit and equal to the spawned
# objects of its kind that are alive, and every taken sea or sky path belongs to a live ship
# or helicopter. The player's health is topped up at every stop, the laser cars' drain gets a
# pool no beam empties before the next stop, and the low-health offer counts as used, so the
# level stays in play throughout.
# args: --scene GamePlayBackUp
set MainMenuManager.modeIndex 0
set MainMenuManager.LevelNum 0
set @SensitivityHandler SensitivityHandler.isHealthGiven true
wait 1
expect scene GamePlayBackUp
set @MainManager MainManager.carHealth 100000
# ---- car ----
call @MainManager MainManager.TransformFunction
wait 3
expect field @MainManager MainManager.currentState car
set @MainManager.Car Transform.position (75, 1.2, 75)
wait 5
set @MainManager MainManager.carHealth 100000
set @MainManager.Car ShooterCharacter.currentHealth 200
set @MainManager.Car DamageManager.HP 200
set @MainManager.Car Transform.position (0, 1.2, 75)
wait 5
set @MainManager MainManager.carHealth 100000
set @MainManager.Car ShooterCharacter.currentHealth 200
set @MainManager.Car DamageManager.HP 200
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
expect timescale 1
set @MainManager.Car Transform.position (-75, 1.2, 75)
wait 5
set @MainManager MainManager.carHealth 100000
set @MainManager.Car ShooterCharacter.currentHealth 200
set @MainManager.Car DamageManager.HP 200
set @MainManager.Car Transform.position (-75, 1.2, 0)
wait 5
set @MainManager MainManager.carHealth 100000
set @MainManager.Car ShooterCharacter.currentHealth 200
set @MainManager.Car DamageManager.HP 200
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
expect timescale 1
set @MainManager.Car Transform.position (-75, 1.2, -75)
wait 5
set @MainManager MainManager.carHealth 100000
set @MainManager.Car ShooterCharacter.currentHealth 200
set @MainManager.Car DamageManager.HP 200
set @MainManager.Car Transform.position (0, 1.2, -75)
wait 5
set @MainManager MainManager.carHealth 100000
set @MainManager.Car ShooterCharacter.currentHealth 200
set @MainManager.Car DamageManager.HP 200
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
expect timescale 1
set @MainManager.Car Transform.position (75, 1.2, -75)
wait 5
set @MainManager MainManager.carHealth 100000
set @MainManager.Car ShooterCharacter.currentHealth 200
set @MainManager.Car DamageManager.HP 200
set @MainManager.Car Transform.position (75, 1.2, 0)
wait 5
set @MainManager MainManager.carHealth 100000
set @MainManager.Car ShooterCharacter.currentHealth 200
set @MainManager.Car DamageManager.HP 200
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
expect timescale 1
set @MainManager.Car Transform.position (75, 1.2, 75)
wait 5
set @MainManager MainManager.carHealth 100000
set @MainManager.Car ShooterCharacter.currentHealth 200
set @MainManager.Car DamageManager.HP 200
set @MainManager.Car Transform.position (0, 1.2, 75)
wait 5
set @MainManager MainManager.carHealth 100000
set @MainManager.Car ShooterCharacter.currentHealth 200
set @MainManager.Car DamageManager.HP 200
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
expect timescale 1
set @MainManager.Car Transform.position (-75, 1.2, 75)
wait 5
set @MainManager MainManager.carHealth 100000
set @MainManager.Car ShooterCharacter.currentHealth 200
set @MainManager.Car DamageManager.HP 200
set @MainManager.Car Transform.position (-75, 1.2, 0)
wait 5
set @MainManager MainManager.carHealth 100000
set @MainManager.Car ShooterCharacter.currentHealth 200
set @MainManager.Car DamageManager.HP 200
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
expect timescale 1
set @MainManager.Car Transform.position (-75, 1.2, -75)
wait 5
set @MainManager MainManager.carHealth 100000
set @MainManager.Car ShooterCharacter.currentHealth 200
set @MainManager.Car DamageManager.HP 200
set @MainManager.Car Transform.position (0, 1.2, -75)
wait 5
set @MainManager MainManager.carHealth 100000
set @MainManager.Car ShooterCharacter.currentHealth 200
set @MainManager.Car DamageManager.HP 200
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
expect timescale 1
set @MainManager.Car Transform.position (75, 1.2, -75)
wait 5
set @MainManager MainManager.carHealth 100000
set @MainManager.Car ShooterCharacter.currentHealth 200
set @MainManager.Car DamageManager.HP 200
set @MainManager.Car Transform.position (75, 1.2, 0)
wait 5
set @MainManager MainManager.carHealth 100000
set @MainManager.Car ShooterCharacter.currentHealth 200
set @MainManager.Car DamageManager.HP 200
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
expect timescale 1
set @MainManager.Car Transform.position (75, 1.2, 75)
wait 5
set @MainManager MainManager.carHealth 100000
set @MainManager.Car ShooterCharacter.currentHealth 200
set @MainManager.Car DamageManager.HP 200
set @MainManager.Car Transform.position (0, 1.2, 75)
wait 5
set @MainManager MainManager.carHealth 100000
set @MainManager.Car ShooterCharacter.currentHealth 200
set @MainManager.Car DamageManager.HP 200
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
expect timescale 1
set @MainManager.Car Transform.position (-75, 1.2, 75)
wait 5
set @MainManager MainManager.carHealth 100000
set @MainManager.Car ShooterCharacter.currentHealth 200
set @MainManager.Car DamageManager.HP 200
set @MainManager.Car Transform.position (-75, 1.2, 0)
wait 5
set @MainManager MainManager.carHealth 100000
set @MainManager.Car ShooterCharacter.currentHealth 200
set @MainManager.Car DamageManager.HP 200
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
expect timescale 1
set @MainManager.Car Transform.position (-75, 1.2, -75)
wait 5
set @MainManager MainManager.carHealth 100000
set @MainManager.Car ShooterCharacter.currentHealth 200
set @MainManager.Car DamageManager.HP 200
set @MainManager.Car Transform.position (0, 1.2, -75)
wait 5
set @MainManager MainManager.carHealth 100000
set @MainManager.Car ShooterCharacter.currentHealth 200
set @MainManager.Car DamageManager.HP 200
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
expect timescale 1
set @MainManager.Car Transform.position (75, 1.2, -75)
wait 5
set @MainManager MainManager.carHealth 100000
set @MainManager.Car ShooterCharacter.currentHealth 200
set @MainManager.Car DamageManager.HP 200
set @MainManager.Car Transform.position (75, 1.2, 0)
wait 5
set @MainManager MainManager.carHealth 100000
set @MainManager.Car ShooterCharacter.currentHealth 200
set @MainManager.Car DamageManager.HP 200
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
expect timescale 1
set @MainManager.Car Transform.position (75, 1.2, 75)
wait 5
set @MainManager MainManager.carHealth 100000
set @MainManager.Car ShooterCharacter.currentHealth 200
set @MainManager.Car DamageManager.HP 200
set @MainManager.Car Transform.position (0, 1.2, 75)
wait 5
set @MainManager MainManager.carHealth 100000
set @MainManager.Car ShooterCharacter.currentHealth 200
set @MainManager.Car DamageManager.HP 200
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
expect timescale 1
set @MainManager.Car Transform.position (-75, 1.2, 75)
wait 5
set @MainManager MainManager.carHealth 100000
set @MainManager.Car ShooterCharacter.currentHealth 200
set @MainManager.Car DamageManager.HP 200
set @MainManager.Car Transform.position (-75, 1.2, 0)
wait 5
set @MainManager MainManager.carHealth 100000
set @MainManager.Car ShooterCharacter.currentHealth 200
set @MainManager.Car DamageManager.HP 200
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
expect timescale 1
set @MainManager.Car Transform.position (-75, 1.2, -75)
wait 5
set @MainManager MainManager.carHealth 100000
set @MainManager.Car ShooterCharacter.currentHealth 200
set @MainManager.Car DamageManager.HP 200
set @MainManager.Car Transform.position (0, 1.2, -75)
wait 5
set @MainManager MainManager.carHealth 100000
set @MainManager.Car ShooterCharacter.currentHealth 200
set @MainManager.Car DamageManager.HP 200
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
expect timescale 1
# ---- robot ----
call @MainManager MainManager.TransformFunction
wait 3
expect field @MainManager MainManager.currentState robot
set @MainManager.Robot Transform.position (75, 0.1, 75)
wait 5
set @MainManager MainManager.carHealth 100000
call @SensitivityHandler SensitivityHandler.GiveHealthReward
set @SensitivityHandler SensitivityHandler.isHealthGiven true
set @MainManager.Robot Transform.position (0, 0.1, 75)
wait 5
set @MainManager MainManager.carHealth 100000
call @SensitivityHandler SensitivityHandler.GiveHealthReward
set @SensitivityHandler SensitivityHandler.isHealthGiven true
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
expect timescale 1
set @MainManager.Robot Transform.position (-75, 0.1, 75)
wait 5
set @MainManager MainManager.carHealth 100000
call @SensitivityHandler SensitivityHandler.GiveHealthReward
set @SensitivityHandler SensitivityHandler.isHealthGiven true
set @MainManager.Robot Transform.position (-75, 0.1, 0)
wait 5
set @MainManager MainManager.carHealth 100000
call @SensitivityHandler SensitivityHandler.GiveHealthReward
set @SensitivityHandler SensitivityHandler.isHealthGiven true
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
expect timescale 1
set @MainManager.Robot Transform.position (-75, 0.1, -75)
wait 5
set @MainManager MainManager.carHealth 100000
call @SensitivityHandler SensitivityHandler.GiveHealthReward
set @SensitivityHandler SensitivityHandler.isHealthGiven true
set @MainManager.Robot Transform.position (0, 0.1, -75)
wait 5
set @MainManager MainManager.carHealth 100000
call @SensitivityHandler SensitivityHandler.GiveHealthReward
set @SensitivityHandler SensitivityHandler.isHealthGiven true
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
expect timescale 1
set @MainManager.Robot Transform.position (75, 0.1, -75)
wait 5
set @MainManager MainManager.carHealth 100000
call @SensitivityHandler SensitivityHandler.GiveHealthReward
set @SensitivityHandler SensitivityHandler.isHealthGiven true
set @MainManager.Robot Transform.position (75, 0.1, 0)
wait 5
set @MainManager MainManager.carHealth 100000
call @SensitivityHandler SensitivityHandler.GiveHealthReward
set @SensitivityHandler SensitivityHandler.isHealthGiven true
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
expect timescale 1
set @MainManager.Robot Transform.position (75, 0.1, 75)
wait 5
set @MainManager MainManager.carHealth 100000
call @SensitivityHandler SensitivityHandler.GiveHealthReward
set @SensitivityHandler SensitivityHandler.isHealthGiven true
set @MainManager.Robot Transform.position (0, 0.1, 75)
wait 5
set @MainManager MainManager.carHealth 100000
call @SensitivityHandler SensitivityHandler.GiveHealthReward
set @SensitivityHandler SensitivityHandler.isHealthGiven true
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
expect timescale 1
set @MainManager.Robot Transform.position (-75, 0.1, 75)
wait 5
set @MainManager MainManager.carHealth 100000
call @SensitivityHandler SensitivityHandler.GiveHealthReward
set @SensitivityHandler SensitivityHandler.isHealthGiven true
set @MainManager.Robot Transform.position (-75, 0.1, 0)
wait 5
set @MainManager MainManager.carHealth 100000
call @SensitivityHandler SensitivityHandler.GiveHealthReward
set @SensitivityHandler SensitivityHandler.isHealthGiven true
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
expect timescale 1
set @MainManager.Robot Transform.position (-75, 0.1, -75)
wait 5
set @MainManager MainManager.carHealth 100000
call @SensitivityHandler SensitivityHandler.GiveHealthReward
set @SensitivityHandler SensitivityHandler.isHealthGiven true
set @MainManager.Robot Transform.position (0, 0.1, -75)
wait 5
set @MainManager MainManager.carHealth 100000
call @SensitivityHandler SensitivityHandler.GiveHealthReward
set @SensitivityHandler SensitivityHandler.isHealthGiven true
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
expect timescale 1
set @MainManager.Robot Transform.position (75, 0.1, -75)
wait 5
set @MainManager MainManager.carHealth 100000
call @SensitivityHandler SensitivityHandler.GiveHealthReward
set @SensitivityHandler SensitivityHandler.isHealthGiven true
set @MainManager.Robot Transform.position (75, 0.1, 0)
wait 5
set @MainManager MainManager.carHealth 100000
call @SensitivityHandler SensitivityHandler.GiveHealthReward
set @SensitivityHandler SensitivityHandler.isHealthGiven true
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
expect timescale 1
set @MainManager.Robot Transform.position (75, 0.1, 75)
wait 5
set @MainManager MainManager.carHealth 100000
call @SensitivityHandler SensitivityHandler.GiveHealthReward
set @SensitivityHandler SensitivityHandler.isHealthGiven true
set @MainManager.Robot Transform.position (0, 0.1, 75)
wait 5
set @MainManager MainManager.carHealth 100000
call @SensitivityHandler SensitivityHandler.GiveHealthReward
set @SensitivityHandler SensitivityHandler.isHealthGiven true
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
expect timescale 1
set @MainManager.Robot Transform.position (-75, 0.1, 75)
wait 5
set @MainManager MainManager.carHealth 100000
call @SensitivityHandler SensitivityHandler.GiveHealthReward
set @SensitivityHandler SensitivityHandler.isHealthGiven true
set @MainManager.Robot Transform.position (-75, 0.1, 0)
wait 5
set @MainManager MainManager.carHealth 100000
call @SensitivityHandler SensitivityHandler.GiveHealthReward
set @SensitivityHandler SensitivityHandler.isHealthGiven true
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
expect timescale 1
set @MainManager.Robot Transform.position (-75, 0.1, -75)
wait 5
set @MainManager MainManager.carHealth 100000
call @SensitivityHandler SensitivityHandler.GiveHealthReward
set @SensitivityHandler SensitivityHandler.isHealthGiven true
set @MainManager.Robot Transform.position (0, 0.1, -75)
wait 5
set @MainManager MainManager.carHealth 100000
call @SensitivityHandler SensitivityHandler.GiveHealthReward
set @SensitivityHandler SensitivityHandler.isHealthGiven true
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
expect timescale 1
set @MainManager.Robot Transform.position (75, 0.1, -75)
wait 5
set @MainManager MainManager.carHealth 100000
call @SensitivityHandler SensitivityHandler.GiveHealthReward
set @SensitivityHandler SensitivityHandler.isHealthGiven true
set @MainManager.Robot Transform.position (75, 0.1, 0)
wait 5
set @MainManager MainManager.carHealth 100000
call @SensitivityHandler SensitivityHandler.GiveHealthReward
set @SensitivityHandler SensitivityHandler.isHealthGiven true
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
expect timescale 1
set @MainManager.Robot Transform.position (75, 0.1, 75)
wait 5
set @MainManager MainManager.carHealth 100000
call @SensitivityHandler SensitivityHandler.GiveHealthReward
set @SensitivityHandler SensitivityHandler.isHealthGiven true
set @MainManager.Robot Transform.position (0, 0.1, 75)
wait 5
set @MainManager MainManager.carHealth 100000
call @SensitivityHandler SensitivityHandler.GiveHealthReward
set @SensitivityHandler SensitivityHandler.isHealthGiven true
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
expect timescale 1
set @MainManager.Robot Transform.position (-75, 0.1, 75)
wait 5
set @MainManager MainManager.carHealth 100000
call @SensitivityHandler SensitivityHandler.GiveHealthReward
set @SensitivityHandler SensitivityHandler.isHealthGiven true
set @MainManager.Robot Transform.position (-75, 0.1, 0)
wait 5
set @MainManager MainManager.carHealth 100000
call @SensitivityHandler SensitivityHandler.GiveHealthReward
set @SensitivityHandler SensitivityHandler.isHealthGiven true
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
expect timescale 1
set @MainManager.Robot Transform.position (-75, 0.1, -75)
wait 5
set @MainManager MainManager.carHealth 100000
call @SensitivityHandler SensitivityHandler.GiveHealthReward
set @SensitivityHandler SensitivityHandler.isHealthGiven true
set @MainManager.Robot Transform.position (0, 0.1, -75)
wait 5
set @MainManager MainManager.carHealth 100000
call @SensitivityHandler SensitivityHandler.GiveHealthReward
set @SensitivityHandler SensitivityHandler.isHealthGiven true
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
expect timescale 1
# ---- MissileLauncher ----
call @MainManager MainManager.TransformToMissileLauncher
wait 3
expect field @MainManager MainManager.currentState MissileLauncher
set @MainManager.MissileLauncherObj[0] Transform.position (75, 1.0, 75)
wait 5
set @MainManager MainManager.carHealth 100000
set @MainManager.MissileLauncherObj[0] ShooterCharacter.currentHealth 200
set @MainManager.MissileLauncherObj[0] DamageManager.HP 200
set @MainManager.MissileLauncherObj[0] Transform.position (0, 1.0, 75)
wait 5
set @MainManager MainManager.carHealth 100000
set @MainManager.MissileLauncherObj[0] ShooterCharacter.currentHealth 200
set @MainManager.MissileLauncherObj[0] DamageManager.HP 200
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
expect timescale 1
set @MainManager.MissileLauncherObj[0] Transform.position (-75, 1.0, 75)
wait 5
set @MainManager MainManager.carHealth 100000
set @MainManager.MissileLauncherObj[0] ShooterCharacter.currentHealth 200
set @MainManager.MissileLauncherObj[0] DamageManager.HP 200
set @MainManager.MissileLauncherObj[0] Transform.position (-75, 1.0, 0)
wait 5
set @MainManager MainManager.carHealth 100000
set @MainManager.MissileLauncherObj[0] ShooterCharacter.currentHealth 200
set @MainManager.MissileLauncherObj[0] DamageManager.HP 200
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
expect timescale 1
set @MainManager.MissileLauncherObj[0] Transform.position (-75, 1.0, -75)
wait 5
set @MainManager MainManager.carHealth 100000
set @MainManager.MissileLauncherObj[0] ShooterCharacter.currentHealth 200
set @MainManager.MissileLauncherObj[0] DamageManager.HP 200
set @MainManager.MissileLauncherObj[0] Transform.position (0, 1.0, -75)
wait 5
set @MainManager MainManager.carHealth 100000
set @MainManager.MissileLauncherObj[0] ShooterCharacter.currentHealth 200
set @MainManager.MissileLauncherObj[0] DamageManager.HP 200
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
expect timescale 1
set @MainManager.MissileLauncherObj[0] Transform.position (75, 1.0, -75)
wait 5
set @MainManager MainManager.carHealth 100000
set @MainManager.MissileLauncherObj[0] ShooterCharacter.currentHealth 200
set @MainManager.MissileLauncherObj[0] DamageManager.HP 200
set @MainManager.MissileLauncherObj[0] Transform.position (75, 1.0, 0)
wait 5
set @MainManager MainManager.carHealth 100000
set @MainManager.MissileLauncherObj[0] ShooterCharacter.currentHealth 200
set @MainManager.MissileLauncherObj[0] DamageManager.HP 200
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
expect timescale 1
set @MainManager.MissileLauncherObj[0] Transform.position (75, 1.0, 75)
wait 5
set @MainManager MainManager.carHealth 100000
set @MainManager.MissileLauncherObj[0] ShooterCharacter.currentHealth 200
set @MainManager.MissileLauncherObj[0] DamageManager.HP 200
set @MainManager.MissileLauncherObj[0] Transform.position (0, 1.0, 75)
wait 5
set @MainManager MainManager.carHealth 100000
set @MainManager.MissileLauncherObj[0] ShooterCharacter.currentHealth 200
set @MainManager.MissileLauncherObj[0] DamageManager.HP 200
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
expect timescale 1
set @MainManager.MissileLauncherObj[0] Transform.position (-75, 1.0, 75)
wait 5
set @MainManager MainManager.carHealth 100000
set @MainManager.MissileLauncherObj[0] ShooterCharacter.currentHealth 200
set @MainManager.MissileLauncherObj[0] DamageManager.HP 200
set @MainManager.MissileLauncherObj[0] Transform.position (-75, 1.0, 0)
wait 5
set @MainManager MainManager.carHealth 100000
set @MainManager.MissileLauncherObj[0] ShooterCharacter.currentHealth 200
set @MainManager.MissileLauncherObj[0] DamageManager.HP 200
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
expect timescale 1
set @MainManager.MissileLauncherObj[0] Transform.position (-75, 1.0, -75)
wait 5
set @MainManager MainManager.carHealth 100000
set @MainManager.MissileLauncherObj[0] ShooterCharacter.currentHealth 200
set @MainManager.MissileLauncherObj[0] DamageManager.HP 200
set @MainManager.MissileLauncherObj[0] Transform.position (0, 1.0, -75)
wait 5
set @MainManager MainManager.carHealth 100000
set @MainManager.MissileLauncherObj[0] ShooterCharacter.currentHealth 200
set @MainManager.MissileLauncherObj[0] DamageManager.HP 200
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
expect timescale 1
set @MainManager.MissileLauncherObj[0] Transform.position (75, 1.0, -75)
wait 5
set @MainManager MainManager.carHealth 100000
set @MainManager.MissileLauncherObj[0] ShooterCharacter.currentHealth 200
set @MainManager.MissileLauncherObj[0] DamageManager.HP 200
set @MainManager.MissileLauncherObj[0] Transform.position (75, 1.0, 0)
wait 5
set @MainManager MainManager.carHealth 100000
set @MainManager.MissileLauncherObj[0] ShooterCharacter.currentHealth 200
set @MainManager.MissileLauncherObj[0] DamageManager.HP 200
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
expect timescale 1
set @MainManager.MissileLauncherObj[0] Transform.position (75, 1.0, 75)
wait 5
set @MainManager MainManager.carHealth 100000
set @MainManager.MissileLauncherObj[0] ShooterCharacter.currentHealth 200
set @MainManager.MissileLauncherObj[0] DamageManager.HP 200
set @MainManager.MissileLauncherObj[0] Transform.position (0, 1.0, 75)
wait 5
set @MainManager MainManager.carHealth 100000
set @MainManager.MissileLauncherObj[0] ShooterCharacter.currentHealth 200
set @MainManager.MissileLauncherObj[0] DamageManager.HP 200
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
expect timescale 1
set @MainManager.MissileLauncherObj[0] Transform.position (-75, 1.0, 75)
wait 5
set @MainManager MainManager.carHealth 100000
set @MainManager.MissileLauncherObj[0] ShooterCharacter.currentHealth 200
set @MainManager.MissileLauncherObj[0] DamageManager.HP 200
set @MainManager.MissileLauncherObj[0] Transform.position (-75, 1.0, 0)
wait 5
set @MainManager MainManager.carHealth 100000
set @MainManager.MissileLauncherObj[0] ShooterCharacter.currentHealth 200
set @MainManager.MissileLauncherObj[0] DamageManager.HP 200
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
expect timescale 1
set @MainManager.MissileLauncherObj[0] Transform.position (-75, 1.0, -75)
wait 5
set @MainManager MainManager.carHealth 100000
set @MainManager.MissileLauncherObj[0] ShooterCharacter.currentHealth 200
set @MainManager.MissileLauncherObj[0] DamageManager.HP 200
set @MainManager.MissileLauncherObj[0] Transform.position (0, 1.0, -75)
wait 5
set @MainManager MainManager.carHealth 100000
set @MainManager.MissileLauncherObj[0] ShooterCharacter.currentHealth 200
set @MainManager.MissileLauncherObj[0] DamageManager.HP 200
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
expect timescale 1
set @MainManager.MissileLauncherObj[0] Transform.position (75, 1.0, -75)
wait 5
set @MainManager MainManager.carHealth 100000
set @MainManager.MissileLauncherObj[0] ShooterCharacter.currentHealth 200
set @MainManager.MissileLauncherObj[0] DamageManager.HP 200
set @MainManager.MissileLauncherObj[0] Transform.position (75, 1.0, 0)
wait 5
set @MainManager MainManager.carHealth 100000
set @MainManager.MissileLauncherObj[0] ShooterCharacter.currentHealth 200
set @MainManager.MissileLauncherObj[0] DamageManager.HP 200
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
expect timescale 1
set @MainManager.MissileLauncherObj[0] Transform.position (75, 1.0, 75)
wait 5
set @MainManager MainManager.carHealth 100000
set @MainManager.MissileLauncherObj[0] ShooterCharacter.currentHealth 200
set @MainManager.MissileLauncherObj[0] DamageManager.HP 200
set @MainManager.MissileLauncherObj[0] Transform.position (0, 1.0, 75)
wait 5
set @MainManager MainManager.carHealth 100000
set @MainManager.MissileLauncherObj[0] ShooterCharacter.currentHealth 200
set @MainManager.MissileLauncherObj[0] DamageManager.HP 200
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
expect timescale 1
set @MainManager.MissileLauncherObj[0] Transform.position (-75, 1.0, 75)
wait 5
set @MainManager MainManager.carHealth 100000
set @MainManager.MissileLauncherObj[0] ShooterCharacter.currentHealth 200
set @MainManager.MissileLauncherObj[0] DamageManager.HP 200
set @MainManager.MissileLauncherObj[0] Transform.position (-75, 1.0, 0)
wait 5
set @MainManager MainManager.carHealth 100000
set @MainManager.MissileLauncherObj[0] ShooterCharacter.currentHealth 200
set @MainManager.MissileLauncherObj[0] DamageManager.HP 200
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
expect timescale 1
set @MainManager.MissileLauncherObj[0] Transform.position (-75, 1.0, -75)
wait 5
set @MainManager MainManager.carHealth 100000
set @MainManager.MissileLauncherObj[0] ShooterCharacter.currentHealth 200
set @MainManager.MissileLauncherObj[0] DamageManager.HP 200
set @MainManager.MissileLauncherObj[0] Transform.position (0, 1.0, -75)
wait 5
set @MainManager MainManager.carHealth 100000
set @MainManager.MissileLauncherObj[0] ShooterCharacter.currentHealth 200
set @MainManager.MissileLauncherObj[0] DamageManager.HP 200
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
expect timescale 1
# ---- Jet ----
call @MainManager MainManager.TransformToRobot
wait 3
call @MainManager MainManager.TransformToSpaceShip
wait 3
expect field @MainManager MainManager.currentState Jet
set @MainManager.SpaceJet Transform.position (75, 20, 75)
wait 5
set @MainManager MainManager.carHealth 100000
set @MainManager.SpaceJet ShooterCharacter.currentHealth 200
set @MainManager.SpaceJet DamageManager.HP 200
set @MainManager.SpaceJet Transform.position (0, 20, 75)
wait 5
set @MainManager MainManager.carHealth 100000
set @MainManager.SpaceJet ShooterCharacter.currentHealth 200
set @MainManager.SpaceJet DamageManager.HP 200
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
expect timescale 1
set @MainManager.SpaceJet Transform.position (-75, 20, 75)
wait 5
set @MainManager MainManager.carHealth 100000
set @MainManager.SpaceJet ShooterCharacter.currentHealth 200
set @MainManager.SpaceJet DamageManager.HP 200
set @MainManager.SpaceJet Transform.position (-75, 20, 0)
wait 5
set @MainManager MainManager.carHealth 100000
set @MainManager.SpaceJet ShooterCharacter.currentHealth 200
set @MainManager.SpaceJet DamageManager.HP 200
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
expect timescale 1
set @MainManager.SpaceJet Transform.position (-75, 20, -75)
wait 5
set @MainManager MainManager.carHealth 100000
set @MainManager.SpaceJet ShooterCharacter.currentHealth 200
set @MainManager.SpaceJet DamageManager.HP 200
set @MainManager.SpaceJet Transform.position (0, 20, -75)
wait 5
set @MainManager MainManager.carHealth 100000
set @MainManager.SpaceJet ShooterCharacter.currentHealth 200
set @MainManager.SpaceJet DamageManager.HP 200
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
expect timescale 1
set @MainManager.SpaceJet Transform.position (75, 20, -75)
wait 5
set @MainManager MainManager.carHealth 100000
set @MainManager.SpaceJet ShooterCharacter.currentHealth 200
set @MainManager.SpaceJet DamageManager.HP 200
set @MainManager.SpaceJet Transform.position (75, 20, 0)
wait 5
set @MainManager MainManager.carHealth 100000
set @MainManager.SpaceJet ShooterCharacter.currentHealth 200
set @MainManager.SpaceJet DamageManager.HP 200
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
expect timescale 1
set @MainManager.SpaceJet Transform.position (75, 20, 75)
wait 5
set @MainManager MainManager.carHealth 100000
set @MainManager.SpaceJet ShooterCharacter.currentHealth 200
set @MainManager.SpaceJet DamageManager.HP 200
set @MainManager.SpaceJet Transform.position (0, 20, 75)
wait 5
set @MainManager MainManager.carHealth 100000
set @MainManager.SpaceJet ShooterCharacter.currentHealth 200
set @MainManager.SpaceJet DamageManager.HP 200
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
expect timescale 1
set @MainManager.SpaceJet Transform.position (-75, 20, 75)
wait 5
set @MainManager MainManager.carHealth 100000
set @MainManager.SpaceJet ShooterCharacter.currentHealth 200
set @MainManager.SpaceJet DamageManager.HP 200
set @MainManager.SpaceJet Transform.position (-75, 20, 0)
wait 5
set @MainManager MainManager.carHealth 100000
set @MainManager.SpaceJet ShooterCharacter.currentHealth 200
set @MainManager.SpaceJet DamageManager.HP 200
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
expect timescale 1
set @MainManager.SpaceJet Transform.position (-75, 20, -75)
wait 5
set @MainManager MainManager.carHealth 100000
set @MainManager.SpaceJet ShooterCharacter.currentHealth 200
set @MainManager.SpaceJet DamageManager.HP 200
set @MainManager.SpaceJet Transform.position (0, 20, -75)
wait 5
set @MainManager MainManager.carHealth 100000
set @MainManager.SpaceJet ShooterCharacter.currentHealth 200
set @MainManager.SpaceJet DamageManager.HP 200
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
expect timescale 1
set @MainManager.SpaceJet Transform.position (75, 20, -75)
wait 5
set @MainManager MainManager.carHealth 100000
set @MainManager.SpaceJet ShooterCharacter.currentHealth 200
set @MainManager.SpaceJet DamageManager.HP 200
set @MainManager.SpaceJet Transform.position (75, 20, 0)
wait 5
set @MainManager MainManager.carHealth 100000
set @MainManager.SpaceJet ShooterCharacter.currentHealth 200
set @MainManager.SpaceJet DamageManager.HP 200
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
expect timescale 1
set @MainManager.SpaceJet Transform.position (75, 20, 75)
wait 5
set @MainManager MainManager.carHealth 100000
set @MainManager.SpaceJet ShooterCharacter.currentHealth 200
set @MainManager.SpaceJet DamageManager.HP 200
set @MainManager.SpaceJet Transform.position (0, 20, 75)
wait 5
set @MainManager MainManager.carHealth 100000
set @MainManager.SpaceJet ShooterCharacter.currentHealth 200
set @MainManager.SpaceJet DamageManager.HP 200
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
expect timescale 1
set @MainManager.SpaceJet Transform.position (-75, 20, 75)
wait 5
set @MainManager MainManager.carHealth 100000
set @MainManager.SpaceJet ShooterCharacter.currentHealth 200
set @MainManager.SpaceJet DamageManager.HP 200
set @MainManager.SpaceJet Transform.position (-75, 20, 0)
wait 5
set @MainManager MainManager.carHealth 100000
set @MainManager.SpaceJet ShooterCharacter.currentHealth 200
set @MainManager.SpaceJet DamageManager.HP 200
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
expect timescale 1
set @MainManager.SpaceJet Transform.position (-75, 20, -75)
wait 5
set @MainManager MainManager.carHealth 100000
set @MainManager.SpaceJet ShooterCharacter.currentHealth 200
set @MainManager.SpaceJet DamageManager.HP 200
set @MainManager.SpaceJet Transform.position (0, 20, -75)
wait 5
set @MainManager MainManager.carHealth 100000
set @MainManager.SpaceJet ShooterCharacter.currentHealth 200
set @MainManager.SpaceJet DamageManager.HP 200
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
expect timescale 1
set @MainManager.SpaceJet Transform.position (75, 20, -75)
wait 5
set @MainManager MainManager.carHealth 100000
set @MainManager.SpaceJet ShooterCharacter.currentHealth 200
set @MainManager.SpaceJet DamageManager.HP 200
set @MainManager.SpaceJet Transform.position (75, 20, 0)
wait 5
set @MainManager MainManager.carHealth 100000
set @MainManager.SpaceJet ShooterCharacter.currentHealth 200
set @MainManager.SpaceJet DamageManager.HP 200
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
expect timescale 1
set @MainManager.SpaceJet Transform.position (75, 20, 75)
wait 5
set @MainManager MainManager.carHealth 100000
set @MainManager.SpaceJet ShooterCharacter.currentHealth 200
set @MainManager.SpaceJet DamageManager.HP 200
set @MainManager.SpaceJet Transform.position (0, 20, 75)
wait 5
set @MainManager MainManager.carHealth 100000
set @MainManager.SpaceJet ShooterCharacter.currentHealth 200
set @MainManager.SpaceJet DamageManager.HP 200
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
expect timescale 1
set @MainManager.SpaceJet Transform.position (-75, 20, 75)
wait 5
set @MainManager MainManager.carHealth 100000
set @MainManager.SpaceJet ShooterCharacter.currentHealth 200
set @MainManager.SpaceJet DamageManager.HP 200
set @MainManager.SpaceJet Transform.position (-75, 20, 0)
wait 5
set @MainManager MainManager.carHealth 100000
set @MainManager.SpaceJet ShooterCharacter.currentHealth 200
set @MainManager.SpaceJet DamageManager.HP 200
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
expect timescale 1
set @MainManager.SpaceJet Transform.position (-75, 20, -75)
wait 5
set @MainManager MainManager.carHealth 100000
set @MainManager.SpaceJet ShooterCharacter.currentHealth 200
set @MainManager.SpaceJet DamageManager.HP 200
set @MainManager.SpaceJet Transform.position (0, 20, -75)
wait 5
set @MainManager MainManager.carHealth 100000
set @MainManager.SpaceJet ShooterCharacter.currentHealth 200
set @MainManager.SpaceJet DamageManager.HP 200
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
expect timescale 1
expect call @AIContoller AIContoller.AuditCounts ""
