# The splash's 5 s delayed call, started as the scene is built, has fired by the end of
# `wait 5`, and not a frame before; waits count frames whatever the time scale.
expect scene Splash
frames 299
expect scene Splash
frames 1
expect scene MAINMENU
load Splash
expect field @AppServices AppServices.frameCount 300
wait 5
expect scene MAINMENU
expect field @AppServices AppServices.frameCount 600
set @AppServices AppServices.timeScale 0.5
expect timescale 0.5
wait 1
expect field @AppServices AppServices.frameCount 660
expect field @AppServices AppServices.unscaledTime 11
