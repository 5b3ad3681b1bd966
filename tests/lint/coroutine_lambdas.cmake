# GCC 12 destroys the by-value captures of a lambda written inside a co_await expression twice (a
# double free). Such a lambda must be named before the co_await:
#     auto work = [id](SqlConnection& c) { ... };
#     co_await db.run(std::move(work));
# This check fails on any co_await statement that holds a lambda capturing something by value.
include(${CMAKE_CURRENT_LIST_DIR}/code_text.cmake)
lint_sources(sources app engine host tests)
set(found "")
foreach(source IN LISTS sources)
  lint_code(${source} text)
  string(REGEX MATCHALL "co_(await|return)[^;{}]*\\[[^]\n]*\\]" statements "${text}")
  foreach(statement IN LISTS statements)
    string(REGEX MATCH "\\[([^]\n]*)\\]$" _ "${statement}")
    set(captures "${CMAKE_MATCH_1}")
    # An array subscript such as values[0] is not a lambda.
    string(REGEX MATCH "[A-Za-z0-9_)]\\[[^]\n]*\\]$" subscript "${statement}")
    if(subscript OR captures STREQUAL "")
      continue()
    endif()
    string(REPLACE "," ";" items "${captures}")
    foreach(item IN LISTS items)
      string(STRIP "${item}" item)
      if(NOT item MATCHES "^&" AND NOT item STREQUAL "this")
        string(APPEND found "${source}: ${statement}\n")
        break()
      endif()
    endforeach()
  endforeach()
endforeach()
lint_report("${found}" "Lambdas capturing by value inside co_await: name them first")
