# What the level scene wires around the controller: kill notices hide themselves, a hurt
# robot is offered a refill (play stops until it is answered), standing in a mission marker
# offers its mission, and the city's edge fails the level.
# args: --scene GamePlayBackUp
set MainMenuManager.modeIndex 0
wait 1
expect text InfoCanvas/ObjectivePanel/ObjectiveHint "Reach the score target to win the level."
call @MainManager MainManager.EnemyKilled
expect shown @MainManager.enemyKilledText true
wait 1.6
expect shown @MainManager.enemyKilledText false
call Robot ShooterCharacter.TakeDamage KitDamage(130)
frames 1
expect shown EndCanvas/HealthRefillPanel true
expect timescale 0
tap EndCanvas/HealthRefillPanel/NoThanks
expect timescale 1
call Robot DamageManager.ApplyDamage 10
frames 1
expect shown EndCanvas/HealthRefillPanel false
expect timescale 1
set Robot Transform.position (60, 0.1, 25)
wait 0.5
expect shown @MainManager.missionAssignPanel true
expect field @MainManager MainManager.state car
expect field @MainManager MainManager.pointsToScoreMissionMode 1400
expect text @MainManager.missionText "Take the car and destroy vehicles worth 1400 points!"
tap InfoCanvas/MissionAssignPanel/Deny
expect shown @MainManager.missionAssignPanel false
set Robot Transform.position (189, 0.1, 0)
wait 0.5
expect shown @MainManager.defeatPrefab true
wait 3
expect shown @MainManager.failedPanel true
