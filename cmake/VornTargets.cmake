# _vorn_batch_sources(OUT SIZE SOURCES...): the files of one program or library
# in batches of at most SIZE, as few as that allows and of even sizes (33
# files make two batches of 17 and 16, not one of 32 and a last of one), each
# batch a file in the build folder that includes its sources by their path
# from the source folder (found through the include path every target has).
# CMake's own batches name their sources by absolute path, so each new checkout
# would miss the compiler cache; these do not. A batch file is rewritten only
# when its list changes. OUT_followers lists the sources that are not first in
# their batch (the first one compiles as it would alone).
function(_vorn_batch_sources out size)
  set(sources ${ARGN})
  list(SORT sources)
  list(LENGTH sources count)
  math(EXPR batch_count "(${count} + ${size} - 1) / ${size}")
  set(batches)
  set(index 0)
  set(batch 0)
  set(content "")
  set(followers)
  foreach(source IN LISTS sources)
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${source})
    if(content)
      list(APPEND followers ${source})
    endif()
    string(APPEND content "#include \"${relative}\"\n")
    math(EXPR index "${index} + 1")
    # Batch b (from 0) ends after file (b + 1) * count / batch_count.
    math(EXPR last "(${batch} + 1) * ${count} / ${batch_count}")
    if(index EQUAL last)
      set(file ${CMAKE_CURRENT_BINARY_DIR}/batches/${out}_${batch}.cpp)
      file(CONFIGURE OUTPUT ${file} CONTENT "${content}" @ONLY)
      list(APPEND batches ${file})
      math(EXPR batch "${batch} + 1")
      set(content "")
    endif()
  endforeach()
  set(${out}_batches ${batches} PARENT_SCOPE)
  set(${out}_followers ${followers} PARENT_SCOPE)
endfunction()

# Every C++ source of a library begins with the libraries' prefix header: the
# values, and the JSON library with them, which nearly every source reads. A
# source compiled alone (the release build, the check below) and a batch both
# see it first, so a batch hides nothing the prefix brings, and the check can
# read it precompiled.
set(VORN_PREFIX_HEADER ${PROJECT_SOURCE_DIR}/platform/foundation/Value.h)
set(VORN_PREFIX_OPTION "$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${VORN_PREFIX_HEADER}>")

# _vorn_check_sources_alone(NAME SOURCES...): NAME_alone compiles each of
# library or test program NAME's sources on its own with -fsyntax-only, with NAME's flags, and
# leaves an empty object behind (cmake/syntax-only) so that the build tool
# counts it done until the source or a header it reads changes. With clang
# installed, the launcher reads the prefix header precompiled.
function(_vorn_check_sources_alone name)
  add_library(${name}_alone OBJECT ${ARGN})
  get_target_property(type ${name} TYPE)
  if(type STREQUAL "EXECUTABLE")
    # A test program: the check takes what the program links, for its
    # include folders and definitions, and what the program is given after
    # this call (a window's test reads SDL's headers).
    get_target_property(links ${name} LINK_LIBRARIES)
    target_link_libraries(${name}_alone PRIVATE ${links})
    target_compile_definitions(${name}_alone PRIVATE $<TARGET_PROPERTY:${name},COMPILE_DEFINITIONS>)
    target_include_directories(${name}_alone PRIVATE $<TARGET_PROPERTY:${name},INCLUDE_DIRECTORIES>)
    target_compile_options(${name}_alone PRIVATE $<TARGET_PROPERTY:${name},COMPILE_OPTIONS>)
    target_compile_options(${name}_alone PRIVATE -Wno-subobject-linkage)
  else()
    target_link_libraries(${name}_alone PRIVATE ${name})
  endif()
  target_compile_options(${name}_alone PRIVATE ${VORN_PREFIX_OPTION})
  set_target_properties(${name}_alone PROPERTIES
    C_COMPILER_LAUNCHER ${PROJECT_SOURCE_DIR}/cmake/syntax-only
    CXX_COMPILER_LAUNCHER ${PROJECT_SOURCE_DIR}/cmake/syntax-only)
  # For the check's own test (tests/AloneCheck.cmake).
  set_property(GLOBAL PROPERTY VORN_ALONE_LAUNCHER ${PROJECT_SOURCE_DIR}/cmake/syntax-only)
endfunction()

# vorn_library(NAME FOLDER DEPS ...): a library of every source in FOLDER (not
# its subfolders), shared when VORN_SHARED_LIBS is on, else static. A folder
# without sources yet makes no target. With VORN_UNITY_LIBS on, its C++ files
# compile in batches.
function(vorn_library name folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       ${PROJECT_SOURCE_DIR}/${folder}/*.cpp ${PROJECT_SOURCE_DIR}/${folder}/*.c)
  if(NOT sources)
    return()
  endif()
  if(VORN_UNITY_LIBS)
    # C sources, and a source with definitions of its own (set before this
    # call), compile alone; the other C++ sources compile in batches.
    set(batched)
    set(alone)
    foreach(source IN LISTS sources)
      get_source_file_property(definitions ${source} COMPILE_DEFINITIONS)
      if(source MATCHES "\\.cpp$" AND NOT definitions)
        list(APPEND batched ${source})
      else()
        list(APPEND alone ${source})
      endif()
    endforeach()
    _vorn_batch_sources(${name} ${VORN_UNITY_BATCH_SIZE} ${batched})
    add_library(${name} ${VORN_LIBRARY_TYPE} ${${name}_batches} ${alone})
    # A type in a file's anonymous namespace is that file's own, also when the
    # file is compiled inside a batch.
    target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
  else()
    add_library(${name} ${VORN_LIBRARY_TYPE} ${sources})
  endif()
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${VORN_PREFIX_OPTION})
  set(deps)
  foreach(dep IN LISTS ARG_DEPS)
    if(TARGET ${dep} OR dep MATCHES "::")
      list(APPEND deps ${dep})
    endif()
  endforeach()
  target_link_libraries(${name} PUBLIC ${deps})
  # A batch's first source compiles there as it would alone (nothing but the
  # prefix comes before it): the check takes the others.
  if(VORN_UNITY_LIBS AND VORN_CHECK_SOURCES_ALONE AND ${name}_followers)
    _vorn_check_sources_alone(${name} ${${name}_followers})
  endif()
  if(VORN_PCH)
    target_precompile_headers(${name} PRIVATE <nlohmann/json.hpp> <string> <vector> <memory> <functional>)
  endif()
endfunction()

# vorn_test_plan(NAME [SHARDS n] [COST s] [ALONE_COST s] [ALONE filter ...]): how the
# tests of program NAME run when VORN_TEST_SHARDS is on (the CI preset). Each
# test that an ALONE gtest filter matches runs in a process of its own, as it
# does without shards (long tests that would hold a shard up, tests that need a
# fresh process); the others run in SHARDS processes by gtest's own sharding,
# each test in exactly one of them. Without a plan a program runs as one
# process. COST is about how long the shards take together, in seconds of one
# core, and ALONE_COST how long one test set apart takes: a clean build has no
# times of earlier runs, and CTest starts the entries of the highest cost
# first, so that a long one does not start last and hold the run up alone.
function(vorn_test_plan name)
  cmake_parse_arguments(ARG "" "SHARDS;COST;ALONE_COST" "ALONE" ${ARGN})
  if(NOT ARG_SHARDS)
    set(ARG_SHARDS 1)
  endif()
  set(_vorn_shards_${name} ${ARG_SHARDS} PARENT_SCOPE)
  set(_vorn_cost_${name} "${ARG_COST}" PARENT_SCOPE)
  set(_vorn_alone_cost_${name} "${ARG_ALONE_COST}" PARENT_SCOPE)
  set(_vorn_alone_${name} "${ARG_ALONE}" PARENT_SCOPE)
endfunction()

# Registers program NAME with CTest by its plan: NAME.KofN for each shard (NAME
# alone for one), and the tests set apart under their own names.
function(_vorn_register_shards name)
  set(shards 1)
  if(DEFINED _vorn_shards_${name})
    set(shards ${_vorn_shards_${name}})
  endif()
  set(filter "*")
  if(_vorn_alone_${name})
    string(REPLACE ";" ":" alone "${_vorn_alone_${name}}")
    set(alone_cost)
    if(_vorn_alone_cost_${name})
      set(alone_cost COST ${_vorn_alone_cost_${name}})
    endif()
    gtest_discover_tests(${name} TEST_FILTER ${alone} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                         PROPERTIES TIMEOUT ${VORN_ALONE_TIMEOUT} ${alone_cost})
    set(filter "-${alone}")
  endif()
  # A shard's output names every test it runs, and a failure's [  FAILED  ]
  # lines name the test (CI shows a failing entry's output). The time limit is
  # the process's, so a shard of many tests gets more than one test's 300 s.
  foreach(index RANGE 1 ${shards})
    if(shards EQUAL 1)
      set(test_name ${name})
    else()
      set(test_name ${name}.${index}of${shards})
    endif()
    math(EXPR zero_based "${index} - 1")
    add_test(NAME ${test_name} COMMAND ${name} --gtest_filter=${filter})
    set_tests_properties(${test_name} PROPERTIES
      TIMEOUT ${VORN_SHARD_TIMEOUT}
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${zero_based}")
    if(_vorn_cost_${name})
      math(EXPR cost "${_vorn_cost_${name}} / ${shards}")
      set_tests_properties(${test_name} PROPERTIES COST ${cost})
    endif()
  endforeach()
endfunction()

# vorn_tests(NAME FOLDER DEPS ...): one test program for the tests in FOLDER.
# By default each test is registered with CTest on its own (so that
# `ctest -R TestName` runs one test); with VORN_TEST_SHARDS on, the program
# runs in the few processes of its plan (see vorn_test_plan).
function(vorn_tests name folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  set(deps)
  foreach(dep IN LISTS ARG_DEPS)
    if(TARGET ${dep} OR dep MATCHES "::")
      list(APPEND deps ${dep})
    endif()
  endforeach()
  if(VORN_UNITY_TESTS)
    _vorn_batch_sources(${name} ${VORN_UNITY_BATCH_SIZE} ${sources})
    add_executable(${name} ${${name}_batches})
    # A fixture in a file's anonymous namespace is that file's own, also when
    # the file is compiled inside a batch.
    target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
  else()
    add_executable(${name} ${sources})
  endif()
  # Test sources begin with the libraries' prefix too, in batches and alone
  # alike, so the check below reads it precompiled.
  target_compile_options(${name} PRIVATE ${VORN_PREFIX_OPTION})
  target_link_libraries(${name} PRIVATE vorn_test_support ${deps} GTest::gtest GTest::gmock)
  # The release build compiles test sources one at a time: a test file that
  # leans on an include of another file of its batch fails there, so the
  # checking build checks them alone as it does the libraries' sources.
  if(VORN_UNITY_TESTS AND VORN_CHECK_SOURCES_ALONE AND ${name}_followers)
    _vorn_check_sources_alone(${name} ${${name}_followers})
  endif()
  if(VORN_PCH)
    target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <nlohmann/json.hpp> <string> <vector> <memory>)
  endif()
  if(VORN_TEST_SHARDS)
    _vorn_register_shards(${name})
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                         PROPERTIES TIMEOUT 300)
  endif()
endfunction()
