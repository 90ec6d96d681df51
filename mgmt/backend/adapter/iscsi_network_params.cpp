/* The NIC parameters of an iSCSI function (iscsi_network_params.h). */
#include "backend/adapter/iscsi_network_params.h"

#include <array>
#include <string>

#include "backend/command/ioctl_builders.h"
#include "backend/command/property_answers.h"
#include "vori/core/status_texts.h"
#include "vori/vori_backend_status.h"

using namespace vori_props;

namespace {

constexpr std::array<const char*, 7> kMaxSpeeds = {"Unknown", "less than 1Mb", "less than 1Gb", "1Gb",
                                                   "10Gb",    "20Gb",          "40Gb"};

}  // namespace

int VORI_get_iscsi_ntwk_params(std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port,
                               node* nic_group) {
  if (nic_group == nullptr) return VORI_STATUS_FAILURE;
  std::uint8_t params[VORI_NIC_CONFIG_SIZE] = {};
  if (ioctl_get_NIC_params(vg_port_number, params, VORI_NIC_CONFIG_SIZE, domainid, phba_port) !=
      VORI_STATUS_SUCCESS) {
    vori_set_backend_status(VORI_STATUS_NIC_CONFIG_FAILED);
    return VORI_STATUS_FAILURE;
  }
  int failed = Write(nic_group, "MaxMTUSize", std::to_string(Le32(params + VORI_NIC_CONFIG_MAX_FRAME_SIZE)));
  const std::uint32_t speed = Le32(params + VORI_NIC_CONFIG_MAX_SPEED);
  if (speed < kMaxSpeeds.size()) failed |= Write(nic_group, "PortMaxSpeed", kMaxSpeeds[speed]);
  return failed != 0 ? VORI_STATUS_FAILURE : VORI_STATUS_SUCCESS;
}
