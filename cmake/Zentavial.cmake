# Build helpers shared by every folder.

# Outside headers that most sources include, parsed once per target instead of
# once per source. Named in angle brackets, so that the generated header holds
# no path of this tree and compiler caches match between clones.
set(ZV_PCH_STANDARD
  <algorithm> <array> <atomic> <charconv> <chrono> <cmath> <condition_variable>
  <cstddef> <cstdint> <cstdio> <cstdlib> <cstring> <ctime> <deque> <filesystem>
  <fstream> <functional> <iterator> <limits> <map> <memory> <mutex> <optional>
  <set> <span> <sstream> <stdexcept> <string> <string_view> <system_error>
  <thread> <type_traits> <unordered_map> <utility> <vector>)
set(ZV_PCH_QT_CORE
  <QByteArray> <QCoreApplication> <QDateTime> <QDir> <QEvent> <QFile> <QObject>
  <QPointer> <QString> <QStringList> <QTimer> <QVariant>)
set(ZV_PCH_QT_GUI
  <QColor> <QFont> <QFontMetricsF> <QGuiApplication> <QImage> <QKeyEvent>
  <QMouseEvent> <QPainter> <QPen> <QRect>)
set(ZV_PCH_QT_WIDGETS
  <QApplication> <QDialog> <QLabel> <QMainWindow> <QMdiArea> <QMdiSubWindow>
  <QPushButton> <QWidget>)
set(ZV_PCH_TEST <gtest/gtest.h>)

# _zv_unity_batch(<target> <index> <sources...>)
# Writes one batch of a unity build: a source that includes <sources> by paths
# relative to itself, so it reads the same in every clone of the repository
# and a shared compiler cache still matches. The target's ZV_UNITY_LOCAL_NAMES
# are names that several of its sources give a file-local thing of their own
# (kPropertyDescriptors, say): each source that spells one gets it renamed
# to a name of its own around its include.
function(_zv_unity_batch target index)
  get_target_property(binary_dir ${target} BINARY_DIR)
  get_target_property(local_names ${target} ZV_UNITY_LOCAL_NAMES)
  set(dir "${binary_dir}/${target}.unity")
  set(content "// Generated: one batch of ${target}'s unity build.\n")
  set(position 0)
  foreach(file IN LISTS ARGN)
    set(renamed "")
    if(local_names)
      file(READ "${file}" text)
      foreach(name IN LISTS local_names)
        if(text MATCHES "(^|[^A-Za-z0-9_])${name}([^A-Za-z0-9_]|$)")
          list(APPEND renamed ${name})
        endif()
      endforeach()
    endif()
    foreach(name IN LISTS renamed)
      string(APPEND content "#define ${name} ${name}_unity_${index}_${position}\n")
    endforeach()
    file(RELATIVE_PATH relative "${dir}" "${file}")
    string(APPEND content "#include \"${relative}\"\n")
    foreach(name IN LISTS renamed)
      string(APPEND content "#undef ${name}\n")
    endforeach()
    math(EXPR position "${position} + 1")
  endforeach()
  set(unity "${dir}/unity_${index}.cpp")
  # Rewritten only when it changes, so a reconfigure rebuilds nothing.
  file(CONFIGURE OUTPUT "${unity}" CONTENT "${content}" @ONLY)
  target_sources(${target} PRIVATE "${unity}")
  set_source_files_properties(${ARGN} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
endfunction()

# zv_unity_local_names(<target> <names...>)
# Names that several sources of <target> use for file-local things; see
# _zv_unity_batch.
function(zv_unity_local_names target)
  set_property(TARGET ${target} APPEND PROPERTY ZV_UNITY_LOCAL_NAMES ${ARGN})
endfunction()

# zv_unity_batch_size(<target> <size>)
# Sources per batch for <target> instead of its kind's: larger for a library
# whose sources share most of their headers, smaller for a driver whose
# sources come and go often, as each change reshuffles its batches.
function(zv_unity_batch_size target size)
  set_property(TARGET ${target} PROPERTY ZV_UNITY_BATCH_SIZE ${size})
endfunction()

# zv_unity_build(<target>)
# Compiles the target's sources in batches of ZV_UNITY_BATCH_SIZE: the headers
# they share are parsed once per batch instead of once per source. Names at
# file scope (anonymous namespaces and statics too) must therefore differ
# between the sources of a target. A source with compile settings of its own
# compiles alone, as does one marked SKIP_UNITY_BUILD_INCLUSION.
function(zv_unity_build target)
  if(NOT ZV_UNITY_BUILD)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  get_target_property(batch_size ${target} ZV_UNITY_BATCH_SIZE)
  if(NOT batch_size)
    set(batch_size ${ZV_UNITY_BATCH_SIZE})
  endif()
  set(batch "")
  set(index 0)
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\.(cpp|cc|cxx)$")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${source_dir}" NORMALIZE OUTPUT_VARIABLE file)
    set(alone OFF)
    foreach(property GENERATED SKIP_UNITY_BUILD_INCLUSION COMPILE_OPTIONS COMPILE_DEFINITIONS COMPILE_FLAGS
                     INCLUDE_DIRECTORIES)
      get_source_file_property(value "${file}" TARGET_DIRECTORY ${target} ${property})
      if(value)
        set(alone ON)
      endif()
    endforeach()
    if(alone)
      continue()
    endif()
    list(APPEND batch "${file}")
    list(LENGTH batch length)
    if(length EQUAL batch_size)
      _zv_unity_batch(${target} ${index} ${batch})
      math(EXPR index "${index} + 1")
      set(batch "")
    endif()
  endforeach()
  list(LENGTH batch length)
  if(length GREATER 1)
    _zv_unity_batch(${target} ${index} ${batch})
  endif()
endfunction()

# _zv_link_closure(<target> <out-var>)
# Every target <target> links, directly or through others.
function(_zv_link_closure target out)
  set(seen "")
  set(queue ${target})
  while(queue)
    list(POP_FRONT queue item)
    string(REGEX REPLACE "^\\$<LINK_LIBRARY:[^,]+,(.+)>$" "\\1" item "${item}")
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.+)>$" "\\1" item "${item}")
    if(NOT TARGET "${item}" OR item IN_LIST seen)
      continue()
    endif()
    list(APPEND seen "${item}")
    get_target_property(type ${item} TYPE)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(libs ${item} LINK_LIBRARIES)
      if(libs)
        list(APPEND queue ${libs})
      endif()
    endif()
    get_target_property(libs ${item} INTERFACE_LINK_LIBRARIES)
    if(libs)
      list(APPEND queue ${libs})
    endif()
  endwhile()
  set(${out} "${seen}" PARENT_SCOPE)
endfunction()

# zv_precompile_headers(<target>)
# Precompiles the outside headers <target> can see: the standard library, the
# Qt modules and the test framework it links. Only a target that links Qt or
# the test framework gains: the engine's sources include little of the
# standard library, and loading a precompiled header costs more than they
# parse. Called once every target is complete (deferred to the end of the top
# folder), so links added after the target was made count too.
#
# Targets that see the same outside headers with the same options share one
# precompiled header, made by a small donor target of their kind: making it
# costs about what parsing its headers in eight sources does, and twenty-odd
# targets made the same one each.
function(zv_precompile_headers target)
  if(NOT ZV_PRECOMPILE_HEADERS)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  if(NOT sources)
    return()
  endif()
  _zv_link_closure(${target} links)
  if(NOT "Qt6::Core" IN_LIST links AND NOT "GTest::gtest" IN_LIST links)
    return()
  endif()
  set(headers ${ZV_PCH_STANDARD})
  set(kind "")
  set(modules "")
  foreach(module Core Gui Widgets)
    if("Qt6::${module}" IN_LIST links)
      string(TOUPPER "${module}" upper)
      list(APPEND headers ${ZV_PCH_QT_${upper}})
      list(APPEND modules Qt6::${module})
      string(APPEND kind "_${module}")
    endif()
  endforeach()
  set(test OFF)
  if("GTest::gtest" IN_LIST links)
    list(APPEND headers ${ZV_PCH_TEST})
    set(test ON)
    string(APPEND kind "_Test")
  endif()
  set(donor zv_pch${kind})
  if(NOT TARGET ${donor})
    set(empty "${PROJECT_BINARY_DIR}/zv_pch_donor.cpp")
    if(NOT EXISTS "${empty}")
      file(WRITE "${empty}" "")
    endif()
    add_library(${donor} OBJECT "${empty}")
    target_link_libraries(${donor} PRIVATE ${modules} Threads::Threads)
    if(test)
      target_link_libraries(${donor} PRIVATE GTest::gtest)
      # The same optimisation as the test drivers that use it.
      zv_test_driver_options(${donor})
    endif()
    target_precompile_headers(${donor} PRIVATE ${headers})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${donor})
endfunction()

# _zv_finish_later(<target>)
# Precompiled headers and unity batches once the target is complete. A
# deferred call reads its arguments when it runs, so the name goes in as text.
function(_zv_finish_later target)
  cmake_language(EVAL CODE
    "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]] CALL zv_precompile_headers [[${target}]])")
  cmake_language(EVAL CODE
    "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]] CALL zv_unity_build [[${target}]])")
endfunction()

# zv_export_headers(<target> [RECURSE])
# Gives <target> an include root of its own in the build tree that holds only
# the headers of the calling folder (and its subfolders with RECURSE), linked
# under the path they are included by: "Mimics/DrawingLib/..." for
# src/Mimics/DrawingLib, "ioserver-sim/..." for tools/ioserver-sim. The root
# is public, so a target sees the headers of what it links and nothing else;
# a folder nested in another library's folder (platform/QtPlatform) stays
# hidden from the outer one's users.
function(zv_export_headers name)
  cmake_parse_arguments(ARG "RECURSE" "" "" ${ARGN})
  set(folder "${CMAKE_CURRENT_SOURCE_DIR}")
  set(base "")
  foreach(candidate src tools tests)
    set(candidate_dir "${PROJECT_SOURCE_DIR}/${candidate}")
    cmake_path(IS_PREFIX candidate_dir "${folder}" NORMALIZE under)
    if(under)
      set(base "${candidate_dir}")
      break()
    endif()
  endforeach()
  if(NOT base)
    message(FATAL_ERROR "${name}: ${folder} is not under src/, tools/ or tests/")
  endif()
  file(RELATIVE_PATH prefix "${base}" "${folder}")

  # Everything another file may include: headers and X-macro tables.
  set(patterns "${folder}/*.h" "${folder}/*.hpp" "${folder}/*.inl" "${folder}/*.inc" "${folder}/*.def")
  if(ARG_RECURSE)
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${patterns})
  else()
    file(GLOB headers CONFIGURE_DEPENDS ${patterns})
  endif()

  set(root "${PROJECT_BINARY_DIR}/include/${name}")
  set(wanted "")
  foreach(header IN LISTS headers)
    file(RELATIVE_PATH relative "${folder}" "${header}")
    set(link "${root}/${prefix}/${relative}")
    list(APPEND wanted "${link}")
    # Links are only touched when they change, so a reconfigure never hides a
    # header from a compile running at the same time.
    set(current "")
    if(IS_SYMLINK "${link}")
      file(READ_SYMLINK "${link}" current)
    endif()
    if(NOT current STREQUAL header)
      cmake_path(GET link PARENT_PATH link_dir)
      file(MAKE_DIRECTORY "${link_dir}")
      file(REMOVE "${link}")
      file(CREATE_LINK "${header}" "${link}" SYMBOLIC)
    endif()
  endforeach()
  # A removed or moved header must not stay reachable through a stale link.
  file(GLOB_RECURSE existing LIST_DIRECTORIES false "${root}/*")
  foreach(link IN LISTS existing)
    if(NOT link IN_LIST wanted)
      file(REMOVE "${link}")
    endif()
  endforeach()

  target_include_directories(${name} PUBLIC "${root}")
  # Reports and debug information name the header where it lives in the
  # sources, not its link: assertion texts keep their file paths.
  target_compile_options(${name} PUBLIC
    "$<$<CXX_COMPILER_ID:GNU,Clang>:-ffile-prefix-map=${root}/=${base}/>")
endfunction()

# zv_add_library(<name> [RECURSE] [REGISTERS_TYPES] [DEPENDS <targets...>])
# A static library from the .cpp files of the calling folder (and its
# subfolders with RECURSE). Headers are included by their path under src/
# (under tools/ for tools); the library exports only its own (zv_export_headers).
# REGISTERS_TYPES marks a library whose objects register themselves from
# static initialisers: every link of it keeps all its objects (whole archive),
# so no registration is dropped by the linker.
function(zv_add_library name)
  cmake_parse_arguments(ARG "RECURSE;REGISTERS_TYPES" "" "DEPENDS" ${ARGN})
  if(ARG_RECURSE)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  else()
    file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  endif()
  if(NOT sources)
    # A folder whose first sources have not arrived yet still builds.
    set(sources "${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp")
    file(WRITE "${sources}" "")
  endif()
  add_library(${name} STATIC ${sources})
  set_property(TARGET ${name} PROPERTY ZV_PROJECT_LIBRARY ON)
  if(ARG_RECURSE)
    zv_export_headers(${name} RECURSE)
  else()
    zv_export_headers(${name})
  endif()
  target_compile_definitions(${name} PRIVATE
    ZV_VERSION_STRING="${PROJECT_VERSION}"
    ZV_VERSION_MAJOR=${PROJECT_VERSION_MAJOR}
    ZV_VERSION_MINOR=${PROJECT_VERSION_MINOR}
    ZV_VERSION_PATCH=${PROJECT_VERSION_PATCH}
    ZV_VERSION_TWEAK=${PROJECT_VERSION_TWEAK})
  if(ARG_REGISTERS_TYPES)
    set_property(TARGET ${name} PROPERTY ZV_REGISTERS_TYPES ON)
  endif()
  if(ARG_DEPENDS)
    zv_link(${name} PUBLIC ${ARG_DEPENDS})
  endif()
  _zv_finish_later(${name})
endfunction()

# zv_link(<target> <PUBLIC|PRIVATE> <libs...>)
# Links libraries; registering libraries always go in as a whole archive, and
# in the unreached-code check's tree every library of the project does. A
# library is known only once its folder is added, so one named earlier is
# linked plainly; _zv_check_link_order fails on it at the end.
function(zv_link target scope)
  foreach(lib IN LISTS ARGN)
    if(TARGET ${lib})
      get_target_property(registers ${lib} ZV_REGISTERS_TYPES)
      get_target_property(own ${lib} ZV_PROJECT_LIBRARY)
      if(ZV_UNREACHED_CHECK AND own)
        set(registers ON)
      endif()
    else()
      set(registers OFF)
      get_property(checking GLOBAL PROPERTY ZV_LINKED_BEFORE_DEFINED SET)
      if(NOT checking)
        cmake_language(DEFER DIRECTORY "${PROJECT_SOURCE_DIR}" CALL _zv_check_link_order)
      endif()
      set_property(GLOBAL APPEND PROPERTY ZV_LINKED_BEFORE_DEFINED "${target}" "${lib}")
    endif()
    if(registers)
      target_link_libraries(${target} ${scope} "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
    else()
      target_link_libraries(${target} ${scope} ${lib})
    endif()
  endforeach()
endfunction()

# _zv_check_link_order()
# Fails on a library zv_link linked plainly because its folder came later,
# where it should have gone in whole.
function(_zv_check_link_order)
  get_property(pairs GLOBAL PROPERTY ZV_LINKED_BEFORE_DEFINED)
  while(pairs)
    list(POP_FRONT pairs target lib)
    if(NOT TARGET ${lib})
      continue()
    endif()
    get_target_property(registers ${lib} ZV_REGISTERS_TYPES)
    get_target_property(own ${lib} ZV_PROJECT_LIBRARY)
    if(registers OR (ZV_UNREACHED_CHECK AND own))
      message(FATAL_ERROR "${target} links ${lib} before ${lib}'s folder is added, so not as a whole archive: "
        "put ${lib}'s folder before ${target}'s in ZV_SOURCE_FOLDERS")
    endif()
  endwhile()
endfunction()

# zv_test_driver_options(<target>)
# Test drivers are not optimised: most of their compile time was the
# optimiser working through assertion macros, while the code under test keeps
# the build's own optimisation in its libraries. Their batches are larger:
# a batch of test sources spends most of its time on the test framework's and
# Qt's templates, which a batch instantiates once.
function(zv_test_driver_options target)
  target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo,Release>:-O0>)
  set_property(TARGET ${target} PROPERTY ZV_UNITY_BATCH_SIZE ${ZV_TEST_UNITY_BATCH_SIZE})
endfunction()

# zv_add_test(<name> SOURCES <files...> LIBS <targets...>)
# A GoogleTest binary registered with CTest, a test per suite.
function(zv_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_SOURCES)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  # The libraries' own include roots come with LIBS; tests/ adds the shared
  # test support.
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests")
  zv_link(${name} PRIVATE ${ARG_LIBS})
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  target_compile_definitions(${name} PRIVATE ZV_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data")
  zv_test_driver_options(${name})
  _zv_finish_later(${name})
  # One CTest test per suite, listed when CTest runs (see ZvTestSuites.cmake).
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_suites_include.cmake")
  file(GENERATE OUTPUT "${include_file}" CONTENT
    "include([==[${PROJECT_SOURCE_DIR}/cmake/ZvTestSuites.cmake]==])
zv_test_suites(${name} [==[$<TARGET_FILE:${name}>]==] [==[${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake]==] QT_QPA_PLATFORM=offscreen)
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()

# zv_add_grpc_library(<name> <what> <proto files...>)
# A static library of the message and stub code protoc generates at build time
# from the calling folder's .proto files; <what> names the code in the build log.
function(zv_add_grpc_library name what)
  find_package(Protobuf REQUIRED)
  find_package(gRPC CONFIG REQUIRED)
  find_program(ZV_GRPC_CPP_PLUGIN grpc_cpp_plugin REQUIRED)

  set(out_dir "${CMAKE_CURRENT_BINARY_DIR}/generated")
  set(proto_files)
  set(generated)
  foreach(proto IN LISTS ARGN)
    get_filename_component(stem "${proto}" NAME_WE)
    list(APPEND proto_files "${CMAKE_CURRENT_SOURCE_DIR}/${proto}")
    list(APPEND generated
      "${out_dir}/${stem}.pb.cc" "${out_dir}/${stem}.pb.h"
      "${out_dir}/${stem}.grpc.pb.cc" "${out_dir}/${stem}.grpc.pb.h")
  endforeach()
  file(MAKE_DIRECTORY "${out_dir}")

  add_custom_command(
    OUTPUT ${generated}
    COMMAND protobuf::protoc
      --proto_path "${CMAKE_CURRENT_SOURCE_DIR}"
      --cpp_out "${out_dir}"
      --grpc_out "${out_dir}"
      --plugin=protoc-gen-grpc=${ZV_GRPC_CPP_PLUGIN}
      ${proto_files}
    DEPENDS ${proto_files} protobuf::protoc
    COMMENT "Generating the ${what} gRPC code"
    VERBATIM)

  add_library(${name} STATIC ${generated})
  # Generated code is not ours to keep warning-free.
  set_source_files_properties(${generated} PROPERTIES COMPILE_OPTIONS "-w")
  target_include_directories(${name} PUBLIC "${out_dir}")
  target_link_libraries(${name} PUBLIC protobuf::libprotobuf gRPC::grpc++)
endfunction()
