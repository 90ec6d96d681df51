/*
 * Operations on the NIC functions of converged ASICs: network boot, the
 * QoS bandwidth limit, SR-IOV, VEPA, the SR-IOV virtual functions and the
 * running-in-a-VM flag. Each resolves the function's node tags with the
 * converged model, reads its record through the model access layer, checks
 * everything, and only then writes. Debug lines go to the library log under
 * LOG_MODE bit 0x800 (iSCSI_WriteDebugLog).
 */
#include "cna/port/nic_functions.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <strings.h>

#include "base/registered_table.h"
#include "cna/iscsi/iscsi_services.h"
#include "fc/attributes/converged_calls.h"
#include "fc/params/driver_settings.h"
#include "fc/periphery/periphery_neighbours.h"
#include "mavrik/converged.h"
#include "mavrik/features.h"
#include "mavrik/iscsi_writers.h"
#include "mavrik/model_access.h"
#include "mavrik/model_settings.h"
#include "mavrik/status.h"

namespace {

/* Converged attributes: the PCI function number and the network boot state. */
constexpr uint32_t kAttrPciFunction = 560;
constexpr uint32_t kAttrNetworkBootState = 532;
/* Only PCI functions 0 and 1 can boot from the network. */
constexpr uint32_t kLastBootableFunction = 1;

/* States of the model's switches (network boot, SR-IOV, VEPA). */
constexpr uint32_t kStateDisabled = 0;
constexpr uint32_t kStateNotSupported = 2;

/* The TxRate (Mbit/s) from which a speed is given in Gbit/s. */
constexpr int32_t kGbitFrom = 1000;

/* The model lists no more "NICLogicalHBA" instances than this. */
constexpr uint32_t kMostVirtualFunctions = MAL_TAG_LIST_SIZE;
constexpr size_t kMacBytes = 6;

struct NodeTags {
  uint32_t asic = 0;
  uint32_t physical = 0;
  uint32_t logical = 0;
  uint32_t index = 0;
};

/* The feature answers 1 (or any non-zero value); a failed query does not. */
bool FeatureOn(HBA_NAME port, uint32_t tag) {
  uint32_t answer = 0;
  return _IntGetHBAFeature(port, tag, &answer) == RM_STATUS_OK && answer != 0;
}

/* Makes the model re-read the function's attributes at the next read. */
uint32_t RequestRefresh(HBA_NAME port) {
  uint32_t answer = 0;
  return _IntGetHBAFeature(port, FEATURE_TAG_REFRESH_ATTRS, &answer);
}

constexpr NicTagLookup kModelLookup = {.cna_tags = CvnGetCNATags};

RegisteredTable<NicTagLookup>& TheTagLookup() {
  static RegisteredTable<NicTagLookup> table(kModelLookup);
  return table;
}

uint32_t RawTags(HBA_NAME port, NodeTags* t) {
  return TheTagLookup().Get().cna_tags(port, &t->asic, &t->physical, &t->logical, &t->index);
}

/* The tags with their debug lines; a function the model cannot resolve is
 * an illegal MAC. */
uint32_t LookUpTags(HBA_NAME port, NodeTags* t) {
  const uint32_t status = RawTags(port, t);
  iSCSI_WriteDebugLog("CvnGetCNATags returned:  VortigenTag=%d, PhysicalHBATag=%d, LogicalHbaTag=%d, LogicalIndex=%d.",
                      static_cast<int>(t->asic), static_cast<int>(t->physical), static_cast<int>(t->logical),
                      static_cast<int>(t->index));
  if (status == RM_STATUS_ERROR_NOT_SUPPORTED || status == RM_STATUS_ERROR_ILLEGAL_INDEX) {
    iSCSI_WriteDebugLog(
        "Could not get VORI entity tag.\nCvnGetCNATags returned error 0x%08lx.\nReturning RM_STATUS_ERROR_ILLEGAL_MAC.",
        static_cast<unsigned long>(status));
    return RM_STATUS_ERROR_ILLEGAL_MAC;
  }
  return status;
}

uint32_t Logged(const char* operation, const char* callee, uint32_t status) {
  if (status != RM_STATUS_OK)
    iSCSI_WriteDebugLog("%s: %s() returned error 0x%08lx.", operation, callee, static_cast<unsigned long>(status));
  return status;
}

/* The function's record, cleared first. */
uint32_t ReadNic(const char* operation, uint32_t physical, MAL_NIC_PHYS_PROPERTIES* nic) {
  std::memset(nic, 0, sizeof *nic);
  return Logged(operation, "MAL_GetNicPhysicalProperties", MAL_GetNicPhysicalProperties(physical, nic));
}

/* Tag lookup and NIC read. */
uint32_t Resolve(HBA_NAME port, const char* operation, NodeTags* tags, MAL_NIC_PHYS_PROPERTIES* nic) {
  if (const uint32_t st = LookUpTags(port, tags); st != RM_STATUS_OK) return st;
  return ReadNic(operation, tags->physical, nic);
}

/* A settings record that changes nothing. */
MAL_NIC_PHYS_SETTINGS Unchanged() {
  MAL_NIC_PHYS_SETTINGS s;
  std::memset(&s, 0, sizeof s);
  s.reserved = MAL_UNCHANGED;
  s.max_bits_per_second = MAL_UNCHANGED;
  s.sriov_state = MAL_UNCHANGED;
  s.vepa_state = MAL_UNCHANGED;
  return s;
}

uint32_t WriteSettings(const char* operation, uint32_t physical, const MAL_NIC_PHYS_SETTINGS& s) {
  return Logged(operation, "MAL_SetNicPhysicalProperties", MAL_SetNicPhysicalProperties(physical, &s));
}

uint32_t SetNetboot(const char* operation, uint32_t physical, const char* method, uint32_t enable) {
  return Logged(operation, "MAL_SetNetbootParams", MAL_SetNetbootParams(physical, method, enable));
}

/* The common start of the boot operations: refresh, tags, read, and the
 * refusal of a function whose network boot is not configurable. */
uint32_t ReadBootable(HBA_NAME port, const char* operation, NodeTags* tags, MAL_NIC_PHYS_PROPERTIES* nic) {
  if (RequestRefresh(port) != RM_STATUS_OK) return RM_STATUS_ERROR;
  if (const uint32_t st = Resolve(port, operation, tags, nic); st != RM_STATUS_OK) return st;
  if (nic->netboot.state == kStateNotSupported) return RM_STATUS_ERROR_NIC_FUNCTION_NOT_ALLOWED;
  return RM_STATUS_OK;
}

/* The common start of the SR-IOV and VEPA switches: the gating feature,
 * refresh, tags and read. */
uint32_t ReadSwitchable(HBA_NAME port, uint32_t gate, const char* operation, NodeTags* tags,
                        MAL_NIC_PHYS_PROPERTIES* nic) {
  if (!FeatureOn(port, gate)) return RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED;
  if (const uint32_t st = RequestRefresh(port); st != RM_STATUS_OK) return st;
  return Resolve(port, operation, tags, nic);
}

/* The SR-IOV or VEPA switch: after the common start and `refusal`'s
 * checks of the function's record, `field` of an otherwise unchanged
 * settings record is written (the model access layer refuses a value other
 * than 0 or 1). */
uint32_t SetSwitch(HBA_NAME port, uint32_t gate, const char* operation, uint32_t MAL_NIC_PHYS_SETTINGS::*field,
                   uint8_t value, uint32_t (*refusal)(const MAL_NIC_PHYS_PROPERTIES& nic)) {
  NodeTags tags;
  auto nic = std::make_unique<MAL_NIC_PHYS_PROPERTIES>();
  if (const uint32_t st = ReadSwitchable(port, gate, operation, &tags, nic.get()); st != RM_STATUS_OK) return st;
  if (const uint32_t st = refusal(*nic); st != RM_STATUS_OK) return st;
  MAL_NIC_PHYS_SETTINGS s = Unchanged();
  s.*field = value;
  return WriteSettings(operation, tags.physical, s);
}

RM_NIC_QOS_INFO NicForm(const RM_QOS_INFO* info) {
  RM_NIC_QOS_INFO q;
  std::memcpy(&q, info, sizeof q);
  return q;
}

int32_t LinkStateOf(const char* text, size_t width) {
  const std::string_view s(text, strnlen(text, width));
  const auto is = [&s](std::string_view word) {
    return s.size() == word.size() && strncasecmp(s.data(), word.data(), word.size()) == 0;
  };
  if (is("up")) return RM_VF_LINK_UP;
  if (is("down")) return RM_VF_LINK_DOWN;
  return RM_VF_LINK_UNKNOWN;
}

}  // namespace

void RegisterNicTagLookup(const NicTagLookup* lookup) { TheTagLookup().Register(lookup); }

void VfSpeedText(int32_t txRateMbps, char (&speed)[RM_VF_SPEED_SIZE]) {
  if (txRateMbps >= kGbitFrom)
    std::snprintf(speed, sizeof speed, "%d Gbit/sec", static_cast<int>(txRateMbps / kGbitFrom));
  else
    std::snprintf(speed, sizeof speed, "%d Mbit/sec", static_cast<int>(txRateMbps));
}

extern "C" {

uint32_t CRM_NIC_SetBootEnabled(HBA_NAME port, uint8_t enable) {
  constexpr const char* kOperation = "CRM_NIC_SetBootEnabled()";
  NodeTags tags;
  auto nic = std::make_unique<MAL_NIC_PHYS_PROPERTIES>();
  if (const uint32_t st = ReadBootable(port, kOperation, &tags, nic.get()); st != RM_STATUS_OK) return st;
  if (nic->netboot.state == enable) return RM_STATUS_OK;
  // Enabling boots by the method the function has now; disabling names none.
  const char* method = enable != 0 ? nic->netboot.method : nullptr;
  return SetNetboot(kOperation, tags.physical, method, enable != 0 ? 1u : 0u);
}

uint32_t CRM_NIC_SetNetbootParams(HBA_NAME port, uint32_t enable, const char* method) {
  constexpr const char* kOperation = "CRM_NIC_SetNetbootParams()";
  NodeTags tags;
  auto nic = std::make_unique<MAL_NIC_PHYS_PROPERTIES>();
  if (const uint32_t st = ReadBootable(port, kOperation, &tags, nic.get()); st != RM_STATUS_OK) return st;
  if (enable == 0 && nic->netboot.state == kStateDisabled) return RM_STATUS_OK;
  return SetNetboot(kOperation, tags.physical, method, enable);
}

uint32_t CRM_NIC_isBootEnabled(HBA_NAME port, uint8_t* enabled) {
  if (enabled == nullptr) return RM_STATUS_OK;
  uint32_t value = 0;
  if (CvnGetCNAAttrInt32(port, kAttrPciFunction, &value) == RM_STATUS_OK && value > kLastBootableFunction) {
    *enabled = 0;
    return RM_STATUS_OK;
  }
  if (CvnGetCNAAttrInt32(port, kAttrNetworkBootState, &value) == RM_STATUS_OK)
    *enabled = static_cast<uint8_t>(value & 0xFFu);
  return RM_STATUS_OK;
}

uint32_t CRM_NIC_GetQoS(HBA_NAME port, RM_QOS_INFO* info) {
  constexpr const char* kOperation = "CRM_NIC_GetQoS()";
  if (info == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  NodeTags tags;
  auto nic = std::make_unique<MAL_NIC_PHYS_PROPERTIES>();
  if (const uint32_t st = Resolve(port, kOperation, &tags, nic.get()); st != RM_STATUS_OK) return st;
  RM_NIC_QOS_INFO q;
  q.Version = RM_NIC_QOS_VERSION;
  q.Protocol = RM_NIC_QOS_PROTOCOL;
  q.MaxBitsPerSecond = static_cast<uint16_t>(static_cast<uint32_t>(nic->max_bits_per_second) & 0xFFFFu);
  std::memcpy(info, &q, sizeof q);
  iSCSI_WriteDebugLog("%s: Current QoS Information\n", kOperation);
  iSCSI_WriteDebugLog("  MaxBitsPerSecond  = %d\n", static_cast<int>(q.MaxBitsPerSecond));
  return RM_STATUS_OK;
}

uint32_t CRM_NIC_SetQoS(HBA_NAME port, const RM_QOS_INFO* info) {
  constexpr const char* kOperation = "CRM_NIC_SetQoS()";
  if (info == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  NodeTags tags;
  if (const uint32_t st = LookUpTags(port, &tags); st != RM_STATUS_OK) return st;
  const RM_NIC_QOS_INFO q = NicForm(info);
  if (q.Version != RM_NIC_QOS_VERSION) {
    iSCSI_WriteDebugLog("\n%s: QoS structure version 0x%x, expected 0x%x", kOperation, static_cast<unsigned>(q.Version),
                        static_cast<unsigned>(RM_NIC_QOS_VERSION));
    return RM_STATUS_ERROR_QOS_VERSION;
  }
  if (q.MaxBitsPerSecond < RM_NIC_QOS_MIN_MBPS || q.MaxBitsPerSecond > RM_NIC_QOS_MAX_MBPS) {
    iSCSI_WriteDebugLog("\n%s: MaxBitsPerSecond of 0x%x not in valid range of 0x%x to 0x%x", kOperation,
                        static_cast<unsigned>(q.MaxBitsPerSecond), static_cast<unsigned>(RM_NIC_QOS_MIN_MBPS),
                        static_cast<unsigned>(RM_NIC_QOS_MAX_MBPS));
    return RM_STATUS_ERROR_EXCEEDS_MAXIMUM;
  }
  iSCSI_WriteDebugLog("%s: New QoS Information\n", kOperation);
  iSCSI_WriteDebugLog("  MaxBitsPerSecond  = %d\n", static_cast<int>(q.MaxBitsPerSecond));
  /* The function's limit is shown by the read-only "MaxBitsPerSecond", and
   * the model has no property that sets it: the model would refuse every
   * write, so none is sent. */
  return RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED;
}

uint32_t CRM_NIC_SetSRIOVEnabled(HBA_NAME port, uint8_t enable) {
  return SetSwitch(port, FEATURE_TAG_IS_MW_NIC, "CRM_NIC_SetSRIOVEnabled()", &MAL_NIC_PHYS_SETTINGS::sriov_state, enable,
                   [](const MAL_NIC_PHYS_PROPERTIES& nic) -> uint32_t {
                     return nic.sriov_state == kStateNotSupported ? RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED
                                                                   : RM_STATUS_OK;
                   });
}

uint32_t CRM_NIC_SetVEPAState(HBA_NAME port, uint8_t state) {
  return SetSwitch(port, FEATURE_TAG_MW_WRENFOLD, "CRM_NIC_SetVEPAState()", &MAL_NIC_PHYS_SETTINGS::vepa_state, state,
                   [](const MAL_NIC_PHYS_PROPERTIES& nic) -> uint32_t {
                     if (nic.vepa_state == kStateNotSupported || nic.sriov_state == kStateNotSupported)
                       return RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED;
                     if (nic.sriov_state == kStateDisabled) return RM_STATUS_ERROR_VEPA_NOT_SETTABLE;
                     return RM_STATUS_OK;
                   });
}

uint32_t CRM_GetNicSriovVfAddrList(HBA_NAME port, RM_VF_ADDR_LIST* list) {
  if (list == nullptr || list->count == 0) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  if (!FeatureOn(port, FEATURE_TAG_IS_MW_NIC)) return RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED;
  NodeTags tags;
  if (const uint32_t st = RawTags(port, &tags); st != RM_STATUS_OK) return st;
  /* The work buffer is a count and 6-byte MACs. It is sized for no more
   * entries than the model can list, so a huge caller count cannot wrap
   * its size (on a 32-bit host) and the 7 answer stays as it was. */
  const uint32_t capacity = std::min(list->count, kMostVirtualFunctions);
  const size_t bytes = offsetof(MAL_SRIOV_VF_LIST, mac) + kMacBytes * capacity;
  std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[bytes]());
  if (buffer == nullptr) return RM_STATUS_ERROR_STALE_DATA;
  auto* work = reinterpret_cast<MAL_SRIOV_VF_LIST*>(buffer.get());
  work->count = capacity;
  const uint32_t status = MAL_EnumNIC_SRIOV_VFs(tags.physical, work);
  list->count = work->count;
  if (status != RM_STATUS_OK) return status;
  const uint8_t* macs = buffer.get() + offsetof(MAL_SRIOV_VF_LIST, mac);
  for (uint32_t i = 0; i < work->count && i < capacity; ++i) {
    RM_VF_ADDR_ENTRY& entry = list->entries[i];
    std::memcpy(entry.mac, macs + kMacBytes * i, kMacBytes);
    entry.reserved[0] = entry.reserved[1] = 0;
  }
  return RM_STATUS_OK;
}

uint32_t CRM_GetNicSriovVfProps(HBA_NAME port, HBA_NAME vf, RM_VF_PROPERTIES* props) {
  if (props == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  if (!FeatureOn(port, FEATURE_TAG_IS_MW_NIC)) return RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED;
  if (props->version != RM_VF_PROPERTIES_VERSION) {
    props->version = RM_VF_PROPERTIES_VERSION;  // the caller learns the version supported
    return RM_STATUS_ERROR_BAD_VERSION;
  }
  NodeTags tags;
  if (const uint32_t st = RawTags(port, &tags); st != RM_STATUS_OK) return st;
  MAL_MAC_ADDRESS mac;
  std::memcpy(mac.bytes, vf.wwn, sizeof mac.bytes);
  MAL_SRIOV_VF_PROPERTIES read;
  std::memset(&read, 0, sizeof read);
  if (const uint32_t st = MAL_GetNIC_SRIOV_VFProps(tags.physical, mac, &read); st != RM_STATUS_OK) return st;
  props->flags = 0;
  props->vlanId = static_cast<uint32_t>(read.vlan_id);
  props->linkState = LinkStateOf(read.link_status, sizeof read.link_status);
  VfSpeedText(read.tx_rate, props->speed);
  return RM_STATUS_OK;
}

uint32_t CRM_GetNicRunninInVM(void) { return CvnIsRunningInVM(); }

}  // extern "C"

namespace {

uint32_t VfAddrListCall(HBA_NAME port, void* list) {
  return CRM_GetNicSriovVfAddrList(port, static_cast<RM_VF_ADDR_LIST*>(list));
}

uint32_t VfPropsCall(HBA_NAME port, RM_VF_MAC mac, void* properties) {
  HBA_NAME vf;
  static_assert(sizeof vf.wwn == sizeof mac.bytes);
  std::memcpy(vf.wwn, mac.bytes, sizeof vf.wwn);
  return CRM_GetNicSriovVfProps(port, vf, static_cast<RM_VF_PROPERTIES*>(properties));
}

}  // namespace

void RegisterNicFunctionCalls() {
  static constexpr NicBootCalls kBoot = {.set_boot_enabled = CRM_NIC_SetBootEnabled,
                                         .set_netboot_params = CRM_NIC_SetNetbootParams};
  RegisterNicBootCalls(&kBoot);
  static constexpr PeripheryNicQueries kQueries = {.sriov_vf_addr_list = VfAddrListCall,
                                                   .sriov_vf_props = VfPropsCall,
                                                   .running_in_vm = CRM_GetNicRunninInVM};
  TheNicQueries().Register(&kQueries);
}
