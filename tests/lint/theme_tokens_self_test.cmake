# The theme-token check itself: quiet on views that take everything from the theme, and naming every kind
# of literal in views that write their own.
#   cmake -DLINT=<theme_tokens.cmake> -DFIXTURES=<folder> -P theme_tokens_self_test.cmake
get_filename_component(FIXTURES ${FIXTURES} ABSOLUTE)
execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${FIXTURES}/clean -P ${LINT} RESULT_VARIABLE result
                OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "The check refused views that take everything from the theme:\n${out}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${FIXTURES}/literals -P ${LINT} RESULT_VARIABLE result
                OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(result EQUAL 0)
  message(FATAL_ERROR "The check passed views that write their own colours and sizes.")
endif()
foreach(expected
    "color: \"#1C4F6B\""
    "border.color: '#fff'"
    "color: selected ? \"white\" : Theme.palette.textMuted"
    "color: Qt.rgba(0x14 / 255, 0x29 / 255, 0x40 / 255, 0.4)"
    "font.pixelSize: 13"
    "font.pixelSize: header ? 14.5 : Theme.textSize.body"
    "font.pixelSize: header ? Theme.textSize.body : 12"
    "font: Theme.uiFont(12.5, 700)"
    "font: Theme.monoFont(10)")
  string(FIND "${out}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "The check missed ${expected}:\n${out}")
  endif()
endforeach()
foreach(allowed "Theme.textSize.bodyLarge : Theme.textSize.body" "#D9CDB8" "#123456")
  string(FIND "${out}" "${allowed}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "The check refused an allowed line (${allowed}):\n${out}")
  endif()
endforeach()
