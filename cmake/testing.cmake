# The three kinds of test. Each test has a time limit and starts in an empty folder of its own.
#
# Options that all three take:
#   TIMEOUT SECONDS   in place of the usual limit
#   DISPLAY           the tests use the screen or the clipboard, so they run one at a time

include(GoogleTest)
set(INSTALL_GTEST OFF CACHE BOOL "")
add_subdirectory(/usr/src/googletest ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)

set(ORVIK_RUN_TEST ${CMAKE_CURRENT_LIST_DIR}/run-test)
get_filename_component(ORVIK_PRESET ${PROJECT_BINARY_DIR} NAME)

macro(_orvik_parse_test_arguments lists)
  cmake_parse_arguments(arg DISPLAY TIMEOUT "${lists}" ${ARGN})
  if(NOT arg_TIMEOUT)
    set(arg_TIMEOUT 120)
  endif()
  set(properties TIMEOUT ${arg_TIMEOUT})
  if(arg_DISPLAY)
    list(APPEND properties RESOURCE_LOCK display)
  endif()
endmacro()

# orvik_add_gtest(NAME SOURCES FILE... [LIBRARIES TARGET...])
# A GoogleTest program, NAME_test, whose tests are called NAME.PRESET.Suite.Test.
function(orvik_add_gtest name)
  _orvik_parse_test_arguments("SOURCES;LIBRARIES" ${ARGN})
  add_executable(${name}_test ${arg_SOURCES})
  target_link_libraries(${name}_test PRIVATE gmock_main ${arg_LIBRARIES})
  # Optimising the assertion macros takes far longer than running them.
  target_compile_options(${name}_test PRIVATE -O0)
  set(launcher ${ORVIK_RUN_TEST})
  if(WIN32)
    list(APPEND launcher ${ORVIK_WINE})
  endif()
  set_target_properties(${name}_test PROPERTIES CROSSCOMPILING_EMULATOR "${launcher}")
  gtest_discover_tests(${name}_test TEST_PREFIX ${name}.${ORVIK_PRESET}. NO_PRETTY_VALUES
    DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
endfunction()

# orvik_add_python_test(NAME FILE [ENVIRONMENT NAME=VALUE...])
# One test, NAME.Class, for each class of a unittest file whose name ends in "Test".
function(orvik_add_python_test name file)
  _orvik_parse_test_arguments(ENVIRONMENT ${ARGN})
  cmake_path(ABSOLUTE_PATH file)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
  file(STRINGS ${file} classes REGEX "^class [A-Za-z0-9]+Test\\(" ENCODING UTF-8)
  list(TRANSFORM classes REPLACE "^class ([A-Za-z0-9]+).*" "\\1")
  foreach(class IN LISTS classes)
    add_test(NAME ${name}.${class}
      COMMAND ${ORVIK_RUN_TEST} ${ORVIK_PYTHON} -m harness.unit ${file} ${class})
    set_tests_properties(${name}.${class} PROPERTIES ${properties} ENVIRONMENT "${arg_ENVIRONMENT}")
  endforeach()
endfunction()

# orvik_add_expectations(NAME BUILDERS BUILDER... FILES GLOB...)
# One test, NAME.BUILDER.path, for each builder and each source file that carries its own
# expectations; see tests/harness/expect.py.
function(orvik_add_expectations name)
  _orvik_parse_test_arguments("BUILDERS;FILES" ${ARGN})
  file(GLOB files CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${arg_FILES})
  if(NOT files)
    message(FATAL_ERROR "no file matches ${arg_FILES}")
  endif()
  foreach(file IN LISTS files)
    string(REGEX REPLACE "^(\\.\\./)+|\\.[a-z]+$" "" stem ${file})
    foreach(builder IN LISTS arg_BUILDERS)
      add_test(NAME ${name}.${builder}.${stem} COMMAND ${ORVIK_RUN_TEST}
        ${ORVIK_PYTHON} -m harness.expect ${builder} ${CMAKE_CURRENT_SOURCE_DIR}/${file})
      set_tests_properties(${name}.${builder}.${stem} PROPERTIES ${properties})
    endforeach()
  endforeach()
endfunction()
