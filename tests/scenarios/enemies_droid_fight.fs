# A droid in the real level: the player drives the car into a hovering droid's spotting
# volume at the west field; it wakes, closes in and fires; the car's guns, fired with their
# button, shoot it down (two shots of 20, each taken three times), which counts a kill
# (500 points, 100 coins) and leaves a wreck that burns, goes black and fades away. The
# laser cars of the level's traffic may burn the car meanwhile: the bar gets a pool they
# cannot empty, so the level stays in play.
# args: --scene GamePlayBackUp
set MainMenuManager.modeIndex 0
set MainMenuManager.LevelNum 0
wait 1
expect scene GamePlayBackUp
set @MainManager MainManager.carHealth 100000
# The droid's shots bring the car low: the refill offer of the level, which would stop play
# under the fight, counts as used.
set @SensitivityHandler SensitivityHandler.isHealthGiven true
call @MainManager MainManager.TransformFunction
wait 3
expect field @MainManager MainManager.currentState car
# The second hovering droid of the west squad sleeps 30 m ahead; it spots within 16 m.
expect call @Varnel.Brawlbots.AI[4] Varnel.Brawlbots.AI.IsActive false
set @MainManager.Car Transform.position (-125, 1.2, 5)
set @MainManager.Car Transform.eulerAngles (0, 270, 0)
frames 2
expect call @Varnel.Brawlbots.AI[4] Varnel.Brawlbots.AI.IsAttacking false
axis Vertical 1
wait 2.2
axis Vertical -1
wait 1
axis Vertical 0
wait 0.5
expect call @Varnel.Brawlbots.AI[4] Varnel.Brawlbots.AI.IsAttacking true
wait 3
expect call @Varnel.Brawlbots.AI[4] Varnel.Brawlbots.AI.IsReady true
expect call @Varnel.Brawlbots.AI[4].weapon Varnel.Brawlbots.WeaponAI.IsCoolingDown true
# The car stands facing west; the droid, hovering round it, comes into the guns' line.
expect field @Varnel.Brawlbots.AI[4].character DamageManager.HP 100
set @MainManager.Car Transform.position (-150, 0, 5)
set @MainManager.Car Transform.eulerAngles (0, 270, 0)
set @Varnel.Brawlbots.AI[4].character Transform.position (-158, 1.2, 5)
frames 1
expect shown CarCanvas/CarWeaponSelection/FireGuns true
expect field @MainManager MainManager.pointsScored 0
tap CarCanvas/CarWeaponSelection/FireGuns
wait 0.5
expect field @MainManager MainManager.pointsScored 500
# Coins start at 500 in a fresh store.
expect pref CashEarned 600
expect shown @Varnel.Brawlbots.DroidDestroyer true
expect field Varnel.Brawlbots.DroidDestroyer.liveCount 1
wait 1.5
expect shown @Varnel.Brawlbots.DroidDestroyer/Fire true
expect shown @Varnel.Brawlbots.DroidDestroyer/Antenna true
wait 2.5
expect shown @Varnel.Brawlbots.DroidDestroyer/Smoke true
expect shown @Varnel.Brawlbots.DroidDestroyer/Antenna false
# Then it fades out in 4 s and goes a second later.
wait 5.5
expect field Varnel.Brawlbots.DroidDestroyer.liveCount 0
