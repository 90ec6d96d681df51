/*
 * The NIC ports that sit on dead converged controllers, from the model
 * access layer.
 */
#include <algorithm>
#include <cinttypes>
#include <cstring>
#include <memory>
#include <vector>

#include "base/log.h"
#include "base/log_line.h"
#include "fc/periphery/periphery_neighbours.h"
#include "mavrik/fc_periphery.h"
#include "mavrik/options.h"
#include "mavrik/status.h"

namespace {

constexpr uint8_t kNoMac[6] = {};

bool IsZero(const uint8_t (&mac)[6]) { return std::memcmp(mac, kNoMac, sizeof mac) == 0; }

/* Copies `text` into `field`, zero-padded; a text that fills the field
 * keeps no terminator. */
template <size_t N>
void CopyPadded(char (&field)[N], const char* text, size_t most) {
  std::memset(field, 0, N);
  std::memcpy(field, text, std::min({N, most, strnlen(text, most)}));
}

void LogFailure(const char* what, uint32_t status) {
  LogLineIf(kLogErrorDetail, "CRM_ListDeadNicPorts: %s failed, status %" PRIu32 ".", what, status);
}

}  // namespace

uint32_t CRM_ListDeadNicPorts(RM_DEAD_NIC_PORT* ports, uint32_t* count) {
  LogLineIf(kLogEntryTrace, "CRM_ListDeadNicPorts:");
  if (ports == nullptr || count == nullptr) return RM_STATUS_ERROR_NULL_BUFFER;
  const PeripheryNeighbours& mal = ThePeripheryNeighbours().Get();
  std::vector<uint32_t> controllers(kMalTagListSize);
  uint32_t controllerCount = kMalTagListSize;
  if (const uint32_t st = mal.enumerate_vortigens(&controllerCount, controllers.data()); st != RM_STATUS_OK) {
    LogFailure("MAL_EnumerateVortigens", st);
    *count = 0;
    return st;
  }
  const uint32_t capacity = *count;
  uint32_t filled = 0;
  bool skipped = false;
  for (uint32_t c = 0; c < std::min(controllerCount, kMalTagListSize); ++c) {
    const uint32_t tag = controllers[c];
    const bool alive = mal.is_controller_alive(tag) == 1;
    LogLineIf(kLogErrorDetail, "Vortigen Tag=%" PRIu32 ", ControllerStatus=%s", tag, alive ? "Alive" : "Dead");
    if (alive) continue;
    auto record = std::make_unique<MAL_VG_PROPERTIES>();
    MAL_VG_PROPERTIES& controller = *record;
    if (const uint32_t st = mal.get_vg_properties(tag, record.get()); st != RM_STATUS_OK) {
      LogFailure("MAL_GetVGProperties", st);
      *count = 0;
      return st;
    }
    std::vector<uint32_t> functions(kMalTagListSize);
    uint32_t functionCount = kMalTagListSize;
    if (const uint32_t st = mal.enumerate_hbas(tag, kMalNicPhysicalHba, &functionCount, functions.data());
        st != RM_STATUS_OK) {
      LogFailure("MAL_EnumerateHbas", st);
      *count = 0;
      return st;
    }
    for (uint32_t f = 0; f < std::min(functionCount, kMalTagListSize); ++f) {
      if (filled == capacity) {
        LogLineIf(kLogErrorDetail,
                  "CRM_ListDeadNicPorts: ERROR: The number of dead NIC ports exceeds the buffer size.");
        return RM_STATUS_ERROR_INSUFFICIENT_BUFF;
      }
      MAL_NIC_PHYS_PROPERTIES nic{};
      if (const uint32_t st = mal.get_nic_phys_properties(functions[f], &nic); st != RM_STATUS_OK) {
        LogFailure("MAL_GetNicPhysicalPropertiesForDiscovery", st);
        *count = filled;
        return st;
      }
      const uint8_t* mac = !IsZero(nic.permanent_mac) ? nic.permanent_mac
                           : !IsZero(nic.mac)        ? nic.mac
                                                            : nullptr;
      if (mac == nullptr) {
        LogLineIf(kLogErrorDetail, "Failed to get a MAC Address for Vortigen Tag=%" PRIu32 ", NIC Phys Tag=%" PRIu32 ".  Skipping.",
                  tag, functions[f]);
        skipped = true;
        continue;
      }
      RM_DEAD_NIC_PORT& entry = ports[filled++];
      std::memcpy(entry.mac, mac, sizeof entry.mac);
      CopyPadded(entry.serial_number, controller.serial_number, sizeof controller.serial_number);
      CopyPadded(entry.model_number, controller.model_number, sizeof controller.model_number);
    }
  }
  *count = filled;
  LogLineIf(kLogErrorDetail, "CRM_ListDeadNicPorts: count=%" PRIu32 ".", filled);
  return skipped ? RM_STATUS_ERROR_PARTIAL_DATA : RM_STATUS_OK;
}
