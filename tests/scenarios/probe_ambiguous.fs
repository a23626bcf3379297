# A call that two overloads fit equally is a bad line naming both.
# runner: probe
# args: --scene Probe
# exit: 2
# stderr: probe_ambiguous.fs:8: bad line: ambiguous call Robot.Aim(Arena/Wall)
# stderr: candidates: Robot.Aim(GameObject), Robot.Aim(Robot)
call Arena/Robot Robot.Hit 5
call Arena/Robot Robot.Aim Arena/Wall
