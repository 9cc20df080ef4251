# cmake --install BUILD --prefix PREFIX puts every format where its hosts
# look under that prefix (/usr for a package, ~/.local for a user):
#   lib/vst/Vexmora.so          VST 2
#   lib/vst3/Vexmora.vst3/      VST 3 (rules beside its target)
#   lib/clap/Vexmora.clap       CLAP (rules beside its target)
#   lib/lv2/Vexmora.lv2/        LV2
#   bin/vexmora, bin/vexmora-host, their manual pages, the standalone's
#   desktop entry, icons and AppStream metadata under share/.
# Nothing is written outside the prefix, and DESTDIR is honoured, so a
# package is this tree as it stands.
include(GNUInstallDirs)

install(TARGETS vexmora-host RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS Vexmora LIBRARY DESTINATION lib/vst RUNTIME DESTINATION lib/vst)
if(TARGET vexmora_lv2_ttl)
  install(FILES ${VEXMORA_LV2_TTL_FILES} DESTINATION lib/lv2/Vexmora.lv2)
  install(TARGETS vexmora_lv2_dsp vexmora_lv2_ui LIBRARY DESTINATION lib/lv2/Vexmora.lv2)
endif()

if(WIN32)
  return()
endif()

# A manual page names the version it documents; it is taken from the
# project's one version when the build is configured.
function(vexmora_install_manual_page page)
  get_filename_component(name ${page} NAME)
  file(READ ${page} text)
  string(REGEX REPLACE "\"Vexmora [0-9.]+\"" "\"Vexmora ${PROJECT_VERSION}\"" text "${text}")
  file(WRITE ${PROJECT_BINARY_DIR}/manual/${name} "${text}")
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${page})
  install(FILES ${PROJECT_BINARY_DIR}/manual/${name} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()
vexmora_install_manual_page(${PROJECT_SOURCE_DIR}/host/tool/vexmora-host.1)

if(TARGET vexmora)
  install(TARGETS vexmora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  vexmora_install_manual_page(${PROJECT_SOURCE_DIR}/standalone/vexmora.1)
  install(FILES ${PROJECT_SOURCE_DIR}/standalone/vexmora.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  # The icon in every size desktops pick from, drawn by tools/make_skin.
  install(FILES ${PROJECT_SOURCE_DIR}/resources/vexmora.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/128x128/apps)
  foreach(size 16 24 32 48 64 256)
    install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/vexmora-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME vexmora.png)
  endforeach()
  # AppStream: the program, and the plug-ins as its add-on, with the
  # project's version and release date.
  foreach(component com.orbanel.vexmora com.orbanel.vexmora.plugins)
    configure_file(${PROJECT_SOURCE_DIR}/packaging/${component}.metainfo.xml.in
                   ${PROJECT_BINARY_DIR}/metainfo/${component}.metainfo.xml @ONLY)
    install(FILES ${PROJECT_BINARY_DIR}/metainfo/${component}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  endforeach()
endif()
