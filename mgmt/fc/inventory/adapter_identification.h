/*
 * Adapter identification: the adapter family code of a Fibre Channel board
 * (mostly its PCI device id, with variants told apart by the flash JEDEC id,
 * the board flags and the subsystem ids), the board's PCI ids, the chip
 * predicates by board number or port name, the model text of a family and
 * the expansion-ROM test. Nothing is cached; no function takes a lock.
 */
#ifndef MGMT_FC_ADAPTER_IDENTIFICATION_H
#define MGMT_FC_ADAPTER_IDENTIFICATION_H

#include <cstdint>
#include <functional>


#include "mavrik/fc_adapter.h"
#include "mavrik/types.h"

/* Board numbers of Fibre Channel boards lie below this. */
inline constexpr uint32_t MAXHOSTADAPTERS = 256;

/* Family codes: the PCI device id they are named after. */
inline constexpr uint32_t FAMILY_F300 = 0xF300;
inline constexpr uint32_t FAMILY_F085 = 0xF085;
inline constexpr uint32_t FAMILY_F185 = 0xF185;
inline constexpr uint32_t FAMILY_F100 = 0xF100;
inline constexpr uint32_t FAMILY_E100 = 0xE100;
inline constexpr uint32_t FAMILY_E200 = 0xE200;

/* The family code of a driver board; 0 unknown (also for board >= 256). */
uint32_t GetAdapterFamily(uint32_t board);

/* The flash JEDEC id from READ_REV; 0 when it cannot be read. */
uint16_t ReadJedecID(uint32_t board);

/* The two words of adapter memory at 0x788; RM_STATUS_OK, or DumpMemory's
 * failure with the outputs untouched. */
uint32_t GetMaxSramSize(uint32_t board, uint32_t* first, uint32_t* second);

/* 1 when another driver board sits on the same PCI device (same bus, same
 * device number in slot bits 0-4, other bits 5-7), else 0. */
uint32_t isDCGundo(uint32_t board, uint32_t pciBus, uint32_t pciSlot);

/* The board's PCI ids, from the feature list's cache or configuration
 * space. RM_STATUS_OK, RM_STATUS_FAILED (-1) for a null output, else the
 * failing status. */
uint32_t GetPciIds(uint32_t board, uint16_t* deviceId, uint16_t* vendorId, uint16_t* subsystemId,
                   uint16_t* subsystemVendorId, uint8_t* revisionId, uint8_t* singleFunction);
/* The same from configuration space; RM_STATUS_FAILED (-1) for a board
 * above 255 or a null output, else the status of the configuration read. */
uint32_t ReadHbaPciIds(uint32_t board, uint16_t* deviceId, uint16_t* vendorId, uint16_t* subsystemId,
                       uint16_t* subsystemVendorId, uint8_t* revisionId, uint8_t* singleFunction);

/* 1 and the Ferrant family code through `family`, or 0. */
uint32_t IsFerrant(uint32_t board, uint32_t* family);

/* Copies the model text of the family (looked up by its low 24 bits, at
 * most 15 bytes with the NUL) into text: RM_STATUS_OK, or
 * RM_STATUS_ERROR_INVALID_ARGUMENT and an empty text. */
uint32_t GetAdapterType(uint32_t family, char* text);
/* A status, not a truth value: RM_STATUS_OK (0) when the family HAS an
 * expansion ROM, RM_STATUS_FAILED (-1) when not. */
int32_t HasExpansionRom(uint32_t family);

/* Chip predicates by board number or port name: 1 or 0; 0 whenever the
 * board's PCI ids cannot be read. */
uint32_t isHolvickBlade(uint32_t board);
uint32_t isTessalyFCBlade(uint32_t board);
uint32_t isBeaconableBlade(uint32_t board);
uint32_t isDunmarrowBlade(uint32_t board);
uint32_t isCaskett(uint32_t board);
uint32_t isPyrrin(uint32_t board);
uint32_t IsBramwick(uint32_t board);
uint32_t IsHolvickEnterprise(uint32_t board);
uint32_t isMarlowen(uint32_t board);
uint32_t isPellix(uint32_t board);
uint32_t isWrenfold(uint32_t board);
uint32_t isTessaly(uint32_t board);
uint32_t isTessalyFC(uint32_t board);
uint32_t isTessalyG6(uint32_t board);
uint32_t isTessalyCnaUsingBoardNum(uint32_t board);
uint32_t isTessalyFCoEUsingBoardNum(uint32_t board);
uint32_t IsMarlowenUsingHbaName(HBA_NAME name);
uint32_t IsMarlowenUsingBoardNum(uint32_t board);
uint32_t isFCorFCoEAdapterByBoardNum(uint32_t board);

namespace fc {

/* What the family decision asks of a board beyond its device id and flags;
 * each is asked only when the decision reaches it, since most send a
 * command to the adapter. */
struct FamilyProbes {
  std::function<bool()> dualChannel;     // isDCGundo on the board's own slot
  std::function<bool()> multiFunction;   // header type 0x80, read fresh
  std::function<bool(uint32_t*)> sramFirstWord;  // first word at 0x788
  std::function<bool()> holvickBlade;
  std::function<bool()> caskett;
  std::function<bool()> dunmarrowBlade;
  std::function<uint32_t()> ferrant;     // IsFerrant's code, 0 when it answers 0
};

inline constexpr uint32_t kLumbraeVariantFlag = 0x20000;

/* The family code decided by the JEDEC id (the step after the device-id
 * shortcuts of GetAdapterFamily). */
uint32_t FamilyFromJedec(uint16_t jedec, uint16_t device, uint32_t boardFlags, const FamilyProbes& probes);

}  // namespace fc

#endif
