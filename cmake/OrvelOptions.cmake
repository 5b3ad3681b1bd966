# Compiler settings shared by every target of the project.
add_library(orvel_options INTERFACE)
target_compile_options(orvel_options INTERFACE -Wall -Wextra -Wno-missing-field-initializers)
if(ORVEL_WERROR)
  target_compile_options(orvel_options INTERFACE -Werror)
endif()

if(ORVEL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  # The sanitized build is the test build: its reports need file and line only, and full debug info
  # in every statically linked suite more than doubles the build folder.
  add_compile_options(-g1)
endif()

# Every suite and binary links the layers it needs. As static libraries each of the ~40 sanitized test
# executables would hold its own copy of them (over 40 GB together); as shared libraries they hold one. The
# optimised build, which ships and is measured, keeps them static.
option(ORVEL_SHARED_LAYERS "Build the layers, the engine and the host as shared libraries" ${ORVEL_SANITIZE})
if(ORVEL_SHARED_LAYERS)
  set(ORVEL_LAYER_TYPE SHARED)
else()
  set(ORVEL_LAYER_TYPE STATIC)
endif()

# orvel_layer_library(<target> <source>...): a layer's library, static or shared as ORVEL_SHARED_LAYERS says.
# A shared one gets no <target>_EXPORTS definition: nothing uses it, and the same compile commands either
# way let ccache reuse one build's objects in the other.
function(orvel_layer_library target)
  add_library(${target} ${ORVEL_LAYER_TYPE} ${ARGN})
  if(ORVEL_SHARED_LAYERS)
    set_target_properties(${target} PROPERTIES DEFINE_SYMBOL "")
  endif()
endfunction()

# Whether GNU ld here packs relative relocations (binutils 2.38 on, for glibc 2.36 on).
include(CheckLinkerFlag)
set(CMAKE_REQUIRED_LINK_OPTIONS -fuse-ld=bfd)
check_linker_flag(CXX "LINKER:-z,pack-relative-relocs" ORVEL_HAS_BFD_RELR)
unset(CMAKE_REQUIRED_LINK_OPTIONS)

# orvel_entry_library(<target>): a library the executable loads at run time and only calls through its
# entry function. Built from static layers it exports that function alone: the dynamic loader then binds
# the library's own calls and vtables by offset instead of looking up tens of thousands of names at every
# start. Shared layers must stay visible to each other, so there it changes nothing.
#
# It is linked by GNU ld where that packs relative relocations (DT_RELR): the tens of thousands of
# pointers the loader adjusts take a few kilobytes instead of a megabyte read at every start, and its
# default layout puts the static initialisers (.text.startup) and cold code (.text.unlikely) apart from
# the rest. lld, which links everything else, scatters the initialisers over the whole text, so loading
# the library alone faulted in most of its code.
function(orvel_entry_library target)
  if(ORVEL_SHARED_LAYERS)
    return()
  endif()
  set_target_properties(${target} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_link_options(${target} PRIVATE LINKER:--exclude-libs,ALL LINKER:-O1 LINKER:--as-needed)
  if(ORVEL_HAS_BFD_RELR)
    # After the project's -fuse-ld=lld, so this one wins.
    target_link_options(${target} PRIVATE -fuse-ld=bfd LINKER:-z,pack-relative-relocs)
  elseif(ORVEL_HAS_LLD)
    target_link_options(${target} PRIVATE LINKER:-z,keep-text-section-prefix)
  endif()
endfunction()

# On in the sanitized test build, whose CPU time is the test suite's cost; the optimised build compiles
# each file on its own, as it ships.
option(ORVEL_PCH "Precompile the Qt, QCoro and standard headers that nearly every file includes" ${ORVEL_SANITIZE})

# The test build compiles a target's files a few at a time as one file: each batch parses the headers
# once and emits the inline functions and templates they share once instead of once per file. A file
# whose file-local names clash with another's is left out with SKIP_UNITY_BUILD_INCLUSION.
option(ORVEL_UNITY "Compile each target's files in batches (unity build)" ${ORVEL_SANITIZE})
set(ORVEL_UNITY_BATCH 16 CACHE STRING "Files per unity batch")
if(ORVEL_UNITY)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${ORVEL_UNITY_BATCH})
  # GCC warns when a type from an included file holds one of the anonymous namespace, which in a batch is
  # every coroutine frame of a .cpp file that awaits a file-local type: meant for headers, wrong here.
  add_compile_options(-Wno-subobject-linkage)
endif()

# The precompiled headers: Qt, QCoro and the standard library, never a header of ours, so editing our
# code never rebuilds them. One target compiles them and every target with the same flags reuses its
# result; GCC refuses a precompiled header built with other flags, and -Winvalid-pch with -Werror makes
# that an error instead of a silent slowdown.
set(ORVEL_PCH_HEADERS
  <algorithm> <array> <chrono> <cmath> <cstdint> <deque> <functional> <map> <memory> <optional> <set>
  <stdexcept> <string> <unordered_map> <utility> <variant> <vector>
  <QAbstractListModel> <QByteArray> <QCoreApplication> <QDate> <QDateTime> <QDebug> <QDir> <QFile>
  <QFileInfo> <QHash> <QJsonArray> <QJsonDocument> <QJsonObject> <QJsonValue> <QList> <QLocale>
  <QLoggingCategory> <QMap> <QObject> <QPointer> <QRegularExpression> <QSaveFile> <QSet> <QString>
  <QStringList> <QTime> <QTimer> <QUrl> <QUrlQuery> <QUuid> <QVariant> <QVariantList> <QVariantMap>
  <QColor> <QGuiApplication> <QImage>
  <QJSValue> <QQmlEngine> <QtQml/qqmlregistration.h>
  <QQuickItem> <QQuickWindow>
  <qcoro/qcorotask.h>
)

# orvel_add_pch(<target> LINKS <library>... [HEADERS <header>...]): a target of its own that compiles
# the shared precompiled headers (ORVEL_PCH_HEADERS and the given ones) with the flags of a target that
# links the given libraries, for the targets that name it in orvel_reuse_pch.
function(orvel_add_pch target)
  cmake_parse_arguments(ARG "" "" "LINKS;HEADERS" ${ARGN})
  if(NOT ORVEL_PCH)
    return()
  endif()
  add_library(${target} STATIC ${PROJECT_SOURCE_DIR}/cmake/pch.cpp)
  # Nothing here needs moc: no file of its own for AUTOMOC to write and compile.
  set_target_properties(${target} PROPERTIES AUTOMOC OFF)
  target_link_libraries(${target} PRIVATE ${ARG_LINKS} orvel_options)
  target_precompile_headers(${target} PRIVATE ${ORVEL_PCH_HEADERS} ${ARG_HEADERS})
endfunction()

# orvel_reuse_pch(<target> <pch target>): <target> includes the headers <pch target> precompiled.
# Loading them costs about two seconds of CPU per file, which the file AUTOMOC writes for a target without
# a moc'd header (a line of its own and nothing else) would pay for nothing: that one goes without.
function(orvel_reuse_pch target pch)
  if(NOT ORVEL_PCH)
    return()
  endif()
  target_precompile_headers(${target} REUSE_FROM ${pch})
  get_target_property(automoc ${target} AUTOMOC)
  if(NOT automoc)
    return()
  endif()
  # AUTOMOC reads the listed headers and the header beside each listed source.
  get_target_property(sources ${target} SOURCES)
  set(headers)
  foreach(source IN LISTS sources)
    get_filename_component(path ${source} ABSOLUTE)
    if(path MATCHES "\\.h$")
      list(APPEND headers ${path})
    elseif(path MATCHES "\\.cpp$")
      string(REGEX REPLACE "\\.cpp$" ".h" beside ${path})
      if(EXISTS ${beside})
        list(APPEND headers ${beside})
      endif()
    endif()
  endforeach()
  foreach(header IN LISTS headers)
    file(STRINGS ${header} moc_lines REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE")
    if(moc_lines)
      return()
    endif()
  endforeach()
  set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp
    PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# The .cpp and .h files under the given folders.
function(orvel_glob_sources out)
  set(files)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
    list(APPEND files ${found})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# qmlcachegen turns a QML module's bindings and functions into C++ by default, a large generated file per
# QML file that the test build compiles with the sanitizers for little gain: there it emits byte code only,
# which the engine runs the same way. The optimised build, which ships, keeps the compiled functions.
option(ORVEL_QML_BYTECODE_ONLY "Compile QML to byte code only, without generating C++ from it" ${ORVEL_SANITIZE})
function(orvel_qml_cachegen target)
  if(ORVEL_QML_BYTECODE_ONLY)
    set_property(TARGET ${target} APPEND PROPERTY QT_QMLCACHEGEN_ARGUMENTS --only-bytecode)
  endif()
endfunction()

# orvel_add_layer(<target> [URI <qml module>] [FOLDERS <dir>...] [LINKS <library>...] [NO_PCH])
# One library per layer or feature (static unless ORVEL_SHARED_LAYERS), made of every .cpp and .h under its folders (the current one
# when none is given). It links only what lies below it, so the linker keeps dependencies pointing down.
# It reuses the shared precompiled headers, unless NO_PCH says it links less of Qt than they hold.
# With URI it is also one QML module of every .qml file under those folders, compiled ahead of time and
# registered in every binary that links the library, so a page or dialog can be found by module and name.
function(orvel_add_layer target)
  cmake_parse_arguments(ARG "NO_PCH" "URI" "FOLDERS;LINKS" ${ARGN})
  if(NOT ARG_FOLDERS)
    set(ARG_FOLDERS ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  orvel_glob_sources(sources ${ARG_FOLDERS})
  # A folder made ready before its code arrives is a library without sources: it links what it lists.
  if(NOT sources AND NOT ARG_URI)
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARG_LINKS})
    return()
  endif()
  orvel_layer_library(${target} ${sources})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_LINKS} PRIVATE orvel_options)
  if(NOT ARG_NO_PCH)
    orvel_reuse_pch(${target} orvel_pch)
  endif()
  if(NOT ARG_URI)
    return()
  endif()

  set(qml_files)
  foreach(dir IN LISTS ARG_FOLDERS)
    file(GLOB_RECURSE found RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS ${dir}/*.qml)
    list(APPEND qml_files ${found})
  endforeach()
  foreach(qml IN LISTS qml_files)
    get_filename_component(alias ${qml} NAME)
    set_source_files_properties(${qml} PROPERTIES QT_RESOURCE_ALIAS ${alias})
  endforeach()
  string(REPLACE "." "/" uri_path ${ARG_URI})
  string(REPLACE "." "_" uri_id ${ARG_URI})
  qt_add_qml_module(${target}
    URI ${ARG_URI}
    VERSION 1.0
    RESOURCE_PREFIX /qt/qml
    OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/qml/${uri_path}
    IMPORT_PATH ${CMAKE_BINARY_DIR}/qml
    NO_PLUGIN
    QML_FILES ${qml_files}
  )
  orvel_qml_cachegen(${target})
  # The generated type registration includes each registered header by its file name.
  set(header_dirs)
  foreach(source IN LISTS sources)
    if(source MATCHES "\\.h$")
      get_filename_component(dir ${source} DIRECTORY)
      list(APPEND header_dirs ${dir})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES header_dirs)
  target_include_directories(${target} PRIVATE ${header_dirs})
  # A static library's registration runs only when its object file is linked: this small object goes
  # into every binary that links the library and refers to it.
  set(init ${CMAKE_CURRENT_BINARY_DIR}/${target}_qml_init.cpp)
  file(CONFIGURE OUTPUT ${init} CONTENT "// Generated: keeps the registration of QML module ${ARG_URI} linked.
void qml_register_types_${uri_id}();
[[gnu::used]] static void (*const keepRegistration)() = &qml_register_types_${uri_id};
")
  add_library(${target}_qml_init OBJECT ${init})
  target_link_libraries(${target} INTERFACE "$<TARGET_OBJECTS:${target}_qml_init>")
endfunction()

# orvel_feature_uri(<out> <folder name>): "read_later" gives "Orvel.ReadLater".
function(orvel_feature_uri out folder)
  string(REPLACE "_" ";" words ${folder})
  set(name "")
  foreach(word IN LISTS words)
    string(SUBSTRING ${word} 0 1 first)
    string(TOUPPER ${first} first)
    string(SUBSTRING ${word} 1 -1 rest)
    string(APPEND name "${first}${rest}")
  endforeach()
  set(${out} "Orvel.${name}" PARENT_SCOPE)
endfunction()
