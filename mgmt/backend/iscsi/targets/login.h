/*
 * Login and logout of a target's sessions: the login engine that tries
 * the negotiation plans of CHAP and the two digests (also for the
 * discovery sessions of send-target portals), the ISID qualifier of a
 * session, the deletion of one persistent login, and the Login and Logout
 * actions of a Target.
 *
 * Everything here runs under the adapter lock the property model holds;
 * only the discovery qualifier counter is shared beyond one adapter and is
 * atomic. Little-endian records at the firmware's offsets.
 */
#ifndef VG_VORI_BACKEND_ISCSI_LOGIN_H
#define VG_VORI_BACKEND_ISCSI_LOGIN_H

#include <cstddef>
#include <cstdint>

#include "backend/iscsi/targets/login_options.h"
#include "vori/core/hm.h"

/* LOGIN_TARGET_PARAMS_OUT, 620 bytes: the login reply, written over the
 * start of the request. */
struct LOGIN_TARGET_PARAMS_OUT {
  std::uint32_t session_handle;
  std::uint32_t session_status; /* 0x100 not opened; 0x01 a discovery session is open */
  std::uint32_t connection_handle;
  std::uint32_t session_flags;
  MGMT_LOGIN_OPTIONS negotiated_login_options;
  std::uint32_t target_handle;
};
static_assert(sizeof(LOGIN_TARGET_PARAMS_OUT) == 620);
static_assert(offsetof(LOGIN_TARGET_PARAMS_OUT, session_status) == 4);
static_assert(offsetof(LOGIN_TARGET_PARAMS_OUT, connection_handle) == 8);
static_assert(offsetof(LOGIN_TARGET_PARAMS_OUT, negotiated_login_options) == 16);
static_assert(offsetof(LOGIN_TARGET_PARAMS_OUT, negotiated_login_options.conn_login_opts) == 36);
static_assert(offsetof(LOGIN_TARGET_PARAMS_OUT, target_handle) == 616);

/* The login command's record: the request going out, the reply coming
 * back in the same 1,420 bytes. */
union LOGIN_TARGET_PARAMS {
  LOGIN_TARGET_PARAMS_IN in;
  LOGIN_TARGET_PARAMS_OUT out;
};
static_assert(sizeof(LOGIN_TARGET_PARAMS) == 1420);

/* LOGOUT_TARGET_PARAMS, 4 bytes. */
struct LOGOUT_TARGET_PARAMS {
  std::uint32_t session_handle;
};
static_assert(sizeof(LOGOUT_TARGET_PARAMS) == 4);

/* DELETE_PERSISTENT_LOGIN_PARAMS_IN, 480 bytes. */
struct DELETE_PERSISTENT_LOGIN_PARAMS_IN {
  char target_name[224];
  MGMT_PORTAL portal;
  std::uint32_t isid;
  char initiator_name[224];
};
static_assert(sizeof(DELETE_PERSISTENT_LOGIN_PARAMS_IN) == 480);
static_assert(offsetof(DELETE_PERSISTENT_LOGIN_PARAMS_IN, portal.ip_address.IPType) == 227);
static_assert(offsetof(DELETE_PERSISTENT_LOGIN_PARAMS_IN, portal.ip_address.IPAddress) == 228);
static_assert(offsetof(DELETE_PERSISTENT_LOGIN_PARAMS_IN, portal.port_number) == 248);
static_assert(offsetof(DELETE_PERSISTENT_LOGIN_PARAMS_IN, portal.flags) == 250);
static_assert(offsetof(DELETE_PERSISTENT_LOGIN_PARAMS_IN, isid) == 252);
static_assert(offsetof(DELETE_PERSISTENT_LOGIN_PARAMS_IN, initiator_name) == 256);

/* The firmware's ISID word of a qualifier. */
inline constexpr std::uint32_t VORI_ISID_QUALIFIER_BASE = 0x80000000u;
/* session_flags of a static login and of a discovery session. */
inline constexpr std::uint32_t VORI_LOGIN_FLAGS_STATIC = 0x41;
inline constexpr std::uint32_t VORI_LOGIN_FLAGS_DISCOVERY = 0x11;
/* Reply session_status: the session could not be opened. */
inline constexpr std::uint32_t VORI_LOGIN_SESSION_FAILED = 0x100;
/* Sessions and portals a target holds at most. */
inline constexpr int VORI_MAX_TARGET_SESSIONS = 64;
inline constexpr int VORI_MAX_TARGET_PORTALS = 64;
/* target_type of VORI_esx_login. */
enum : int { VORI_LOGIN_DISCOVERY = 0, VORI_LOGIN_STATIC = 1 };

/* An address text into `a`: shorter than 16 characters dotted IPv4 (type
 * 1), else the full IPv6 form (type 16). Return: false for an IPv4 text
 * that is no dotted address. */
bool vori_portal_address(const char* text, IP_ADDRESS_FORMAT* a);

/* The Login action of a Target. Return: 0; 1 (statuses 118, 29, 8, 71,
 * 25, 243, 237, 306 set as the step that failed; 90 and 58 set on a
 * login that still returns 0). */
VORI_status_t do_Login(node* context, node* action, char params[][VORI_VALUE_SIZE]);
/* The Logout action of a Target. Return: 0; 1 (statuses 174, 20, 126, 307
 * set as the step that failed); the logout command's status after three
 * failures, with the boot flag and boot record put back. */
VORI_status_t do_Logout(node* context, node* action, char params[][VORI_VALUE_SIZE]);

/* The login engine. `login_parameters` is the login options group below
 * the Target (target_type 1) or the send-target portal (0); params 0, 1
 * and 4 the portal's address, port and boot flag. With AuthenticationMethod
 * "Mutual CHAP", an attempt with CHAP refused with 25 is never followed
 * by one without CHAP.
 * Return: 0 the reply in *target_params; 1; 25 or 243 (set) for a static
 * login whose last attempt failed so; another command status of a
 * discovery session. */
int VORI_esx_login(node* action, node* login_parameters, LOGIN_TARGET_PARAMS* target_params,
                   char params[][VORI_VALUE_SIZE], char* sessn_intr_name, int session_found, int target_type);

/* Deletes one persistent login: the firmware's (domain 0 only) and,
 * unless flag is 1, its savetgt.txt line.
 * Return: 0; the command's status (status 127 set, the file untouched). */
int delete_persistent(std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port, node* target,
                      const char* target_name, const char* ipaddr, const char* port, std::uint16_t isid,
                      const char* intr_name, int flag);

/* Settles the ISID qualifier of a static login to `ipaddress`:`port`:
 * the given qualifier text `isid` (may be empty), an existing closed or
 * failed session's, or the smallest free one.
 * Return: 0; 1 a missing argument; 1 with status 8 (trailing characters)
 * or 71 (in use). */
int VORI_get_isid(node* target_node, const char* isid, const char* target_name, const char* sessn_intr_name,
                  const char* ipaddress, const char* port, int* isid_found, int* isidqualifier,
                  node** session_node);

/* The smallest qualifier from 0 to 65534 not in use for the pair; 65535
 * when all are. */
int generate_isid_qualifier(const char* target_name, const char* intr_name);

/* The next discovery session's qualifier (wraps after 65535). */
std::uint16_t vori_next_discovery_qualifier();

/* Removes the nodes of `session` and rescans the target's LUNs.
 * Return: the last node deletion's status (0 when nothing was deleted);
 * 1 without target, session or Connection. */
int VORI_cleanup_sessions(node* target_node, node* session, std::uint32_t domainid, std::uint32_t phba_port);

/* Rescans the LUNs of `target` through its ReScanLUNS action.
 * Return: get_all_luns's result. */
int vori_rescan_luns(node* target, std::uint32_t domainid, std::uint32_t phba_port);

#endif
