/*
 * Wire layouts of the pass-through commands: the SCSI and FCP requests, the
 * FCP command block and the SCSI command blocks the library builds, the ELS
 * destination, the management address and the CT header byte the library
 * reads.
 */
#ifndef VRK_PASSTHRU_LAYOUT_H
#define VRK_PASSTHRU_LAYOUT_H

#include <cstddef>
#include <cstdint>

#include "vrk/passthru.h"
#include "wire_bytes.h"

namespace vrk {

/* FCP_CMND information unit (32 bytes, as the FCP standard gives it):
 *   0 FCP_LUN[8]  8 control[4], byte 11 the data direction  12 CDB[16]
 *   28 u32 FCP_DL, big-endian */
namespace fcp_cmnd {
inline constexpr ByteField<8> kLun{0};
/* READ(10) and WRITE(10) take the LUN as two words. */
inline constexpr LeField<std::uint32_t> kLunLow{0};
inline constexpr LeField<std::uint32_t> kLunHigh{4};
inline constexpr LeField<std::uint8_t> kDirection{11};
inline constexpr ByteField<16> kCdb{12};
inline constexpr BeField<std::uint32_t> kDataLength{28};
inline constexpr std::size_t kBytes = VRK_FCP_CMND_BYTES;
static_assert(kDataLength.end() == kBytes);
/* Direction bits. */
inline constexpr std::uint8_t kWriteData = 1;
inline constexpr std::uint8_t kReadData = 2;
}  // namespace fcp_cmnd

/* SCSI command blocks, at the start of the FCP_CMND's CDB. */
namespace cdb {
inline constexpr LeField<std::uint8_t> kOpcode{0};
/* INQUIRY: 1 EVPD, 2 page code, 4 allocation length (one byte, so at most
 * 255). */
inline constexpr std::uint8_t kInquiry = 0x12;
inline constexpr LeField<std::uint8_t> kInquiryEvpd{1};
inline constexpr LeField<std::uint8_t> kInquiryPage{2};
inline constexpr LeField<std::uint8_t> kInquiryLength{4};
inline constexpr std::uint32_t kInquiryMaxLength = 0xFF;
inline constexpr std::uint8_t kReadCapacity10 = 0x25;
/* REPORT LUNS: 6 allocation length, big-endian. */
inline constexpr std::uint8_t kReportLuns = 0xA0;
inline constexpr BeField<std::uint32_t> kReportLunsLength{6};
/* READ(10) and WRITE(10): 2 the LBA, 7 the transfer length in blocks, both
 * big-endian. */
inline constexpr std::uint8_t kRead10 = 0x28;
inline constexpr std::uint8_t kWrite10 = 0x2A;
inline constexpr BeField<std::uint32_t> kLba{2};
inline constexpr BeField<std::uint16_t> kBlocks{7};
inline constexpr std::uint32_t kBlockBytes = 512;
}  // namespace cdb

/* INQUIRY page 0x83: a 4-byte page header, then designation descriptors,
 * each a 4-byte header (its byte 1 association in bits 4-5 and designator
 * type in bits 0-3, its byte 3 the designator's length) and the designator. */
namespace device_id_page {
inline constexpr std::uint8_t kPage = 0x83;
inline constexpr std::size_t kFirstDescriptor = 4;
inline constexpr LeField<std::uint8_t> kKind{kFirstDescriptor + 1};
inline constexpr LeField<std::uint8_t> kDesignatorLength{kFirstDescriptor + 3};
inline constexpr std::size_t kDescriptorHeaderBytes = 4;
/* The page header and the first descriptor's header. */
inline constexpr std::size_t kMinBytes = kDesignatorLength.end();
}  // namespace device_id_page

/* SCSI request of BRFC_MGMT_HBA_SEND_SCSI (172 bytes):
 *   0 target port name[8]  8 FCP_CMND[32]  40 sense[128], the driver's
 *   168 u32 sense length, the driver's */
namespace scsi_request {
inline constexpr ByteField<8> kTarget{0};
inline constexpr ByteField<fcp_cmnd::kBytes> kCmnd{8};
inline constexpr ByteField<VRK_SCSI_SENSE_BYTES> kSense{40};
inline constexpr LeField<std::uint32_t> kSenseLength{168};
inline constexpr std::size_t kBytes = 172;
static_assert(kSenseLength.end() == kBytes);
}  // namespace scsi_request

/* FCP request of BRFC_MGMT_HBA_SEND_FCP (200 bytes):
 *   0 target port name[8]  8 FCP_CMND[32]  40 response area[160], whose
 *   u32 at 56 goes out as the caller's response capacity and comes back as
 *   the response's length
 * Header word 7: the caller's flags. */
namespace fcp_request {
inline constexpr ByteField<8> kTarget{0};
inline constexpr ByteField<fcp_cmnd::kBytes> kCmnd{8};
inline constexpr ByteField<VRK_FCP_RESPONSE_BYTES> kResponse{40};
inline constexpr LeField<std::uint32_t> kResponseLength{56};
inline constexpr std::size_t kBytes = 200;
static_assert(kResponse.end() == kBytes);
inline constexpr unsigned kWordFlags = 7;
}  // namespace fcp_request

/* ELS destination of BRFC_MGMT_SEND_ELS (16 bytes, the caller's as it
 * stands; 8 the remote port's name). */
namespace els_destination {
inline constexpr std::size_t kBytes = 16;
}  // namespace els_destination

/* BRFC_MGMT_SEND_CT: header word 4 the destination, a well-known address
 * 0xFFFFxx. The library reads the CT header's GS_TYPE byte (4). */
namespace ct_request {
inline constexpr unsigned kWordDestination = 4;
inline constexpr std::uint32_t kMaxAddress = 0xFFFFFF;
inline constexpr std::uint32_t kWellKnownMask = 0xFFFF00;
inline constexpr std::uint32_t kNameServer = 0xFFFFFC;
inline constexpr LeField<std::uint8_t> kGsType{4};
}  // namespace ct_request

/* The management pair: an 8-byte address; header word 7 (command) or 4
 * (response) the caller's value. */
namespace mgmt_exchange {
inline constexpr std::size_t kAddressBytes = 8;
inline constexpr unsigned kWordCommandValue = 7;
inline constexpr unsigned kWordResponseValue = 4;
}  // namespace mgmt_exchange

}  // namespace vrk

#endif
