/* The adapter's personality, now and after the next reboot, and its
 * advanced mode (adapter_settings.h). */
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "backend/adapter/adapter_properties.h"
#include "backend/adapter/controller_identity.h"
#include "backend/command/ioctl_builders.h"
#include "backend/command/ioctl_path.h"
#include "backend/command/mailbox_header.h"
#include "backend/command/node_context.h"
#include "backend/port/settings/adapter_settings.h"
#include "backend/port/settings/adapter_settings_layouts.h"
#include "backend/port/nic/flow_boot_layouts.h"
#include "backend/port/nic/nic_layouts.h"
#include "backend/port/profiles/profile_common.h"
#include "backend/port/profiles/profile_descriptors.h"
#include "backend/port/profiles/profile_layouts.h"
#include "backend/command/property_answers.h"
#include "backend/schema/handlers.h"
#include "backend/drivers/vori_glob.h"
#include "vori/core/status_texts.h"
#include "vori/vori_backend_status.h"

using namespace vori_props;
using namespace profile_layout;
using namespace settings_layout;

namespace {

// The version-0 size serves the legacy writer and the version-1 size the legacy reader. Their
// records differ in type, so a record must be stepped over with the size of its own version.
constexpr std::size_t kLegacyV0Size = sizeof(nic_layout::GET_VG_CONFIGURATION_AND_RESOURCES_PARAMS);
constexpr std::size_t kLegacyV1Size = sizeof(nic_layout::GET_VG_CONFIGURATION_AND_RESOURCES_PARAMS_V1);
constexpr std::size_t kCommonSize = sizeof(CommonProfileConfigOut);
constexpr std::uint8_t kLegacyPcieRecord = 0;
/* The two functions whose types the legacy formats give the personality by. */
constexpr std::uint8_t kFirstStoragePf = 2, kSecondStoragePf = 3;
/* Legacy pf_type values. */
constexpr std::uint8_t kLegacyNic = 0, kLegacyIscsi = 1, kLegacyFcoe = 2;
// Here 0 means enabled, the reverse of the profile and common formats, where 1 does. The type
// codes differ too: FCoE is 2 in a legacy record but 4 in a profile, where 2 is iSCSI. Values must
// not be carried from one format to the other.
constexpr std::uint8_t kLegacyEnabled = 0;

// The reason travels in the backend status; the return value is plain failure for every cause.
VORI_status_t Fail(VORI_status_t status) {
  vori_set_backend_status(status);
  return VORI_STATUS_FAILURE;
}

bool Is(const char* text, const char* name) { return strcasecmp(text, name) == 0; }

/* The profile pf_type of a personality text; 0 for none. */
std::uint8_t ProfileType(const char* personality) {
  // The match ignores case, so "iscsi" is accepted. The result is a profile code and must not be
  // written into a legacy record.
  if (Is(personality, "NIC")) return kPfTypeNic;
  if (Is(personality, "iSCSI")) return kPfTypeIscsi;
  if (Is(personality, "FCoE")) return kPfTypeFcoe;
  return 0;
}

// The reverse of ProfileType, for the types VORI_get_storage_functions lists. A type that is not
// exactly one of the three codes gives "Illegal".
const char* PersonalityOf(int storage_type) {
  switch (storage_type) {
    case kPfTypeNic: return "NIC";
    case kPfTypeIscsi: return "iSCSI";
    case kPfTypeFcoe: return "FCoE";
    default: return "Illegal";
  }
}

/* The PF number, state and type of one record of a legacy format. */
struct LegacyFunction {
  std::uint8_t pf = 0;
  std::uint8_t state = 0;
  std::uint8_t type = 0;
  // Leaves the PF number out, because the comparison is between PF 2 and PF 3: with the number
  // included, two records with equal settings would still differ.
  bool operator==(const LegacyFunction& o) const { return state == o.state && type == o.type; }
};

/* The PCIe records of a version-0 or version-1 adapter configuration: at
 * most the 16 the reply holds, whatever its count says. */
std::vector<LegacyFunction> LegacyRecords(const std::uint8_t* conf, std::size_t record_size) {
  // The count comes from the reply and is cut to the records the buffer can hold, so a count of 40
  // still reads 16.
  const std::uint32_t count = std::min<std::uint32_t>(Le32(conf), nic_layout::kLegacyRecordCount);
  std::vector<LegacyFunction> out;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint8_t* r = conf + sizeof(std::uint32_t) + i * record_size;
    // Byte 0 of a record is its kind. Records of other kinds are passed over but still take up a
    // slot, so the position comes from `i` and not from the number of records kept.
    if (r[0] != kLegacyPcieRecord) continue;
    out.push_back({r[nic_layout::kPcieRecordPfNum], r[nic_layout::kPcieRecordPfState],
                   r[nic_layout::kPcieRecordPfType]});
  }
  return out;
}

/* Record 0 of the reply whatever its kind: the stand-in for PF 2 or 3. */
LegacyFunction RecordZero(const std::uint8_t* first_record) {
  return {first_record[nic_layout::kPcieRecordPfNum], first_record[nic_layout::kPcieRecordPfState],
          first_record[nic_layout::kPcieRecordPfType]};
}

std::pair<LegacyFunction, LegacyFunction> LastOfStoragePfs(const std::vector<LegacyFunction>& records,
                                                           LegacyFunction stand_in) {
  LegacyFunction first = stand_in, second = stand_in;
  for (const LegacyFunction& r : records) {
    if (r.pf == kFirstStoragePf) first = r;
    if (r.pf == kSecondStoragePf) second = r;
  }
  return {first, second};
}

/* Generations 2 and 3: the personality of the version-1 adapter
 * configuration. */
const char* ClassifyAdapterConfig(LegacyFunction pf2, LegacyFunction pf3) {
  // Both storage functions must agree before either is judged. For example, PF 2 with type 1 and
  // PF 3 with type 2 give "Unknown", even if both are enabled.
  if (!(pf2 == pf3)) return "Unknown";
  if (pf2.type == kLegacyIscsi && pf2.state == kLegacyEnabled) return "iSCSI";
  if (pf2.type == kLegacyFcoe && pf2.state == kLegacyEnabled) return "FCoE";
  // Reached by types other than an enabled iSCSI or FCoE. Type 3 in state 0 is "Illegal", while
  // type 1 in state 1 falls through to "NIC". Type 0 gives "NIC" in any state.
  if (pf2.type != 0 && pf2.state != 1) return "Illegal";
  return "NIC";
}

/* Generation 4: the personality of the common profile configuration. */
const char* ClassifyCommonConfig(LegacyFunction pf2, LegacyFunction pf3) {
  // The same steps as for the adapter configuration, but with profile codes and 1 for enabled.
  if (!(pf2 == pf3)) return "Unknown";
  if (pf2.type == kPfTypeFcoe && pf2.state == 1) return "FCoE";
  // Type 4 in state 1 has been answered above. Type 2 in state 1 is "Illegal" here, as this format
  // has no iSCSI answer, and type 4 in state 0 falls through to "NIC".
  if (pf2.type != kPfTypeNic && pf2.state != 0) return "Illegal";
  return "NIC";
}

int StoreCurrent(node* personality, const char* text) {
  return Write(personality, "CurrentPersonality", text) != 0 ? VORI_STATUS_FAILURE : VORI_STATUS_SUCCESS;
}

// Reads the whole version-1 configuration, picks out PF 2 and PF 3 and stores the text their types
// give. Nothing is stored when the read fails, so the earlier text of CurrentPersonality stays.
int LegacyFromAdapterConfig(std::int32_t index, std::uint32_t domain, std::uint32_t port, node* vg,
                            node* personality) {
  const Buffer conf = Allocate(kLegacyV1Size);
  if (conf == nullptr) return Fail(VORI_STATUS_INSUFFICIENT_MEMORY);
  if (ioctl_get_vg_conf_V1(index, conf.get(), kLegacyV1Size, domain, port, get_the_protocol(get_vg_instance(vg))) !=
      VORI_STATUS_SUCCESS)
    return Fail(VORI_STATUS_GET_VG_CONF_FAILED);
  const auto records = LegacyRecords(conf.get(), sizeof(nic_layout::VG_RESOURCES_V1));
  // Record 0 is read even when the count is 0 or its kind is not PCIe; the buffer has the full
  // reply size, so the bytes exist.
  const auto [pf2, pf3] = LastOfStoragePfs(records, RecordZero(conf.get() + sizeof(std::uint32_t)));
  return StoreCurrent(personality, ClassifyAdapterConfig(pf2, pf3));
}

int LegacyFromCommonConfig(std::int32_t index, std::uint32_t domain, std::uint32_t port, node* vg,
                           node* personality) {
  const Buffer conf = Allocate(kCommonSize);
  if (conf == nullptr) return Fail(VORI_STATUS_INSUFFICIENT_MEMORY);
  // One buffer carries the request and then the reply. The request selects the active
  // configuration in its second byte, which the reply's count covers afterwards, so this has to be
  // set before the command and the count read after it.
  conf[offsetof(CommonProfileConfigIn, config)] = static_cast<std::uint8_t>(kConfigActive);
  if (ioctl_get_common_profile_config(index, conf.get(), kCommonSize, domain, port, get_vg_instance(vg)) !=
      VORI_STATUS_SUCCESS)
    return Fail(VORI_STATUS_GET_VG_CONF_FAILED);
  const std::uint32_t count = Le32(conf.get());
  // A count beyond the 256 descriptors makes the whole reply unusable: "N/A" is stored and the
  // call succeeds. The adapter configuration differs, as there the count is cut and the records
  // are still used.
  if (count > kCommonDescriptorCount) return StoreCurrent(personality, "N/A");
  std::vector<LegacyFunction> records;
  const std::uint8_t* first = conf.get() + offsetof(CommonProfileConfigOut, descriptors);
  auto function_at = [&](std::uint32_t i) {
    const std::uint8_t* d = first + i * sizeof(CommonResourceDesc);
    return LegacyFunction{static_cast<std::uint8_t>(Le16(d + offsetof(CommonResourceDesc, pf_word)) &
                                                    kCommonPfNumberMask),
                          d[offsetof(CommonResourceDesc, pf_state)], d[offsetof(CommonResourceDesc, pf_type)]};
  };
  for (std::uint32_t i = 0; i < count; ++i)
    if (first[i * sizeof(CommonResourceDesc)] == kCommonPcieType) records.push_back(function_at(i));
  const auto [pf2, pf3] = LastOfStoragePfs(records, function_at(0));
  return StoreCurrent(personality, ClassifyCommonConfig(pf2, pf3));
}

/* Where the adapter-level commands go: its first function. */
std::optional<std::int32_t> FirstFunction(node* vg) {
  // An adapter without functions has no way to send a command, so the caller gets an empty value
  // instead of a port number.
  node* f = vori_first_function(vg);
  if (f == nullptr) return std::nullopt;
  return get_port_number(f);
}

/* The PCIe descriptors of a personality set. */
Buffer PersonalitySet(const int* pfs, int count, std::uint8_t pf_type) {
  // Returns the null buffer when memory is short, and the caller sets the status. `count` comes
  // from VORI_get_storage_functions and is therefore at most VORI_MAX_STORAGE_FUNCTIONS.
  Buffer set = Allocate(kPersonalitySetSize);
  if (set == nullptr) return set;
  PutLe32(set.get() + offsetof(SetProfileConfigIn, resource_descriptor_count), static_cast<std::uint32_t>(count));
  for (int i = 0; i < count; ++i) {
    std::uint8_t* d = set.get() + sizeof(SetProfileConfigIn) + static_cast<std::size_t>(i) * kResDescriptorSize;
    // Word 0 carries the descriptor's own type and length next to the flag bits, the length being
    // that of every slot, which is also the step of this loop.
    PutLe32(d, kResPcie | static_cast<std::uint32_t>(kResDescriptorSize) << kResLengthShift | kPcieNoSave);
    PutLe32(d + kPfWordAt, (static_cast<std::uint32_t>(pfs[i]) & kPfNumberMask) << kPfNumberShift);
    // State 1 enables the function. The list was read with `type` 1, so a storage function that
    // was disabled is switched on along with the others.
    d[offsetof(ResDescPcie, pf_state)] = 1;
    d[offsetof(ResDescPcie, pf_type)] = pf_type;
  }
  return set;
}

}  // namespace

// Sends one read of the active configuration and collects the PCIe descriptors whose mission roles
// include iSCSI or FCoE. The output arrays and the count are written only after a good reply, so a
// caller must check the result before using them.
int VORI_get_storage_functions(std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port, node* vg,
                               int* storage_fun_cnt, int* storage_f, int* storage_fun_type, int type) {
  if (vg == nullptr || storage_fun_cnt == nullptr || storage_f == nullptr || storage_fun_type == nullptr)
    return VORI_STATUS_FAILURE;
  const Buffer config = Allocate(kConfigReplySize);
  if (config == nullptr) return Fail(VORI_STATUS_INSUFFICIENT_MEMORY);
  // The request word goes into the same buffer the reply comes back in.
  PutLe32(config.get(), kConfigActive << kConfigTypeShift);
  const VORI_status_t rc = ioctl_get_profile_config(vg_port_number, config.get(), kConfigReplySize, domainid,
                                                    phba_port, get_the_protocol(get_vg_instance(vg)));
  // Passed on without a status, because do_SetPersonality takes it as the sign to use the legacy
  // command instead.
  if (rc == VORI_STATUS_INVALID_OPCODE) return VORI_STATUS_INVALID_OPCODE;
  // The first descriptor's type tells the formats apart: a type below the PCIe one marks a reply
  // of the older format, which this walk does not read.
  if (rc != VORI_STATUS_SUCCESS || config[kResourcesAt] < kResPcie) return VORI_STATUS_TRY_PROFILE_V0;
  int count = 0;
  profile_desc::WalkResources(profile_common::ConfigReply(config), [&](const profile_desc::Descriptor& d) {
    const auto f = profile_desc::AsPcie(d);
    if (!f || (f->mission_roles & (kRoleIscsi | kRoleFcoe)) == 0) return true;
    // Returning false ends the walk. The test stands before the writes, so the slot index never
    // reaches the size of the arrays.
    if (count == VORI_MAX_STORAGE_FUNCTIONS) return false;
    storage_f[count] = f->pf_number;
    // A disabled function is reported as NIC whatever type it holds; only an enabled one shows its
    // own.
    storage_fun_type[count] = f->pf_state != 0 ? f->pf_type : kPfTypeNic;
    // The slot was filled already, but it counts only if `count` moves on. With `type` 0 a
    // disabled function is overwritten by the next one, so entries from `*storage_fun_cnt` upwards
    // mean nothing.
    if (type == 1 || f->pf_state != 0) ++count;
    return true;
  });
  *storage_fun_cnt = count;
  return VORI_STATUS_SUCCESS;
}

int VORI_get_adapter_current_personality(std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port,
                                         node* vg, node* personality) {
  if (vg == nullptr || personality == nullptr) return VORI_STATUS_FAILURE;
  int count = 0, pfs[VORI_MAX_STORAGE_FUNCTIONS] = {}, types[VORI_MAX_STORAGE_FUNCTIONS] = {};
  // Asks for enabled functions only. With types 2 and 4 listed in that order the text becomes
  // "FCoE"; with every storage function disabled the count is 0 and it becomes "NIC".
  const int rc = VORI_get_storage_functions(vg_port_number, domainid, phba_port, vg, &count, pfs, types, 0);
  if (rc != VORI_STATUS_SUCCESS) return rc;
  /* The last storage function gives the personality. */
  return StoreCurrent(personality, count == 0 ? "NIC" : PersonalityOf(types[count - 1]));
}

int VORI_get_legacy_adapter_current_personality(std::int32_t vg_port_number, std::uint32_t domainid,
                                                std::uint32_t phba_port, node* vg, node* personality) {
  if (vg == nullptr || personality == nullptr) return VORI_STATUS_FAILURE;
  // The generation selects the format to read. Generations in the default case succeed with
  // nothing stored, so success does not prove that CurrentPersonality was refreshed.
  switch (get_vg_type(vg)) {
    case VORI_VG_TYPE_VG2:
    case VORI_VG_TYPE_VG3: return LegacyFromAdapterConfig(vg_port_number, domainid, phba_port, vg, personality);
    case VORI_VG_TYPE_TESSALY: return LegacyFromCommonConfig(vg_port_number, domainid, phba_port, vg, personality);
    case VORI_VG_TYPE_UNKNOWN: return VORI_STATUS_FAILURE;
    default: return VORI_STATUS_SUCCESS;
  }
}

// Lists the storage functions first, since the set needs a descriptor for each, and then gives all
// of them the same type. Only an unknown opcode from the listing comes back as 213; the same
// result from the set becomes status 283, so no legacy attempt follows it.
int VORI_set_adapter_personality(std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port, node* vg,
                                 const char* personality) {
  if (vg == nullptr || personality == nullptr) return VORI_STATUS_FAILURE;
  int count = 0, pfs[VORI_MAX_STORAGE_FUNCTIONS] = {}, types[VORI_MAX_STORAGE_FUNCTIONS] = {};
  const int rc = VORI_get_storage_functions(vg_port_number, domainid, phba_port, vg, &count, pfs, types, 1);
  if (rc == VORI_STATUS_INVALID_OPCODE) return rc;
  if (rc != VORI_STATUS_SUCCESS) return Fail(VORI_STATUS_GET_PROFILE_CONFIG_FAILED);
  if (count == 0) return Fail(VORI_STATUS_PERSONALITY_NOT_SUPPORTED);
  const std::uint8_t pf_type = ProfileType(personality);
  // A text that names no personality ends here, with nothing sent and no status set.
  if (pf_type == 0) return VORI_STATUS_FAILURE;
  const Buffer set = PersonalitySet(pfs, count, pf_type);
  if (set == nullptr) return Fail(VORI_STATUS_INSUFFICIENT_MEMORY);
  const VORI_status_t sent = ioctl_set_profile_config(vg_port_number, set.get(), kPersonalitySetSize, domainid,
                                                      phba_port, get_the_protocol(get_vg_instance(vg)));
  if (sent == VORI_STATUS_SUCCESS) return VORI_STATUS_SUCCESS;
  return Fail(sent == VORI_STATUS_PERSONALITY_NOT_SUPPORTED ? VORI_STATUS_PERSONALITY_NOT_SUPPORTED
                                                            : VORI_STATUS_SET_PROFILE_CONFIG_FAILED);
}

// A read, change and write of the version-0 configuration. The set takes the whole block, so it
// must start from what the adapter holds; a block built from nothing would overwrite the other
// functions' records.
int VORI_set_legacy_adapter_personality(std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port,
                                        node* vg, const char* personality) {
  if (vg == nullptr || personality == nullptr) return VORI_STATUS_FAILURE;
  const Buffer conf = Allocate(kLegacyV0Size);
  if (conf == nullptr) return Fail(VORI_STATUS_INSUFFICIENT_MEMORY);
  const std::int32_t chip = get_vg_instance(vg);
  if (ioctl_get_vg_conf(vg_port_number, conf.get(), kLegacyV0Size, domainid, phba_port, chip) != VORI_STATUS_SUCCESS)
    return Fail(VORI_STATUS_SET_VG_CONF_FAILED);
  const Buffer copy = Allocate(kLegacyV0Size);
  if (copy == nullptr) return Fail(VORI_STATUS_INSUFFICIENT_MEMORY);
  // The changes go into the copy, which begins as the full reply. The count and the records
  // skipped below are therefore sent back byte for byte.
  std::memcpy(copy.get(), conf.get(), kLegacyV0Size);
  /* The count is the firmware's: the buffer holds 16 records, no more. */
  const std::uint32_t count = std::min<std::uint32_t>(Le32(copy.get()), nic_layout::kLegacyRecordCount);
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint8_t* r = copy.get() + sizeof(std::uint32_t) + i * sizeof(nic_layout::VG_RESOURCES);
    const std::uint8_t pf = r[nic_layout::kPcieRecordPfNum];
    // Only PCIe records of PF 2 and PF 3 are changed, the same two the legacy readers judge the
    // personality by.
    if (r[0] != kLegacyPcieRecord || (pf != kFirstStoragePf && pf != kSecondStoragePf)) continue;
    // For NIC the type is enough and the state stays as read, as the version-1 reader answers
    // "NIC" for type 0 in any state. The storage types also need the enabled state, without which
    // they would not be shown as iSCSI or FCoE.
    if (Is(personality, "NIC")) {
      r[nic_layout::kPcieRecordPfType] = kLegacyNic;
    } else if (Is(personality, "iSCSI") || Is(personality, "FCoE")) {
      r[nic_layout::kPcieRecordPfType] = Is(personality, "iSCSI") ? kLegacyIscsi : kLegacyFcoe;
      r[nic_layout::kPcieRecordPfState] = kLegacyEnabled;
    }
  }
  const VORI_status_t sent = ioctl_set_vg_conf(vg_port_number, copy.get(), kLegacyV0Size, domainid, phba_port, chip);
  if (sent == VORI_STATUS_SUCCESS) return VORI_STATUS_SUCCESS;
  // A refusal by the adapter keeps its own status, so the user can tell an unsupported personality
  // from a failed command.
  return Fail(sent == VORI_STATUS_PERSONALITY_NOT_SUPPORTED ? VORI_STATUS_PERSONALITY_NOT_SUPPORTED
                                                            : VORI_STATUS_SET_VG_CONF_FAILED);
}

VORI_status_t handle_ConfiguredPersonality(node* property, char* value, int /*type*/) {
  if (property == nullptr || value == nullptr) return VORI_STATUS_FAILURE;
  if (InVirtualFunction()) return profile_common::RefuseInVirtualFunction(property, value);
  node* group = property->parent;
  node* vg = group != nullptr ? group->parent : nullptr;
  if (vg == nullptr) return VORI_STATUS_FAILURE;
  const std::int32_t generation = get_vg_type(vg);
  if (generation == VORI_VG_TYPE_FAILED) return VORI_STATUS_FAILURE;
  if (generation == VORI_VG_TYPE_TESSALY) return AnswerText(property, value, "N/A");
  node* first = vori_first_function(vg);
  if (first == nullptr) return VORI_STATUS_FAILURE;
  const std::uint32_t port = get_phba_port_number(first);
  // Room for the response header as well as the text, because the length of the text is read from
  // that header.
  const Buffer buffer = Allocate(VORI_MAILBOX_HEADER_SIZE + kConfiguredPersonalitySize);
  if (buffer == nullptr) return Fail(VORI_STATUS_INSUFFICIENT_MEMORY);
  if (ioctl_get_configured_personality(get_port_number(first), buffer.get(), kConfiguredPersonalitySize,
                                       get_domain_id(first), port,
                                       get_port_bitmap(get_vg_instance(vg), static_cast<std::int32_t>(port))) !=
      VORI_STATUS_SUCCESS)
    return Fail(VORI_STATUS_GET_CONF_PERSONALITY_FAILED);
  // The length is the adapter's word and is cut to the 8 bytes reserved for the text: a reported
  // 20 reads 8, and "iSCSI" with length 5 reads 5.
  const std::size_t length =
      std::min<std::size_t>(Le32(buffer.get() + offsetof(IOCTL_RESPONSE_HEADER, response_length)), kConfiguredPersonalitySize);
  return AnswerText(property, value, FieldText(buffer.get() + VORI_MAILBOX_HEADER_SIZE, length));
}

// Tries the profile writer, then the legacy one, and afterwards compares the wanted text with the
// current personality. The set itself does not store CurrentPersonality.
VORI_status_t do_SetPersonality(node* context, node* action, char params[][VORI_VALUE_SIZE]) {
  if (context == nullptr || action == nullptr || params == nullptr) return VORI_STATUS_FAILURE;
  if (InVirtualFunction()) return Fail(VORI_STATUS_OPERATION_NOT_SUPPORTED_ON_VM);
  node* vg = context->parent;
  const auto index = FirstFunction(vg);
  if (!index) return VORI_STATUS_FAILURE;
  const char* wanted = params[0];
  int rc = VORI_set_adapter_personality(*index, 0, 0, vg, wanted);
  // Only an unknown opcode leads to the legacy writer. Any other failure is final and keeps the
  // status the first writer set.
  if (rc == VORI_STATUS_INVALID_OPCODE) rc = VORI_set_legacy_adapter_personality(*index, 0, 0, vg, wanted);
  if (rc != VORI_STATUS_SUCCESS) return VORI_STATUS_FAILURE;
  char current[VORI_VALUE_SIZE] = {};
  if (!Read(context, "CurrentPersonality", current)) return VORI_STATUS_FAILURE;
  // The comparison ignores case. Choosing the personality already in use succeeds without the
  // changed status.
  if (!Is(current, wanted)) vori_set_backend_status(VORI_STATUS_PERSONALITY_CHANGED);
  return VORI_STATUS_SUCCESS;
}

VORI_status_t handle_AdvancedMode(node* property, char* value, int type) {
  if (property == nullptr || value == nullptr) return VORI_STATUS_FAILURE;
  // The property sits directly on the adapter, so one step up is enough, unlike
  // ConfiguredPersonality, which has a group in between.
  node* vg = property->parent;
  if (vg == nullptr) return VORI_STATUS_FAILURE;
  const bool set = type == VORI_PROP_SET;
  // Tested before the virtual function check, so inside one another generation still gets "N/A" or
  // status 311 rather than 256.
  if (get_vg_type(vg) != VORI_VG_TYPE_VG3)
    return set ? Fail(VORI_STATUS_ADVANCE_MODE_NOT_SUPPORTED) : AnswerText(property, value, "N/A");
  node* nic = get_first_instance(vg, "NICPhysicalHBA");
  if (nic == nullptr) return VORI_STATUS_FAILURE;
  if (InVirtualFunction()) return profile_common::RefuseInVirtualFunction(property, value);
  const std::int32_t index = get_port_number(nic);
  // The set also starts with this get: the whole boot configuration is sent back, and only
  // native_mode may differ from what the adapter reported.
  flow_boot_layout::BootConfig boot{};
  if (ioctl_get_boot_config(index, &boot, 0, 0, VORI_DRIVER_NIC) != VORI_STATUS_SUCCESS)
    return Fail(VORI_STATUS_GET_BOOT_CONFIG);
  if (!set) return AnswerText(property, value, boot.native_mode != 0 ? "Enabled" : "Disabled");
  // Every text other than "Enabled", in any case of letters, turns the mode off.
  boot.native_mode = Is(value, "Enabled") ? 1 : 0;
  if (ioctl_set_boot_config(index, &boot, 0, 0, VORI_DRIVER_NIC) != VORI_STATUS_SUCCESS)
    return Fail(VORI_STATUS_SET_BOOT_CONFIG);
  vori_set_backend_status(VORI_STATUS_ADVANCE_MODE_REBOOT_REQURIED);
  return VORI_STATUS_SUCCESS;
}

namespace {

// The comma expression puts the two current-personality readers in place and yields true, so the
// chain goes on to the handlers. The readers are installed first and do not depend on any
// registration succeeding.
[[maybe_unused]] const bool kRegistered =
    (vori_set_personality_queries({VORI_get_adapter_current_personality, VORI_get_legacy_adapter_current_personality}),
     true) &&
    vori_register_property_handler("handle_ConfiguredPersonality", handle_ConfiguredPersonality) &&
    vori_register_action_handler("do_SetPersonality", do_SetPersonality) &&
    vori_register_property_handler("handle_AdvancedMode", handle_AdvancedMode);

}  // namespace
