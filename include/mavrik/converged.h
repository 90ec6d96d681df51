/*
 * Records of the converged adapters' physical ports that cross the
 * exported interface: the beacon state, the VN-tag provisioning request,
 * the PHY speed mode, the adapter's personality report, and the cable
 * test's results of the port diagnostics (their test kinds and result
 * record are in mavrik/diagnostics.h); the adapter's event log; and the
 * converged model's entry points.
 *
 * The entry points reach the process's one converged model. Each holds the
 * model shared for its call; CvnInitCNAMgmt holds it alone, so a rebuild
 * never frees objects another thread is reading. All of them may be called
 * from any thread. Names are 8-byte port names passed by value.
 */
#ifndef MAVRIK_CONVERGED_H
#define MAVRIK_CONVERGED_H

#include <stddef.h>
#include <stdint.h>

#include "mavrik/diagnostics.h" /* RM_DIAG_TEST, rm_diag_results */
#include "mavrik/export.h"
#include "mavrik/types.h"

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

/* One entry of an adapter's event log (524 bytes). */
enum { RM_CNA_EVENT_TEXT_SIZE = 256 };
typedef struct _RM_CNA_EVENT_LOG_ENTRY {
  uint32_t SequenceNumber;
  uint32_t TimeStamp;
  char Severity[RM_CNA_EVENT_TEXT_SIZE];
  char Description[RM_CNA_EVENT_TEXT_SIZE];
  uint32_t ErrorCode;
} RM_CNA_EVENT_LOG_ENTRY;

/* The caller's event-log record: in Count the entries its array holds; out
 * the number of entries in the log. The array follows the count. */
typedef struct _RM_CNA_EVENT_LOG {
  uint32_t Count;
  RM_CNA_EVENT_LOG_ENTRY Entries[1];
} _RM_CNA_EVENT_LOG;

/* The node tags of a function (in LogicalIndex: the wanted logical HBA;
 * out: the number of logical HBAs). */
typedef struct CnaEntityTags {
  uint32_t VortigenTag;
  uint32_t PhysicalHBATag;
  uint32_t LogicalHbaTag;
  uint32_t LogicalIndex;
} CnaEntityTags;

/* Builds the converged model (force 0: only when none exists; 1: afresh,
 * once no other thread is inside an entry point). Asked while the same
 * thread is inside an entry point (from a callback of the model) it is
 * refused and builds nothing.
 * Return: 0 a model exists and is initialised; 1 otherwise or refused. */
RM_API int CvnInitCNAMgmt(uint8_t force);

/* Board number of a converged function; a current MAC address resolves to
 * its function first.
 * Return: RM_STATUS_OK (0); RM_STATUS_ERROR_NOT_SUPPORTED (2) no model, an
 * unknown name, or a name without a board number. */
RM_API uint32_t CvnGetCNABoardNum(HBA_NAME name, uint32_t* board);
/* Port name owning converged board number `board`.
 * Return: RM_STATUS_OK (0); RM_STATUS_ERROR_NOT_SUPPORTED (2) no model or an
 * unknown board number. */
RM_API uint32_t CvnGetCNAHbaName(uint32_t board, HBA_NAME* name);
/* The node tags of a function (see CnaEntityTags).
 * Return: RM_STATUS_OK (0); RM_STATUS_ERROR (1) an unknown name, a null
 * pointer; RM_STATUS_ERROR_NOT_SUPPORTED (2) no model, an FCoE function or a
 * name no logical HBA carries; RM_STATUS_ERROR_ILLEGAL_INDEX (6) the
 * wanted logical HBA does not exist (the count is set). */
RM_API uint32_t CvnGetCNATags(HBA_NAME name, uint32_t* vortigenTag, uint32_t* physicalHbaTag,
                              uint32_t* logicalHbaTag, uint32_t* logicalIndex);
/* The ASIC's and the physical port's node tags, by name or board number.
 * Return: RM_STATUS_OK (0); RM_STATUS_ERROR_NOT_SUPPORTED (2) no model, or
 * the function, its adapter or its port is unknown. */
RM_API uint32_t CvnGetCNAPortDiscoConfigTags(HBA_NAME name, uint32_t* asicTag, uint32_t* portTag);
RM_API uint32_t CvnGetCNAPortDiscoConfigTagsByBoardNum(uint32_t board, uint32_t* asicTag, uint32_t* portTag);
/* The adapter's event log into `log` (a _RM_CNA_EVENT_LOG).
 * Return: RM_STATUS_OK (0) all entries copied, Count set;
 * RM_STATUS_ERROR (1) a null record or no adapter;
 * RM_STATUS_ERROR_NOT_SUPPORTED (2) no model or an unknown name;
 * RM_STATUS_ERROR_MORE_DATA (7) too few slots (Count says how many). */
RM_API uint32_t CvnGetCNAEventLog(HBA_NAME port, void* log);
/* Clears the adapter's event log.
 * Return: RM_STATUS_OK (0); RM_STATUS_ERROR_NOT_SUPPORTED (2) no model or no
 * adapter; the model's failure (64, 114). */
RM_API uint32_t CvnClearCNAEventLog(HBA_NAME port);
/* Re-reads a function's cached values: mode 1 its adapter, 2 its port and
 * itself, 10 both (at most once in 3 seconds per function, unless feature
 * tag 380 was asked since), 4 adapter, port and function at once, 8 the
 * link states.
 * Return: RM_STATUS_OK (0) read, or within 3 s of the last read;
 * RM_STATUS_ERROR (1) an unknown name, another mode, nothing read;
 * RM_STATUS_ERROR_NOT_SUPPORTED (2) no model; mode 4 and 8: the first
 * failed read's status. */
RM_API uint32_t CvnRefreshCNAAttrs(HBA_NAME name, uint32_t mode);
/* Text (or raw bytes) of attribute `attribute` (514 to 849) into `buffer`
 * (`size` bytes, at most 256): a text cut with its zero byte when it
 * fits, raw bytes (770, 531) cut to the buffer; a row for other kinds
 * writes nothing.
 * Return: RM_STATUS_OK (0); RM_STATUS_ERROR (1) a null buffer, an unknown
 * name, a function without adapter or port, a size above 256, an id
 * without a rule; RM_STATUS_ERROR_NOT_SUPPORTED (2) no model;
 * RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED (251) id 586 without a port list. */
RM_API uint32_t CvnGetCNAAttrString(HBA_NAME name, uint32_t attribute, char* buffer, uint32_t size);
/* 32-bit attribute `attribute` (523 to 1064).
 * Return: RM_STATUS_OK (0) stored (or a row for other kinds: untouched);
 * RM_STATUS_ERROR (1) a null value, an unknown name, no adapter or port,
 * an id without a rule, a row that refuses the kind;
 * RM_STATUS_ERROR_NOT_SUPPORTED (2) no model, SR-IOV and VEPA state where
 * SR-IOV is not available; RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED (251)
 * 551 on a second-generation adapter, 584. */
RM_API uint32_t CvnGetCNAAttrInt32(HBA_NAME name, uint32_t attribute, uint32_t* value);
/* 64-bit attribute 832, 837, 838 or 1063.
 * Return: RM_STATUS_OK (0); RM_STATUS_ERROR (1) another id, a null value,
 * an unknown name, no adapter or port; RM_STATUS_ERROR_NOT_SUPPORTED (2)
 * no model. */
RM_API uint32_t CvnGetCNAAttrInt64(HBA_NAME name, uint32_t attribute, uint64_t* value);
/* Link speed texts into `text` (255 bytes): 815 the link speed, 816 and
 * (NIC) 856 the maximum and minimum bandwidth; an FCoE function's 816 is
 * its QoS link speed ("No Limit", "Not Available" when it cannot be
 * read). `unused` is not read.
 * Return: RM_STATUS_OK (0); RM_STATUS_ERROR (1) a null text;
 * RM_STATUS_ERROR_NOT_SUPPORTED (2) no model, an unknown name, an id the
 * kind does not answer. */
RM_API uint32_t CvnCNAGetPortSpeed(HBA_NAME port, char* text, uint32_t id, const void* unused);
/* The function's configuration space (at most 256 bytes).
 * Return: RM_STATUS_OK (0); RM_STATUS_ERROR (1) a null buffer;
 * RM_STATUS_ERROR_NOT_SUPPORTED (2) no model or unknown name; the
 * model's failure (4 for a length above 316 or not a multiple of 4). */
RM_API uint32_t CvnCNAReadPCIRegisters(HBA_NAME port, unsigned char* buffer, uint32_t length);
/* Operation 0 reads the port's beacon into `state`, 1 sets it.
 * Return: RM_STATUS_OK (0); RM_STATUS_ERROR (1) a null state;
 * RM_STATUS_ERROR_NOT_SUPPORTED (2) no model, no port, another operation;
 * RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED (251) set while the beacon state
 * did not read; the port's failure (147). */
RM_API uint32_t CvnCNABeaconing(HBA_NAME port, uint8_t operation, RM_BEACON_STATE* state);
/* The loopback test of kind `kind` (RM_DIAG_TEST 8 to 11) on the port of a
 * converged function, in batches of about 500 (DMA, MAC) or 2,500 (PHY,
 * external) cycles: `cycles` cycles, or passes of 10,000 until cancelled
 * when `infinite` is not 0. `pattern` must hold 8 bytes and gets the
 * pattern used back (none: 12345678; one character repeated, two
 * alternating). Progress goes to `results`, which another thread may poll;
 * DiagState 4 written there (atomically) stops the test after the running
 * batch. A failing batch ends the test only when `stopOnErrors` is not 0.
 * Return: RM_STATUS_OK (0) the last batch passed.
 * Return: RM_STATUS_ERROR (1) it failed, no batch ran (0 cycles), an
 *         unknown kind (DiagStatus 20), or a null results record or pattern.
 * Return: RM_STATUS_ERROR_NOT_SUPPORTED (2) no model or no port. */
RM_API uint32_t CvnCNALoopback(HBA_NAME port, uint32_t kind, uint32_t cycles, uint32_t stopOnErrors,
                               uint32_t infinite, char* pattern, rm_diag_results* results);
/* The PHY self test and cable TDR of the port of a converged function.
 * Return: the port's status; RM_STATUS_ERROR (1) a null results record;
 * RM_STATUS_ERROR_NOT_SUPPORTED (2) no model or no port. */
RM_API uint32_t CvnCNAMDIOSelfTest(HBA_NAME port, rm_diag_results* results);
RM_API uint32_t CvnCNATDRTest(HBA_NAME port, rm_diag_results* results, RM_TDR_RESULTS* tdr);
/* The port names of the functions on the same physical port.
 * Return: RM_STATUS_OK (0); RM_STATUS_ERROR (1) a null pointer or no port;
 * RM_STATUS_ERROR_NOT_SUPPORTED (2) no model;
 * RM_STATUS_ERROR_MORE_DATA (7) too few slots (the count says how many). */
RM_API uint32_t CvnCNAGetFunctionsOnPort(HBA_NAME port, HBA_NAME* names, uint32_t* count);
/* Personality report and change of the adapter.
 * Return: the adapter's status; RM_STATUS_ERROR_INVALID_ARGUMENT (4) null;
 * RM_STATUS_ERROR (1) no adapter; RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED
 * (251) no model. */
RM_API uint32_t CvnCNAGetAdapterPersonalityInfo(HBA_NAME port, void* record);
RM_API uint32_t CvnCNAChangeAdapterPersonality(HBA_NAME port, const char* personality);
/* The port's Tx throttle (second-generation adapters only).
 * Return: the port's status; RM_STATUS_ERROR (1) a null value;
 * RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED (251) no model, another
 * generation, no port or adapter. */
RM_API uint32_t CvnCNAGetPfcThrottle(HBA_NAME port, uint32_t* value);
RM_API uint32_t CvnCNASetPfcThrottle(HBA_NAME port, uint32_t value);
/* VN-tag state and provisioning (second-generation adapters; the record
 * only for a NIC function).
 * Return: the adapter's or port's status; RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED
 * (251) no model or not available. */
RM_API uint32_t CvnCNASetVNTagState(HBA_NAME port, uint32_t state);
RM_API uint32_t CvnCNASetVNTagConfigInfo(HBA_NAME port, void* record);
/* The PHY port speed; `mode` points to an RM_PHY_SPEED_MODE.
 * Return: the port's status; RM_STATUS_ERROR (1) no adapter;
 * RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null text or mode;
 * RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED (251) no model, no port, or a
 * second-generation adapter. */
RM_API uint32_t CvnCNASetPhyPortSpeed(HBA_NAME port, const char* speed, const void* mode, uint32_t flag);
/* The property model's debug level.
 * Return: the model access layer's status; RM_STATUS_ERROR_HW_NOT_SUPPORTED
 * (248) no model. */
RM_API uint32_t CvnSetVoriDebugLevel(uint32_t level);
/* 1 when the property model runs, else 0 (also without a model). */
RM_API uint32_t CvnIsVoriRunning(void);

/* The number of converged board numbers into `count` (0 first).
 * Return: RM_STATUS_ERROR_NOT_SUPPORTED (2) a model, or none;
 * RM_STATUS_ERROR (1) a model that is not initialised. Callers use only
 * the count. */
RM_API uint32_t CvnGetCNABoardCount(uint32_t* count);
/* The VPD serial number of a Fibre Channel port, else the converged
 * function's serial number; cut to `length` bytes (its zero only when it
 * fits).
 * Return: RM_STATUS_OK (0); RM_STATUS_ERROR (1) an FC port without one;
 * RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null buffer;
 * RM_STATUS_ERROR_NOT_CORVANE_PORT (190) a name no one knows. */
RM_API uint32_t CvnGetVpdSerialNumber(HBA_NAME port, char* buffer, uint32_t length);
/* The port number of the Fibre Channel port of `board`, -1 without one. */
RM_API int32_t CvnGetPortNumber(uint32_t board);
/* Erases configuration: scope 101 the adapter, 102 the physical port, 103
 * the function (NIC, RoCE or iSCSI); `further` is not used.
 * Return: the erase's status (247 erased, needs a reboot); RM_STATUS_OK (0)
 * no port or adapter to erase; RM_STATUS_ERROR_INVALID_ARGUMENT (4)
 * another scope; RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED (251) no model, an
 * unknown name, a function of another kind. */
RM_API uint32_t CvnCNAEraseConfig(HBA_NAME port, uint32_t scope, uint32_t further);
/* 1 when the Fibre Channel port of `board` is FCoE-mapped, else 0. */
RM_API uint32_t CvnIsFCoEMapped(uint32_t board);
/* Port name of the first FCoE function of the adapter owning `name`.
 * Return: RM_STATUS_OK (0); RM_STATUS_ERROR (1) no model, no adapter, no
 * FCoE function. */
RM_API uint32_t CvnGetFcoeWwpn(HBA_NAME name, HBA_NAME* fcoeWwpn);
/* Port name of PCI function 0 of the adapter owning `name` (converged,
 * else Fibre Channel).
 * Return: RM_STATUS_OK (0); RM_STATUS_ERROR (1) none. */
RM_API uint32_t CvnGetFunction0(HBA_NAME name, HBA_NAME* function0);
/* ASIC number of the adapter owning `name` (converged, else Fibre
 * Channel); 0 when neither exists. */
RM_API uint32_t CvnGetAsicNumber(HBA_NAME name);
/* 1 when the function's PCI device id is 0x0700, 0x0702 or 0x0704. */
RM_API uint32_t CvnIsVG2(HBA_NAME name);
/* The permanent port name of a function named by itself or by its current
 * MAC address.
 * Return: RM_STATUS_OK (0); RM_STATUS_ERROR (1) no model, none found. */
RM_API uint32_t CvnGetPermanentMACFromCurrentMAC(HBA_NAME* permanent, HBA_NAME name);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
static_assert(sizeof(RM_CNA_EVENT_LOG_ENTRY) == 524);
static_assert(offsetof(RM_CNA_EVENT_LOG_ENTRY, TimeStamp) == 4);
static_assert(offsetof(RM_CNA_EVENT_LOG_ENTRY, Severity) == 8);
static_assert(offsetof(RM_CNA_EVENT_LOG_ENTRY, Description) == 264);
static_assert(offsetof(RM_CNA_EVENT_LOG_ENTRY, ErrorCode) == 520);
static_assert(offsetof(_RM_CNA_EVENT_LOG, Entries) == 4);
static_assert(sizeof(CnaEntityTags) == 16);
static_assert(sizeof(RM_PersonalityInfo) == 16);
static_assert(offsetof(RM_PersonalityInfo, ConfigPersonalityInd) == 8);
static_assert(sizeof(rmvntagconfigInfo) == 516);
static_assert(offsetof(rmvntagconfigInfo, path) == 4);
static_assert(sizeof(RM_TDR_RESULTS) == 20);
static_assert(offsetof(RM_TDR_RESULTS, PairBResult) == 1 && offsetof(RM_TDR_RESULTS, PairCResult) == 2 &&
              offsetof(RM_TDR_RESULTS, PairDResult) == 3);
static_assert(offsetof(RM_TDR_RESULTS, PairALength) == 4 && offsetof(RM_TDR_RESULTS, PairBLength) == 8 &&
              offsetof(RM_TDR_RESULTS, PairCLength) == 12);
static_assert(offsetof(RM_TDR_RESULTS, PairDLength) == 16);
#endif

#endif
