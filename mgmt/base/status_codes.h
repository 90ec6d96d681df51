/*
 * Names of the status codes the frame and shared services return (their
 * messages are in the status table).
 */
#ifndef MGMT_BASE_STATUS_CODES_H
#define MGMT_BASE_STATUS_CODES_H

#include <cstdint>

namespace rm_status {

inline constexpr uint32_t kOk = 0;
inline constexpr uint32_t kError = 1;
inline constexpr uint32_t kNotSupported = 2;
inline constexpr uint32_t kInvalidHandle = 3;
inline constexpr uint32_t kInvalidArgument = 4;
inline constexpr uint32_t kStaleData = 8;
inline constexpr uint32_t kInstallDirNotFound = 30;
inline constexpr uint32_t kNoLockDirectory = 33;
inline constexpr uint32_t kAdapterBusy = 64;
inline constexpr uint32_t kNotSuperuser = 65;
inline constexpr uint32_t kUnknownPort = 72;
inline constexpr uint32_t kPortOutOfRange = 107;
inline constexpr uint32_t kFileNotFound = 178;
inline constexpr uint32_t kBufferAllocation = 193;
inline constexpr uint32_t kReadingResource = 199;
inline constexpr uint32_t kOpeningResource = 200;
inline constexpr uint32_t kHostNotFound = 301;

}  // namespace rm_status

#endif
