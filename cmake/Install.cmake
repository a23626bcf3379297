# `cmake --install` puts the game where a desktop finds it: the program in bin/, its menu
# entry in share/applications/ and its icon in the hicolor theme.
include(GNUInstallDirs)
if(TARGET formshift)
  install(TARGETS formshift RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(FILES ${CMAKE_SOURCE_DIR}/dist/formshift.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/dist/formshift.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
