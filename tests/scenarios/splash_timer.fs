# The splash's 5 s delayed call, started as the scene is built, has fired by the end of
# `wait 5`, and not a frame before; waits count frames whatever the time scale.
expect scene TestSplash
frames 299
expect scene TestSplash
frames 1
expect scene TestMenu
load TestSplash
expect field @AppServices AppServices.frameCount 300
wait 5
expect scene TestMenu
expect field @AppServices AppServices.frameCount 600
set @AppServices AppServices.timeScale 0.5
expect timescale 0.5
wait 1
expect field @AppServices AppServices.frameCount 660
expect field @AppServices AppServices.unscaledTime 11
# args: --scene TestSplash
