/* The start of every target that needs nothing but the sandbox. */
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::EnterSandbox();
  return 0;
}
