/*
 * Byte offsets of the simulated driver's pass-through records: the SCSI and
 * FCP requests, the FCP command and response units, the SCSI command blocks
 * the logical units read, the ELS destination and the CT header; and the
 * header words of those callbacks. The simulator's own transcription of the
 * layouts.
 */
#ifndef SIM_FC_PASSTHRU_WIRE_H
#define SIM_FC_PASSTHRU_WIRE_H

#include <cstddef>
#include <cstdint>

namespace sim::fc {

/* FCP_CMND (32 bytes): LUN, control (byte 11 the data direction), CDB,
 * big-endian FCP_DL. */
namespace fcp_command {
inline constexpr std::size_t kLun = 0, kCdb = 12, kDataLength = 28;
inline constexpr std::size_t kLunBytes = 8, kCdbBytes = 16;
inline constexpr std::size_t kBytes = 32;
static_assert(kCdb + kCdbBytes == kDataLength && kDataLength + 4 == kBytes);
}  // namespace fcp_command

/* CDB fields the logical units read (big-endian where wider than a byte). */
namespace scsi_cdb {
inline constexpr std::size_t kOpcode = 0;
inline constexpr std::size_t kInquiryFlags = 1, kInquiryPage = 2, kInquiryLength = 3; /* length: 2 bytes */
inline constexpr std::size_t kReportLunsLength = 6;                                  /* 4 bytes */
inline constexpr std::size_t kLba = 2, kBlocks = 7;                                   /* 4 and 2 bytes */
inline constexpr std::size_t kServiceAction = 1;                                      /* low five bits */
}  // namespace scsi_cdb

/* BRFC_MGMT_HBA_SEND_SCSI request (172 bytes). */
namespace scsi_request {
inline constexpr std::size_t kTarget = 0, kCmnd = 8, kSense = 40, kSenseLength = 168;
inline constexpr std::size_t kSenseBytes = 128;
inline constexpr std::size_t kBytes = 172;
static_assert(kSense + kSenseBytes == kSenseLength && kSenseLength + 4 == kBytes);
}  // namespace scsi_request

/* BRFC_MGMT_HBA_SEND_FCP request (200 bytes): the response area from 40,
 * whose u32 at 56 comes in as the capacity and goes back as the length.
 * Header word 7 the caller's flags. */
namespace fcp_request {
inline constexpr std::size_t kTarget = 0, kCmnd = 8, kResponse = 40, kResponseLength = 56;
inline constexpr std::size_t kResponseBytes = 160;
inline constexpr std::size_t kBytes = 200;
static_assert(kResponse + kResponseBytes == kBytes);
}  // namespace fcp_request

/* FCP_RSP in the response area: byte 10 the flags, byte 11 the SCSI status,
 * sense from byte 32; 24 bytes without sense. */
namespace fcp_rsp {
inline constexpr std::size_t kFlags = 10, kStatus = 11, kSenseLength = 16, kSense = 32; /* length: host order */
inline constexpr std::size_t kBytesWithoutSense = 24;
inline constexpr std::uint8_t kSenseLengthValid = 0x02;
}  // namespace fcp_rsp

/* BRFC_MGMT_SEND_ELS: the 16-byte destination names the port at 8. */
namespace els {
inline constexpr std::size_t kDestinationPort = 8;
inline constexpr std::uint8_t kEcho = 0x10, kAccept = 0x02, kReject = 0x01;
inline constexpr std::uint8_t kNotSupported = 0x0B; /* reject reason, byte 5 */
inline constexpr std::size_t kRejectReason = 5, kRejectBytes = 8;
}  // namespace els

/* CT header (16 bytes): GS_TYPE byte 4, command or response code bytes 8-9,
 * reason byte 13. BRFC_MGMT_SEND_CT: header word 4 the destination. */
namespace ct {
inline constexpr std::size_t kGsType = 4, kCode = 8, kReason = 13;
inline constexpr std::size_t kHeaderBytes = 16;
inline constexpr unsigned kWordDestination = 4;
inline constexpr std::uint32_t kWellKnownMask = 0xFFFF00, kMaxAddress = 0xFFFFFF, kNameServer = 0xFFFFFC;
/* GPN_ID: the port address in bytes 17-19. */
inline constexpr std::size_t kGpnIdAddress = 17;
}  // namespace ct

/* The management pair: header word 7 (command) or 4 (response) the
 * caller's value; the command's 8-byte address. */
namespace mgmt_exchange {
inline constexpr unsigned kWordCommandValue = 7, kWordResponseValue = 4;
}  // namespace mgmt_exchange

}  // namespace sim::fc

#endif
