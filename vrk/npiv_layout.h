/*
 * Wire layouts of the virtual-port queries. The port identifier request is
 * the one of the HBA-API-shaped queries (hba_layout.h); the resource and
 * attribute replies are copied as they stand into the caller's records.
 */
#ifndef VRK_NPIV_LAYOUT_H
#define VRK_NPIV_LAYOUT_H

#include <cstddef>
#include <cstdint>

#include "wire_bytes.h"

namespace vrk {

/* BRFC_MGMT_NPIV_READY: the ready check-list bits in header word 4. */
namespace npiv_ready {
inline constexpr unsigned kWordBits = 4;
}  // namespace npiv_ready

/* Virtual-port list of BRFC_MGMT_VPORT_GET_LIST (81924 bytes): u32 count at
 * 0, then up to 4096 entries of 20 bytes from 4:
 *   0 name[8]  8 name[8]  16 u32 word
 * Header word 2 the caller's capacity. */
namespace vport_list {
inline constexpr LeField<std::uint32_t> kCount{0};
inline constexpr std::size_t kEntriesAt = 4;
inline constexpr std::size_t kEntryBytes = 20;
inline constexpr std::size_t kMaxEntries = 4096;
inline constexpr std::size_t kBytes = 81924;
static_assert(kEntriesAt + kMaxEntries * kEntryBytes == kBytes);
inline constexpr ByteField<8> kName1{0};
inline constexpr ByteField<8> kName2{8};
inline constexpr LeField<std::uint32_t> kWord{16};
static_assert(kWord.end() == kEntryBytes);
inline constexpr unsigned kWordCapacity = 2;
}  // namespace vport_list

/* BRFC_MGMT_VPORT_GET_ATTRIB: a 340-byte reply; header word 3 the bytes
 * the driver filled, 0 for a port name it does not know. */
namespace vport_attributes {
inline constexpr std::size_t kBytes = 340;
inline constexpr unsigned kWordFilled = 3;
}  // namespace vport_attributes

/* Node list of BRFC_MGMT_VPORT_GET_NODE_INFO (157700 bytes): u32 count at
 * 0 (the caller's capacity on the way in), then up to 512 entries of 308
 * bytes from 4:
 *   0 u32  4 HBA_SCSIID (OSDeviceName[256], u32 bus, u32 target, u32 LUN)
 *   272 u32 address  276 node name[8]  284 port name[8]  292 u64 FCP LUN
 *   300 u32 flags  304 4 bytes the library does not copy
 * Header word 2 the caller's capacity. */
namespace node_list {
inline constexpr LeField<std::uint32_t> kCount{0};
inline constexpr std::size_t kEntriesAt = 4;
inline constexpr std::size_t kEntryBytes = 308;
inline constexpr std::size_t kMaxEntries = 512;
inline constexpr std::size_t kBytes = 157700;
static_assert(kEntriesAt + kMaxEntries * kEntryBytes == kBytes);
inline constexpr LeField<std::uint32_t> kWord0{0};
inline constexpr ByteField<268> kScsiId{4};
inline constexpr LeField<std::uint32_t> kFcId{272};
inline constexpr ByteField<8> kNodeWwn{276};
inline constexpr ByteField<8> kPortWwn{284};
inline constexpr LeField<std::uint64_t> kFcpLun{292};
inline constexpr LeField<std::uint32_t> kFlags{300};
inline constexpr ByteField<4> kTrailer{304};
static_assert(kTrailer.end() == kEntryBytes);
/* What reaches the caller of each entry. */
inline constexpr std::size_t kCopiedBytes = kTrailer.at;
inline constexpr unsigned kWordCapacity = 2;
}  // namespace node_list

}  // namespace vrk

#endif
