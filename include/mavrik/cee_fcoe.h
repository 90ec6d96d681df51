/*
 * CEE and FCoE settings of the FCoE bridge ASIC on phase-2 firmware: the
 * records of LRM_CEE_GetAddlParams, LRM_GetEtsPgInfo, LRM_SetEtsPgInfo,
 * LRM_GetFcoeFipParams, LRM_SetFcoeFipParams and LRM_GetFcfList (declared
 * in mavrik/entry_points.h). Fields are in host order; the meanings of the
 * values are the ASIC's, the library copies them.
 */
#ifndef MAVRIK_CEE_FCOE_H
#define MAVRIK_CEE_FCOE_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Two further CEE values (12 bytes). */
typedef struct RM_CEE_ADDL_PARAMS {
  uint32_t version; /* set to 1 */
  uint8_t param1;
  uint8_t reserved[3];
  uint32_t param2;
} RM_CEE_ADDL_PARAMS;

/* The ETS priority groups (72 bytes). A set takes version 3 only, and
 * sends the version, the priority bitmaps and the bandwidths. */
#define RM_ETS_PG_VERSION 3
typedef struct RM_ETS_PG_INFO {
  uint32_t version;
  uint8_t priorityBitmap[8]; /* of priority groups 0-7 */
  uint8_t bandwidth[8];      /* percent, of priority groups 0-7 */
  uint8_t groupData1[8];
  uint32_t value28;
  uint8_t groupData2[8];
  uint8_t groupData3[8];
  uint8_t values[8];
  uint8_t fixed1[8]; /* 1, 2, 0, ... */
  uint8_t fixed2[8]; /* 2, 3, 3, 0, ... */
} RM_ETS_PG_INFO;

/* The FIP parameters of the port's channel (32 bytes). The mode selects
 * the block: 0 the mode-0 block, any other value the mode-1 block. A set
 * takes versions 0 and 1 and leaves 1. */
typedef struct RM_FCOE_FIP_INFO {
  uint32_t version;
  uint8_t mode;
  uint8_t reserved[3];
  union {
    struct {
      uint32_t value1;
      uint16_t value2;
    } mode0;
    struct {
      uint8_t value1[8];
      uint8_t value2[8];
      uint8_t byte1; /* a set sends 0 as 2 */
      uint8_t byte2; /* a set sends 0 as 2 */
      uint16_t word1; /* not sent by a set */
      uint16_t word2;
    } mode1;
  } block;
} RM_FCOE_FIP_INFO;

/* One FCoE forwarder the channel sees (40 bytes). */
typedef struct RM_FCOE_FCF_TABLE_ENTRY {
  uint8_t mac[6];
  uint16_t value6;
  uint8_t name1[8];
  uint8_t name2[8];
  uint32_t value24;
  uint32_t value28;
  uint16_t value32;
  uint16_t value34;
  uint16_t value36;
  uint16_t value38;
} RM_FCOE_FCF_TABLE_ENTRY;

/* The forwarders: count is, in, how many entries the table holds; out,
 * how many were returned, or how many are needed (status 7). */
typedef struct RM_FCOE_FCF_TABLE {
  uint32_t count;
  uint32_t value4;
  RM_FCOE_FCF_TABLE_ENTRY entries[1];
} RM_FCOE_FCF_TABLE;

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
static_assert(sizeof(RM_CEE_ADDL_PARAMS) == 12 && offsetof(RM_CEE_ADDL_PARAMS, param2) == 8);
static_assert(sizeof(RM_ETS_PG_INFO) == 72 && offsetof(RM_ETS_PG_INFO, value28) == 28 &&
              offsetof(RM_ETS_PG_INFO, values) == 48 && offsetof(RM_ETS_PG_INFO, fixed2) == 64);
static_assert(sizeof(RM_FCOE_FIP_INFO) == 32 && offsetof(RM_FCOE_FIP_INFO, block) == 8 &&
              offsetof(RM_FCOE_FIP_INFO, block.mode0.value2) == 12 &&
              offsetof(RM_FCOE_FIP_INFO, block.mode1.byte1) == 24 &&
              offsetof(RM_FCOE_FIP_INFO, block.mode1.word2) == 28);
static_assert(sizeof(RM_FCOE_FCF_TABLE_ENTRY) == 40 && offsetof(RM_FCOE_FCF_TABLE_ENTRY, value24) == 24 &&
              offsetof(RM_FCOE_FCF_TABLE_ENTRY, value38) == 38);
static_assert(offsetof(RM_FCOE_FCF_TABLE, entries) == 8);
#endif

#endif
