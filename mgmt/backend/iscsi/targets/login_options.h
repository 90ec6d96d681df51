/*
 * Login options: the firmware's login-options record built from a login
 * options group (TargetLoginOptions, SendTargetPortalLoginOptions or
 * InitiatorLoginOptions, with its Authentication child), the login
 * request of a persistent login, and making a session persistent.
 * Little-endian, byte offsets as the firmware lays them out.
 */
#ifndef VG_VORI_BACKEND_ISCSI_LOGIN_OPTIONS_H
#define VG_VORI_BACKEND_ISCSI_LOGIN_OPTIONS_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "backend/iscsi/nodes/iscsi_records.h"
#include "vori/core/hm.h"

/* MGMT_LOGIN_OPTIONS, 600 bytes: the session part, then the connection
 * part with the CHAP settings. */
struct MGMT_LOGIN_OPTIONS {
  MGMT_SESSION_LOGIN_OPTIONS sess_login_opts;
  MGMT_CONN_LOGIN_OPTIONS conn_login_opts;
};
static_assert(sizeof(MGMT_LOGIN_OPTIONS) == 600);
static_assert(offsetof(MGMT_LOGIN_OPTIONS, conn_login_opts) == 20);
static_assert(offsetof(MGMT_LOGIN_OPTIONS, conn_login_opts.header_digest) == 21);
static_assert(offsetof(MGMT_LOGIN_OPTIONS, conn_login_opts.auth_method_type) == 40);
static_assert(offsetof(MGMT_LOGIN_OPTIONS, conn_login_opts.intr_chap_name) == 48);
static_assert(offsetof(MGMT_LOGIN_OPTIONS, conn_login_opts.intr_secret) == 304);
static_assert(offsetof(MGMT_LOGIN_OPTIONS, conn_login_opts.target_secret) == 576);
static_assert(offsetof(MGMT_LOGIN_OPTIONS, conn_login_opts.intr_secret_length) == 594);
static_assert(offsetof(MGMT_LOGIN_OPTIONS, conn_login_opts.target_secret_length) == 598);

/* LOGIN_TARGET_PARAMS_IN, 1,420 bytes: the request of the login and add
 * persistent target commands. */
struct LOGIN_TARGET_PARAMS_IN {
  char tgt_iscsi_name[224];
  IP_ADDRESS_FORMAT ip_address;
  std::uint16_t tcp_port;
  std::uint16_t preshared_keysize;
  std::uint8_t preshared_key[256];
  std::uint32_t session_flags;
  std::uint32_t iscsi_security_flags;
  std::uint32_t login_flags;
  std::uint32_t extended_timeout;
  std::uint16_t isid_qualifier;
  std::uint8_t tmf_method;
  std::uint8_t magic_number;
  MGMT_LOGIN_OPTIONS tgt_login_options;
  char initiator_name[224];
  char initiator_alias[32];
  MGMT_BTL_MAPPING btl_mapping;
};
using ADD_PERSISTENT_LOGIN_PARAMS_IN = LOGIN_TARGET_PARAMS_IN;
static_assert(sizeof(LOGIN_TARGET_PARAMS_IN) == 1420);
static_assert(offsetof(LOGIN_TARGET_PARAMS_IN, ip_address) == 224);
static_assert(offsetof(LOGIN_TARGET_PARAMS_IN, ip_address.IPType) == 227);
static_assert(offsetof(LOGIN_TARGET_PARAMS_IN, tcp_port) == 248);
static_assert(offsetof(LOGIN_TARGET_PARAMS_IN, session_flags) == 508);
static_assert(offsetof(LOGIN_TARGET_PARAMS_IN, extended_timeout) == 520);
static_assert(offsetof(LOGIN_TARGET_PARAMS_IN, isid_qualifier) == 524);
static_assert(offsetof(LOGIN_TARGET_PARAMS_IN, tgt_login_options) == 528);
static_assert(offsetof(LOGIN_TARGET_PARAMS_IN, initiator_name) == 1128);
static_assert(offsetof(LOGIN_TARGET_PARAMS_IN, initiator_alias) == 1352);
static_assert(offsetof(LOGIN_TARGET_PARAMS_IN, btl_mapping) == 1384);

enum : std::uint32_t {
  VORI_SESSION_FLAG_PERSISTENT = 0x40,
  VORI_SESSION_FLAG_BOOT = 0x100,
  VORI_ETO_NONE = 0xFFFFFFFF
};

/* Which parts get_login_options fills. */
enum : int {
  VORI_LOGINOPT_ALL = 0,
  VORI_LOGINOPT_NONE = 1,
  VORI_LOGINOPT_LOGIN = 2,
  VORI_LOGINOPT_CHAP = 3
};

/* The default record (one static record; copy it before changing it). */
const MGMT_LOGIN_OPTIONS* get_default_login_options();

/* A secret as the record holds it: "0x"/"0X" and hex digits as bytes
 * (a trailing odd digit ignored), else the text; zero bytes after.
 * Return: false when it does not fit 16 bytes or has a non-hex digit. */
bool vori_secret_to_field(std::string_view text, std::uint8_t field[16], std::uint16_t* length);

/* Fill `o` from group `loginparam_node`: type 1 nothing; 3 the CHAP part;
 * 0 and 2 the CHAP part, both digests, InitialR2T and ImmediateData.
 * Return: 0; 1 for another type, a group without Authentication, or a
 * secret that does not fit its field; a failing read's status. */
int get_login_options(node* loginparam_node, MGMT_LOGIN_OPTIONS* ploginoptions, int loginopt_type);
/* As get_login_options, the CHAP part only when chap_level is 1, each
 * digest from its property only when its level is 1, else 0. */
int conditional_get_login_options(node* loginparam_node, MGMT_LOGIN_OPTIONS* ploginoptions, int loginopt_type,
                                  int header_level, int data_level, int chap_level);
/* The CHAP part when chap_param is 1; always InitialR2T and ImmediateData.
 * Return as get_login_options. */
int update_chap_details(node* loginparam_node, MGMT_LOGIN_OPTIONS* ploginoptions, int chap_param);
/* The digest 1 when its level is 1 and the property is "CRC32C", else 0.
 * Return: 0; 1 a missing group; a failing read's status. */
int update_header_digest_details(node* loginparam_node, MGMT_LOGIN_OPTIONS* ploginoptions, int header_param);
int update_data_digest_details(node* loginparam_node, MGMT_LOGIN_OPTIONS* ploginoptions, int data_param);

/* 1 when a session of the pair (target, initiator) uses the qualifier's
 * low 16 bits (a session without a qualifier or initiator counts), else 0. */
int check_for_isid_existence(int isid_qualifier, const char* target_name, const char* intr_name);

/* Fills `p` but its login options. Return: 0; 1 for a missing argument,
 * name or alias, an address that is neither IPv4 nor (with a colon) IPv6,
 * a port that is no number up to 65535; 1 with status 71
 * (VORI_STATUS_ISID_ALREADY_IN_USE) when the qualifier is in use. */
int VORI_update_target_params(LOGIN_TARGET_PARAMS_IN* ptarget_params, node* lhba_node, node* target_node,
                              std::uint16_t isid, const char* ipaddress, const char* port, const char* iscsi_boot,
                              const char* sess_initr_name, std::uint32_t eto);
/* Adds a persistent login of the portal to the adapter, then its line to
 * savetgt.txt. Return: 0; 1 for a missing argument or group, a request or
 * options that cannot be built (nothing sent); 1 with status 25
 * (VORI_STATUS_AUTHENTICATION_FAILURE) or 243
 * (VORI_STATUS_LOGIN_DIGEST_ERROR) as the adapter answered; another
 * status of the command as it is. */
int make_session_persistent(node* target_node, const char* ipaddress, const char* port, std::uint16_t isid_qualifier,
                            const MGMT_LOGIN_OPTIONS* voriLoginOptions, const char* iscsi_boot,
                            const char* sess_initr_name, std::uint32_t eto);

/* One persistent login of a function: the target's name, the portal's
 * address and port texts, the ISID qualifier. */
struct vori_persistent_login {
  std::int32_t vg_port_number;
  std::uint32_t phba_port;
  std::string target_name, ipaddress, port;
  std::uint16_t isid_qualifier;
};
/* The boot flag make_session_persistent gave `login` in this process;
 * nullopt when it made none (or delete_persistent has removed it). Neither
 * the tree nor the saved line keeps the flag of a login without a session. */
std::optional<bool> vori_persistent_login_boot(const vori_persistent_login& login);
/* Records the boot flag of `login` (nullopt: forgets it). */
void vori_note_persistent_login_boot(const vori_persistent_login& login, std::optional<bool> boot);

#endif
