# rachowniki_windows_resources(TARGET DESCRIPTION [ICON_PNG png]): the version information and
# the manifest of a Windows program, and its icon made from a PNG (icotool, from icoutils).
function(rachowniki_windows_resources target description)
  cmake_parse_arguments(ARG "" "ICON_PNG" "" ${ARGN})
  set(RC_NAME ${target})
  set(RC_FILE ${target}.exe)
  set(RC_DESCRIPTION "${description}")
  set(RC_MANIFEST "${PROJECT_SOURCE_DIR}/src/app/resources/rachowniki.manifest")
  set(RC_ICON "")
  set(rc "${CMAKE_CURRENT_BINARY_DIR}/${target}.rc")
  if(ARG_ICON_PNG)
    find_program(ICOTOOL icotool REQUIRED)
    set(ico "${CMAKE_CURRENT_BINARY_DIR}/${target}.ico")
    add_custom_command(OUTPUT "${ico}"
      COMMAND ${ICOTOOL} -c -o "${ico}" "${ARG_ICON_PNG}"
      DEPENDS "${ARG_ICON_PNG}" VERBATIM)
    set(RC_ICON "1 ICON \"${ico}\"")
    set_source_files_properties("${rc}" PROPERTIES OBJECT_DEPENDS "${ico}")
  endif()
  configure_file("${PROJECT_SOURCE_DIR}/src/app/resources/rachowniki.rc.in" "${rc}" @ONLY)
  target_sources(${target} PRIVATE "${rc}")
endfunction()
