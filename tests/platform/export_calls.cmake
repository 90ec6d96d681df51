# Writes the table of every function the public headers export, by header:
# the headers are run through the C preprocessor (so the entry points of
# mavrik/entry_points.def are seen as the library declares them) and every
# declaration marked for export in a header under include/ becomes one row
# { header, name, caller }.
# -DCOMPILER=<cc> -DINCLUDES=<dir>;... -DHEADER=<public_headers.h> -DOUTPUT=<file.cpp>
set(include_flags)
foreach(dir ${INCLUDES})
  list(APPEND include_flags -I${dir})
endforeach()
execute_process(COMMAND ${COMPILER} -E -x c ${include_flags} ${HEADER}
  OUTPUT_VARIABLE text RESULT_VARIABLE failed ERROR_VARIABLE errors)
if(failed)
  message(FATAL_ERROR "preprocessing ${HEADER} failed:\n${errors}")
endif()
# Each line marker starts a stretch of one file; keep the stretches of the
# public headers, under the header's name below include/.
string(REPLACE ";" "," text "${text}")
string(REGEX REPLACE "\n# [0-9]+ \"" "\n;\"" text "${text}")
set(rows)
set(count 0)
foreach(stretch ${text})
  if(NOT stretch MATCHES "^\"[^\"]*/include/((mavrik|vrk|vori)/[A-Za-z0-9_]+\\.(h|def))\"")
    continue()
  endif()
  set(header ${CMAKE_MATCH_1})
  string(REGEX MATCHALL "visibility\\(\"default\"\\)\\)\\)[^,{}()]*[ *\n]([A-Za-z_][A-Za-z0-9_]*)[ \n]*\\("
    declarations "${stretch}")
  foreach(declaration ${declarations})
    string(REGEX REPLACE ".*[ *\n]([A-Za-z_][A-Za-z0-9_]*)[ \n]*\\($" "\\1" name "${declaration}")
    string(APPEND rows "    {\"${header}\", \"${name}\", &CallWithNullArguments<&${name}>},\n")
    math(EXPR count "${count} + 1")
  endforeach()
endforeach()
if(count LESS 1000)
  message(FATAL_ERROR "found only ${count} exported functions in the public headers")
endif()
file(WRITE ${OUTPUT}.new
  "/* Written by export_calls.cmake from the public headers: do not edit. */\n"
  "#include \"public_headers.h\"\n#include \"null_arguments.h\"\n\n"
  "namespace null_arguments {\n\nconst ExportCall kExportCalls[] = {\n${rows}};\n"
  "const std::size_t kExportCallCount = sizeof kExportCalls / sizeof kExportCalls[0];\n\n}\n")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
