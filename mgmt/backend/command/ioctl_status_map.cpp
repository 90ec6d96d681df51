/*
 * The translation of a failed mailbox reply (status byte, additional status,
 * opcode) into a library status, as one table read top to bottom: the first
 * row that matches decides. A row with a message sets the model's last
 * status to that code and its text before the result is returned.
 */
#include <cstdint>
#include <limits>
#include <span>

#include "backend/command/ioctl_path.h"
#include "backend/command/mailbox_status.h"
#include "vori/core/status_texts.h"
#include "vori/vori_backend_status.h"

namespace {

struct Range {
  std::uint32_t lo, hi;
  constexpr bool Has(std::uint32_t v) const { return v >= lo && v <= hi; }
};
constexpr Range Is(std::uint32_t v) { return {v, v}; }
constexpr Range Between(std::uint32_t lo, std::uint32_t hi) { return {lo, hi}; }
constexpr Range Above(std::uint32_t v) { return {v + 1, std::numeric_limits<std::uint32_t>::max()}; }
constexpr Range kAny = {0, std::numeric_limits<std::uint32_t>::max()};

/* Up to five opcodes; none: any opcode. */
struct Opcodes {
  std::uint8_t count = 0;
  std::uint8_t op[5] = {};
  constexpr bool Has(std::uint8_t v) const {
    for (unsigned i = 0; i < count; ++i)
      if (op[i] == v) return true;
    return count == 0;
  }
};
constexpr Opcodes kAnyOpcode{};
constexpr Opcodes Op(std::uint8_t a) { return {1, {a}}; }
constexpr Opcodes Op(std::uint8_t a, std::uint8_t b) { return {2, {a, b}}; }
constexpr Opcodes Op(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d, std::uint8_t e) {
  return {5, {a, b, c, d, e}};
}

constexpr VORI_status_t kNoMessage = 0;

struct StatusRow {
  Range status;
  Range additional;
  Opcodes opcodes;
  VORI_status_t result;
  VORI_status_t message; /* kNoMessage: the last status is left alone */
};

constexpr Range kFailedOrIllegal = Between(MB_STATUS_FAILED, MB_STATUS_ILLEGAL_REQUEST);

constexpr StatusRow kRows[] = {
    /* status 0, or above the known ones */
    {Is(MB_STATUS_SUCCESS), kAny, kAnyOpcode, VORI_STATUS_SUCCESS, kNoMessage},
    {Above(MB_STATUS_LAST_KNOWN), kAny, kAnyOpcode, VORI_STATUS_FAILURE, kNoMessage},

    /* status 1 or 2, by additional status */
    {kFailedOrIllegal, Above(MB_ADDL_LAST_KNOWN), kAnyOpcode, VORI_STATUS_UNKNOWN_ERROR, kNoMessage},
    {kFailedOrIllegal, Is(MB_ADDL_NONE), kAnyOpcode, VORI_STATUS_INTERNAL_ERROR, kNoMessage},
    {kFailedOrIllegal, Is(MB_ADDL_ACTIVE_SESSIONS), kAnyOpcode, VORI_STATUS_FAILURE, VORI_STATUS_ERASE_CONFIG_FAILED},
    {kFailedOrIllegal, Is(MB_ADDL_SESSION_EXISTS), kAnyOpcode, VORI_STATUS_FAILURE, VORI_STATUS_SESSION_ALREADY_EXISTS},
    {kFailedOrIllegal, Is(MB_ADDL_SESSION_CLOSED), kAnyOpcode, VORI_STATUS_SESSION_ALREADY_CLOSED,
     VORI_STATUS_SESSION_ALREADY_CLOSED},
    {kFailedOrIllegal, Is(MB_ADDL_HOST_UNREACHABLE), Op(MB_OPCODE_ACTIVE_SESSION_IDS),
     VORI_STATUS_DEST_HOST_UNREACHABLE, kNoMessage},
    {kFailedOrIllegal, Is(MB_ADDL_HOST_UNREACHABLE), kAnyOpcode, VORI_STATUS_DEST_HOST_UNREACHABLE,
     VORI_STATUS_DEST_HOST_UNREACHABLE},
    {kFailedOrIllegal, Is(MB_ADDL_CONNECT_FAILED), kAnyOpcode, VORI_STATUS_FAILURE, VORI_STATUS_CONNECTION_FAILED},
    {kFailedOrIllegal, Is(MB_ADDL_ROUTE_TABLE_FULL), kAnyOpcode, VORI_STATUS_EXCEED_ROUTE_ENTRIES, kNoMessage},
    {kFailedOrIllegal, Is(MB_ADDL_LINK_DOWN), kAnyOpcode, VORI_STATUS_FAILURE, VORI_STATUS_LINK_DOWN},
    {kFailedOrIllegal, Is(MB_ADDL_DHCP_ERROR), kAnyOpcode, VORI_STATUS_SUCCESS, VORI_STATUS_DHCP_ERROR},
    {kFailedOrIllegal, Is(MB_ADDL_INVALID_OPCODE), kAnyOpcode, VORI_STATUS_INVALID_OPCODE, kNoMessage},
    {kFailedOrIllegal, Is(MB_ADDL_INITIATOR_ERROR), kAnyOpcode, VORI_STATUS_FAILURE, VORI_STATUS_INITIATOR_ERROR},
    {kFailedOrIllegal, Is(MB_ADDL_AUTHENTICATION_FAILED), Op(MB_OPCODE_LOGIN_TARGET, MB_OPCODE_ADD_PERSISTENT_TARGET),
     VORI_STATUS_AUTHENTICATION_FAILURE, kNoMessage},
    {kFailedOrIllegal, Is(MB_ADDL_AUTHENTICATION_FAILED), kAnyOpcode, VORI_STATUS_FAILURE,
     VORI_STATUS_AUTHENTICATION_FAILURE},
    {kFailedOrIllegal, Is(MB_ADDL_AUTHORIZATION_FAILED), kAnyOpcode, VORI_STATUS_FAILURE,
     VORI_STATUS_AUTHORIZATION_FAILURE},
    {kFailedOrIllegal, Is(MB_ADDL_LOGIN_NOT_FOUND), kAnyOpcode, VORI_STATUS_LOGIN_NOT_FOUND,
     VORI_STATUS_LOGIN_NOT_FOUND},
    {kFailedOrIllegal, Is(MB_ADDL_LOGIN_SERVICE_UNAVAILABLE), kAnyOpcode, VORI_STATUS_FAILURE,
     VORI_STATUS_LOGIN_SERVICE_UNAVAILABLE},
    {kFailedOrIllegal, Is(MB_ADDL_SAME_CHAP_SECRET), kAnyOpcode, VORI_STATUS_FAILURE, VORI_STATUS_SAME_CHAP_SECRET},
    {kFailedOrIllegal, Is(MB_ADDL_INVALID_SECRET_LENGTH), kAnyOpcode, VORI_STATUS_FAILURE,
     VORI_STATUS_INVALID_SECRET_LENGTH},
    {kFailedOrIllegal, Is(MB_ADDL_INVALID_REQUEST), Op(MB_OPCODE_SET_PORT_SPEED),
     VORI_STATUS_SET_PORTSPEED_NOT_SUPPORTED, kNoMessage},
    {kFailedOrIllegal, Is(MB_ADDL_INVALID_REQUEST), Op(MB_OPCODE_MAC_QUERY), VORI_STATUS_INVALID_OPCODE, kNoMessage},
    {kFailedOrIllegal, Is(MB_ADDL_INVALID_REQUEST), kAnyOpcode, VORI_STATUS_INVALID_REQUEST, kNoMessage},
    {kFailedOrIllegal, Is(MB_ADDL_CRC_MISMATCH), kAnyOpcode, VORI_STATUS_FAILURE, VORI_STATUS_CRC_MISMATCH},
    {kFailedOrIllegal, Is(MB_ADDL_PERSONALITY_UNSUPPORTED), kAnyOpcode, VORI_STATUS_PERSONALITY_NOT_SUPPORTED,
     kNoMessage},
    {kFailedOrIllegal, Is(MB_ADDL_PERSONALITY_REFUSED), kAnyOpcode, VORI_STATUS_PERSONALITY_NOT_SUPPORTED,
     kNoMessage},
    {kFailedOrIllegal, Is(MB_ADDL_LOOPBACK_UNSUPPORTED), kAnyOpcode, VORI_STATUS_LOOPBACK_MODE_NOT_SUPPORTED,
     VORI_STATUS_LOOPBACK_MODE_NOT_SUPPORTED},
    {kFailedOrIllegal, Is(MB_ADDL_ALREADY_IN_LOOPBACK), kAnyOpcode, VORI_STATUS_LOOPBACK_MODE_ALREADY_IN_LOOPBACK,
     VORI_STATUS_LOOPBACK_MODE_ALREADY_IN_LOOPBACK},
    {kFailedOrIllegal, Is(MB_ADDL_LOOPBACK_NOT_SET), kAnyOpcode, VORI_STATUS_LOOPBACK_MODE_NOT_SET, kNoMessage},
    {kFailedOrIllegal, Is(MB_ADDL_LOOPBACK_NO_MODULE), kAnyOpcode, VORI_STATUS_LOOPBACK_MODE_NO_MODULE, kNoMessage},
    {kFailedOrIllegal, Is(MB_ADDL_DIGEST_ERROR), kAnyOpcode, VORI_STATUS_LOGIN_DIGEST_ERROR, kNoMessage},
    {kFailedOrIllegal, Is(MB_ADDL_QMC_ENABLED), kAnyOpcode, VORI_STATUS_QMC_ENABLED, kNoMessage},
    {kFailedOrIllegal, Is(MB_ADDL_UNSUPPORTED_COMMAND), Op(MB_OPCODE_MAC_QUERY), VORI_STATUS_INVALID_OPCODE,
     kNoMessage},
    {kFailedOrIllegal, Is(MB_ADDL_UNSUPPORTED_COMMAND), kAnyOpcode, VORI_STATUS_UNKNOWN_ERROR, kNoMessage},
    {kFailedOrIllegal, Is(MB_ADDL_INCOMPATIBLE_IMAGE), kAnyOpcode, VORI_STATUS_INCOMPATIBLE_IMAGE, kNoMessage},
    {kFailedOrIllegal, kAny, kAnyOpcode, VORI_STATUS_UNKNOWN_ERROR, kNoMessage},

    /* other statuses from 3 to 66 */
    {Is(MB_STATUS_ILLEGAL_FIELD), kAny, Op(MB_OPCODE_SET_PORT_SPEED), VORI_STATUS_SET_PORTSPEED_NOT_SUPPORTED,
     kNoMessage},
    {Is(MB_STATUS_ILLEGAL_FIELD), kAny, kAnyOpcode, VORI_STATUS_FAILURE, kNoMessage},
    {Is(MB_STATUS_INSUFFICIENT_BUFFER), kAny, kAnyOpcode, VORI_STATUS_INSUFFICIENT_BUFFER, kNoMessage},
    {Is(MB_STATUS_UNAUTHORIZED), Is(MB_ADDL_NONE), kAnyOpcode, VORI_STATUS_NOT_SUPPORTED_FOR_VF,
     VORI_STATUS_NOT_SUPPORTED_FOR_VF},
    {Is(MB_STATUS_UNAUTHORIZED), Is(MB_ADDL_INSUFFICIENT_PRIVILEGE), kAnyOpcode, VORI_STATUS_INSUFFICIENT_PRIVILEGE,
     VORI_STATUS_INSUFFICIENT_PRIVILEGE},
    {Is(MB_STATUS_UNAUTHORIZED), kAny, kAnyOpcode, VORI_STATUS_UNKNOWN_ERROR, kNoMessage},
    {Is(MB_STATUS_RESOURCE_EXHAUSTED), kAny, Op(MB_OPCODE_LOGIN_TARGET), VORI_STATUS_FAILURE, VORI_STATUS_TGTTBL_FULL},
    {Is(MB_STATUS_RESOURCE_EXHAUSTED), kAny, kAnyOpcode, VORI_STATUS_FAILURE, kNoMessage},
    {Is(MB_STATUS_FLASH_STATE), kAny, Op(MB_OPCODE_SET_FACTORY_PROFILE_CONFIG), VORI_STATUS_REBOOT_REQUIRED,
     kNoMessage},
    {Is(MB_STATUS_FLASH_STATE), kAny, kAnyOpcode, VORI_STATUS_UNKNOWN_ERROR, kNoMessage},
    {Is(MB_STATUS_INVALID_SESSION), kAny, Op(MB_OPCODE_LOGOUT_TARGET, MB_OPCODE_DELETE_PERSISTENT_TARGET),
     VORI_STATUS_SUCCESS, kNoMessage},
    {Is(MB_STATUS_INVALID_SESSION), kAny, kAnyOpcode, VORI_STATUS_INVALID_SESSION_ID, kNoMessage},
    {Is(MB_STATUS_REBOOT_REQUIRED), kAny, kAnyOpcode, VORI_STATUS_REBOOT_REQUIRED, kNoMessage},
    {Is(MB_STATUS_IP_NOT_CONFIGURED), Is(MB_ADDL_NONE), kAnyOpcode, VORI_STATUS_FAILURE, VORI_STATUS_IPADDRESS_NOT_SET},
    {Is(MB_STATUS_IP_NOT_CONFIGURED), kAny, kAnyOpcode, VORI_STATUS_UNKNOWN_ERROR, kNoMessage},
    {Is(MB_STATUS_TARGET_BUSY), kAny, kAnyOpcode, VORI_STATUS_FAILURE, VORI_STATUS_TARGET_BUSY},
    {Is(MB_STATUS_NOT_SUPPORTED), Is(MB_ADDL_BEACON_ACTIVE), Op(MB_OPCODE_BEACON_SET),
     VORI_STATUS_BEACON_OPERATION_ALREADY_ACTIVE, kNoMessage},
    {Is(MB_STATUS_NOT_SUPPORTED), kAny,
     Op(MB_OPCODE_BEACON_SET, MB_OPCODE_BEACON_GET, MB_OPCODE_TRANSCEIVER_READ, MB_OPCODE_PHY_STATS,
        MB_OPCODE_PHY_VALUE_GET),
     VORI_STATUS_NOT_SUPPORTED, kNoMessage},
    {Is(MB_STATUS_NOT_SUPPORTED), kAny, kAnyOpcode, VORI_STATUS_NOT_SUPPORTED, VORI_STATUS_NOT_SUPPORTED},
    {Between(MB_STATUS_ILLEGAL_FIELD, MB_STATUS_LAST_KNOWN), kAny, kAnyOpcode, VORI_STATUS_FAILURE, kNoMessage},
};

}  // namespace

VORI_status_t VoriStatusFromIOCTLResponse(std::uint32_t status, std::uint32_t additional_status,
                                          std::uint8_t PageCode) {
  for (const StatusRow& row : kRows) {
    if (!row.status.Has(status) || !row.additional.Has(additional_status) || !row.opcodes.Has(PageCode)) continue;
    if (row.message != kNoMessage) vori_set_backend_status(row.message);
    return row.result;
  }
  return VORI_STATUS_FAILURE; /* every status has a row above; kept for the compiler */
}
