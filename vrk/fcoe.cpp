/* FCoE settings in configuration region 23 (FIP parameters, the FCF
 * connect list, persistent link-down) and the driver's discovered FCFs. */
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <unordered_set>

#include "driver_command.h"
#include "driver_info_layout.h"
#include "fcoe_internal.h"
#include "fcoe_layout.h"
#include "region_images.h"
#include "region_layout.h"
#include "trace.h"
#include "vrk/driver_info.h"
#include "vrk/fcoe.h"
#include "vrk/vrk_status.h"
#include "wire_bytes.h"

static_assert(VRK_FCF_CONNECT_ENTRIES == vrk::fcf_connect_record::kEntries);
static_assert(VRK_FCF_CONNECT_IN_USE == vrk::fcf_connect_record::kInUse);
static_assert(sizeof(VRK_FCF_ENTRY::DescriptorData) == vrk::fcf_record::kDescriptorData.size);

namespace vrk {
namespace {

/* The record version the link-down support check reads the driver
 * information with. */
constexpr std::uint8_t kDriverInfoRecordVersion = 2;

/* Whether the operation changes the record (a missing record is then 3,
 * not 1). */
enum class Access { kRead, kWrite };

/* Region 23 as read, the board's SLI mode, and the record of one type in
 * the region. */
struct Region23Record {
  std::uint32_t sli = 0;
  std::unique_ptr<std::uint8_t[]> image;
  std::uint32_t length = 0;
  std::uint8_t* record = nullptr;

  std::uint8_t BodyWords() const { return Load(record, record23::kBodyWords); }
};

/* The FCoE parameters and the connect list are SLI-4 settings; the
 * link-down pair works in every SLI mode, on drivers that support it. */
enum class Family { kFcoe, kLinkDown };

/* The board's SLI mode where the family's operations work. */
int FamilySliMode(int board, Family family, std::uint32_t* sli) {
  if (family == Family::kLinkDown) {
    std::uint8_t supported = 0;
    if (support_persist_link_disable(board, &supported) != VRK_SUCCESS) return VRK_ERR_FAILED;
    if (supported == 0) return VRK_ERR_NOT_SUPPORTED;
  }
  if (get_sli_mode(board, sli) != VRK_SUCCESS) return VRK_ERR_FAILED;
  return family == Family::kFcoe && *sli < kSli4 ? VRK_ERR_NOT_SUPPORTED : VRK_SUCCESS;
}

/* The common start of the region 23 operations: the board's SLI mode,
 * region 23 read and the record of `type` found; VRK_SUCCESS or the
 * operation's result. */
int OpenRecord(int board, Family family, std::uint8_t type, Access access, Region23Record* found) {
  if (const int rc = FamilySliMode(board, family, &found->sli); rc != VRK_SUCCESS) return rc;
  if (const int rc = GetRegion23(board, &found->image, &found->length, found->sli); rc != VRK_SUCCESS) return rc;
  if (!found->image) return VRK_ERR_NO_MEMORY;
  if (found->length == 0) return VRK_ERR_FAILED;
  std::uint8_t error = kRegion23Found;
  found->record = searchRegion23(found->image.get(), found->length, type, &error);
  if (found->record == nullptr) return access == Access::kWrite ? VRK_ERR_BAD_ARGUMENT : VRK_ERR_FAILED;
  return VRK_SUCCESS;
}

/* The whole region back, by the road of the SLI mode. */
int WriteBack(int board, const Region23Record& r) {
  return r.sli >= kSli4 ? fcoeSetRegion23(board, r.image.get(), r.length)
                   : LegacySetRegion23(board, r.image.get(), r.length);
}

/* The slot of the link-down record that applies, or nullptr. */
std::uint8_t* ApplyingSlot(std::uint8_t* record) {
  using namespace link_down_record;
  for (std::size_t at : kSlots)
    if (record[at + kSelector] == kSelectorApplies) return record + at;
  return nullptr;
}

/* Whether the record of a fetch is all zero. */
bool AllZero(const std::uint8_t* record) {
  return std::all_of(record, record + fcf_record::kBytes, [](std::uint8_t b) { return b == 0; });
}

}  // namespace

int support_persist_link_disable(int board, std::uint8_t* supported) {
  VRK_DRV_INFO info{};
  info.version = kDriverInfoRecordVersion;
  if (VRK_GetDrvInfo(board, &info) != VRK_SUCCESS) return VRK_ERR_FAILED;
  *supported = (info.featureList & VRK_FEATURE_PERSIST_LINK_DOWN) != 0 ? 1 : 0;
  return VRK_SUCCESS;
}

void FcfEntryFromRecord(const std::uint8_t* record, VRK_FCF_ENTRY* entry) {
  using namespace fcf_record;
  std::memset(entry, 0, sizeof *entry);
  LoadBytes(entry->fabric_name, record, kFabricName);
  LoadBytes(entry->switch_name, record, kSwitchName);
  LoadBytes(entry->Mac, record, kMac);
  entry->State = Load(record, kAvailability) == kAvailable ? 1 : 0;
  LoadBytes(entry->DescriptorData, record, kDescriptorData);
  LoadBytes(entry->FCMap, record, kFcMap);
  entry->LKA_Period = Load(record, kKeepAlivePeriod);
  entry->Priority = Load(record, kPriority);
}

int WalkFcfTable(const FcfFetcher& fetch, VRK_FCF_LIST* list) {
  using namespace fcf_record;
  const std::uint32_t capacity = list->NoOfEntries;
  std::uint32_t found = 0;
  int status = VRK_SUCCESS;
  std::uint32_t active = 0;
  std::uint8_t record[kBytes];
  try {
    /* The driver names the next record; a table that leads back to a
     * record already read, or goes on without end, stops the walk. */
    std::unordered_set<std::uint32_t> seen;
    for (std::uint32_t index = kFirstOrNone; seen.size() < kMaxRecords && seen.insert(index).second;) {
      std::memset(record, 0, sizeof record);
      const FcfFetch f = fetch(index, record);
      active = f.active;
      if (!f.ok) break;
      list->ActiveFCFs = 0;
      if (AllZero(record)) break;
      if (Load(record, kValid) != 0) {
        if (found < capacity)
          FcfEntryFromRecord(record, &list->entries[found]);
        else
          status = VRK_ERR_TOO_SMALL;
        ++found;
      }
      if (f.next == kFirstOrNone) break;
      index = f.next;
    }
  } catch (const std::bad_alloc&) {
    return VRK_ERR_NO_MEMORY;
  }
  list->NoOfEntries = static_cast<std::uint16_t>(found);
  list->ActiveFCFs = static_cast<std::uint16_t>(list->ActiveFCFs + active);
  return status;
}

}  // namespace vrk

using namespace vrk;

extern "C" int VRK_FCoEGetParams(int board, VRK_FIP_PARAMS* params) {
  using namespace fcoe_params_record;
  if (params == nullptr) return VRK_ERR_BAD_ARGUMENT;
  Region23Record r;
  if (const int rc = OpenRecord(board, Family::kFcoe, record23::kTypeFcoeParams, Access::kRead, &r);
      rc != VRK_SUCCESS)
    return rc;
  if (r.BodyWords() != kBodyWords) return VRK_ERR_TOO_SMALL;
  params->version = kVersionWritten;
  LoadBytes(params->FCMap, r.record, kFcMap);
  params->VLanId = static_cast<std::uint16_t>(Load(r.record, kVlan) & kVlanMask);
  params->VLanValid = (Load(r.record, kFlags) & kVlanValid) != 0 ? 1 : 0;
  return VRK_SUCCESS;
}

extern "C" int VRK_FCoESetParams(int board, const VRK_FIP_PARAMS* params) {
  using namespace fcoe_params_record;
  if (params == nullptr) return VRK_ERR_BAD_ARGUMENT;
  Region23Record r;
  if (const int rc = OpenRecord(board, Family::kFcoe, record23::kTypeFcoeParams, Access::kWrite, &r);
      rc != VRK_SUCCESS)
    return rc;
  if (r.BodyWords() != kBodyWords) return VRK_ERR_TOO_SMALL;
  std::memset(r.record, 0, record23::RecordBytes(kBodyWords));
  Store(r.record, record23::kType, record23::kTypeFcoeParams);
  Store(r.record, record23::kBodyWords, kBodyWords);
  Store(r.record, kRecordVersion, kVersionWritten);
  if (params->VLanValid == 1) {
    Store(r.record, kFlags, kVlanValid);
    Store(r.record, kVlan, params->VLanId & kVlanMask);
  }
  StoreBytes(r.record, kFcMap, params->FCMap);
  return WriteBack(board, r);
}

extern "C" int VRK_FCoEGetFCFConnectList(int board, VRK_FCF_CONNECT_LIST* list) {
  using namespace fcf_connect_record;
  if (list == nullptr) return VRK_ERR_BAD_ARGUMENT;
  Region23Record r;
  if (const int rc = OpenRecord(board, Family::kFcoe, record23::kTypeFcfConnectList, Access::kRead, &r);
      rc != VRK_SUCCESS)
    return rc;
  if (r.BodyWords() != kBodyWords) return VRK_ERR_TOO_SMALL;
  list->maxNumOfEntries = kEntries;
  int status = VRK_SUCCESS;
  unsigned used = 0;
  for (unsigned i = 0; i < kEntries; ++i) {
    const std::uint8_t* entry = r.record + kEntriesAt + i * kEntryBytes;
    const std::uint16_t flags = Load(entry, kFlags);
    if ((flags & kInUse) == 0) continue;
    if (used < list->numberOfEntries) {
      VRK_FCF_CONNECT_ENTRY& to = list->entries[used];
      to.flags = flags & kReadFlags;
      to.vlan_id = Load(entry, kVlanId);
      LoadBytes(to.fabric_name, entry, kFabricName);
      LoadBytes(to.switch_name, entry, kSwitchName);
    } else {
      status = VRK_ERR_TOO_SMALL;
    }
    ++used;
  }
  list->numberOfEntries = static_cast<std::uint8_t>(used);
  return status;
}

extern "C" int VRK_FCoESetFCFConnectList(int board, VRK_FCF_CONNECT_LIST* list) {
  using namespace fcf_connect_record;
  if (list == nullptr) return VRK_ERR_BAD_ARGUMENT;
  Region23Record r;
  if (const int rc = OpenRecord(board, Family::kFcoe, record23::kTypeFcfConnectList, Access::kWrite, &r);
      rc != VRK_SUCCESS)
    return rc;
  list->maxNumOfEntries = kEntries;
  if (list->numberOfEntries > kEntries || r.BodyWords() != kBodyWords) return VRK_ERR_TOO_SMALL;
  std::memset(r.record + kEntriesAt, 0, kEntries * kEntryBytes);
  for (unsigned i = 0; i < list->numberOfEntries; ++i) {
    const VRK_FCF_CONNECT_ENTRY& from = list->entries[i];
    std::uint8_t* entry = r.record + kEntriesAt + i * kEntryBytes;
    Store(entry, kFlags, static_cast<std::uint16_t>(kInUse | (from.flags & kCallerFlags)));
    Store(entry, kVlanId, from.vlan_id);
    StoreBytes(entry, kFabricName, from.fabric_name);
    StoreBytes(entry, kSwitchName, from.switch_name);
  }
  return WriteBack(board, r);
}

extern "C" int VRK_GetPersistLinkDown(int board, std::uint16_t* value) {
  using namespace link_down_record;
  if (value == nullptr) return VRK_ERR_BAD_ARGUMENT;
  Region23Record r;
  if (const int rc = OpenRecord(board, Family::kLinkDown, record23::kTypePersistLinkDown, Access::kRead, &r);
      rc != VRK_SUCCESS)
    return rc;
  const std::uint8_t* slot = ApplyingSlot(r.record);
  if (slot == nullptr) return VRK_ERR_NOT_SUPPORTED;
  *value = slot[kLinkEnable] == kLinkHeldDown ? 1 : 0;
  return VRK_SUCCESS;
}

extern "C" int VRK_SetPersistLinkDown(int board, std::uint32_t flag) {
  using namespace link_down_record;
  Region23Record r;
  if (const int rc = OpenRecord(board, Family::kLinkDown, record23::kTypePersistLinkDown, Access::kWrite, &r);
      rc != VRK_SUCCESS)
    return rc;
  std::uint8_t* slot = ApplyingSlot(r.record);
  if (slot == nullptr) return VRK_ERR_NOT_SUPPORTED;
  if (Load(r.record, kValue) != kValueWritten) Store(r.record, kValue, kValueWritten);
  slot[kLinkEnable] = (flag & 0xFFFF) == 0 ? kLinkMayComeUp : kLinkHeldDown;
  return WriteBack(board, r);
}

extern "C" int VRK_FCoEGetFCFList(int board, VRK_FCF_LIST* list) {
  using namespace fcf_record;
  if (list == nullptr) return VRK_ERR_BAD_ARGUMENT;
  std::uint32_t sli = 0;
  if (get_sli_mode(board, &sli) != VRK_SUCCESS) return VRK_ERR_FAILED;
  if (sli < kSli4) {
    if (LogEnabled(kLogErr))
      LogLine("VRK_FCoEGetFCFList", __LINE__, "ERROR: sliMode %d not supported\n\n", static_cast<int>(sli));
    return VRK_ERR_NOT_SUPPORTED;
  }
  return WalkFcfTable(
      [board](std::uint32_t index, std::uint8_t* record) {
        DriverCommand cmd(BRFC_MGMT_HBA_GET_FCF_LIST, "VRK_FCoEGetFCFList");
        FcfFetch f;
        f.ok = cmd.ForBoard(board).Set(kWordIndex, index).Send(record);
        f.next = cmd.Word(kWordNextIndex);
        f.active = cmd.Word(kWordActive);
        return f;
      },
      list);
}
