# rachowniki_man_page(TARGET SOURCE LANGUAGE): installs packaging/debian/SOURCE, compressed as
# Debian wants it, as section 1 of LANGUAGE ("" for the default pages, "en" beside them).
include(GNUInstallDirs)
function(rachowniki_man_page target source language)
  get_filename_component(page "${source}" NAME)
  string(REGEX REPLACE "\\.[a-z][a-z]\\.1$" ".1" page "${page}")
  set(dir "${CMAKE_CURRENT_BINARY_DIR}/man/${language}")
  set(gz "${dir}/${page}.gz")
  add_custom_command(OUTPUT "${gz}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${dir}"
    COMMAND gzip -9nc "${PROJECT_SOURCE_DIR}/packaging/debian/${source}" > "${gz}"
    DEPENDS "${PROJECT_SOURCE_DIR}/packaging/debian/${source}")
  add_custom_target(${target} ALL DEPENDS "${gz}")
  if(language STREQUAL "")
    install(FILES "${gz}" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  else()
    install(FILES "${gz}" DESTINATION ${CMAKE_INSTALL_MANDIR}/${language}/man1)
  endif()
endfunction()
