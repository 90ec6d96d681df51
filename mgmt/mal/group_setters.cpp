/*
 * Setters of one model group each: the login options and CHAP settings of
 * initiators, send-target portals and targets, the initiator's names, the
 * BIOS and iSNS switches of an iSCSI function, a NIC function's limit,
 * switches and MAC address, a port's state and beacon and a target's
 * extended time-out; the CHAP actions' parameter block.
 */
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "mal/model_access.h"
#include "mal/record_steps.h"
#include "mal/settings.h"
#include "mavrik/iscsi_writers.h"
#include "vori/vori_backend_status.h"

namespace {

constexpr const char* kAuthentication = "Authentication";
/* CHAP secrets the adapter takes, in characters, counted over at most 20. */
constexpr size_t kSecretLeast = 12, kSecretMost = 16, kSecretCounted = 20;
/* Widest secret and name a CHAP parameter carries. */
constexpr size_t kSecretSlot = 19, kNameSlot = 255;

enum ChapSlot { kMethodSlot, kInitiatorNameSlot, kInitiatorSecretSlot, kTargetNameSlot, kTargetSecretSlot, kLevelSlot };

/* The text of a fixed-width field, which need not end in a NUL. */
std::string FieldText(const char* field, size_t width) { return std::string(field, strnlen(field, width)); }

template <size_t N>
std::string FieldText(const char (&field)[N]) {
  return FieldText(field, N);
}

/* The text of a two-valued field (1 the first text, 0 the second), or null for any other value. */
const char* PairText(uint32_t value, const char* one, const char* zero) {
  return value == 1 ? one : value == 0 ? zero : nullptr;
}

/* Writes the login options of the child group `group` of `parent`. */
uint32_t WriteLoginOptions(uint32_t parent, const char* group, const MAL_LOGIN_OPTIONS* o) {
  if (o == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t tag = 0;
  if (const uint32_t st = MalChildGroup(parent, group, &tag); st != RM_STATUS_OK) return st;
  const struct {
    const char* name;
    std::string text;
  } entries[] = {{"DataDigest", FieldText(o->data_digest)},
                 {"HeaderDigest", FieldText(o->header_digest)},
                 {"ImmediateData", FieldText(o->immediate_data)},
                 {"InitialR2T", FieldText(o->initial_r2t)}};
  for (const auto& e : entries) {
    if (e.text.empty()) continue;
    uint32_t property = 0;
    if (const uint32_t st = MAL_get_node_tag(tag, e.name, &property, MAL_NODE_PROPERTY); st != RM_STATUS_OK)
      return st;
    const uint32_t st =
        MAL_set_property_val(tag, property, e.text.c_str(), static_cast<uint32_t>(e.text.size()));
    /* Some adapters refuse a change of InitialR2T; the other options still hold. */
    if (st != RM_STATUS_OK && std::strcmp(e.name, "InitialR2T") != 0) return st;
  }
  return RM_STATUS_OK;
}

/* Sets the CHAP settings of the "Authentication" group under the child
 * group `group` of `parent`. */
uint32_t WriteAuthOptions(uint32_t parent, const char* group, const MAL_AUTH_OPTIONS* a) {
  if (a == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t authentication = 0;
  if (const uint32_t st = MalFindGroup(parent, {group, kAuthentication}, &authentication); st != RM_STATUS_OK)
    return st;
  const std::string method = FieldText(a->method);
  if (method.empty()) return RM_STATUS_ERROR_PARAM_VALUE_INVALID;
  if (strcasecmp(method.c_str(), "None") == 0) return MAL_DeleteCHAP(authentication);
  return MAL_ConfigureCHAP(authentication, a);
}

/* A secret that is empty or of a length the adapter takes. */
template <size_t N>
bool SecretFits(const char (&secret)[N]) {
  const size_t n = strnlen(secret, N < kSecretCounted ? N : kSecretCounted);
  return n == 0 || (n >= kSecretLeast && n <= kSecretMost);
}

/* Whether a CHAP request changes nothing the group stores: its secrets are
 * to be kept (empty: not marked valid, or the model's mask given back),
 * and its method and names are the group's own (a name left empty keeps
 * the group's). The stored secrets never come back from the model, so such
 * a request is answered without running the action. */
bool KeepsStoredChap(const MAL_AUTH_OPTIONS& a, const MAL_AUTH_OPTIONS& current, bool mutual) {
  const auto same = [](const std::string& asked, const std::string& stored) {
    return asked.empty() || asked == stored;
  };
  const std::string method = FieldText(current.method);
  if (strcasecmp(FieldText(a.method).c_str(), method.c_str()) != 0) return false;
  if (FieldText(current.target_secret).empty() || !FieldText(a.target_secret).empty()) return false;
  if (!same(FieldText(a.target_chap_name), FieldText(current.target_chap_name)) ||
      !same(FieldText(a.initiator_chap_name), FieldText(current.initiator_chap_name)))
    return false;
  return !mutual || (FieldText(a.initiator_secret).empty() && !FieldText(current.initiator_secret).empty());
}

/* Puts a non-empty field, cut to `most` characters, into `slot`. */
void PutGiven(MalActionBlock& block, int slot, const char* field, size_t width, size_t most) {
  const std::string text = FieldText(field, width < most ? width : most);
  if (!text.empty()) MalPutParam(block, slot, text.c_str());
}

/* Runs the beacon action of the port: on for 60 seconds, or off. */
uint32_t RunBeacon(uint32_t port, bool on) {
  MalActionBlock block;
  MalPutParam(block, 0, on ? "60" : "0");              // BeaconDuration
  MalPutParam(block, 1, "0");                          // StatusDuration
  MalPutParam(block, 2, on ? "Enabled" : "Disabled");  // BeaconState
  int32_t code = 0;
  const uint32_t st = MalRunActionWithStatus(port, "Beacon", block, &code);
  if (st == RM_STATUS_OK || !on) return st;
  static constexpr MalStatusRow kRows[] = {
      {VORI_STATUS_BEACON_OPERATION_ALREADY_ACTIVE, RM_STATUS_ERROR_BEACON_ONE_PORT}};
  return MalMapStatus(kRows, code, RM_STATUS_ERROR_MAL_OR_VORI);
}

}  // namespace

extern "C" {

uint32_t MAL_SetiSCSILoginOptions(uint32_t logicalHba, const MAL_LOGIN_OPTIONS* options) {
  return WriteLoginOptions(logicalHba, "InitiatorLoginOptions", options);
}

uint32_t MAL_SetSendTargetPortalLoginOptions(uint32_t portal, const MAL_LOGIN_OPTIONS* options) {
  return WriteLoginOptions(portal, "SendTargetPortalLoginOptions", options);
}

uint32_t MAL_SetTargetLoginOptions(uint32_t target, const MAL_LOGIN_OPTIONS* options) {
  return WriteLoginOptions(target, "TargetLoginOptions", options);
}

uint32_t MAL_SetiSCSIAuthOptions(uint32_t logicalHba, const MAL_AUTH_OPTIONS* auth) {
  return WriteAuthOptions(logicalHba, "InitiatorLoginOptions", auth);
}

uint32_t MAL_SetSendTargetPortalAuthOptions(uint32_t portal, const MAL_AUTH_OPTIONS* auth) {
  return WriteAuthOptions(portal, "SendTargetPortalLoginOptions", auth);
}

uint32_t MAL_SetTargetAuthOptions(uint32_t target, const MAL_AUTH_OPTIONS* auth) {
  return WriteAuthOptions(target, "TargetLoginOptions", auth);
}

uint32_t MAL_SetiSCSILogicalProperties(uint32_t logicalHba, const MAL_ISCSI_LOGICAL_PROPERTIES* p) {
  if (p == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t group = 0;
  if (const uint32_t st = MalChildGroup(logicalHba, "InitiatoriSCSIName", &group); st != RM_STATUS_OK) return st;
  /* The alias is written even when empty: that clears it. */
  if (const uint32_t st = MalWriteProperty(group, "InitiatorAlias", FieldText(p->initiator_alias).c_str());
      st != RM_STATUS_OK)
    return st;
  const std::string name = FieldText(p->initiator_name);
  return name.empty() ? static_cast<uint32_t>(RM_STATUS_OK) : MalWriteProperty(group, "InitiatoriSCSIName", name.c_str());
}

uint32_t MAL_SetiSCSIPhysicalProperties(uint32_t function, const uint32_t* biosEnable) {
  if (biosEnable == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  const char* text = PairText(*biosEnable, "yes", "no");
  if (text == nullptr) return RM_STATUS_ERROR_PARAM_VALUE_INVALID;
  return MalWriteProperty(function, "iSCSIBIOSEnable", text);
}

uint32_t MAL_SetiSNSState(uint32_t function, uint32_t state) {
  uint32_t group = 0;
  if (const uint32_t st = MalChildGroup(function, "iSNS", &group); st != RM_STATUS_OK) return st;
  const char* text = PairText(state, "yes", "no");
  if (text == nullptr) return RM_STATUS_ERROR_PARAM_VALUE_INVALID;
  return MalWriteProperty(group, "iSNSEnabled", text);
}

uint32_t MAL_SetNicPhysicalProperties(uint32_t nic, const MAL_NIC_PHYS_SETTINGS* s) {
  if (s == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  /* Every field is checked before the first write: a record refused part
   * way would leave its earlier fields applied to the adapter. */
  const struct {
    const char* name;
    uint32_t value;
  } switches[] = {{"SRIOVState", s->sriov_state}, {"VEPAState", s->vepa_state}};
  for (const auto& w : switches)
    if (w.value != MAL_UNCHANGED && PairText(w.value, "Enabled", "Disabled") == nullptr)
      return RM_STATUS_ERROR_PARAM_VALUE_INVALID;
  /* The back end refuses a change of the function's current address
   * without sending a command; written first, its refusal leaves every
   * other field as it was. */
  if (isNewMacAddress(s->mac) != 0) {
    char mac[MAL_MAC_TEXT_SIZE];
    MalMacText(s->mac, mac);
    if (const uint32_t st = MalWriteProperty(nic, "MacAddress", mac); st != RM_STATUS_OK) return st;
  }
  if (s->max_bits_per_second != MAL_UNCHANGED) {
    char text[MAL_VALUE_SIZE];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(s->max_bits_per_second));
    if (const uint32_t st = MalWriteProperty(nic, "MaxBitsPerSecond", text); st != RM_STATUS_OK) return st;
  }
  for (const auto& w : switches) {
    if (w.value == MAL_UNCHANGED) continue;
    if (const uint32_t st = MalWriteProperty(nic, w.name, PairText(w.value, "Enabled", "Disabled")); st != RM_STATUS_OK)
      return st;
  }
  return RM_STATUS_OK;
}

uint32_t MAL_SetPortPhysicalProperties(uint32_t port, const MAL_PORT_PHYS_SETTINGS* s) {
  if (s == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  if (const char* state = PairText(s->port_state, "Enabled", "Disabled"); state != nullptr)
    if (const uint32_t st = MalWriteProperty(port, "PortState", state); st != RM_STATUS_OK) return st;
  if (s->beacon_state != 1 && s->beacon_state != 0) return RM_STATUS_OK;
  return RunBeacon(port, s->beacon_state == 1);
}

uint32_t MAL_SetTargetProperties(uint32_t target, const int32_t* eto) {
  if (eto == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  char text[MAL_VALUE_SIZE];
  std::snprintf(text, sizeof text, "%d", static_cast<int>(*eto));
  return MalWriteProperty(target, "ETO", text);
}

uint32_t MAL_ConfigureCHAP(uint32_t authentication, const MAL_AUTH_OPTIONS* a) {
  if (a == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  const std::string method = FieldText(a->method);
  const bool mutual = strcasecmp(method.c_str(), "Mutual CHAP") == 0;
  if (!mutual && strcasecmp(method.c_str(), "One-Way CHAP") != 0) return RM_STATUS_ERROR_PARAM_VALUE_INVALID;
  if (!SecretFits(a->target_secret) || (mutual && !SecretFits(a->initiator_secret)))
    return RM_STATUS_ERROR_PARAM_VALUE_INVALID;

  MalActionBlock block;
  for (int slot = 0; slot < MAL_PARAM_COUNT; ++slot) MalPutParam(block, slot, nullptr);
  MAL_AUTH_OPTIONS current{};
  if (const uint32_t st = MAL_GetGroup_Authentication(authentication, &current); st != RM_STATUS_OK) return st;
  if (KeepsStoredChap(*a, current, mutual)) return RM_STATUS_OK;
  /* The names and method left empty keep the group's current ones. The
   * secrets come from the request only: the model shows a mask in place
   * of a stored secret, which must never go back to it as a secret. */
  PutGiven(block, kMethodSlot, current.method, sizeof current.method, kNameSlot);
  PutGiven(block, kInitiatorNameSlot, current.initiator_chap_name, sizeof current.initiator_chap_name, kNameSlot);
  PutGiven(block, kTargetNameSlot, current.target_chap_name, sizeof current.target_chap_name, kNameSlot);
  PutGiven(block, kMethodSlot, a->method, sizeof a->method, kNameSlot);
  PutGiven(block, kInitiatorNameSlot, a->initiator_chap_name, sizeof a->initiator_chap_name, kNameSlot);
  PutGiven(block, kInitiatorSecretSlot, a->initiator_secret, sizeof a->initiator_secret, kSecretSlot);
  PutGiven(block, kTargetNameSlot, a->target_chap_name, sizeof a->target_chap_name, kNameSlot);
  PutGiven(block, kTargetSecretSlot, a->target_secret, sizeof a->target_secret, kSecretSlot);
  MalPutParam(block, kLevelSlot, "Required");  // CHAPParam
  const uint32_t st = MalRunAction(authentication, "ConfigureCHAP", block);
  explicit_bzero(block.params, sizeof block.params);
  return st;
}

uint32_t MAL_DeleteCHAP(uint32_t authentication) {
  MalActionBlock block;
  MalPutParam(block, 0, nullptr);
  return MalRunAction(authentication, "DeleteCHAP", block);
}

}  // extern "C"

static_assert(sizeof(MAL_NIC_PHYS_SETTINGS) == 24 && offsetof(MAL_NIC_PHYS_SETTINGS, max_bits_per_second) == 4 &&
              offsetof(MAL_NIC_PHYS_SETTINGS, mac) == 8 && offsetof(MAL_NIC_PHYS_SETTINGS, sriov_state) == 16 &&
              offsetof(MAL_NIC_PHYS_SETTINGS, vepa_state) == 20);
static_assert(sizeof(MAL_PORT_PHYS_SETTINGS) == 8 && offsetof(MAL_PORT_PHYS_SETTINGS, port_state) == 4);
