/* The vendor library's REPORT LUNS and persistent bindings, answered from the simulated boards' remote ports and LUNs. */
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "config_regions.h"
#include "passthru_wire.h"
#include "scsi_target.h"
#include "state_files.h"
#include "vendor_internal.h"

namespace sim::hbaapi {
namespace {

/* The stored bindings of a board live with its non-volatile state in the
 * state directory, so that they outlive a simulated reboot and the
 * process; g_bindings_mu orders their reads and rewrites. */
std::mutex g_bindings_mu;

// Each board has its own file, so rewriting the bindings of one leaves the others alone.
std::string BindingsFile(const sim::fc::Board& board) { return sim::fc::BoardStateDir(board) + "/hbaapi-bindings"; }

// Reads the entries back as the raw structures SaveBindings wrote. There is no header: the number
// of entries follows from the file size.
std::vector<HBA_FCPBINDINGENTRY2> LoadBindings(const sim::fc::Board& board) {
  std::vector<HBA_FCPBINDINGENTRY2> stored;
  const auto bytes = sim::state::ReadWhole(BindingsFile(board));
  // A missing or empty file means no bindings, and so does one whose size isn't a whole number of
  // entries, so a partial entry is never copied out.
  if (!bytes || bytes->empty() || bytes->size() % sizeof(HBA_FCPBINDINGENTRY2) != 0) return stored;
  stored.resize(bytes->size() / sizeof(HBA_FCPBINDINGENTRY2));
  std::memcpy(stored.data(), bytes->data(), bytes->size());
  return stored;
}

// Rewrites the whole file. A failed write is only reported on stderr: callers get no result and
// still answer HBA_STATUS_OK. Callers that change stored entries hold g_bindings_mu from the load
// to the save, or a concurrent change could be lost.
void SaveBindings(const sim::fc::Board& board, const std::vector<HBA_FCPBINDINGENTRY2>& stored) {
  const auto* first = reinterpret_cast<const std::uint8_t*>(stored.data());
  if (!sim::state::WriteWhole(BindingsFile(board), {first, stored.size() * sizeof(HBA_FCPBINDINGENTRY2)}))
    std::fprintf(stderr, "simulated HBA API library: cannot keep the bindings of instance %u\n", board.instance);
}

/* The fixed-format sense data of an injected check condition. */
constexpr std::uint8_t kSenseFill = 0x70;


HBA_STATUS SendReportLUNs(HBA_HANDLE handle, HBA_WWN target, void* response, HBA_UINT32 responseSize, void* sense,
                          HBA_UINT32 senseSize) {
  auto board = BoardOfListedHandle(handle);
  if (!board) return HBA_STATUS_ERROR_INVALID_HANDLE;
  if (response == nullptr || sense == nullptr) return HBA_STATUS_ERROR_ARG;
  HBA_STATUS injected;
  // The fault is taken before the target is looked up, so an injected status comes back even for
  // an unknown port or a link that is down.
  if (TakeArmedFault(Query::kReportLuns, board->instance, &injected)) {
    // Every byte of the sense buffer gets the fill value, so the first one reads as the
    // fixed-format response code.
    if (injected == HBA_STATUS_SCSI_CHECK_CONDITION) std::memset(sense, kSenseFill, senseSize);
    return injected;
  }
  sim::fc::Wwn name;
  std::memcpy(name.data(), target.wwn, name.size());
  auto* luns = sim::fc::Luns(*board, name);
  // A board whose link is down answers as if the port were unknown, although its remote ports are
  // still recorded.
  if (luns == nullptr || !board->link_up) return HBA_STATUS_ERROR_ILLEGAL_WWN;
  /* An FCP_CMND carrying REPORT LUNS with the buffer's allocation length. */
  std::uint8_t cmnd[sim::fc::fcp_command::kBytes] = {};
  std::uint8_t* cdb = cmnd + sim::fc::fcp_command::kCdb;
  cdb[sim::fc::scsi_cdb::kOpcode] = 0xA0;
  // The same length goes into the CDB and into the data length of the FCP command, most
  // significant byte first: 4096 becomes 00 00 10 00 in both.
  for (int i = 0; i < 4; ++i) {
    const auto byte = static_cast<std::uint8_t>(responseSize >> (24 - 8 * i));
    cdb[sim::fc::scsi_cdb::kReportLunsLength + i] = byte;
    cmnd[sim::fc::fcp_command::kDataLength + i] = byte;
  }
  const auto outcome = sim::fc::RunScsiCommand(*luns, cmnd, {});
  if (outcome.status == sim::fc::kScsiCheckCondition) {
    std::memcpy(sense, outcome.sense.data(), std::min<std::size_t>(senseSize, outcome.sense.size()));
    return HBA_STATUS_SCSI_CHECK_CONDITION;
  }
  // The copy stops at the shorter of the buffer and the data. The caller finds the full size in
  // the LUN list length at the head of the REPORT LUNS data.
  std::memcpy(response, outcome.data.data(), std::min<std::size_t>(responseSize, outcome.data.size()));
  return HBA_STATUS_OK;
}

// Decides which entries count as the same binding for setting and removing: target number, OS LUN
// and port name. Entries that differ only in other fields, such as the node name or the FC ID, are
// the same binding.
bool SameBinding(const HBA_FCPBINDINGENTRY2& a, const HBA_FCPBINDINGENTRY2& b) {
  return a.ScsiId.ScsiTargetNumber == b.ScsiId.ScsiTargetNumber && a.ScsiId.ScsiOSLun == b.ScsiId.ScsiOSLun &&
         std::memcmp(a.FcpId.PortWWN.wwn, b.FcpId.PortWWN.wwn, 8) == 0;
}

// The answer doesn't depend on the board or the port name; the handle only has to be valid.
HBA_STATUS GetBindingCapability(HBA_HANDLE handle, HBA_WWN, HBA_BIND_CAPABILITY* capability) {
  if (!BoardOfListedHandle(handle)) return HBA_STATUS_ERROR_INVALID_HANDLE;
  if (capability == nullptr) return HBA_STATUS_ERROR_ARG;
  *capability = HBA_CAN_BIND_TO_D_ID | HBA_CAN_BIND_TO_WWPN | HBA_CAN_BIND_TO_WWNN | HBA_CAN_BIND_TARGETS;
  return HBA_STATUS_OK;
}

HBA_STATUS GetPersistentBindingV2(HBA_HANDLE handle, HBA_WWN, HBA_FCPBINDING2* list) {
  auto board = BoardOfListedHandle(handle);
  if (!board) return HBA_STATUS_ERROR_INVALID_HANDLE;
  if (list == nullptr) return HBA_STATUS_ERROR_ARG;
  HBA_STATUS injected;
  if (TakeArmedFault(Query::kGetBindings, board->instance, &injected)) return injected;
  std::lock_guard lock(g_bindings_mu);
  const auto stored = LoadBindings(*board);
  // Saved before the field is overwritten with the stored count. With 3 bindings and room for 2,
  // the caller gets 3 and HBA_STATUS_ERROR_MORE_DATA, and no entry is copied.
  const HBA_UINT32 room = list->NumberOfEntries;
  list->NumberOfEntries = static_cast<HBA_UINT32>(stored.size());
  if (stored.size() > room) return HBA_STATUS_ERROR_MORE_DATA;
  std::copy(stored.begin(), stored.end(), list->entry);
  return HBA_STATUS_OK;
}

/* The HBA API passes the caller's list on; each entry's status is written
 * back into it as a vendor library does. */
HBA_STATUS SetPersistentBindingV2(HBA_HANDLE handle, HBA_WWN, const HBA_FCPBINDING2* list) {
  auto board = BoardOfListedHandle(handle);
  if (!board) return HBA_STATUS_ERROR_INVALID_HANDLE;
  if (list == nullptr) return HBA_STATUS_ERROR_ARG;
  HBA_STATUS injected;
  if (TakeArmedFault(Query::kSetBindings, board->instance, &injected)) return injected;
  auto* entries = const_cast<HBA_FCPBINDING2*>(list)->entry;
  // Held from the load to the save, so two callers changing bindings at once can't overwrite each
  // other's entries.
  std::lock_guard lock(g_bindings_mu);
  auto stored = LoadBindings(*board);
  for (HBA_UINT32 i = 0; i < list->NumberOfEntries; ++i) {
    HBA_FCPBINDINGENTRY2 e = entries[i];
    e.status = HBA_STATUS_OK;
    // Dropping the equal entry first makes this a replacement: the new one goes to the end, and if
    // the list names a binding twice, the later entry wins.
    std::erase_if(stored, [&](const auto& s) { return SameBinding(s, e); });
    stored.push_back(e);
    entries[i].status = HBA_STATUS_OK;
  }
  SaveBindings(*board, stored);
  return HBA_STATUS_OK;
}

HBA_STATUS RemovePersistentBinding(HBA_HANDLE handle, HBA_WWN, const HBA_FCPBINDING2* list) {
  auto board = BoardOfListedHandle(handle);
  if (!board) return HBA_STATUS_ERROR_INVALID_HANDLE;
  if (list == nullptr) return HBA_STATUS_ERROR_ARG;
  HBA_STATUS injected;
  if (TakeArmedFault(Query::kRemoveBindings, board->instance, &injected)) return injected;
  auto* entries = const_cast<HBA_FCPBINDING2*>(list)->entry;
  std::lock_guard lock(g_bindings_mu);
  auto stored = LoadBindings(*board);
  for (HBA_UINT32 i = 0; i < list->NumberOfEntries; ++i) {
    // The number of erased entries decides the status of this one. A binding named twice in the
    // list is removed by the first entry, and the second gets HBA_STATUS_ERROR_ILLEGAL_WWN.
    const auto removed = std::erase_if(stored, [&](const auto& s) { return SameBinding(s, entries[i]); });
    entries[i].status = removed != 0 ? HBA_STATUS_OK : HBA_STATUS_ERROR_ILLEGAL_WWN;
  }
  SaveBindings(*board, stored);
  // The call succeeds even when some entries matched nothing; the caller has to read the status of
  // each entry.
  return HBA_STATUS_OK;
}

HBA_STATUS RemoveAllPersistentBindings(HBA_HANDLE handle, HBA_WWN) {
  auto board = BoardOfListedHandle(handle);
  if (!board) return HBA_STATUS_ERROR_INVALID_HANDLE;
  std::lock_guard lock(g_bindings_mu);
  // Leaves an empty file behind, which LoadBindings reads as no bindings.
  SaveBindings(*board, {});
  return HBA_STATUS_OK;
}

// A template because the two table types are unrelated structures that share this member name. The
// overloads below make it usable from other files.
template <class Table>
void FillTargets(Table* table) {
  table->ReportLUNsHandler = SendReportLUNs;
}

}  // namespace

void FillTargetEntryPoints(HBA_ENTRYPOINTS* table) { FillTargets(table); }
void FillTargetEntryPoints(HBA_ENTRYPOINTSV2* table) { FillTargets(table); }

// Takes only the V2 table, so a library registered through HBA_RegisterLibrary offers no binding
// calls.
void FillBindingEntryPoints(HBA_ENTRYPOINTSV2* table) {
  table->GetBindingCapabilityHandler = GetBindingCapability;
  table->GetPersistentBindingV2Handler = GetPersistentBindingV2;
  table->SetPersistentBindingV2Handler = SetPersistentBindingV2;
  table->RemovePersistentBindingHandler = RemovePersistentBinding;
  table->RemoveAllPersistentBindingsHandler = RemoveAllPersistentBindings;
}

void ClearStoredBindings() {
  std::lock_guard lock(g_bindings_mu);
  // Goes through all of the driver's boards, not just the listed ones, so bindings of boards the
  // adapter list leaves out are removed too.
  for (const sim::fc::Board& board : sim::fc::TheDriver().Boards()) {
    std::error_code ec;
    // The error code overload doesn't throw, so a board without a bindings file is passed over.
    std::filesystem::remove(BindingsFile(board), ec);
  }
}

std::vector<HBA_FCPBINDINGENTRY2> StoredBindings(std::uint32_t instance) {
  // Looks the board up by instance, without the listed and loaded checks that the handle path
  // makes.
  const auto board = sim::fc::TheDriver().BoardCopy(instance);
  if (!board) return {};
  std::lock_guard lock(g_bindings_mu);
  return LoadBindings(*board);
}

}  // namespace sim::hbaapi
