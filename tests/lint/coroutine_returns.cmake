# QCoro's promise takes a co_returned non-const lvalue of another type, or of its own type, through a
# forwarding overload that moves from it. A local is moved from anyway; a member is not ours to give
# away, and the Drive destination lost its remembered folder id this way. This check fails on any
# co_return of a member (a name ending in "_", dereferenced, indexed or through .value()); return a copy:
#     co_return QString(*folderId_);
include(${CMAKE_CURRENT_LIST_DIR}/code_text.cmake)
lint_sources(sources app)
set(found "")
foreach(source IN LISTS sources)
  lint_code(${source} text)
  string(REGEX MATCHALL "co_return[ \t\n]+[^;{}]*;" statements "${text}")
  foreach(statement IN LISTS statements)
    string(REGEX REPLACE "^co_return[ \t\n]+" "" operand "${statement}")
    string(REGEX REPLACE "[ \t\n]*;$" "" operand "${operand}")
    if(operand MATCHES "^\\**(this->)?[A-Za-z_][A-Za-z0-9_]*_(\\.value\\(\\)|\\[[^]]*\\]|->[A-Za-z0-9_]+|\\.[A-Za-z0-9_]+)*$")
      string(APPEND found "${source}: ${statement}\n")
    endif()
  endforeach()
endforeach()
lint_report("${found}" "co_return of a member moves it out: return a copy")
