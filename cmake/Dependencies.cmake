# System libraries, all from Debian packages (scripts/install-deps installs them).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(SQLite3 REQUIRED)
if(FORMSHIFT_TESTS)
  find_package(GTest REQUIRED)
endif()
if(FORMSHIFT_BENCH)
  find_package(benchmark REQUIRED)
endif()
# Presentation: window and GL context, text, audio output, PNG writing.
find_package(SDL2 CONFIG REQUIRED)
find_package(OpenGL REQUIRED)
find_package(Freetype REQUIRED)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
# Physics: rigid bodies, collision and queries.
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
# Navigation: Recast/Detour/DetourCrowd (librecast-dev ships neither a .pc file nor a CMake config;
# sources include <recastnavigation/...>).
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
find_library(RECAST_LIBRARY Recast REQUIRED)
find_library(DETOUR_LIBRARY Detour REQUIRED)
find_library(DETOUR_CROWD_LIBRARY DetourCrowd REQUIRED)
add_library(Recast::Navigation INTERFACE IMPORTED)
target_link_libraries(Recast::Navigation INTERFACE ${DETOUR_CROWD_LIBRARY} ${DETOUR_LIBRARY} ${RECAST_LIBRARY})
