/* The process-wide switch of secure management, read by the feature list
 * and the API frame; only the hosting program sets it. */
#include "mavrik/secure_flag.h"

uint32_t gSecureEnabled = 0;

uint32_t getSecureEnabled() { return gSecureEnabled != 0 ? 1 : 0; }
