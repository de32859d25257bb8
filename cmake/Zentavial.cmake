# Build helpers shared by every folder.

# zv_add_library(<name> [RECURSE] [REGISTERS_TYPES] [DEPENDS <targets...>])
# A static library from the .cpp files of the calling folder (and its
# subfolders with RECURSE). Headers are included by their path under src/.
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
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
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
endfunction()

# zv_link(<target> <PUBLIC|PRIVATE> <libs...>)
# Links libraries; registering libraries always go in as a whole archive.
function(zv_link target scope)
  foreach(lib IN LISTS ARGN)
    if(TARGET ${lib})
      get_target_property(registers ${lib} ZV_REGISTERS_TYPES)
    else()
      set(registers OFF)
    endif()
    if(registers)
      target_link_libraries(${target} ${scope} "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
    else()
      target_link_libraries(${target} ${scope} ${lib})
    endif()
  endforeach()
endfunction()

# zv_add_test(<name> SOURCES <files...> LIBS <targets...>)
# A GoogleTest binary registered with CTest; cases are listed when the test
# runs, not at build time, so building needs no display.
function(zv_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_SOURCES)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/src" "${PROJECT_SOURCE_DIR}/tests")
  zv_link(${name} PRIVATE ${ARG_LIBS})
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  target_compile_definitions(${name} PRIVATE ZV_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
