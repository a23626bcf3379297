# One health across the forms: a hit on the robot (the kit's damage and the game's own)
# shows the same health and hit points on every form, and the car shown after the change
# carries them.
# args: --scene GamePlayBackUp
set MainMenuManager.modeIndex 0
set PlayerSelection.material_Index 2
wait 1
call Robot ShooterCharacter.TakeDamage KitDamage(30)
expect field Robot ShooterCharacter.currentHealth 170
expect field Car DamageManager.HP 170
expect field Car ShooterCharacter.currentHealth 170
expect field SpaceJet DamageManager.HP 170
expect field MissileLauncher2 ShooterCharacter.currentHealth 170
call Robot DamageManager.ApplyDamage 20
expect field Robot DamageManager.HP 150
expect field Robot ShooterCharacter.currentHealth 150
call @MainManager MainManager.TransformToCar
wait 2
expect field @MainManager MainManager.currentState car
expect shown Car true
expect field Car DamageManager.HP 150
expect field Car ShooterCharacter.currentHealth 150
expect field SpaceJet ShooterCharacter.currentHealth 150
expect field MissileLauncher2 DamageManager.HP 150
