/*
 * The controller attributes record: the 540-byte reply of firmware command
 * 32 of the common subsystem, sent once per PCI function at start-up and on
 * a re-read of the adapter's versions. Little-endian; text fields are
 * NUL-padded and a full one has no NUL, so each is read to its width.
 *
 *   0   flashrom_version_string  char[32]   256 firmware_version_string  char[32]
 *   32  manufacturer_name        char[32]   288 bios_version_string      char[32]
 *   64  supported_modes          u32        320 redboot_version_string   char[32]
 *   68  seeprom_version_lo, _hi  u8, u8     352 driver_version_string    char[32]
 *   72  ioctl_data_struct_version u32       384 fw_on_flash_version_string char[32]
 *   76  ep_fw_data_struct_version u32       416 functionalities_supported u32
 *   80  ncsi_version_string      char[12]   420 max_cdblength u16, 422 asic_revision u8
 *   92  default_extended_timeout u32        423 generational_guid u8[16], 439 hba_port_count u8
 *   96  controller_model_number  char[32]   440 default_link_down_timeout u16
 *   128 controller_description   char[64]   442 iscsi_ver_min_max u8 (min bits 0-3, max 4-7)
 *   192 controller_serial_number u8[32]     443 multifunction_device, cache_valid, hba_status,
 *   224 ip_version_string        char[32]       max_domains_supported, phy_port (u8 each)
 *   448 firmware_post_status u32, 452 hba_mtu u32[8], 484 iSCSI_features u8,
 *   485 asic_generation u8, 486 future_u8 u8[2], 488 future_u32 u32[3]
 *   -- 500: end of the HBA attributes --
 *   500 pci_vendor_id u16, 502 pci_device_id u16, 504 pci_sub_vendor_id u16,
 *   506 pci_sub_system_id u16, 508 pci_bus_number, 509 pci_device_number,
 *   510 pci_function_number, 511 interface_type (u8 each), 512 unique_identifier
 *   u8[8], 520 netfilters u8, 521 rsvd u8[3], 524 future_u32 u32[4]
 */
#ifndef VG_VORI_BACKEND_CONTROLLER_ATTRIBUTES_H
#define VG_VORI_BACKEND_CONTROLLER_ATTRIBUTES_H

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

static_assert(std::endian::native == std::endian::little, "the record's fields are read in host order");

inline constexpr std::size_t VORI_ATTRIB_TEXT_SIZE = 32;

struct MGMT_HBA_ATTRIBUTES {
  char flashrom_version_string[32];
  char manufacturer_name[32];
  std::uint32_t supported_modes;
  std::uint8_t seeprom_version_lo;
  std::uint8_t seeprom_version_hi;
  std::uint8_t rsvd0[2];
  std::uint32_t ioctl_data_struct_version;
  std::uint32_t ep_fw_data_struct_version;
  char ncsi_version_string[12];
  std::uint32_t default_extended_timeout;
  char controller_model_number[32];
  char controller_description[64];
  std::uint8_t controller_serial_number[32];
  char ip_version_string[32];
  char firmware_version_string[32];
  char bios_version_string[32];
  char redboot_version_string[32];
  char driver_version_string[32];
  char fw_on_flash_version_string[32];
  std::uint32_t functionalities_supported;
  std::uint16_t max_cdblength;
  std::uint8_t asic_revision;
  std::uint8_t generational_guid[16];
  std::uint8_t hba_port_count;
  std::uint16_t default_link_down_timeout;
  std::uint8_t iscsi_ver_min_max;
  std::uint8_t multifunction_device;
  std::uint8_t cache_valid;
  std::uint8_t hba_status;
  std::uint8_t max_domains_supported;
  std::uint8_t phy_port;
  std::uint32_t firmware_post_status;
  std::uint32_t hba_mtu[8];
  std::uint8_t iSCSI_features;
  std::uint8_t asic_generation;
  std::uint8_t future_u8[2];
  std::uint32_t future_u32[3];
};

struct MGMT_CONTROLLER_ATTRIBUTES {
  MGMT_HBA_ATTRIBUTES hba_attribs;
  std::uint16_t pci_vendor_id;
  std::uint16_t pci_device_id;
  std::uint16_t pci_sub_vendor_id;
  std::uint16_t pci_sub_system_id;
  std::uint8_t pci_bus_number;
  std::uint8_t pci_device_number;
  std::uint8_t pci_function_number;
  std::uint8_t interface_type;
  std::uint8_t unique_identifier[8];
  std::uint8_t netfilters;
  std::uint8_t rsvd0[3];
  std::uint32_t future_u32[4];
};

/* Offsets of the fields read, checked on both widths. */
static_assert(offsetof(MGMT_HBA_ATTRIBUTES, manufacturer_name) == 32);
static_assert(offsetof(MGMT_HBA_ATTRIBUTES, supported_modes) == 64);
static_assert(offsetof(MGMT_HBA_ATTRIBUTES, ncsi_version_string) == 80);
static_assert(offsetof(MGMT_HBA_ATTRIBUTES, default_extended_timeout) == 92);
static_assert(offsetof(MGMT_HBA_ATTRIBUTES, controller_model_number) == 96);
static_assert(offsetof(MGMT_HBA_ATTRIBUTES, controller_description) == 128);
static_assert(offsetof(MGMT_HBA_ATTRIBUTES, controller_serial_number) == 192);
static_assert(offsetof(MGMT_HBA_ATTRIBUTES, firmware_version_string) == 256);
static_assert(offsetof(MGMT_HBA_ATTRIBUTES, bios_version_string) == 288);
static_assert(offsetof(MGMT_HBA_ATTRIBUTES, redboot_version_string) == 320);
static_assert(offsetof(MGMT_HBA_ATTRIBUTES, driver_version_string) == 352);
static_assert(offsetof(MGMT_HBA_ATTRIBUTES, fw_on_flash_version_string) == 384);
static_assert(offsetof(MGMT_HBA_ATTRIBUTES, max_cdblength) == 420);
static_assert(offsetof(MGMT_HBA_ATTRIBUTES, hba_port_count) == 439);
static_assert(offsetof(MGMT_HBA_ATTRIBUTES, default_link_down_timeout) == 440);
static_assert(offsetof(MGMT_HBA_ATTRIBUTES, iscsi_ver_min_max) == 442);
static_assert(offsetof(MGMT_HBA_ATTRIBUTES, hba_status) == 445);
static_assert(offsetof(MGMT_HBA_ATTRIBUTES, max_domains_supported) == 446);
static_assert(offsetof(MGMT_HBA_ATTRIBUTES, phy_port) == 447);
static_assert(offsetof(MGMT_HBA_ATTRIBUTES, hba_mtu) == 452);
static_assert(offsetof(MGMT_HBA_ATTRIBUTES, future_u32) == 488);
static_assert(sizeof(MGMT_HBA_ATTRIBUTES) == 500);
static_assert(offsetof(MGMT_CONTROLLER_ATTRIBUTES, pci_vendor_id) == 500);
static_assert(offsetof(MGMT_CONTROLLER_ATTRIBUTES, pci_device_id) == 502);
static_assert(offsetof(MGMT_CONTROLLER_ATTRIBUTES, pci_sub_vendor_id) == 504);
static_assert(offsetof(MGMT_CONTROLLER_ATTRIBUTES, pci_sub_system_id) == 506);
static_assert(offsetof(MGMT_CONTROLLER_ATTRIBUTES, pci_bus_number) == 508);
static_assert(offsetof(MGMT_CONTROLLER_ATTRIBUTES, pci_function_number) == 510);
static_assert(offsetof(MGMT_CONTROLLER_ATTRIBUTES, unique_identifier) == 512);
static_assert(offsetof(MGMT_CONTROLLER_ATTRIBUTES, future_u32) == 524);
static_assert(sizeof(MGMT_CONTROLLER_ATTRIBUTES) == 540);

/* A NUL-padded text field up to its NUL, or its whole width when full. */
template <std::size_t N>
std::string_view vori_field_text(const char (&field)[N]) {
  return {field, ::strnlen(field, N)};
}
template <std::size_t N>
std::string_view vori_field_text(const std::uint8_t (&field)[N]) {
  const char* text = reinterpret_cast<const char*>(field);
  return {text, ::strnlen(text, N)};
}

#endif
