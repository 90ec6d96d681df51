#include "demo_luns.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "demo_attributes.h"
#include "demo_library.h"
#include "mavrik/attributes.h"
#include "mavrik/driver_param_entries.h"
#include "mavrik/fc_queries.h"

namespace {

using demo::WwnText;

constexpr uint32_t kBindingRoom = 16;
constexpr uint32_t kTargetRoom = 64;
constexpr uint32_t kListBytes = 1024;
/* The LUN attribute ids. */
constexpr uint16_t kInquiryData = 1537, kOsDeviceName = 1539, kBlockLength = 1540, kLastBlockAddress = 1541;

std::string Trimmed(const uint8_t* bytes, size_t n) {
  std::string s(reinterpret_cast<const char*>(bytes), n);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
  return s;
}

/* A LUN attribute's value, or null. */
const uint8_t* Value(const std::vector<uint8_t>& list, uint16_t id, uint16_t* length) {
  return static_cast<const uint8_t*>(DEMO_ENTRY(RM_GetAttributeValue)(list.data(), id, length, nullptr));
}

/* One LUN's list: vendor and product from the INQUIRY data, the capacity
 * from the block length and last block, the device name. */
void PrintLun(const HBA_NAME& port, const HBA_NAME& target, uint16_t number) {
  std::vector<uint8_t> list(4 + kListBytes);
  uint32_t room = kListBytes;
  const uint64_t lun = uint64_t{number} << 8;  // peripheral addressing: byte 1 holds the LUN
  if (DEMO_ENTRY(LRM_GetLunAttributes)(port, target, lun, list.data(), &room) != 0) return;
  uint16_t length = 0;
  std::string vendor, product, name = "(none)";
  if (const uint8_t* inquiry = Value(list, kInquiryData, &length); inquiry != nullptr && length >= 32) {
    vendor = Trimmed(inquiry + 8, 8);
    product = Trimmed(inquiry + 16, 16);
  }
  if (const uint8_t* device = Value(list, kOsDeviceName, &length); device != nullptr)
    name = std::string(reinterpret_cast<const char*>(device), strnlen(reinterpret_cast<const char*>(device), length));
  uint32_t blockLength = 0;
  uint64_t lastBlock = 0;
  if (const uint8_t* v = Value(list, kBlockLength, &length); v != nullptr && length >= sizeof blockLength)
    std::memcpy(&blockLength, v, sizeof blockLength);
  if (const uint8_t* v = Value(list, kLastBlockAddress, &length); v != nullptr && length >= sizeof lastBlock)
    std::memcpy(&lastBlock, v, sizeof lastBlock);
  std::printf("    LUN %u: %s %s, %" PRIu64 " blocks of %" PRIu32 " bytes, device %s\n", number, vendor.c_str(),
              product.c_str(), lastBlock + 1, blockLength, name.c_str());
}

void PrintBindings(const HBA_NAME& port) {
  std::vector<uint8_t> buffer(sizeof(FcpBindingList) + sizeof(FcpBindingEntry) * kBindingRoom);
  auto* list = reinterpret_cast<FcpBindingList*>(buffer.data());
  list->count = kBindingRoom;
  const uint32_t status = DEMO_ENTRY(LRM_GetPersistentBinding)(port, RM_BINDING_SOURCE_CURRENT, list);
  if (status != 0) {
    std::printf("  bindings: status %" PRIu32 "\n", status);
    return;
  }
  for (uint32_t i = 0; i < list->count && i < kBindingRoom; ++i) {
    const FcpBindingEntry& e = list->entry[i];
    std::printf("  binding: SCSI target %" PRIu32 " to port %s\n", e.targetID, WwnText(e.wwpn).c_str());
    HBA_NAME target;
    std::memcpy(target.wwn, e.wwpn, sizeof target.wwn);
    for (uint16_t lun = 0; lun < 2; ++lun) PrintLun(port, target, lun);
  }
}

void PrintTargets(const HBA_NAME& port) {
  std::vector<uint8_t> buffer(sizeof(FcpTargetMappingList) + sizeof(FcpTargetMappingEntry) * kTargetRoom);
  auto* list = reinterpret_cast<FcpTargetMappingList*>(buffer.data());
  list->numberOfEntries = kTargetRoom;
  const uint32_t status = DEMO_ENTRY(LRM_GetFcpTargetMapping)(port, list);
  if (status != 0) {
    std::printf("  targets: status %" PRIu32 "\n", status);
    return;
  }
  std::printf("  targets: %" PRIu32 " LUN%s\n", list->numberOfEntries, list->numberOfEntries == 1 ? "" : "s");
  for (uint32_t i = 0; i < list->numberOfEntries && i < kTargetRoom; ++i) {
    const FcpTargetMappingEntry& e = list->entry[i];
    std::printf("    target %s at %06" PRIx32 ", SCSI target %" PRIu32 " LUN %" PRIu32 ": %s\n",
                WwnText(e.portWWN).c_str(), e.fcId, e.scsiTargetNumber, e.scsiOSLun, e.osDeviceName);
  }
}

}  // namespace

void ShowLunsAndBindings(const demo::Ports& ports) {
  std::printf("\nLUNs, bindings and targets\n");
  for (const demo::Port& port : ports) {
    std::printf("port %s\n", WwnText(port.name.wwn).c_str());
    PrintBindings(port.name);
    PrintTargets(port.name);
  }
  std::printf("host\n");
  demo::PrintList("host attributes",
                  demo::QueryList(DEMO_ENTRY(LRM_GetServerAttributes), ports.empty() ? HBA_NAME{} : ports[0].name));
}
