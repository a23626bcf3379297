# The shooter's death in shooter mode fails the level: the panel 3 s later, play stopped.
# args: --scene TPSMode
set MainMenuManager.modeIndex 3
wait 6
call @MainManager.vBotShooter ShooterCharacter.TakeDamage KitDamage(10000)
wait 2.9
expect shown @MainManager.failedPanel false
wait 0.2
expect shown @MainManager.failedPanel true
expect timescale 0
