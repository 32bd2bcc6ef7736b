# horavox_check_exports(target list-file): after every link, the names the
# library exports must be exactly the names in list-file (one per line).
function(horavox_check_exports target list_file)
  if(WIN32)
    set(lister ${CMAKE_OBJDUMP})
  else()
    set(lister nm)
  endif()
  set(ignored "")
  if(HORAVOX_FUZZ)
    # UBSan's function check gives each function type whose address is taken
    # a type_info (_ZTIF..., its name _ZTSF...) of default visibility.
    set(ignored "^_ZT[IS]F")
  endif()
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_SOURCE_DIR}/tools/check-exports ${lister} $<TARGET_FILE:${target}> ${list_file} ${ignored}
    VERBATIM)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${list_file})
endfunction()
