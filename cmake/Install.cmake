# What `cmake --install` lays out under its prefix. sprcut finds its window module and sprconv
# its picture module in lib/sprcut/, and make_demo the demo installation in share/sprcut/demo/, both relative to bin/,
# so the tree works wherever it is put.
install(TARGETS sprcut pixra sprconv make_demo RUNTIME DESTINATION bin)
install(TARGETS sprconv_pictures LIBRARY DESTINATION lib/sprcut)
if(TARGET sprcut_window)
  install(TARGETS sprcut_window LIBRARY DESTINATION lib/sprcut)
endif()
install(DIRECTORY ${SPRCUT_INSTALLED_DEMO}/ DESTINATION share/sprcut/demo)
install(FILES ${CMAKE_SOURCE_DIR}/tools/desktop/sprcut.desktop DESTINATION share/applications)
install(FILES ${SPRCUT_ICON} DESTINATION share/icons/hicolor/128x128/apps)
install(FILES ${SPRCUT_MANUALS} DESTINATION share/man/man1)
install(FILES ${SPRCUT_BASH_COMPLETION} DESTINATION share/bash-completion/completions)
