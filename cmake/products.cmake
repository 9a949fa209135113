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

# orvik_script_program(SCRIPT COMPILER tcc32|gcc [MODULES FILE...])
# Translates SCRIPT with orvikc, and has COMPILER build the C that it leaves into the programs
# folder. MODULES are the files that the script imports.
function(orvik_script_program script)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" COMPILER MODULES)
  cmake_path(ABSOLUTE_PATH script)
  cmake_path(GET script STEM name)
  set(program ${ORVIK_PROGRAMS}/${name}.exe)
  if(arg_COMPILER STREQUAL "tcc32")
    set(compile ${ORVIK_WINE} ${ORVIK_TCC32})
    set(compiler_dependencies tcc32 ${ORVIK_TCC32})
  else()
    set(compile ${CMAKE_C_COMPILER} -O2 -static -s)
  endif()

  # orvikc always writes out2.c into its current folder, so each program gets its own.
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/${name})
  file(MAKE_DIRECTORY ${folder} ${ORVIK_PROGRAMS})
  add_custom_command(OUTPUT ${program} COMMENT "Building ${name}.exe"
    DEPENDS ${script} ${arg_MODULES} toolchain orvikc ${ORVIK_HOME}/orvik/c_runtime.c
      ${compiler_dependencies}
    COMMAND ${ORVIK_WINE} $<TARGET_FILE:orvikc> build Z:${script}
    COMMAND ${compile} out2.c -o ${program}
    WORKING_DIRECTORY ${folder} VERBATIM)
  add_custom_target(${name}_program DEPENDS ${program})
  add_dependencies(products ${name}_program)
endfunction()
