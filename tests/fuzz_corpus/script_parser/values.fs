set @Robot Robot.home (1, 2.5, -3)
expect field @Robot Robot.pointsToScore [10, 20, 99]
call @Robot Robot.Take DamagePack(30 @Robot.follow)
expect text Canvas/MainMenu/#0/Label "Play \"now\"\t\\"
set @Robot Robot.points [[1, 2], [3 4], []]
pref set coins 120
expect log "prefs: saving"
