# Fails when a library's dynamic symbol table defines a C++ name.
# -DNM=<nm> -DLIBRARIES=<library file>;...
foreach(library ${LIBRARIES})
  execute_process(COMMAND ${NM} -D --defined-only ${library}
    OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${NM} failed on ${library}")
  endif()
  string(REGEX MATCHALL "[^\n]+ _Z[^\n]*" cxx_names "${symbols}")
  if(cxx_names)
    list(JOIN cxx_names "\n  " listed)
    message(FATAL_ERROR "${library} exports C++ names:\n  ${listed}")
  endif()
  if(NOT symbols MATCHES " [TDB] [A-Za-z]")
    message(FATAL_ERROR "${library} exports no C function or variable")
  endif()
endforeach()
