/*
 * Records of the virtual-machine information entry points
 * (mavrik/entry_points.h: LRM_VMGetHostInfo, LRM_ListVM, LRM_GetVMInfo).
 * Texts are NUL-terminated within their fields.
 */
#ifndef MAVRIK_VM_INFORMATION_H
#define MAVRIK_VM_INFORMATION_H

#include <stdint.h>

#define RM_VM_TEXT_SIZE 256

typedef struct RM_VM_HOST_INFO {
  char hostName[RM_VM_TEXT_SIZE];
  char version[RM_VM_TEXT_SIZE];
  char webAddress[RM_VM_TEXT_SIZE]; /* the host's management web address */
  int32_t uptime;                   /* seconds */
} RM_VM_HOST_INFO;

typedef struct RM_VM_INFO {
  uint32_t valid;
  RM_VM_HOST_INFO host;
  char name[RM_VM_TEXT_SIZE];
  uint32_t powerState;
  int32_t memorySizeMB;
  char guestName[RM_VM_TEXT_SIZE];
} RM_VM_INFO;

typedef struct RM_VM_LIST_ENTRY {
  char name[RM_VM_TEXT_SIZE];
  char path[RM_VM_TEXT_SIZE];
} RM_VM_LIST_ENTRY;

/* count: in, the entries the caller's record holds; out, the machines. */
typedef struct RM_VM_LIST {
  uint32_t count;
  RM_VM_LIST_ENTRY entries[1];
} RM_VM_LIST;

#ifdef __cplusplus
static_assert(sizeof(RM_VM_HOST_INFO) == 772);
static_assert(sizeof(RM_VM_INFO) == 1296);
static_assert(sizeof(RM_VM_LIST) == 516);
#endif

#endif
