# Helpers shared by every folder of the tree.

# cvn_add_library(NAME <target> OUTPUT <file stem> [SOURCES ...] [AREAS ...]
#                 [LIBS ...] [INCLUDES ...])
# Builds <target> as a shared library, exporting only C names, with a
# versioned soname, from its SOURCES (compiled as an object library
# <target>_objects) and the objects of the object libraries named in AREAS.
# <target>_internal is a static archive of the same objects, for unit tests
# and tools that reach functions the shared library does not export.
function(cvn_add_library)
  cmake_parse_arguments(ARG "" "NAME;OUTPUT" "SOURCES;AREAS;LIBS;INCLUDES" ${ARGN})
  set(objects)
  set(internal_includes)
  if(ARG_SOURCES)
    add_library(${ARG_NAME}_objects OBJECT ${ARG_SOURCES})
    target_include_directories(${ARG_NAME}_objects
      PUBLIC ${PROJECT_SOURCE_DIR}/include
      PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${ARG_INCLUDES})
    target_link_libraries(${ARG_NAME}_objects PUBLIC ${ARG_LIBS})
    list(APPEND objects $<TARGET_OBJECTS:${ARG_NAME}_objects>)
    list(APPEND internal_includes ${CMAKE_CURRENT_SOURCE_DIR} ${ARG_INCLUDES})
  endif()
  foreach(area ${ARG_AREAS})
    list(APPEND objects $<TARGET_OBJECTS:${area}>)
    list(APPEND internal_includes $<TARGET_PROPERTY:${area},INTERFACE_INCLUDE_DIRECTORIES>)
  endforeach()
  add_library(${ARG_NAME} SHARED ${objects})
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
  add_library(${ARG_NAME}_internal STATIC ${objects})
  target_link_libraries(${ARG_NAME}_internal PUBLIC ${ARG_LIBS})
  target_include_directories(${ARG_NAME}_internal
    PUBLIC ${PROJECT_SOURCE_DIR}/include ${internal_includes})
endfunction()

# cvn_add_area(SOURCES ... [USES <area>...] [LIBS ...])
# Makes the folder being read (below mgmt/) one area of the management
# library: an object library mgmt_<folder> (a slash becomes "_": mgmt_fc,
# mgmt_vori_core) that uses the areas named in USES (by their folder below
# mgmt/, each defined before) and the libraries in LIBS.
#
# An area's headers are included by their path below mgmt/ ("base/log.h",
# "vori/core/hm.h"). Each area has an include root of its own in the build
# tree that holds its folder alone (a link to it), and an area sees its own
# root and those of the areas it uses, directly or through another: an
# include of any other area's header (an upward one, say) is not found and
# fails the build.
#
# The areas an area needs, itself first, are its CVN_AREA_CLOSURE: what a
# test program of the area links (cvn_add_test AREA).
function(cvn_add_area)
  cmake_parse_arguments(ARG "" "" "SOURCES;USES;LIBS" ${ARGN})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/mgmt ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" id ${folder})
  set(target mgmt_${id})
  add_library(${target} OBJECT ${ARG_SOURCES})
  set(root ${PROJECT_BINARY_DIR}/mgmt/area_roots/${id})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(REMOVE ${root}/${folder})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${folder} SYMBOLIC)
  target_include_directories(${target} PUBLIC ${root} ${PROJECT_SOURCE_DIR}/include ${HBAAPI_INCLUDE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_LIBS})
  set(closure ${target})
  foreach(use ${ARG_USES})
    string(REPLACE "/" "_" used ${use})
    if(NOT TARGET mgmt_${used})
      message(FATAL_ERROR "mgmt/${folder} uses ${use}, which is not an area defined before it")
    endif()
    target_link_libraries(${target} PUBLIC mgmt_${used})
    get_target_property(used_closure mgmt_${used} CVN_AREA_CLOSURE)
    list(APPEND closure ${used_closure})
  endforeach()
  list(REMOVE_DUPLICATES closure)
  set_target_properties(${target} PROPERTIES CVN_AREA_CLOSURE "${closure}")
  set_property(GLOBAL APPEND PROPERTY CVN_MGMT_AREAS ${target})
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
      DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} FILES_MATCHING PATTERN "*.h" PATTERN "*.def")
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

# cvn_add_test(NAME <exe> SOURCES ... [AREA <area>] [LIBS ...] [LABELS ...])
# A GoogleTest program whose main enters the sandbox before any test runs.
# With AREA (a folder below mgmt/), it links every object of that area and
# of the areas it uses, and nothing of the others.
function(cvn_add_test)
  cmake_parse_arguments(ARG "" "NAME;AREA" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_link_libraries(${ARG_NAME} PRIVATE test_support ${ARG_LIBS})
  if(ARG_AREA)
    string(REPLACE "/" "_" area ${ARG_AREA})
    get_target_property(closure mgmt_${area} CVN_AREA_CLOSURE)
    target_link_libraries(${ARG_NAME} PRIVATE ${closure})
  endif()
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
