# Fails when the demonstration front end reaches the product other than by
# loading it: when it names libmavrik or libvrk as a needed library, imports
# a name either library defines (it must find each one with dlsym), or holds
# a copy of a name either library defines (an archive of the product linked
# in). Names of the C and C++ runtimes that every program has are left out.
# -DNM=<nm> -DREADELF=<readelf> -DDEMO=<program> -DLIBRARIES=<library file>;...
cmake_minimum_required(VERSION 3.25)

# The C names and the namespace-qualified C++ names of `nm_output`'s
# defined symbols (global or local) into `out`.
function(own_names nm_output out)
  string(REGEX MATCHALL "[^\n]+" lines "${nm_output}")
  set(names)
  foreach(line ${lines})
    if(line MATCHES "^[0-9a-f]+ [TtDdBbRr] ([A-Za-z][A-Za-z0-9_]*|_ZN?K?[0-9]+[A-Za-z][^ ]*)$")
      set(name ${CMAKE_MATCH_1})
      if(NOT name MATCHES "^(frame_dummy|register_tm_clones|deregister_tm_clones|main)$")
        list(APPEND names ${name})
      endif()
    endif()
  endforeach()
  set(${out} ${names} PARENT_SCOPE)
endfunction()

# Fails, listing them, when `names` and `known` share names.
function(fail_on_common names known why)
  set(found)
  foreach(name ${names})
    if(name IN_LIST known)
      list(APPEND found ${name})
    endif()
  endforeach()
  if(found)
    list(JOIN found "\n  " listed)
    message(FATAL_ERROR "${DEMO} ${why}:\n  ${listed}")
  endif()
endfunction()

function(run)
  execute_process(COMMAND ${ARGN} OUTPUT_VARIABLE output RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${ARGN} failed")
  endif()
  set(output "${output}" PARENT_SCOPE)
endfunction()

run(${READELF} -d ${DEMO})
string(REGEX MATCHALL "Shared library: \\[[^]]*\\]" needed "${output}")
foreach(entry ${needed})
  if(entry MATCHES "lib(mavrik|vrk)\\.so")
    message(FATAL_ERROR "${DEMO} links the product library: ${entry}")
  endif()
endforeach()

set(product)
set(exported)
foreach(library ${LIBRARIES})
  run(${NM} ${library})
  own_names("${output}" names)
  list(APPEND product ${names})
  run(${NM} -D --defined-only ${library})
  string(REGEX MATCHALL " [TDBRWV] [^\n@]+" symbols "${output}")
  foreach(symbol ${symbols})
    string(REGEX REPLACE "^ [A-Z] " "" symbol "${symbol}")
    list(APPEND exported ${symbol})
  endforeach()
endforeach()

run(${NM} -D --undefined-only ${DEMO})
string(REGEX MATCHALL " U [^\n@]+" imports "${output}")
list(TRANSFORM imports REPLACE "^ U " "")
fail_on_common("${imports}" "${exported}" "imports names of the product instead of finding them with dlsym")

run(${NM} ${DEMO})
own_names("${output}" names)
fail_on_common("${names}" "${product}" "holds code of the product libraries")
