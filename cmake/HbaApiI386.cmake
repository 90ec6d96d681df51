# The SNIA HBA API library for the 32-bit x86 build on a 64-bit Debian host.
#
# Debian's package of it is not multi-arch: installing its i386 form removes
# the native one. So this build downloads the i386 packages (apt-get download,
# which needs the i386 architecture known to apt; scripts/install-deps adds
# it) and unpacks them into its own build tree, then links against that copy
# and runs the tests with it on their library path. Sets HBAAPI_LIBRARY and
# HBAAPI_INCLUDE_DIR.
if(NOT CMAKE_SIZEOF_VOID_P EQUAL 4)
  message(FATAL_ERROR "CVN_HBAAPI_I386 is for a 32-bit build (-m32); this one has "
                      "${CMAKE_SIZEOF_VOID_P}-byte pointers")
endif()

set(CVN_HBAAPI_I386_ROOT ${CMAKE_BINARY_DIR}/hbaapi-i386)
set(_hbaapi_lib ${CVN_HBAAPI_I386_ROOT}/usr/lib/libHBAAPI.so)
set(_hbaapi_inc ${CVN_HBAAPI_I386_ROOT}/usr/include)
set(_hbaapi_packages libhbaapi2:i386 libhbaapi-dev:i386)

# Runs a command in `dir`; stops the configure with its output if it fails.
function(cvn_hbaapi_run dir)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${dir}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    string(REPLACE ";" " " command "${ARGN}")
    message(FATAL_ERROR "${command} failed (${rc}). The i386 packages need the i386 "
                        "architecture known to apt and current package lists: run "
                        "scripts/install-deps, or apt-get update, as root.\n${out}")
  endif()
endfunction()

if(NOT EXISTS ${_hbaapi_lib} OR NOT EXISTS ${_hbaapi_inc}/hbaapi.h)
  string(JOIN " " _names ${_hbaapi_packages})
  message(STATUS "Unpacking ${_names} into ${CVN_HBAAPI_I386_ROOT}")
  set(_debs ${CVN_HBAAPI_I386_ROOT}/debs)
  file(REMOVE_RECURSE ${CVN_HBAAPI_I386_ROOT})
  file(MAKE_DIRECTORY ${_debs})
  cvn_hbaapi_run(${_debs} apt-get download -q ${_hbaapi_packages})
  file(GLOB _hbaapi_debs ${_debs}/*.deb)
  foreach(deb IN LISTS _hbaapi_debs)
    cvn_hbaapi_run(${_debs} dpkg-deb -x ${deb} ${CVN_HBAAPI_I386_ROOT})
  endforeach()
  file(REMOVE_RECURSE ${_debs})
  if(NOT EXISTS ${_hbaapi_lib} OR NOT EXISTS ${_hbaapi_inc}/hbaapi.h)
    message(FATAL_ERROR "The i386 HBA API packages hold no ${_hbaapi_lib} or ${_hbaapi_inc}/hbaapi.h")
  endif()
endif()

set(HBAAPI_LIBRARY ${_hbaapi_lib} CACHE FILEPATH "SNIA HBA API library" FORCE)
set(HBAAPI_INCLUDE_DIR ${_hbaapi_inc} CACHE PATH "Directory of hbaapi.h" FORCE)
# Programs and libraries of the build tree find the unpacked library at run time.
list(APPEND CMAKE_BUILD_RPATH ${CVN_HBAAPI_I386_ROOT}/usr/lib)
