/*
 * Prints each board's persistent bindings and, behind every bound port, the LUNs that answer.
 * PrintPort reads a board's binding list and passes each bound port name to PrintLun, which picks
 * the fields it prints out of a packed attribute list. All of this runs between LRM_InitLib and
 * LRM_ExitLib.
 */
#include "demo_luns.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/attributes.h"
#include "fc/inventory/board_map.h"
#include "fc/scsi/lun_attributes.h"
#include "fc/scsi/persistent_bindings.h"
#include "mavrik/library.h"

namespace {

constexpr uint32_t kBindingRoom = 16;
constexpr uint16_t kListBytes = 1024;

// Eight pairs of digits and seven colons make 23 characters, so 24 bytes hold them exactly with
// the terminator.
std::string Hex(const uint8_t* w) {
  char text[24];
  std::snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x:%02x:%02x", w[0], w[1], w[2], w[3], w[4], w[5],
                w[6], w[7]);
  return text;
}

// For fixed-width fields that are padded and need not be terminated; an all-blank field becomes an
// empty string.
std::string Trimmed(const uint8_t* bytes, size_t n) {
  std::string s(reinterpret_cast<const char*>(bytes), n);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
  return s;
}

/* One LUN's list: vendor and product from the INQUIRY data, the capacity
 * from the block length and last block, the device name. */
void PrintLun(const HBA_NAME& port, const HBA_NAME& target, uint16_t number) {
  // The list is written from byte 4 and read back from byte 4, so the two offsets must stay equal;
  // kListBytes counts only what follows.
  std::vector<uint8_t> buffer(kListBytes + 4);
  uint32_t count = 0;
  uint16_t used = 0;
  // LUN 1 becomes 0x0100, which little-endian memory holds as 00 01 followed by zeros. A number
  // above 255 would spill into byte 2.
  const uint64_t lun = uint64_t{number} << 8;  // peripheral addressing: byte 1 holds the LUN
  if (buildLunAttributes(port, target, lun, buffer.data() + 4, &count, &used, kListBytes) != 0 || count == 0) return;
  std::string vendor, product, name = "(none)";
  uint32_t blockLength = 0;
  uint64_t lastBlock = 0;
  const uint8_t* at = buffer.data() + 4;
  for (uint32_t i = 0; i < count; ++i) {
    uint16_t id = 0, length = 0;
    uint8_t* value = nullptr;
    at = getNextAttr(at, &id, &value, &length);
    if (id == fc::kLunAttrInquiryData) {
      // Standard INQUIRY data holds the vendor in bytes 8 to 15 and the product in bytes 16 to 31.
      vendor = Trimmed(value + 8, 8);
      product = Trimmed(value + 16, 16);
    } else if (id == fc::kLunAttrOsDeviceName) {
      name = reinterpret_cast<const char*>(value);
    } else if (id == fc::kLunAttrBlockLength) {
      // Copied by bytes because a value inside the packed list need not be aligned.
      std::memcpy(&blockLength, value, sizeof blockLength);
    } else if (id == fc::kLunAttrLastBlockAddress) {
      std::memcpy(&lastBlock, value, sizeof lastBlock);
    }
  }
  // Block addresses start at 0, so a last block of 2097151 means 2097152 blocks.
  std::printf("    LUN %u: %s %s, %" PRIu64 " blocks of %" PRIu32 " bytes, device %s\n", number, vendor.c_str(),
              product.c_str(), lastBlock + 1, blockLength, name.c_str());
}

void PrintPort(uint32_t board) {
  HBA_NAME port = {};
  CvnGetWwpn(board, &port);
  std::printf("port %s\n", Hex(port.wwn).c_str());
  std::vector<uint8_t> buffer(8 + sizeof(FcpBindingEntry) * kBindingRoom);
  auto* list = reinterpret_cast<FcpBindingList*>(buffer.data());
  list->count = kBindingRoom;
  const uint32_t status = GetCurrentPersistentBindings(port, 0, list);
  if (status != 0) {
    std::printf("  bindings: status %" PRIu32 "\n", status);
    return;
  }
  // Also stops at the room provided: a returned count of 20 would still print only entries 0 to
  // 15.
  for (uint32_t i = 0; i < list->count && i < kBindingRoom; ++i) {
    const FcpBindingEntry& e = list->entry[i];
    std::printf("  binding: SCSI target %" PRIu32 " to port %s\n", e.targetID, Hex(e.wwpn).c_str());
    HBA_NAME target;
    std::memcpy(target.wwn, e.wwpn, sizeof target.wwn);
    for (uint16_t lun = 0; lun < 2; ++lun) PrintLun(port, target, lun);
  }
}

}  // namespace

int ShowLunsAndBindings() {
  std::printf("\nLUNs and bindings\n");
  if (LRM_InitLib() != 0) return 1;
  // Without boards only the heading appears, and the library is still shut down.
  for (int b = 0; b < CvnGetCorvaneBoardCount(); ++b) PrintPort(static_cast<uint32_t>(b));
  LRM_ExitLib();
  return 0;
}
