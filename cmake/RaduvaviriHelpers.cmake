# One static library per core folder; sources are picked up by glob so that
# adding a file needs no edit here.
function(raduvaviri_core_library name dir)
  file(GLOB _srcs CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  add_library(${name} STATIC ${_srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
endfunction()

# One GoogleTest program per core test folder.
function(raduvaviri_core_test name dir)
  file(GLOB _srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT _srcs)
    return()
  endif()
  add_executable(${name} ${_srcs})
  target_link_libraries(${name} PRIVATE raduvaviri_core GTest::gtest GTest::gtest_main)
  # Shared test helpers are included as "tests/support/...".
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE RADUVAVIRI_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data")
  # GoogleTest's header is heavy; compile it once per test program.
  target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <filesystem> <string> <vector>)
  if(CMAKE_CROSSCOMPILING)
    # Under an emulator (wine) listing the tests of every program costs a start
    # of its own: one test per program.
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES TIMEOUT 600)
  else()
    # Test names without the printed parameter values: those hold memory dumps
    # that change from build to build; every parameterised suite names its cases.
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES TIMEOUT 120)
  endif()
endfunction()

# A static Qt links no plugin the program does not name: the platforms the
# program runs on (Windows; offscreen for the headless tests) and the native
# Windows style. A shared Qt loads its plugins at run time and needs nothing here.
function(raduvaviri_import_qt_plugins target)
  if(NOT TARGET Qt6::Core)
    return()
  endif()
  get_target_property(_type Qt6::Core TYPE)
  if(NOT _type STREQUAL "STATIC_LIBRARY")
    return()
  endif()
  set(_plugins)
  foreach(_plugin QWindowsIntegrationPlugin QOffscreenIntegrationPlugin QWindowsVistaStylePlugin)
    if(TARGET Qt6::${_plugin})
      list(APPEND _plugins Qt6::${_plugin})
    endif()
  endforeach()
  qt_import_plugins(${target} INCLUDE ${_plugins})
endfunction()
