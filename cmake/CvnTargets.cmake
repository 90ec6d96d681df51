# Helpers shared by every folder of the tree.

# cvn_add_library(NAME <target> OUTPUT <file stem> SOURCES ... [LIBS ...])
# Builds <target> as a shared library from an object library <target>_objects.
# <target>_internal is a static archive of the same objects, for unit tests
# that reach functions the shared library does not export.
function(cvn_add_library)
  cmake_parse_arguments(ARG "" "NAME;OUTPUT" "SOURCES;LIBS;INCLUDES" ${ARGN})
  add_library(${ARG_NAME}_objects OBJECT ${ARG_SOURCES})
  target_include_directories(${ARG_NAME}_objects
    PUBLIC ${PROJECT_SOURCE_DIR}/include
    PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${ARG_INCLUDES})
  target_link_libraries(${ARG_NAME}_objects PUBLIC ${ARG_LIBS})
  add_library(${ARG_NAME} SHARED $<TARGET_OBJECTS:${ARG_NAME}_objects>)
  target_link_libraries(${ARG_NAME} PUBLIC ${ARG_LIBS})
  target_include_directories(${ARG_NAME} PUBLIC ${PROJECT_SOURCE_DIR}/include)
  if(ARG_OUTPUT)
    set_target_properties(${ARG_NAME} PROPERTIES OUTPUT_NAME ${ARG_OUTPUT})
  endif()
  add_library(${ARG_NAME}_internal STATIC $<TARGET_OBJECTS:${ARG_NAME}_objects>)
  target_link_libraries(${ARG_NAME}_internal PUBLIC ${ARG_LIBS})
  target_include_directories(${ARG_NAME}_internal
    PUBLIC ${PROJECT_SOURCE_DIR}/include ${CMAKE_CURRENT_SOURCE_DIR} ${ARG_INCLUDES})
endfunction()

# cvn_add_test(NAME <exe> SOURCES ... [LIBS ...] [LABELS ...])
# A GoogleTest program whose main enters the sandbox before any test runs.
function(cvn_add_test)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_link_libraries(${ARG_NAME} PRIVATE test_support ${ARG_LIBS})
  set(props TIMEOUT 120)
  if(ARG_LABELS)
    list(APPEND props LABELS "${ARG_LABELS}")
  endif()
  gtest_discover_tests(${ARG_NAME} DISCOVERY_TIMEOUT 60 PROPERTIES ${props})
endfunction()

# cvn_add_fuzz_target(NAME <exe> SOURCES ... [LIBS ...])
# A libFuzzer program (the fuzz preset only). Its seed corpus is the folder
# fuzz/corpus/<exe>; scripts/fuzz runs it over a copy of that folder.
function(cvn_add_fuzz_target)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_compile_options(${ARG_NAME} PRIVATE -fsanitize=fuzzer)
  target_link_options(${ARG_NAME} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${ARG_NAME} PRIVATE fuzz_support ${ARG_LIBS})
  set_property(GLOBAL APPEND PROPERTY CVN_FUZZ_TARGETS ${ARG_NAME})
endfunction()
