/*
 * The iSCSI initiator's records (group "LogicalHBA": its name, login
 * options, CHAP settings, QoS limits and statistics) and the iSCSI
 * function's own record (group "iSCSIPhysicalHBA"). The login-option and
 * CHAP readers serve the targets and send-target portals too.
 */
#include <strings.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "mal/model_access.h"

namespace {

constexpr int32_t kNotApplicable = -1;

/* "N/A" of a property read again as text gives `field` -1: the read's status. */
uint32_t NotApplicableAsMinusOne(uint32_t function, const char* name, int32_t* field) {
  char value[MAL_VALUE_SIZE] = {};
  const uint32_t st = MalValueText(function, name, value);
  if (st == RM_STATUS_OK && strcasecmp(value, "N/A") == 0) *field = kNotApplicable;
  return st;
}

}  // namespace

extern "C" {

uint32_t MAL_GetGroup_LoginOptions(uint32_t parent, const char* prefix, MAL_LOGIN_OPTIONS* p) {
  if (prefix == nullptr || p == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  char name[MAL_VALUE_SIZE];
  std::snprintf(name, sizeof name, "%sLoginOptions", prefix);
  uint32_t group = 0;
  if (const uint32_t st = MalChildGroup(parent, name, &group); st != RM_STATUS_OK) return st;
  MAL_PROP_ENTRY e[] = {{"InitialR2T", p->initial_r2t, sizeof p->initial_r2t},
                        {"ImmediateData", p->immediate_data, sizeof p->immediate_data},
                        {"HeaderDigest", p->header_digest, sizeof p->header_digest},
                        {"DataDigest", p->data_digest, sizeof p->data_digest}};
  return MalRead(MAL_GetStringProperties, group, e);
}

uint32_t MAL_GetGroup_Authentication(uint32_t authentication, MAL_AUTH_OPTIONS* p) {
  if (p == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  MAL_PROP_ENTRY e[] = {{"AuthenticationMethod", p->method, sizeof p->method},
                        {"InitiatorCHAPName", p->initiator_chap_name, sizeof p->initiator_chap_name},
                        {"InitiatorSecret", p->initiator_secret, sizeof p->initiator_secret},
                        {"TargetCHAPName", p->target_chap_name, sizeof p->target_chap_name},
                        {"TargetSecret", p->target_secret, sizeof p->target_secret}};
  return MalRead(MAL_GetStringProperties, authentication, e);
}

uint32_t MAL_GetGroup_InitiatorDefaultLoginOptions(uint32_t logicalHba, MAL_DEFAULT_LOGIN_OPTIONS* p) {
  if (p == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t group = 0;
  if (const uint32_t st = MalChildGroup(logicalHba, "InitiatorDefaultLoginOptions", &group); st != RM_STATUS_OK)
    return st;
  const std::array<MAL_PROP_ENTRY, 9> shared = MalLoginNumberEntries(*p);
  MAL_PROP_ENTRY e[10];
  std::copy(shared.begin(), shared.end(), e);
  e[9] = {"MaxRecvDataSegmentLength", &p->max_recv_data_segment_length, 4};
  return MalRead(MAL_GetIntProperties, group, e);
}

uint32_t MAL_GetGroup_InitiatoriSCSIName(uint32_t logicalHba, MAL_ISCSI_LOGICAL_PROPERTIES* p) {
  if (p == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t group = 0;
  if (const uint32_t st = MalChildGroup(logicalHba, "InitiatoriSCSIName", &group); st != RM_STATUS_OK) return st;
  MAL_PROP_ENTRY e[] = {{"InitiatoriSCSIName", p->initiator_name, sizeof p->initiator_name},
                        {"InitiatorAlias", p->initiator_alias, sizeof p->initiator_alias}};
  return MalRead(MAL_GetStringProperties, group, e);
}

uint32_t MAL_GetGroup_iSCSIQoS(uint32_t logicalHba, MAL_ISCSI_QOS* p) {
  if (p == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t group = 0;
  if (const uint32_t st = MalChildGroup(logicalHba, "iSCSIQoS", &group); st != RM_STATUS_OK) return st;
  MAL_PROP_ENTRY e[] = {{"MinBitsPerSecond", &p->min_bits_per_second, 4},
                        {"MaxBitsPerSecond", &p->max_bits_per_second, 4},
                        {"MaxBytesPerSecond", &p->max_bytes_per_second, 4},
                        {"MaxIosPerSecond", &p->max_ios_per_second, 4}};
  return MalRead(MAL_GetIntProperties, group, e);
}

uint32_t MAL_GetGroup_iSCSIStatistics(uint32_t logicalHba, MAL_ISCSI_STATISTICS* p) {
  if (p == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t group = 0;
  if (const uint32_t st = MalChildGroup(logicalHba, "iSCSIStatistics", &group); st != RM_STATUS_OK) return st;
  MAL_PROP_ENTRY texts[] = {
      {"LastFailureType", p->last_failure_type, sizeof p->last_failure_type},
      {"LastSessionFailureType", p->last_session_failure_type, sizeof p->last_session_failure_type},
      {"LastSessionRmtNodeName", p->last_session_rmt_node_name, sizeof p->last_session_rmt_node_name},
      {"LastTgtFailureAddr", p->last_tgt_failure_addr, sizeof p->last_tgt_failure_addr},
      {"LastTgtFailureName", p->last_tgt_failure_name, sizeof p->last_tgt_failure_name}};
  if (const uint32_t st = MalRead(MAL_GetStringProperties, group, texts); st != RM_STATUS_OK) return st;
  MAL_PROP_ENTRY counters[] = {{"LastFailureTime", &p->last_failure_time, 4},
                               {"LoginAcceptRsps", &p->login_accept_rsps, 4},
                               {"LoginAuthFailRsps", &p->login_auth_fail_rsps, 4},
                               {"LoginAuthFails", &p->login_auth_fails, 4},
                               {"LoginFailures", &p->login_failures, 4},
                               {"LoginNegoFails", &p->login_nego_fails, 4},
                               {"LoginOtherFailRsps", &p->login_other_fail_rsps, 4},
                               {"LoginRedirectRsps", &p->login_redirect_rsps, 4},
                               {"LogoutNormals", &p->logout_normals, 4},
                               {"LogoutOthers", &p->logout_others, 4},
                               {"NodeCount", &p->node_count, 4},
                               {"NodeRoles", &p->node_roles, 4},
                               {"PortalCount", &p->portal_count, 4},
                               {"PortalProtocol", &p->portal_protocol, 4},
                               {"PortalRole", &p->portal_role, 4},
                               {"PortalTag", &p->portal_tag, 4},
                               {"PortRowStatus", &p->port_row_status, 4},
                               {"SessionConnectionTimeout", &p->session_connection_timeout, 4},
                               {"SessionCount", &p->session_count, 4},
                               {"SessionDigestErrors", &p->session_digest_errors, 4},
                               {"SessionFailureCount", &p->session_failure_count, 4},
                               {"SessionFormatErrors", &p->session_format_errors, 4}};
  return MalRead(MAL_GetIntProperties, group, counters);
}

uint32_t MAL_GetiSCSIStatistics(uint32_t logicalHba, MAL_ISCSI_STATISTICS* p) {
  return MAL_GetGroup_iSCSIStatistics(logicalHba, p);
}

uint32_t MAL_GetiSCSILogicalProperties(uint32_t logicalHba, MAL_ISCSI_LOGICAL_PROPERTIES* p) {
  if (p == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  MAL_PROP_ENTRY enabled[] = {{"Enabled", &p->enabled, 4}};
  if (const uint32_t st = MalRead(MAL_GetBoolProperties, logicalHba, enabled); st != RM_STATUS_OK) return st;
  uint32_t options = 0, authentication = 0;
  if (const uint32_t st = MalChildGroup(logicalHba, "InitiatorLoginOptions", &options); st != RM_STATUS_OK) return st;
  if (const uint32_t st = MalChildGroup(options, "Authentication", &authentication); st != RM_STATUS_OK) return st;
  if (const uint32_t st = MAL_GetGroup_Authentication(authentication, &p->auth); st != RM_STATUS_OK) return st;
  if (const uint32_t st = MAL_GetGroup_InitiatorDefaultLoginOptions(logicalHba, &p->default_login); st != RM_STATUS_OK)
    return st;
  if (const uint32_t st = MAL_GetGroup_InitiatoriSCSIName(logicalHba, p); st != RM_STATUS_OK) return st;
  if (MAL_GetGroup_iSCSIQoS(logicalHba, &p->qos) != RM_STATUS_OK) std::memset(&p->qos, 0, sizeof p->qos);
  if (const uint32_t st = MAL_GetGroup_LoginOptions(logicalHba, "Initiator", &p->login); st != RM_STATUS_OK) return st;
  return MAL_GetGroup_LoginOptions(logicalHba, "InitiatorDefault", &p->default_login.options);
}

uint32_t MAL_GetGroup_iSCSIPhysicalHBA(uint32_t function, MAL_ISCSI_PHYS_PROPERTIES* p) {
  if (p == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  MAL_PROP_ENTRY bios[] = {{"iSCSIBIOSEnable", &p->bios_enabled, 4}};
  if (const uint32_t st = MalRead(MAL_GetBoolProperties, function, bios); st != RM_STATUS_OK) return st;
  MAL_PROP_ENTRY numbers[] = {{"DefaultETO", &p->default_eto, 4},
                              {"LDTO", &p->ldto, 4},
                              {"MaxCDBLength", &p->max_cdb_length, 4},
                              {"PortNumber", &p->port_number, 4}};
  if (const uint32_t st = MalRead(MAL_GetIntProperties, function, numbers); st != RM_STATUS_OK) return st;
  NotApplicableAsMinusOne(function, "DefaultETO", &p->default_eto);
  return NotApplicableAsMinusOne(function, "LDTO", &p->ldto);
}

uint32_t MAL_GetiSCSIPhysicalProperties(uint32_t function, MAL_ISCSI_PHYS_PROPERTIES* p) {
  if (p == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  if (const uint32_t st = MAL_GetGroup_iSCSIPhysicalHBA(function, p); st != RM_STATUS_OK) return st;
  if (const uint32_t st = MAL_GetGroup_Driver(function, &p->driver); st != RM_STATUS_OK) return st;
  if (const uint32_t st = MAL_GetGroup_PCI(function, &p->pci); st != RM_STATUS_OK) return st;
  p->vnic.enabled = 0;
  uint32_t network = 0, nic = 0;
  if (MalChildGroup(function, "Network", &network) == RM_STATUS_OK &&
      MalChildGroup(network, "NICConfiguration", &nic) == RM_STATUS_OK)
    MAL_GetGroup_vNIC(nic, &p->vnic);  // a vNIC that cannot be read leaves a cleared record
  return MAL_Dump_PciConfigRegion(function, "DumpiSCSIPCIConfigRegion", p->pci_config);
}

}  // extern "C"

static_assert(sizeof(MAL_LOGIN_OPTIONS) == 96 && offsetof(MAL_LOGIN_OPTIONS, header_digest) == 32 &&
              offsetof(MAL_LOGIN_OPTIONS, data_digest) == 64);
static_assert(sizeof(MAL_AUTH_OPTIONS) == 808 && offsetof(MAL_AUTH_OPTIONS, initiator_secret) == 512 &&
              offsetof(MAL_AUTH_OPTIONS, target_chap_name) == 532 && offsetof(MAL_AUTH_OPTIONS, target_secret) == 788);
static_assert(sizeof(MAL_DEFAULT_LOGIN_OPTIONS) == 136 && offsetof(MAL_DEFAULT_LOGIN_OPTIONS, max_connections) == 96 &&
              offsetof(MAL_DEFAULT_LOGIN_OPTIONS, max_recv_data_segment_length) == 132);
static_assert(sizeof(MAL_ISCSI_QOS) == 16);
static_assert(sizeof(MAL_ISCSI_LOGICAL_PROPERTIES) == 1540 &&
              offsetof(MAL_ISCSI_LOGICAL_PROPERTIES, initiator_alias) == 224 &&
              offsetof(MAL_ISCSI_LOGICAL_PROPERTIES, default_login) == 480 &&
              offsetof(MAL_ISCSI_LOGICAL_PROPERTIES, login) == 616 && offsetof(MAL_ISCSI_LOGICAL_PROPERTIES, auth) == 712 &&
              offsetof(MAL_ISCSI_LOGICAL_PROPERTIES, qos) == 1520 &&
              offsetof(MAL_ISCSI_LOGICAL_PROPERTIES, enabled) == 1536);
static_assert(sizeof(MAL_ISCSI_PHYS_PROPERTIES) == 420 && offsetof(MAL_ISCSI_PHYS_PROPERTIES, vnic) == 96 &&
              offsetof(MAL_ISCSI_PHYS_PROPERTIES, default_eto) == 144 &&
              offsetof(MAL_ISCSI_PHYS_PROPERTIES, bios_enabled) == 160 &&
              offsetof(MAL_ISCSI_PHYS_PROPERTIES, pci_config) == 164);
static_assert(sizeof(MAL_ISCSI_STATISTICS) == 1304 && offsetof(MAL_ISCSI_STATISTICS, session_format_errors) == 84 &&
              offsetof(MAL_ISCSI_STATISTICS, last_failure_type) == 88 &&
              offsetof(MAL_ISCSI_STATISTICS, last_tgt_failure_addr) == 824 &&
              offsetof(MAL_ISCSI_STATISTICS, last_tgt_failure_name) == 1080);
