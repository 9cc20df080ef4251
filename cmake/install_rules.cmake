# cmake --install BUILD --prefix ~/.local puts the host tool in bin/, its
# manual page in share/man/man1/ and the plug-in module in lib/vst/, where
# a host can be pointed at it (or copy it into ~/.vst), and the LV2 bundle
# in lib/lv2/ (point LV2_PATH there, or copy it into ~/.lv2).
include(GNUInstallDirs)
install(TARGETS vexmora-host RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS Vexmora LIBRARY DESTINATION lib/vst RUNTIME DESTINATION lib/vst)
# The CLAP module in lib/clap/ (add it to CLAP_PATH, or copy it into ~/.clap).
install(TARGETS vexmora_clap_module LIBRARY DESTINATION lib/clap RUNTIME DESTINATION lib/clap)
if(NOT WIN32)
  install(FILES ${PROJECT_SOURCE_DIR}/host/tool/vexmora-host.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
if(TARGET vexmora_lv2_ttl)
  install(FILES ${VEXMORA_LV2_TTL_FILES} DESTINATION lib/lv2/Vexmora.lv2)
  install(TARGETS vexmora_lv2_dsp vexmora_lv2_ui LIBRARY DESTINATION lib/lv2/Vexmora.lv2)
endif()
