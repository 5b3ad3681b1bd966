# GCC 12 destroys a braced temporary of an aggregate inside a co_await expression wrongly: in
#     co_await navigator->show({QStringLiteral("Orvel.Projects"), name}, properties);
# a QString member was released one time too many, and the heap broke later where the QML engine let go
# of the same text (an optimised build aborted in malloc; the sanitizers did not see it). This check fails
# on a co_await whose call takes a braced value ({...} or Type{...}); name the value first:
#     const QmlComponentName dialog{QStringLiteral("Orvel.Projects"), name};
#     co_await navigator->show(dialog, properties);
include(${CMAKE_CURRENT_LIST_DIR}/code_text.cmake)
lint_sources(sources app tests bench)
set(found "")
foreach(source IN LISTS sources)
  lint_code(${source} text)
  # The awaited call's arguments up to a brace, through at most one level of parentheses: a call's
  # own braces (a lambda's body, an if's block) come after its closing parenthesis and are not matched.
  string(REGEX MATCHALL
    "co_await[ \t\n]+[A-Za-z_][A-Za-z0-9_:.>-]*\\(([^();{}]|\\([^();{}]*\\))*\\{[^}]"
    calls "${text}")
  foreach(call IN LISTS calls)
    # A lambda's body is no temporary of this kind.
    if(call MATCHES "(\\]|\\)|mutable)[ \t\n]*\\{[^}]$")
      continue()
    endif()
    string(REGEX REPLACE "[ \t\n]+" " " call "${call}")
    string(APPEND found "${source}: ${call}\n")
  endforeach()
endforeach()
lint_report("${found}" "co_await of a call that takes a braced temporary: name the value first")
