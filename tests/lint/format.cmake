# Every C++ source follows the checked-in .clang-format (format with `clang-format -i` before committing).
#   cmake -DROOT=<tree> -DCLANG_FORMAT=<clang-format> -P format.cmake
file(GLOB_RECURSE sources ${ROOT}/engine/*.cpp ${ROOT}/engine/*.h ${ROOT}/app/*.cpp ${ROOT}/app/*.h
     ${ROOT}/host/*.cpp ${ROOT}/host/*.h ${ROOT}/tests/*.cpp ${ROOT}/tests/*.h ${ROOT}/bench/*.cpp
     ${ROOT}/bench/*.h)
list(FILTER sources EXCLUDE REGEX "/tests/lint/(include|layer)_fixtures/")
execute_process(COMMAND ${CLANG_FORMAT} --dry-run -Werror ${sources} RESULT_VARIABLE result
                ERROR_VARIABLE problems WORKING_DIRECTORY ${ROOT})
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Sources not formatted (run clang-format -i on them):\n${problems}")
endif()
