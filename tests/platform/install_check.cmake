# Installs the build tree into a staging directory and checks what a front
# end finds there: the two libraries with versioned sonames, the runtime
# library they share, their headers and pkg-config files, and nothing else;
# then builds the C front end through pkg-config and runs it.
# Arguments (-D): BUILD_DIR SOURCE_DIR WORK_DIR LIBDIR INCLUDEDIR VERSION
# READELF C_COMPILER C_FLAGS FRONT_END FRONT_END_INCLUDE PLATFORM_LIBRARIES
set(prefix /opt/corvane)
set(stage ${WORK_DIR}/stage)
set(root ${stage}${prefix})
string(REGEX MATCH "^[0-9]+" major ${VERSION})

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE failed OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(failed)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "${command}: ${failed}\n${out}${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
set(ENV{DESTDIR} ${stage})
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})

# What is installed, exactly.
set(expected ${LIBDIR}/pkgconfig/mavrik.pc ${LIBDIR}/pkgconfig/vrk.pc
  ${LIBDIR}/libcvnport.so.${major} ${LIBDIR}/libcvnport.so.${VERSION})
foreach(library mavrik vrk)
  list(APPEND expected ${LIBDIR}/lib${library}.so ${LIBDIR}/lib${library}.so.${major}
    ${LIBDIR}/lib${library}.so.${VERSION})
endforeach()
file(GLOB headers RELATIVE ${SOURCE_DIR}/include
  ${SOURCE_DIR}/include/mavrik/*.h ${SOURCE_DIR}/include/mavrik/*.def ${SOURCE_DIR}/include/vrk/*.h ${SOURCE_DIR}/include/vori/*.h)
list(TRANSFORM headers PREPEND ${INCLUDEDIR}/)
list(APPEND expected ${headers})
file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE ${root} ${stage}/*)
set(missing ${expected})
list(REMOVE_ITEM missing ${installed})
set(unexpected ${installed})
list(REMOVE_ITEM unexpected ${expected})
if(missing OR unexpected OR NOT EXISTS ${root})
  message(FATAL_ERROR "installed tree differs; missing: ${missing}; not expected: ${unexpected}")
endif()

# Sonames carry the major version, the unversioned link leads to the same
# file, and a library looks for the others in its own folder only (no path
# of the build tree is left).
foreach(library mavrik vrk cvnport)
  set(file ${root}/${LIBDIR}/lib${library}.so.${VERSION})
  run(${READELF} -d ${file})
  if(NOT out MATCHES "Library soname: \\[lib${library}\\.so\\.${major}\\]")
    message(FATAL_ERROR "${file} lacks the soname lib${library}.so.${major}:\n${out}")
  endif()
  string(REGEX MATCHALL "Library r(un)?path: \\[[^]]*\\]" paths "${out}")
  if(library STREQUAL "cvnport")
    set(own_folder "")
  else()
    set(own_folder "Library runpath: [$ORIGIN]")
  endif()
  if(NOT "${paths}" STREQUAL "${own_folder}")
    message(FATAL_ERROR "${file} has the library path '${paths}'")
  endif()
endforeach()
foreach(library mavrik vrk)
  file(REAL_PATH ${root}/${LIBDIR}/lib${library}.so link_target)
  if(NOT link_target STREQUAL "${root}/${LIBDIR}/lib${library}.so.${VERSION}")
    message(FATAL_ERROR "lib${library}.so leads to ${link_target}")
  endif()
endforeach()

# The libraries the host provides (the management interface, the HBA API),
# under their sonames, for the linker and the loader.
set(platform ${WORK_DIR}/platform)
file(MAKE_DIRECTORY ${platform})
foreach(library ${PLATFORM_LIBRARIES})
  run(${READELF} -d ${library})
  string(REGEX MATCH "Library soname: \\[([^]]+)\\]" soname "${out}")
  file(CREATE_LINK ${library} ${platform}/${CMAKE_MATCH_1} SYMBOLIC)
endforeach()

# The C front end, built from the staged tree alone through pkg-config.
set(ENV{PKG_CONFIG_LIBDIR} ${root}/${LIBDIR}/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
run(pkg-config --cflags --libs mavrik)
separate_arguments(pc_flags UNIX_COMMAND "${out}")
if(NOT pc_flags MATCHES "-lmavrik;-lvrk")
  message(FATAL_ERROR "pkg-config mavrik gives: ${out}")
endif()
run(${C_COMPILER} ${C_FLAGS} -std=c11 -Wall -Wextra -Wpedantic -Werror -I${FRONT_END_INCLUDE}
  ${FRONT_END} ${pc_flags} -Wl,-rpath-link,${platform} -o ${WORK_DIR}/c_front_end)
set(ENV{LD_LIBRARY_PATH} ${root}/${LIBDIR}:${platform})
run(${WORK_DIR}/c_front_end)
if(NOT out MATCHES "^libvrk ${VERSION}")
  message(FATAL_ERROR "the C front end printed: ${out}")
endif()
