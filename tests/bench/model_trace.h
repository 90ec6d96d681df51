/* The model access layer's trace (LOG_MODE 0x80000 when on) into memory
 * for one scope, and the model calls it names. */
#ifndef TESTS_BENCH_MODEL_TRACE_H
#define TESTS_BENCH_MODEL_TRACE_H

#include <cstdio>
#include <cstdlib>
#include <string>

#include "mavrik/log.h"
#include "mavrik/options.h"

struct ModelTrace {
  explicit ModelTrace(bool on) : fp(LogFp), mode(Options.LOG_MODE) {
    stream = open_memstream(&buffer, &size);
    LogFp = stream;
    Options.LOG_MODE = on ? 0x80000 : 0;
  }
  ~ModelTrace() {
    LogFp = fp;
    Options.LOG_MODE = mode;
    std::fclose(stream);
    std::free(buffer);
  }
  ModelTrace(const ModelTrace&) = delete;
  ModelTrace& operator=(const ModelTrace&) = delete;
  /* Trace entries written so far that name a model call. */
  int Calls() {
    std::fflush(stream);
    const std::string text = "\n" + std::string(buffer, size);
    int n = 0;
    for (const char* lead : {"\nget_node_tag:", "\nget_property_val:", "\nget_valid_inst:", "\ndo_action:",
                             "\nget_last_status:", "\nrefresh_group:"})
      for (size_t at = text.find(lead); at != std::string::npos; at = text.find(lead, at + 1)) ++n;
    return n;
  }
  std::FILE* fp;
  uint32_t mode;
  std::FILE* stream = nullptr;
  char* buffer = nullptr;
  size_t size = 0;
};

#endif
