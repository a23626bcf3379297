# Armed-car mode in the real level: once the roads are full (every vehicle slot taken), the
# player destroys a car that calls the police. The police car takes the slot it leaves,
# drives up to the player, stops, and its officer steps out onto the walkable streets, while
# every live count stays equal to the spawned objects of its kind.
# args: --scene GamePlayBackUp --seed 1
set MainMenuManager.modeIndex 4
set MainMenuManager.LevelNum 0
set @SensitivityHandler SensitivityHandler.isHealthGiven true
# The laser cars burn the standing player: the bar gets a pool they cannot empty.
set @MainManager MainManager.carHealth 100000
wait 7
expect field @AIContoller AIContoller.currentVehicles 8
expect call @AIContoller AIContoller.AuditCounts ""
expect field @TrafficCar[1] TrafficCar.isShootingCar false
set @TrafficCar[1] DamageManager.enablePolice true
call @TrafficCar[1] DamageManager.ApplyDamage DamagePack(10000 @MainManager.Car)
expect field @MainManager MainManager.pointsScored 200
wait 3
expect field @MainManager.carCamera CreateAI.isPolice false
expect field @AIContoller AIContoller.currentVehicles 8
expect call @AIContoller AIContoller.AuditCounts ""
expect field @FollowPlayerByPoliceCar FollowPlayerByPoliceCar.isPoliceActive false
wait 12
expect field @FollowPlayerByPoliceCar FollowPlayerByPoliceCar.isPoliceActive true
expect enabled @FollowPlayerByPoliceCar FollowPlayerByPoliceCar false
expect field @FollowPlayerByPoliceCar.newDriver Rigidbody.isKinematic true
expect field @FollowPlayerByPoliceCar.newDriver NavMeshAgent.isOnNavMesh true
wait 3
expect call @AIContoller AIContoller.AuditCounts ""
expect field @MainManager MainManager.isFailed false
