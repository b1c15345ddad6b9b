# rachowniki_shared_library_name(VAR LIBRARY): the name a shared library is installed and opened
# under (its SONAME, "libcurl.so.4"), read from the library the build found.
function(rachowniki_shared_library_name var library)
  get_filename_component(real "${library}" REALPATH)
  execute_process(COMMAND "${CMAKE_OBJDUMP}" -p "${real}" OUTPUT_VARIABLE header
                  RESULT_VARIABLE failed)
  string(REGEX MATCH "SONAME +([^\n ]+)" found "${header}")
  if(failed OR NOT found)
    message(FATAL_ERROR "no SONAME in ${real}")
  endif()
  set(${var} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()
