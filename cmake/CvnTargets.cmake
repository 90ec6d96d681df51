# Helpers shared by every folder of the tree.

# cvn_add_library(NAME <target> OUTPUT <file stem> SOURCES ... [LIBS ...])
# Builds <target> as a shared library from an object library <target>_objects,
# exporting only C names, with a versioned soname.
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
  # Only C names are exported; the soname carries the major version. Once
  # installed, the library finds the libraries installed with it in its own
  # folder, wherever the tree lies.
  set(exports ${PROJECT_SOURCE_DIR}/cmake/c_interface.map)
  target_link_options(${ARG_NAME} PRIVATE "LINKER:--version-script=${exports}")
  set_target_properties(${ARG_NAME} PROPERTIES LINK_DEPENDS ${exports}
    VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR} INSTALL_RPATH "$ORIGIN")
  target_include_directories(${ARG_NAME} PUBLIC ${PROJECT_SOURCE_DIR}/include)
  if(ARG_OUTPUT)
    set_target_properties(${ARG_NAME} PROPERTIES OUTPUT_NAME ${ARG_OUTPUT})
  endif()
  add_library(${ARG_NAME}_internal STATIC $<TARGET_OBJECTS:${ARG_NAME}_objects>)
  target_link_libraries(${ARG_NAME}_internal PUBLIC ${ARG_LIBS})
  target_include_directories(${ARG_NAME}_internal
    PUBLIC ${PROJECT_SOURCE_DIR}/include ${CMAKE_CURRENT_SOURCE_DIR} ${ARG_INCLUDES})
endfunction()

# cvn_install_library(TARGET <library> DESCRIPTION <text> HEADERS <folder>...
#                     [REQUIRES <package>...] [CFLAGS <flag>...])
# Installs a product library (the versioned file, its soname link and the
# unversioned link front ends load by name), its public header folders
# (include/<folder>) and a pkg-config file <library>.pc that finds the tree
# from where it lies, so that the installed tree can be moved.
function(cvn_install_library)
  cmake_parse_arguments(ARG "" "TARGET;DESCRIPTION" "HEADERS;REQUIRES;CFLAGS" ${ARGN})
  install(TARGETS ${ARG_TARGET} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
  foreach(folder ${ARG_HEADERS})
    install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/${folder}
      DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} FILES_MATCHING PATTERN "*.h")
  endforeach()
  set(pc_dir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
  file(RELATIVE_PATH PC_PREFIX /${pc_dir} /)
  string(REGEX REPLACE "/$" "" PC_PREFIX "${PC_PREFIX}")
  set(PC_NAME ${ARG_TARGET})
  set(PC_DESCRIPTION ${ARG_DESCRIPTION})
  list(JOIN ARG_REQUIRES " " PC_REQUIRES)
  list(TRANSFORM ARG_CFLAGS PREPEND " ")
  list(JOIN ARG_CFLAGS "" PC_CFLAGS)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/library.pc.in ${CMAKE_CURRENT_BINARY_DIR}/${ARG_TARGET}.pc @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${ARG_TARGET}.pc DESTINATION ${pc_dir})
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
