/*
 * Records of the converged adapters' physical ports that cross the
 * exported interface: the beacon state, the VN-tag provisioning request,
 * the PHY speed mode, the adapter's personality report, and the cable
 * test's results of the port diagnostics (their test kinds and result
 * record are in mavrik/diagnostics.h).
 */
#ifndef MAVRIK_CONVERGED_H
#define MAVRIK_CONVERGED_H

#include <stddef.h>
#include <stdint.h>

#include "mavrik/diagnostics.h" /* RM_DIAG_TEST, rm_diag_results */

#ifdef __cplusplus
extern "C" {
#endif

/* The locate beacon of a port. */
typedef uint32_t RM_BEACON_STATE;
enum { RM_BEACON_UNKNOWN = 1, RM_BEACON_OFF = 2, RM_BEACON_ON = 3 };

/* The PHY speed mode of a port. */
typedef uint32_t RM_PHY_SPEED_MODE;
enum { RM_PHY_SPEED_DEFAULT = 1, RM_PHY_SPEED_AUTO_NEGOTIATE = 2, RM_PHY_SPEED_FORCE = 3 };

/* A VN-tag provisioning request (516 bytes): version 1, then the path of
 * the provisioning file as a NUL-terminated text. */
enum { RM_VNTAG_PATH_SIZE = 512 };
typedef struct rmvntagconfigInfo {
  uint32_t version;
  char path[RM_VNTAG_PATH_SIZE];
} rmvntagconfigInfo;

/* The cable test's per-pair results and length estimations (20 bytes). */
typedef struct _RM_TDR_RESULTS {
  uint8_t PairAResult;
  uint8_t PairBResult;
  uint8_t PairCResult;
  uint8_t PairDResult;
  uint32_t PairALength;
  uint32_t PairBLength;
  uint32_t PairCLength;
  uint32_t PairDLength;
} RM_TDR_RESULTS;

/* An adapter's personality report: a 16-byte head followed by the
 * caller's NumberOfEntries slots of 64 bytes. In NumberOfEntries the
 * caller gives the slots it provides; the report puts there the number of
 * available personalities, in the two indexes the current and the
 * configured one, and in slot k the name of personality k (its first 20
 * bytes, zero-padded, unterminated when it fills them). */
enum { RM_PERSONALITY_SLOT_SIZE = 64, RM_PERSONALITY_NAME_SIZE = 20 };
typedef struct RM_PersonalityInfo {
  uint32_t NumberOfEntries;
  uint32_t CurrentPersonalityInd;
  uint32_t ConfigPersonalityInd;
  uint32_t Reserved;
} RM_PersonalityInfo;

/* Slot `k` of a report whose slots follow its head. */
static inline char* RM_PersonalitySlot(RM_PersonalityInfo* info, uint32_t k) {
  return (char*)(info + 1) + (size_t)k * RM_PERSONALITY_SLOT_SIZE;
}

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
static_assert(sizeof(RM_PersonalityInfo) == 16);
static_assert(offsetof(RM_PersonalityInfo, ConfigPersonalityInd) == 8);
static_assert(sizeof(rmvntagconfigInfo) == 516);
static_assert(offsetof(rmvntagconfigInfo, path) == 4);
static_assert(sizeof(RM_TDR_RESULTS) == 20);
static_assert(offsetof(RM_TDR_RESULTS, PairALength) == 4);
static_assert(offsetof(RM_TDR_RESULTS, PairDLength) == 16);
#endif

#endif
