# Where the products go, and how a target or a file gets there.

get_filename_component(ORVIK_BUILD ${PROJECT_BINARY_DIR} DIRECTORY)
set(ORVIK_HOME ${ORVIK_BUILD}/home)
set(ORVIK_PROGRAMS ${ORVIK_BUILD}/programs)

set(ORVIK_WINE ${CMAKE_CURRENT_LIST_DIR}/run-wine)
set(ORVIK_PYTHON /usr/bin/python3)

# The two builds of the Tiny C Compiler; depend on the targets tcc64 and tcc32.
set(ORVIK_TCC64 ${ORVIK_HOME}/bootstrap/tcc/tcc.exe)
set(ORVIK_TCC32 ${ORVIK_BUILD}/third-party/tcc32/tcc.exe)

# `products` is the home and the programs; `toolchain` is just enough of it to build a script.
add_custom_target(products ALL)
add_custom_target(toolchain)
add_dependencies(products toolchain)

# orvik_product(TARGET FOLDER): links a program or DLL straight into FOLDER.
function(orvik_product target folder)
  set_target_properties(${target} PROPERTIES
    PREFIX "" RUNTIME_OUTPUT_DIRECTORY ${folder} LIBRARY_OUTPUT_DIRECTORY ${folder})
  add_dependencies(products ${target})
endfunction()

# orvik_copy(TARGET TO FOLDER FILES FILE...): a target that keeps copies of the files in FOLDER.
function(orvik_copy target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" TO FILES)
  set(copies "")
  foreach(file IN LISTS arg_FILES)
    cmake_path(ABSOLUTE_PATH file)
    cmake_path(GET file FILENAME name)
    add_custom_command(OUTPUT ${arg_TO}/${name} DEPENDS ${file} COMMENT "Copying ${name}"
      COMMAND ${CMAKE_COMMAND} -E copy ${file} ${arg_TO}/${name} VERBATIM)
    list(APPEND copies ${arg_TO}/${name})
  endforeach()
  add_custom_target(${target} DEPENDS ${copies})
  add_dependencies(products ${target})
endfunction()
