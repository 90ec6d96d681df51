/*
 * The board map: the Fibre Channel ports of the host, by board number (the
 * dense board index of libvrk), with each port's HBA API adapter index,
 * port name, adapter family and adapter serial number. Each start builds
 * it afresh from the running boards; a map that differs from the current
 * one is published whole, and readers take the current map without a lock.
 * A published map is never changed nor freed (a thread may still read it
 * after a later start has published another one), so the maps kept grow
 * only with the starts that found the boards changed.
 * Board numbers of 256 and up belong to converged functions and are handed
 * to the converged adapter model.
 *
 * Also here: opening and closing adapters through the HBA API under their
 * mutexes, the PCI Express class of a board and the port-name validity test.
 */
#ifndef MGMT_FC_BOARD_MAP_H
#define MGMT_FC_BOARD_MAP_H

#include <time.h> /* hbaapi.h uses struct tm */

#include <hbaapi.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "mavrik/board_map.h"
#include "mavrik/types.h"

inline constexpr uint32_t kBoardMapSize = 256;
/* Highest board number the library uses: converged functions are numbered
 * densely from 256, and no lookup looks past this one. */
inline constexpr uint32_t kLastBoardNumber = 9999;

struct BoardMapEntry {
  int32_t hbaapi_boardNumber;  // -1: no HBA API adapter has this port name
  uint8_t wwpn[8];
  uint32_t adapter_family;
  uint32_t target_mode;        // always 0
  char serial_number[64];
};
static_assert(sizeof(BoardMapEntry) == 84);
static_assert(offsetof(BoardMapEntry, adapter_family) == 12);
static_assert(offsetof(BoardMapEntry, serial_number) == 20);

/* One build of the map. */
struct BoardMap {
  BoardMapEntry entries[kBoardMapSize];
  uint32_t count;  // at most kBoardMapSize
};

/* The map published last; an empty one before the first build. */
const BoardMap& CurrentBoardMap();
/* Counts the published maps: 0 before the first build that found boards,
 * one more for each start that found the boards changed. */
uint32_t BoardMapGeneration();
/* The current map, writable, for the tests, benchmarks and fuzz targets
 * that set a board up by hand (on one thread, with no other caller); the
 * library never writes a published map. */
BoardMap& BoardMapForSetUp();
#define _gBoardNumberMap (BoardMapForSetUp().entries)
#define _gBoardMapCount (BoardMapForSetUp().count)

extern uint32_t boardMapInitialized;

/* Map build and lookups. */

/* Builds the map afresh from `boardCount` libvrk boards (capped at 256) and
 * publishes it when it differs from the current one. The first build that
 * finds boards answers the converged model's build result; every other
 * call 0. Called by the start only (one thread at a time). */
int CvnInitBoardMap(uint32_t boardCount);
int CvnGetCorvaneBoardCount();
/* Board number of a port name (converged ones from the converged model), or
 * -1. */
int32_t CvnGetBoardNumber(const HBA_NAME* name);
/* Port name of a board number: 0; 1 for a number below 256 not in the map;
 * for 256 and up the converged model's answer. */
uint32_t CvnGetWwpn(uint32_t board, HBA_NAME* name);
int32_t CvnGetHbaApiBoardNumber(const HBA_NAME* name);
int32_t CvnBrdNumToHbaApiBrdNum(int32_t board);
int32_t CvnHbaApiBrdNumToBrdNum(uint32_t hbaApiBoard);
/* Adapter family code of a board; 0 when unknown. */
uint32_t AdapterFamily(uint32_t board);
/* Copies the 64-byte serial number: 0, or 4 for a bad board or null buffer. */
uint32_t GetSerialNumUsingBoardNum(int32_t board, char serial[64]);
/* Lists every local board number: 0; 1 for a null argument; 7 with *count
 * set to the number needed when it is below it. */
uint32_t GetAllLocalHBAInstances(uint32_t* count, uint32_t* boards);
/* Every local board number into `boards`, asked for one first and again
 * with the room needed: the status of the last ask, or `noMemory` when the
 * room cannot be had (`boards` then empty). */
uint32_t ListLocalBoards(std::vector<uint32_t>& boards, uint32_t noMemory);
uint32_t GetLocalCorvanePortCount();
/* 0: rebuild the converged model (its result); 1: the converged board count
 * through `count` (0); others: 0. */
int SynchWithVori(uint32_t operation, uint32_t* count);
void PrintCvnBoardTable();

/* No port is in target mode: 0, and nothing changes. */
uint32_t IsTargetModeUsingBoardNum(...);
uint32_t IsTargetModeUsingHbaApiBoardNum(uint32_t hbaApiBoard);
uint32_t IsTargetModeUsingWWN(const HBA_NAME* name);
uint32_t UpdateTargetModeInBoardMap();

/* PCI Express class of a family code, a board (-1 for a negative one, 7 for
 * a converged one of no known class) or a port name (-1 when unknown). */
int32_t IsPCIExpressUsingDeviceID(int32_t family);
int32_t IsPCIExpressUsingBoardNum(int32_t board);
int32_t IsPCIExpressUsingHbaName(HBA_NAME name);

/* 0 when the name's NAA form is one the adapters accept, 5 otherwise and
 * for a null pointer. */
uint32_t ValidateWwn(const uint8_t wwn[8]);

/* HBA API access. */

/* Asks an HBA API attributes query once more after HBA_RefreshInformation
 * when it answers stale data; the second answer as it is. `refreshed`, when
 * given, tells whether it was asked again. */
template <class Query>
HBA_STATUS AskRefreshingOnStale(HBA_HANDLE handle, Query query, bool* refreshed = nullptr) {
  HBA_STATUS status = query();
  if (refreshed != nullptr) *refreshed = status == HBA_STATUS_ERROR_STALE_DATA;
  if (status == HBA_STATUS_ERROR_STALE_DATA) {
    HBA_RefreshInformation(handle);
    status = query();
  }
  return status;
}


/* How ReadAdapterAttributes opens and closes an adapter. */
enum class AdapterOpening {
  kUnderMutex, /* OpenLocalAdapter and CloseLocalAdapter */
  kDirect,     /* the HBA API's own calls: the map build, before other threads */
};

/* What ReadAdapterAttributes makes of the port attributes asked again after
 * a stale first answer. */
enum class StaleRetry {
  kMustSucceed, /* the second answer must be 0 */
  kAsItIs,      /* the record of the second answer is used whatever it says */
};

/* Opens HBA API adapter `index`, reads the attributes of its port 0 and of
 * the adapter (each asked once more after a refresh on stale data) and
 * closes it. HBA_STATUS_OK when the port attributes were read (with kAsItIs
 * also when they were asked again, whatever the second answer);
 * HBA_STATUS_ERROR_INVALID_HANDLE when it cannot be opened; else the port
 * attributes' failure, the adapter attributes then left unread. The adapter
 * attributes' own answer is used as it is (a failed read leaves them as
 * they were). */
HBA_STATUS ReadAdapterAttributes(uint32_t index, AdapterOpening opening, StaleRetry retry, HBA_PORTATTRIBUTES* port,
                                 HBA_ADAPTERATTRIBUTES* adapter);

/* HBA_GetNumberOfAdapters under getNumAdaptersMutex. */
int GetNumberOfHbaAdapters();
/* Name and open of an HBA API index under issueMgmtCmdMutex: 0 with the
 * handle, or 3 with a handle of 0. */
uint32_t OpenLocalAdapter(uint32_t hbaApiBoard, HBA_HANDLE* handle);
/* HBA_CloseAdapter under issueMgmtCmdMutex; 0. */
uint32_t CloseLocalAdapter(HBA_HANDLE handle);
/* An open handle of the port `name` (mode 1) or of the adapter whose node
 * name is `name` (other modes); 0 when none. The caller closes it. */
HBA_HANDLE findHbaByWwn(const HBA_NAME* name, int mode);
/* findHbaByWwn(name, 1), else that of the adapter's FCoE port name. */
HBA_HANDLE CvnHbaNameToHbaApiBrdNum(const HBA_NAME* name);

/* 1 when the board's VPD port text is exactly "1", else 0. */
uint32_t GetHbaChannelNumber(uint32_t board);

#endif
