/*
 * Every function the public headers export, called with null pointers and
 * with integers of 0 and of all ones, one call at a time on a started
 * library (the simulator's built-in boards): none may crash. Run in the
 * AddressSanitizer build, a read or write through a null argument fails
 * the program. A new export is in the table as soon as a public header
 * declares it; one test per header.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "mavrik/library.h"
#include "null_arguments.h"

namespace null_arguments {
namespace {

/* Functions not called: their purpose is to end the calling thread, to
 * wait (here on the lock of descriptor 0), to run until the process stops
 * (the automatic dump's poll), or to take and give back the model's
 * process-wide lock, which a caller pairs. */
constexpr std::string_view kNotCalled[] = {
    "RM_ThreadExit",
    "RM_acquireSemaphore",
    "Dump_VGAutoDump",
    "MAL_EnterCriticalSection",
    "MAL_LeaveCriticalSection",
};

bool Called(std::string_view name) {
  return std::find(std::begin(kNotCalled), std::end(kNotCalled), name) == std::end(kNotCalled);
}

std::vector<std::string> Headers() {
  std::vector<std::string> headers;
  for (std::size_t i = 0; i < kExportCallCount; ++i)
    if (std::find(headers.begin(), headers.end(), kExportCalls[i].header) == headers.end())
      headers.push_back(kExportCalls[i].header);
  return headers;
}

std::string TestName(const testing::TestParamInfo<std::string>& info) {
  std::string name = info.param;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

class NullArguments : public testing::TestWithParam<std::string> {
 protected:
  /* One call on a started library, stopped after it (a stop of a library
   * the call stopped itself does nothing). */
  static void CallOnce(const ExportCall& call, Integers integers) {
    LRM_InitLib();
    call.call(integers);
    LRM_ExitLib();
  }
};

TEST_P(NullArguments, EveryExportOfTheHeaderSurvives) {
  unsigned calls = 0;
  for (std::size_t i = 0; i < kExportCallCount; ++i) {
    const ExportCall& call = kExportCalls[i];
    if (GetParam() != call.header || !Called(call.name)) continue;
    SCOPED_TRACE(call.name);
    CallOnce(call, Integers::kZero);
    CallOnce(call, Integers::kAllOnes);
    ++calls;
  }
  SUCCEED() << calls << " functions called";
}

INSTANTIATE_TEST_SUITE_P(PublicHeaders, NullArguments, testing::ValuesIn(Headers()), TestName);

}  // namespace
}  // namespace null_arguments
