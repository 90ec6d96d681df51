/*
 * The records of the adapter settings commands (mailbox subsystem 1) that
 * no other layout header holds: the additional controller attributes
 * (121, the one field read here), the configured personality (114), the
 * common profile configuration get (164, version 0) and the PCIe function
 * descriptor as the personality writer sends it (165, version 1).
 *
 * All fields are little-endian; offsets count from the start of the
 * payload, behind the 16-byte request header. Readers take the fields at
 * these offsets, never by casting a reply buffer.
 */
#ifndef VG_VORI_BACKEND_PORT_ADAPTER_SETTINGS_LAYOUTS_H
#define VG_VORI_BACKEND_PORT_ADAPTER_SETTINGS_LAYOUTS_H

#include <cstddef>
#include <cstdint>

#include "backend/port/profiles/profile_layouts.h"

namespace settings_layout {

/* ---- additional controller attributes (121), 612 bytes ---- */
inline constexpr std::size_t kAdditionalAttribsSize = 612;
inline constexpr std::size_t kFcoeDefaultWwpnAt = 348;
inline constexpr std::size_t kWwpnSize = 8;
static_assert(kFcoeDefaultWwpnAt + kWwpnSize <= kAdditionalAttribsSize);

/* ---- configured personality (114): the text, its length the response
 * header's length word ---- */
inline constexpr std::size_t kConfiguredPersonalitySize = 8;

/* ---- common profile configuration get (164, version 0), 18,436 bytes ---- */
struct CommonProfileConfigIn {
  std::uint8_t profile_id;
  std::uint8_t config; /* config_type 0-1 */
  std::uint8_t rsvd[2];
};
static_assert(sizeof(CommonProfileConfigIn) == 4);
static_assert(offsetof(CommonProfileConfigIn, config) == 1);

inline constexpr std::size_t kCommonDescriptorCount = 256;
struct CommonResourceDesc {
  std::uint8_t descriptor_type; /* 64: PCI function */
  std::uint8_t rsvd0[5];
  std::uint16_t pf_word; /* pf_number 0-9 */
  std::uint8_t rsvd1[4];
  std::uint8_t sriov_state;
  std::uint8_t pf_state; /* 1 enabled */
  std::uint8_t pf_type;  /* 1 NIC, 4 FCoE */
  std::uint8_t rsvd2;
  std::uint16_t num_of_vfs;
  std::uint8_t rsvd3[54];
};
static_assert(sizeof(CommonResourceDesc) == 72);
static_assert(offsetof(CommonResourceDesc, pf_word) == 6);
static_assert(offsetof(CommonResourceDesc, sriov_state) == 12);
static_assert(offsetof(CommonResourceDesc, pf_state) == 13);
static_assert(offsetof(CommonResourceDesc, pf_type) == 14);
static_assert(offsetof(CommonResourceDesc, num_of_vfs) == 16);
inline constexpr std::uint16_t kCommonPfNumberMask = 0x3FF;
inline constexpr std::uint8_t kCommonPcieType = 64;

struct CommonProfileConfigOut {
  std::uint32_t resource_descriptor_count;
  CommonResourceDesc descriptors[kCommonDescriptorCount];
};
static_assert(sizeof(CommonProfileConfigOut) == 18436);
static_assert(offsetof(CommonProfileConfigOut, descriptors) == 4);

/* ---- profile configuration set (165, version 1) of PCIe descriptors ---- */
inline constexpr std::size_t kPersonalitySetSize = 22624;
/* Word 0 of a PCIe descriptor sent: type 0-7, length 8-15, immediate 30,
 * no_save 31. */
inline constexpr std::uint32_t kPcieImmediate = 1u << 30;
inline constexpr std::uint32_t kPcieNoSave = 1u << 31;
inline constexpr std::size_t kPersonalitySetDescriptors =
    (kPersonalitySetSize - sizeof(profile_layout::SetProfileConfigIn)) / profile_layout::kResDescriptorSize;
static_assert(sizeof(profile_layout::SetProfileConfigIn) + kPersonalitySetDescriptors * profile_layout::kResDescriptorSize <=
              kPersonalitySetSize);

}  // namespace settings_layout

#endif
