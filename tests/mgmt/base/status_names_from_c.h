/* Names and values of the status codes, collected by a C translation unit. */
#ifndef TESTS_MGMT_API_STATUS_NAMES_FROM_C_H
#define TESTS_MGMT_API_STATUS_NAMES_FROM_C_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

struct CStatusName {
  const char* name;
  uint32_t code;
};
extern const struct CStatusName kStatusNamesFromC[];
extern const size_t kStatusNamesFromCCount;

#ifdef __cplusplus
}
#endif

#endif
