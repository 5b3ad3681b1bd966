# Views take their colours and text sizes from the theme (Theme.palette, Theme.textSize and the theme's
# fixed colours): a colour written into a view is right in one variant and wrong in the other, and a size
# written in place drifts from its siblings. A literal that must stay (a fixed swatch) carries the comment
# "theme-literal:" and why on its line.
#   cmake -DROOT=<tree> -P theme_tokens.cmake
file(GLOB_RECURSE views ${ROOT}/app/*.qml)
set(patterns
  # A hex colour, or a named one.
  "[\"']#[0-9A-Fa-f]+[\"']"
  "[\"'](white|black|red|green|blue|gray|grey|yellow|orange)[\"']"
  # A colour from numeric channels.
  "Qt\\.(rgba?|hsla?|hsva?)\\([ \t]*[-0-9.]"
  # A text size as a number, alone or as a branch of a choice.
  "(pixelSize|pointSize):[ \t]*[-0-9.]"
  "(pixelSize|pointSize):[^\n]*[?:][ \t]*[0-9.]+[ \t]*(:|\n|$)"
  "(ui|mono)Font\\([ \t]*[0-9.]")
set(found "")
foreach(view IN LISTS views)
  file(RELATIVE_PATH relative ${ROOT} ${view})
  file(READ ${view} text)
  string(REPLACE ";" "," text "${text}")
  string(REGEX REPLACE "[^\n]*theme-literal:[^\n]*" "" text "${text}")
  string(REGEX REPLACE "(^|[ \t\n])//[^\n]*" "\\1" text "${text}")
  foreach(pattern IN LISTS patterns)
    string(REGEX MATCHALL "[^\n]*${pattern}[^\n]*" lines "${text}")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "\n.*" "" line "${line}")
      string(STRIP "${line}" line)
      string(APPEND found "${relative}: ${line}\n")
    endforeach()
  endforeach()
endforeach()
if(found)
  message(NOTICE "${found}")
  message(FATAL_ERROR "Take colours and text sizes from the theme (Theme.palette, Theme.textSize), or mark a "
                      "literal that must stay with \"theme-literal:\" and why")
endif()
