# The value language end to end: overloads, records, enumerations, lists, references,
# process-wide values, vectors, results.
# runner: probe
# args: --scene Probe
call Arena/Robot Robot.Hit 10
expect field Arena/Robot Robot.last "int"
call @Robot Robot.Hit 10.0
expect field @Robot Robot.last "float"
expect field @Robot Robot.hp 70
call @Robot Robot.Take DamagePack(30 @Robot.follow)
expect field @Robot Robot.last "Dummy"
call @Robot Robot.Take DamageInfo(Explosion 5)
expect field @Robot Robot.lastDamage Explosion
expect field @Robot Robot.lastDamage 1
expect field @Robot Robot.hp 35
set @Robot Robot.pointsToScore[2] 99
expect field @Robot Robot.pointsToScore [10, 20, 99]
expect field @Robot Robot.pointsToScore[2] 99
set @Robot Robot.modeAsInt Fall
expect field @Robot Robot.modeAsInt 2
set Robot.LevelNum 7
expect field Probe.Arena.Robot.LevelNum 7
expect call Robot.Sum 2 3 5
expect call @Robot Robot.Twice 21 42
set @Robot Robot.home (1, 2.5, -3)
expect field @Robot Robot.home (1, 2.50001, -3)
expect field @Robot Robot.follow Arena/Dummy
set @Robot Robot.follow @Robot.waypoints[0]
expect field @Robot Robot.follow Arena/Wall
expect shown @Robot[1] false
expect field @Robot[1] Robot.hp 100
expect field Arena/#1 Robot.speed 1.5
expect shown Arena/#2 false
