/* Boot records from region images and region images from records, their
 * init, and their byte-order conversion. */
#include <algorithm>
#include <cstring>

#include "config/boot_param_tables.h"
#include "fc/adapter/adapter_wwn.h"
#include "fc/inventory/adapter_identification.h"
#include "fc/mailbox/config_region_layout.h"
#include "mavrik/boot_params.h"
#include "mavrik/config_regions.h"
#include "mavrik/status.h"

namespace {

namespace cr = fc::config_region;
using boot::LoadLe;
using boot::StoreLe;

bool Signed(const uint8_t* region, const char (&signature)[4]) { return std::memcmp(region, signature, 4) == 0; }

bool AnyByte(const uint8_t* bytes, std::size_t n) {
  return std::any_of(bytes, bytes + n, [](uint8_t b) { return b != 0; });
}

/* A zeroed region image of `bytes` with its signature. */
void StartImage(uint8_t* region, std::size_t bytes, const char (&signature)[4]) {
  std::memset(region, 0, bytes);
  std::memcpy(region, signature, 4);
}

void SetFlags(uint8_t* region, std::size_t offset, uint32_t bits) {
  StoreLe(region + offset, 4, LoadLe(region + offset, 4) | bits);
}

/* Slot 0 from the wake-up parameters: the boot BIOS is on when either
 * word of its program id is non-zero. */
void WakeupIntoSlot0(const uint8_t* wakeup, BootParamEntry* slots) {
  if (AnyByte(wakeup + cr::wakeup::kBootBiosId.offset, cr::wakeup::kBootBiosId.bytes)) slots[0].value = 1;
}

/* A region 0 AL_PA, when set, into the record's AL_PA slot. */
void AlpaFromRegion0(const uint8_t* region0, BootParamEntry& slot) {
  const uint8_t alpa = region0[cr::nv::kAlpa.offset];
  if (alpa != 0) slot.value = alpa;
}

/* Marlowen boards have no speed, slot-3 or AL_PA settings of their own. */
void MarlowenValues(uint32_t board, const boot::SlotTable& table, BootParamEntry* slots) {
  if (IsMarlowenUsingBoardNum(board) == 0) return;
  slots[table.speedSlot].value = BOOT_PARAM_NOT_APPLICABLE;
  slots[table.codeSlot].value = BOOT_PARAM_NOT_APPLICABLE;
  slots[table.alpaSlot].value = BOOT_PARAM_NOT_APPLICABLE;
  slots[0].value = 1;
}

/* An x86 device from a region 8 or region 9 entry. */
void DeviceFromEntry(const uint8_t* name, const uint8_t* did, uint8_t lun, BootDeviceX86& device) {
  BFS_SwapLEWwpnParam(name, device.portName);
  device.did = LoadLe(did, 3);
  device.lun = lun;
}

void DeviceIntoEntry(const BootDeviceX86& device, uint8_t* name, uint8_t* did, uint8_t* lun) {
  BFS_SwapLEWwpnParam(device.portName, name);
  StoreLe(did, 3, device.did & 0xFFFFFF);
  *lun = static_cast<uint8_t>(device.lun);
}

uint8_t* ExtendedEntry(uint8_t* region9, std::size_t k) {
  return region9 + cr::extended::kEntries.offset + cr::extended::kEntryBytes * (k - 1);
}
const uint8_t* ExtendedEntry(const uint8_t* region9, std::size_t k) {
  return region9 + cr::extended::kEntries.offset + cr::extended::kEntryBytes * (k - 1);
}

template <class Region>
Region* EfiEntry(Region* region10, std::size_t i) {
  return region10 + cr::efi::kEntries.offset + cr::efi::kEntryBytes * i;
}

void Reverse32(uint32_t& word) { word = __builtin_bswap32(word); }

}  // namespace

extern "C" {

void BFS_SwapLEWwpnParam(const uint8_t in[8], uint8_t out[8]) {
  if (in == nullptr || out == nullptr) return;
  fc::SwapNameHalves(in, out);
}

void BFS_SwapEfiLunParam(const uint8_t in[8], uint8_t out[8]) {
  if (in == nullptr || out == nullptr) return;
  const uint8_t first = in[0], second = in[1];
  std::memset(out, 0, 8);
  out[0] = second;
  out[1] = first;
}

void BFS_InitBootStructX86(BootParamsX86* record) {
  if (record == nullptr) return;
  *record = BootParamsX86{};
  boot::InitSlots(boot::kX86Table, record->slot);
}

void BFS_InitBootStructEFI(BootParamsEFI* record) {
  if (record == nullptr) return;
  *record = BootParamsEFI{};
  boot::InitSlots(boot::kEfiTable, record->slot);
}

void BFS_InitBootStructOB(BootParamsOB* record) {
  if (record == nullptr) return;
  *record = BootParamsOB{};
  boot::InitSlots(boot::kObTable, record->slot);
}

uint32_t BFS_BuildBootStructX86(uint32_t board, const uint8_t* region0, const uint8_t* region8,
                                const uint8_t* region9, const uint8_t* wakeup, BootParamsX86* record) {
  if (region0 == nullptr || region8 == nullptr || region9 == nullptr || wakeup == nullptr || record == nullptr)
    return RM_STATUS_ERROR_INVALID_ARGUMENT;
  BFS_InitBootStructX86(record);
  AlpaFromRegion0(region0, record->slot[8]);
  if (Signed(region8, cr::x86::kSignatureText)) {
    record->valid = 1;
    boot::DecodeSlots(boot::kX86Table, region8, record->slot);
    DeviceFromEntry(region8 + cr::x86::kPrimaryName.offset, region8 + cr::x86::kPrimaryDid.offset,
                    region8[cr::x86::kPrimaryLun.offset], record->device[0]);
  }
  if (Signed(region9, cr::extended::kSignatureText)) {
    for (std::size_t k = 1; k < BOOT_X86_DEVICES; ++k) {
      const uint8_t* e = ExtendedEntry(region9, k);
      DeviceFromEntry(e + cr::extended::kEntryName.offset, e + cr::extended::kEntryDid.offset,
                      e[cr::extended::kEntryLun.offset], record->device[k]);
    }
  }
  WakeupIntoSlot0(wakeup, record->slot);
  MarlowenValues(board, boot::kX86Table, record->slot);
  return RM_STATUS_OK;
}

uint32_t BFS_BuildBootStructEFI(uint32_t board, const uint8_t* region0, const uint8_t* region10,
                                const uint8_t* wakeup, BootParamsEFI* record) {
  if (region0 == nullptr || region10 == nullptr || wakeup == nullptr || record == nullptr)
    return RM_STATUS_ERROR_INVALID_ARGUMENT;
  BFS_InitBootStructEFI(record);
  AlpaFromRegion0(region0, record->slot[7]);
  if (Signed(region10, cr::efi::kSignatureText)) {
    record->valid = 1;
    boot::DecodeSlots(boot::kEfiTable, region10, record->slot);
    for (std::size_t i = 0; i < BOOT_EFI_DEVICES; ++i) {
      const uint8_t* e = EfiEntry(region10, i);
      BootDeviceEFI& d = record->device[i];
      BFS_SwapLEWwpnParam(e + cr::efi::kEntryName.offset, d.portName);
      BFS_SwapEfiLunParam(e + cr::efi::kEntryLun.offset, d.lun);
      d.did = LoadLe(e + cr::efi::kEntryDid.offset, 3);
    }
  }
  WakeupIntoSlot0(wakeup, record->slot);
  MarlowenValues(board, boot::kEfiTable, record->slot);
  return RM_STATUS_OK;
}

uint32_t BFS_BuildBootStructOB(uint32_t board, const uint8_t* region8, const uint8_t* wakeup, BootParamsOB* record) {
  if (region8 == nullptr || wakeup == nullptr || record == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  namespace ob = cr::open_boot;
  BFS_InitBootStructOB(record);
  if (Signed(region8, ob::kSignatureText)) {
    record->valid = 1;
    boot::DecodeSlots(boot::kObTable, region8, record->slot);
    std::memcpy(record->portName, region8 + ob::kDeviceName.offset, 8);
    record->did = LoadLe(region8 + ob::kDeviceDid.offset, 3);
    record->byteValue = region8[ob::kValue25.offset];
    if (AnyByte(region8 + ob::kDeviceLun.offset, 8)) std::memcpy(record->lun, region8 + ob::kDeviceLun.offset, 8);
    const uint32_t word = LoadLe(region8 + ob::kValue.offset, 2);
    if (word != 0) record->wordValue = word;
  }
  WakeupIntoSlot0(wakeup, record->slot);
  MarlowenValues(board, boot::kObTable, record->slot);
  return RM_STATUS_OK;
}

uint32_t BFS_BuildConfigRegion8_X86(const BootParamsX86* record, uint8_t* region8) {
  if (record == nullptr || region8 == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  namespace x86 = cr::x86;
  StartImage(region8, x86::kBytes, x86::kSignatureText);
  SetFlags(region8, x86::kFlags.offset, x86::kFlagBuilt);
  boot::EncodeSlots(boot::kX86Table, record->slot, region8);
  if (record->slot[8].value != 0) {
    region8[x86::kAlpa.offset] = static_cast<uint8_t>(record->slot[8].value);
    SetFlags(region8, x86::kFlags.offset, x86::kFlagAlpa);
  }
  const BootDeviceX86& primary = record->device[0];
  uint8_t lun = 0;
  DeviceIntoEntry(primary, region8 + x86::kPrimaryName.offset, region8 + x86::kPrimaryDid.offset, &lun);
  region8[x86::kPrimaryLun.offset] = lun;
  if ((primary.did & 0xFFFFFF) != 0) SetFlags(region8, x86::kFlags.offset, x86::kFlagPrimaryDid | x86::kFlagDevice);
  if (AnyByte(primary.portName, 8)) SetFlags(region8, x86::kFlags.offset, x86::kFlagPrimaryName | x86::kFlagDevice);
  for (std::size_t k = 1; k < BOOT_X86_DEVICES; ++k) {
    const BootDeviceX86& d = record->device[k];
    if (d.did != 0 || AnyByte(d.portName, 8))
      SetFlags(region8, x86::kFlags.offset, x86::kFlagAlternate | x86::kFlagDevice);
  }
  return RM_STATUS_OK;
}

uint32_t BFS_BuildConfigRegion9(const BootParamsX86* record, uint8_t* region9) {
  if (record == nullptr || region9 == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  namespace ext = cr::extended;
  StartImage(region9, ext::kBytes, ext::kSignatureText);
  for (std::size_t k = 1; k < BOOT_X86_DEVICES; ++k) {
    uint8_t* e = ExtendedEntry(region9, k);
    DeviceIntoEntry(record->device[k], e + ext::kEntryName.offset, e + ext::kEntryDid.offset,
                    e + ext::kEntryLun.offset);
  }
  return RM_STATUS_OK;
}

uint32_t BFS_BuildConfigRegion10(const BootParamsEFI* record, uint8_t* region10) {
  if (record == nullptr || region10 == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  namespace efi = cr::efi;
  StartImage(region10, efi::kBytes, efi::kSignatureText);
  boot::EncodeSlots(boot::kEfiTable, record->slot, region10);
  for (std::size_t i = 0; i < BOOT_EFI_DEVICES; ++i) {
    const BootDeviceEFI& d = record->device[i];
    uint8_t* e = EfiEntry(region10, i);
    BFS_SwapEfiLunParam(d.lun, e + efi::kEntryLun.offset);
    StoreLe(e + efi::kEntryDid.offset, 3, d.did & 0xFFFFFF);
    BFS_SwapLEWwpnParam(d.portName, e + efi::kEntryName.offset);
    uint8_t flags = 0;
    if (AnyByte(d.portName, 8)) flags |= efi::kEntryFlagName;
    if ((d.did & 0xFFFFFF) != 0) flags |= efi::kEntryFlagDid;
    e[efi::kEntryFlags.offset] = flags;
  }
  return RM_STATUS_OK;
}

uint32_t BFS_BuildConfigRegion8_OB(const BootParamsOB* record, uint8_t* region8) {
  if (record == nullptr || region8 == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  namespace ob = cr::open_boot;
  StartImage(region8, ob::kBytes, ob::kSignatureText);
  boot::EncodeSlots(boot::kObTable, record->slot, region8);
  region8[ob::kValue25.offset] = static_cast<uint8_t>(record->byteValue);
  std::memcpy(region8 + ob::kDeviceLun.offset, record->lun, 8);
  StoreLe(region8 + ob::kDeviceDid.offset, 3, record->did & 0xFFFFFF);
  StoreLe(region8 + ob::kValue.offset, 2, record->wordValue & 0xFFFF);
  std::memcpy(region8 + ob::kDeviceName.offset, record->portName, 8);
  if (AnyByte(record->portName, 8)) SetFlags(region8, ob::kFlags.offset, ob::kFlagDevice | ob::kFlagName);
  if ((record->did & 0xFFFFFF) != 0) SetFlags(region8, ob::kFlags.offset, ob::kFlagDevice | ob::kFlagDid);
  return RM_STATUS_OK;
}

void BFS_SwapHbaParam(BootParamEntry* entry) {
  if (entry == nullptr) return;
  Reverse32(entry->value);
  Reverse32(entry->defaultValue);
  Reverse32(entry->minimum);
  Reverse32(entry->maximum);
}

}  // extern "C"

namespace {

/* The valid flag and every slot a region or the wake-up parameters carry
 * (all but the unused slots 4 and 5). */
/* Copies a record through a local one, so the two may be the same. */
template <class Record>
uint32_t Transfer(void* destination, const void* source, bool swap, void (*convert)(Record*, const Record*)) {
  Record copy;
  std::memcpy(&copy, source, sizeof copy);
  if (swap) {
    Record swapped;
    convert(&swapped, &copy);
    copy = swapped;
  }
  std::memcpy(destination, &copy, sizeof copy);
  return RM_STATUS_OK;
}

template <class Record>
void SwapSlots(Record& r) {
  Reverse32(r.valid);
  for (std::size_t s = 0; s < std::size(r.slot); ++s)
    if (s != 4 && s != 5) BFS_SwapHbaParam(&r.slot[s]);
}

}  // namespace

extern "C" {

void BFS_XfrBootParamsX86(BootParamsX86* destination, const BootParamsX86* source) {
  if (destination == nullptr || source == nullptr) return;
  *destination = *source;
  SwapSlots(*destination);
  for (BootDeviceX86& d : destination->device) {
    Reverse32(d.did);
    Reverse32(d.lun);
  }
}

void BFS_XfrBootParamsEFI(BootParamsEFI* destination, const BootParamsEFI* source) {
  if (destination == nullptr || source == nullptr) return;
  *destination = *source;
  SwapSlots(*destination);
  for (BootDeviceEFI& d : destination->device) {
    Reverse32(d.did);
    std::reverse(d.lun, d.lun + 8);
  }
}

void BFS_XfrBootParamsOB(BootParamsOB* destination, const BootParamsOB* source) {
  if (destination == nullptr || source == nullptr) return;
  *destination = *source;
  SwapSlots(*destination);
  Reverse32(destination->did);
  Reverse32(destination->byteValue);
  Reverse32(destination->wordValue);
  std::reverse(destination->lun, destination->lun + 8);
}

uint32_t BFS_XfrBootParams(void* destination, const void* source, uint32_t kind, uint32_t mode) {
  if (destination == nullptr || source == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  if (mode != BOOT_PARAMS_XFR_COPY && mode != BOOT_PARAMS_XFR_SWAP) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  const bool swap = mode == BOOT_PARAMS_XFR_SWAP;
  switch (kind) {
    case BOOT_PARAMS_KIND_X86:
      return Transfer(destination, source, swap, BFS_XfrBootParamsX86);
    case BOOT_PARAMS_KIND_EFI:
      return Transfer(destination, source, swap, BFS_XfrBootParamsEFI);
    case BOOT_PARAMS_KIND_OB:
      return Transfer(destination, source, swap, BFS_XfrBootParamsOB);
    default:
      return RM_STATUS_ERROR_INVALID_ARGUMENT;
  }
}

}  // extern "C"
