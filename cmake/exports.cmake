# horavox_check_exports(target list-file): after every link, the names the
# library exports must be exactly the names in list-file (one per line).
function(horavox_check_exports target list_file)
  if(WIN32)
    set(lister ${CMAKE_OBJDUMP})
  else()
    set(lister nm)
  endif()
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_SOURCE_DIR}/tools/check-exports ${lister} $<TARGET_FILE:${target}> ${list_file}
    VERBATIM)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${list_file})
endfunction()
