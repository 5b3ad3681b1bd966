# The window's place survives a run: the app starts at the size saved before it and saves it again when
# it quits. Run with -DORVEL=<the executable> -DHOME=<a folder of its own>.
set(config ${HOME}/.config/Halvenor/Orvel)
file(REMOVE_RECURSE ${HOME})
file(MAKE_DIRECTORY ${config})
file(WRITE ${config}/window.ini "[General]\ngeometry=@Rect(40 50 900 700)\nmaximized=false\n")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 HOME=${HOME}
    XDG_DATA_HOME=${HOME}/.local/share XDG_CONFIG_HOME=${HOME}/.config DBUS_SESSION_BUS_ADDRESS=disabled:
    ${ORVEL} --smoke
  RESULT_VARIABLE result TIMEOUT 60)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Orvel --smoke failed: ${result}")
endif()
file(READ ${config}/window.ini saved)
if(NOT saved MATCHES "geometry=@Rect\\([0-9-]+ [0-9-]+ 900 700\\)")
  message(FATAL_ERROR "The window's size was not kept:\n${saved}")
endif()
