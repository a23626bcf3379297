# Installs the build into an empty prefix and checks what a desktop needs is where it looks:
#   cmake -DBUILD=<build dir> -DPREFIX=<empty dir> -P check_install.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc}):\n${out}\n${err}")
endif()

set(bin ${PREFIX}/bin/formshift)
set(desktop ${PREFIX}/share/applications/formshift.desktop)
set(icon ${PREFIX}/share/icons/hicolor/scalable/apps/formshift.svg)
foreach(f ${bin} ${desktop} ${icon})
  if(NOT EXISTS ${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()

# The installed program runs on its own.
execute_process(COMMAND ${bin} --version RESULT_VARIABLE rc OUTPUT_VARIABLE version)
if(NOT rc EQUAL 0 OR NOT version MATCHES "^formshift [0-9]")
  message(FATAL_ERROR "the installed program does not run: ${rc} '${version}'")
endif()

# The menu entry starts that program and names that icon.
file(STRINGS ${desktop} lines)
foreach(want "[Desktop Entry]" "Type=Application" "Exec=formshift" "Icon=formshift" "Terminal=false")
  list(FIND lines "${want}" at)
  if(at LESS 0)
    message(FATAL_ERROR "${desktop} has no line '${want}'")
  endif()
endforeach()
find_program(VALIDATE desktop-file-validate)
if(VALIDATE)
  execute_process(COMMAND ${VALIDATE} ${desktop} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "desktop-file-validate: ${out}${err}")
  endif()
endif()
file(READ ${icon} svg)
if(NOT svg MATCHES "<svg")
  message(FATAL_ERROR "${icon} is not an SVG image")
endif()
message(STATUS "installed: ${bin}, ${desktop}, ${icon}")
