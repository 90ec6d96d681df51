/*
 * The records of the NIC functions' MAC and configuration commands
 * (mailbox subsystem 1): the MAC query (1), the MAC address list (147) and
 * the legacy adapter configuration get (81) and set (82) in both versions.
 * Little-endian, packed; the readers take fields at these offsets.
 */
#ifndef VG_VORI_BACKEND_PORT_NIC_LAYOUTS_H
#define VG_VORI_BACKEND_PORT_NIC_LAYOUTS_H

#include <cstddef>
#include <cstdint>

namespace nic_layout {

#pragma pack(push, 1)
/* One address record: its size, then the six bytes. */
struct MAC_ADDRESS_FORMAT {
  std::uint16_t SizeOfStructure;
  std::uint8_t MACAddress[6];
};

/* MAC query (1): the request bytes, then the reply over them. */
inline constexpr std::size_t kStoredPfCount = 8; /* PF numbers 0 to 7 */
struct NTWK_MAC_QUERY_REQUEST {
  std::uint8_t type;
  std::uint8_t permanent;
  std::uint16_t if_id;
  std::uint32_t pmac_id;
};
struct NTWK_MAC_QUERY_PARAMS {
  MAC_ADDRESS_FORMAT mac;
  MAC_ADDRESS_FORMAT seeprom_mac[kStoredPfCount];
};

/* MAC address list (147). */
struct NTWK_GET_MAC_LIST_REQUEST {
  std::uint8_t mac_type;
  std::uint8_t permanent_override;
  std::uint16_t if_id;
  std::uint32_t mac_id;
};
struct NTWK_GET_MAC_LIST_PARAMS {
  MAC_ADDRESS_FORMAT fd_mac_address;
  MAC_ADDRESS_FORMAT macid_mac_address;
  std::uint8_t num_tpo_mac;
  std::uint8_t num_ppo_mac;
  std::uint8_t max_sz_mac_list;
  std::uint8_t rsvd0;
  MAC_ADDRESS_FORMAT po_mac_address[64];
};

/* Legacy adapter configuration, version 0 (generation 2): records of 52
 * bytes, a type byte and a 48-byte descriptor. */
inline constexpr std::size_t kLegacyRecordCount = 16;
struct VG_RESOURCES {
  std::uint8_t resource_type; /* 0: PCIe */
  std::uint8_t rsvd[3];
  std::uint8_t descriptor[48];
};
/* Fields of a record by its kind (offsets within the record). */
inline constexpr std::size_t kPcieRecordPfNum = 4, kPcieRecordPfState = 5, kPcieRecordPfType = 6;
inline constexpr std::size_t kNicRecordMac = 8;   /* nic_mac_address_start */
inline constexpr std::size_t kIscsiRecordMac = 12; /* iscsi_mac_address */
struct GET_VG_CONFIGURATION_AND_RESOURCES_PARAMS {
  std::uint32_t resource_descriptor_count;
  VG_RESOURCES resources[kLegacyRecordCount];
};

/* Version 1 (generation 3): records of 68 bytes. */
struct VG_RESOURCES_V1 {
  std::uint8_t resource_type;
  std::uint8_t rsvd[3];
  std::uint8_t descriptor[64];
};
/* PCIe record fields beyond those of version 0. */
inline constexpr std::size_t kPcieRecordValidFields = 8, kPcieRecordSriovState = 12;
struct GET_VG_CONFIGURATION_AND_RESOURCES_PARAMS_V1 {
  std::uint32_t resource_descriptor_count;
  VG_RESOURCES_V1 resources[kLegacyRecordCount];
};
#pragma pack(pop)

static_assert(sizeof(MAC_ADDRESS_FORMAT) == 8 && offsetof(MAC_ADDRESS_FORMAT, MACAddress) == 2);
static_assert(sizeof(NTWK_MAC_QUERY_REQUEST) == 8 && offsetof(NTWK_MAC_QUERY_REQUEST, pmac_id) == 4);
static_assert(sizeof(NTWK_MAC_QUERY_PARAMS) == 72 && offsetof(NTWK_MAC_QUERY_PARAMS, seeprom_mac) == 8);
static_assert(sizeof(NTWK_GET_MAC_LIST_REQUEST) == 8 && offsetof(NTWK_GET_MAC_LIST_REQUEST, mac_id) == 4);
static_assert(sizeof(NTWK_GET_MAC_LIST_PARAMS) == 532 && offsetof(NTWK_GET_MAC_LIST_PARAMS, num_tpo_mac) == 16 &&
              offsetof(NTWK_GET_MAC_LIST_PARAMS, po_mac_address) == 20);
static_assert(sizeof(VG_RESOURCES) == 52 && offsetof(VG_RESOURCES, descriptor) == 4);
static_assert(sizeof(GET_VG_CONFIGURATION_AND_RESOURCES_PARAMS) == 836 &&
              offsetof(GET_VG_CONFIGURATION_AND_RESOURCES_PARAMS, resources) == 4);
static_assert(sizeof(VG_RESOURCES_V1) == 68 && offsetof(VG_RESOURCES_V1, descriptor) == 4);
static_assert(sizeof(GET_VG_CONFIGURATION_AND_RESOURCES_PARAMS_V1) == 1092 &&
              offsetof(GET_VG_CONFIGURATION_AND_RESOURCES_PARAMS_V1, resources) == 4);

}  // namespace nic_layout

#endif
