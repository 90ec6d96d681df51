/*
 * Follows one send-target portal from adding to removal on the first converged board and reports
 * each stage through demo::Note. Target names are listed before and after the portal is added, and
 * the difference tells which target to log in to. ShowSessions and ShowLuns print what that login
 * makes visible and hand back the status of their list call. Logout needs session identifiers, so
 * the sessions are listed once more before it. The portal is removed at the end whether or not a
 * target was found.
 */
#include "demo_iscsi_targets.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <string>
#include <vector>

#include "demo_library.h"
#include "demo_subsystems.h"
#include "mavrik/converged.h"
#include "mavrik/iscsi.h"

namespace {

/* The first converged board number: the default adapter's port-0 iSCSI
 * function. */
constexpr uint32_t kFirstConvergedBoard = 256;

/* A list record of `capacity` entries after its two words. */
template <class List, class Entry>
struct Sized {
  // Rounds the byte size up to whole 64-bit words, which also keeps the record aligned to 8 bytes.
  // With 12-byte entries and a capacity of 3, 8 + 36 + 7 = 51, and 51 / 8 gives 6 words, 48 bytes
  // for the 44 needed. The vector starts zeroed, then Count is set to the capacity for the library
  // call to read.
  explicit Sized(uint32_t capacity) : words((2 * sizeof(uint32_t) + capacity * sizeof(Entry) + 7) / 8) {
    get()->Count = capacity;
  }
  // Worked out from the vector at each call and not stored, so it stays right when the object is
  // copied or moved.
  List* get() { return reinterpret_cast<List*>(words.data()); }
  List* operator->() { return get(); }
  std::vector<uint64_t> words;
};

// Octets go in as written, first octet at index 0; everything not set here stays zero.
_RM_IP_INFO V4(uint8_t a, uint8_t b, uint8_t c, uint8_t d, uint16_t port) {
  _RM_IP_INFO ip{};
  ip.address[0] = a;
  ip.address[1] = b;
  ip.address[2] = c;
  ip.address[3] = d;
  ip.port = port;
  return ip;
}

std::string AddressText(const _RM_IP_INFO& ip) {
  char text[32];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u:%u", ip.address[0], ip.address[1], ip.address[2], ip.address[3],
                ip.port);
  return text;
}

// A failed call gives an empty vector, the same as a port without targets. The names are copied
// into strings because the list record ends with this function.
std::vector<std::string> TargetNames(HBA_NAME port) {
  Sized<RM_ISCSI_TARGET_LIST, RM_ISCSI_TARGET> list(RM_ISCSI_MAX_TARGETS);
  std::vector<std::string> names;
  if (DEMO_ENTRY(CRM_iSCSI_GetTargets)(port, 0, list.get(), -1, -1) != RM_STATUS_OK) return names;
  for (uint32_t i = 0; i < list->Count; ++i) names.emplace_back(list->Entries[i].Name);
  return names;
}

/* Returns the status of the list. */
uint32_t ShowSessions(HBA_NAME port, const char* target) {
  Sized<RM_ISCSI_SESSION_LIST, RM_ISCSI_SESSION_ID> list(RM_ISCSI_MAX_SESSIONS);
  const uint32_t st = DEMO_ENTRY(CRM_iSCSI_GetSessions)(port, target, list.get());
  // Count was preset to the capacity, so on failure 0 is printed in its place, and the loop below
  // tests the status for the same reason.
  std::printf("    CRM_iSCSI_GetSessions: %" PRIu32 ", %" PRIu32 " session(s)\n", st, st == 0 ? list->Count : 0);
  for (uint32_t i = 0; st == RM_STATUS_OK && i < list->Count; ++i) {
    const RM_ISCSI_SESSION_ID& id = list->Entries[i];
    // Zeroed for each session, so the line printed below has defined values even if the call
    // fails; the call's own status stands in the closing brackets and does not change what is
    // returned.
    RM_ISCSI_SESSION_INFO info{};
    const uint32_t got = DEMO_ENTRY(CRM_iSCSI_GetSessionInfo)(port, target, &id, &info);
    std::printf("      session %s %" PRIu32 ": TSIH %u, ISID qualifier %" PRIu32 ", boot %d (%" PRIu32 ")\n",
                id.Kind == RM_ISCSI_SESSION_BY_TSIH ? "TSIH" : "qualifier", id.Value, info.TSIH, info.ISIDQualifier,
                static_cast<int>(info.BootSession), got);
  }
  return st;
}

/* Returns the status of the list. */
uint32_t ShowLuns(HBA_NAME port, const char* target) {
  Sized<RM_ISCSI_LUN_LIST, RM_ISCSI_LUN> list(RM_ISCSI_MAX_LUNS);
  const uint32_t st = DEMO_ENTRY(CRM_iSCSI_GetLuns)(port, target, list.get());
  std::printf("    CRM_iSCSI_GetLuns: %" PRIu32 ", %" PRIu32 " LUN(s)\n", st, st == 0 ? list->Count : 0);
  for (uint32_t i = 0; st == RM_STATUS_OK && i < list->Count; ++i) {
    RM_ISCSI_LUN_PROPERTIES props{};
    // The LUN number from the list entry is the key for the details. As with sessions, a failure
    // here shows only in the printed line.
    const uint32_t got = DEMO_ENTRY(CRM_iSCSI_GetLunProperties)(port, target, list->Entries[i].LunNumber, &props);
    std::printf("      LUN %" PRIu32 " type %" PRIu32 ": %s, blocks of %s, %s %s, serial %s (%" PRIu32 ")\n",
                list->Entries[i].LunNumber, list->Entries[i].LunType, props.LUNSize, props.BlockSize,
                props.DeviceVendorName, props.DeviceModelNumber, props.LUNSerialNumber, got);
  }
  return st;
}

}  // namespace

void ShowIscsiTargets() {
  HBA_NAME port{};
  // Nothing has been added at this point, so the early return leaves nothing to undo.
  if (DEMO_ENTRY(CvnGetCNAHbaName)(kFirstConvergedBoard, &port) != 0) {
    std::printf("iSCSI targets: no converged board %" PRIu32 "\n", kFirstConvergedBoard);
    demo::Note("iSCSI", "no converged board", RM_STATUS_ERROR);
    return;
  }
  std::printf("iSCSI targets of board %" PRIu32 ":\n", kFirstConvergedBoard);
  // Must be taken before the portal is added. If this holds A and the later list holds A and B, B
  // counts as brought by the portal.
  const std::vector<std::string> before = TargetNames(port);
  const _RM_IP_INFO portal = V4(192, 168, 10, 50, 3260);
  const uint32_t added = DEMO_ENTRY(CRM_iSCSI_AddSendTargetPortal)(port, &portal, 0, nullptr, nullptr);
  std::printf("  CRM_iSCSI_AddSendTargetPortal %s: %" PRIu32 "\n", AddressText(portal).c_str(), added);
  demo::Note("iSCSI", "send-target portal added", added);
  const std::vector<std::string> targets = TargetNames(port);
  std::string first;
  for (const std::string& name : targets) {
    const bool brought = std::find(before.begin(), before.end(), name) == before.end();
    std::printf("  target %s%s\n", name.c_str(), brought ? " (from the portal)" : "");
    // Only the first new name is kept; an empty string means none has been found yet.
    if (brought && first.empty()) first = name;
  }
  if (first.empty()) {
    demo::Note("iSCSI", "no target from the portal", RM_STATUS_ERROR);
  } else {
    const uint32_t login = DEMO_ENTRY(CRM_iSCSI_TargetLogin)(port, first.c_str(), 0, nullptr, nullptr, nullptr);
    std::printf("  CRM_iSCSI_TargetLogin %s: %" PRIu32 "\n", first.c_str(), login);
    demo::Note("iSCSI", "target logged in", login);
    demo::Note("iSCSI", "sessions listed", ShowSessions(port, first.c_str()));
    demo::Note("iSCSI", "LUNs listed", ShowLuns(port, first.c_str()));
    // ShowSessions keeps its list to itself, so the identifiers that logout needs are fetched
    // again here.
    Sized<RM_ISCSI_SESSION_LIST, RM_ISCSI_SESSION_ID> sessions(RM_ISCSI_MAX_SESSIONS);
    const uint32_t listed = DEMO_ENTRY(CRM_iSCSI_GetSessions)(port, first.c_str(), sessions.get());
    // Starting value of the overall result: the list's own error if listing failed,
    // RM_STATUS_ERROR if it worked but held no session, otherwise OK.
    uint32_t logout = listed == RM_STATUS_OK && sessions->Count == 0 ? uint32_t{RM_STATUS_ERROR} : listed;
    for (uint32_t i = 0; listed == RM_STATUS_OK && i < sessions->Count; ++i) {
      const uint32_t out = DEMO_ENTRY(CRM_iSCSI_TargetLogout)(port, first.c_str(), &sessions->Entries[i]);
      std::printf("  CRM_iSCSI_TargetLogout: %" PRIu32 "\n", out);
      // Keeps the first failure while the remaining sessions are still logged out: results OK, 5,
      // 7 leave 5.
      if (logout == RM_STATUS_OK) logout = out;
    }
    demo::Note("iSCSI", "logged out", logout);
  }
  // Reached from both branches above, with the same address record that was used for adding.
  const uint32_t removed = DEMO_ENTRY(CRM_iSCSI_RemoveSendTargetPortal)(port, &portal);
  std::printf("  CRM_iSCSI_RemoveSendTargetPortal: %" PRIu32 "\n", removed);
  demo::Note("iSCSI", "portal removed", removed);
}
