# cmake -DSIM_DIR=<folder> -DPRODUCT_ROOTS=<name;...> [-DSTAMP=<file>]
#       -P check_sim_includes.cmake
# Fails when a source or header below SIM_DIR includes a header of the
# product: one whose path starts with a folder of PRODUCT_ROOTS (the areas
# of mgmt/, libvrk and the public product headers) or names mgmt/ or vrk/.
# The simulated platform stands where the host, its drivers and firmware
# stand, so it speaks only the platform's interfaces (include/port) and
# keeps its own transcription of every table it shares with the product.
cmake_policy(VERSION 3.25)
file(GLOB_RECURSE files ${SIM_DIR}/*.h ${SIM_DIR}/*.cpp ${SIM_DIR}/*.c)
set(found)
foreach(file ${files})
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"].*" "\\1" path "${line}")
    string(REGEX REPLACE "^(\\.\\./)+" "" path "${path}")
    string(REGEX MATCH "^[^/]+/" first "${path}")
    string(REGEX REPLACE "/$" "" first "${first}")
    if(first STREQUAL "" )
      continue()
    endif()
    if(first IN_LIST PRODUCT_ROOTS OR first STREQUAL "mgmt" OR path MATCHES "(^|/)(mgmt|vrk)/")
      file(RELATIVE_PATH shown ${SIM_DIR} ${file})
      list(APPEND found "${shown}: ${path}")
    endif()
  endforeach()
endforeach()
if(found)
  list(JOIN found "\n  " text)
  message(FATAL_ERROR "The simulated platform includes product headers:\n  ${text}")
endif()
if(STAMP)
  file(TOUCH ${STAMP})
endif()
