# The game folders call each other where the game's design makes them meet, so together
# they form one target, `game`, linked to the kits and the platform.
set(FORMSHIFT_GAME_DIRS level player enemies frontend services)
set(_game_src "")
foreach(d ${FORMSHIFT_GAME_DIRS})
  file(GLOB_RECURSE _s CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${d}/*.cpp)
  list(APPEND _game_src ${_s})
endforeach()
if(_game_src)
  # An object library: every component and its registration is linked into each program.
  add_library(game OBJECT ${_game_src})
  target_include_directories(game PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(game PUBLIC platform)
  foreach(k car shooter tank aeroplane drone launcher touch tween uianim minimap traffic spline dailyreward)
    if(TARGET kit_${k})
      target_link_libraries(game PUBLIC kit_${k})
    endif()
  endforeach()
endif()
