/* Virtual-machine priority tagging: the registration of its three
 * callbacks apart from the main signature, and the three operations. */
#include "vrk/priority_tagging.h"

#include <array>
#include <cstring>
#include <mutex>

#include "callbacks.h"
#include "driver_command.h"
#include "priority_tagging_internal.h"
#include "priority_tagging_layout.h"
#include "registration.h"
#include "vrk/vrk_status.h"

namespace vrk {
namespace {

using namespace priority_tagging;

constexpr CallbackRow kRows[kTaggingCallbackCount] = {
    {BRFC_MGMT_GET_QFPA_LIST, "BRFC_MGMT_GET_QFPA_LIST", {{48, kInOut}, {kQfpaBytes, kInOut}}},
    {BRFC_MGMT_GET_VMID_MAP, "BRFC_MGMT_GET_VMID_MAP", {{48, kInOut}, {kVmidBytes, kInOut}}},
    {BRFC_MGMT_UPDATE_VMID_MAP, "BRFC_MGMT_UPDATE_VMID_MAP", {{48, kInOut}, {kVmidBytes, kIn}}},
};

constinit const std::array<vmk_MgmtCallbackDesc, kTaggingCallbackCount> kDescriptors = DescriptorsOf(kRows);
constinit const vmk_MgmtSignature kSignature = SignatureOf(kDescriptors.data(), kTaggingCallbackCount);

const CallbackRow& RowOf(std::uint64_t id) {
  for (const CallbackRow& r : kRows)
    if (r.id == id) return r;
  return kRows[0];
}

/* The registration of the three callbacks; null while not registered. */
std::mutex g_mu;
vmk_MgmtHandle g_handle = nullptr; /* guarded by g_mu */

/* The handle, registering first when the main registration stands; null
 * when the driver refuses the signature (asked again at the next call, so
 * that a driver loaded later is found). */
vmk_MgmtHandle TaggingHandle() {
  std::lock_guard lock(g_mu);
  if (g_handle == nullptr && brfc_mgmt_handle != nullptr &&
      vmk_MgmtUserInit(&kSignature, 0, &g_handle) != VMK_MGMT_OK)
    g_handle = nullptr;
  return g_handle;
}

/* The operation's result for a driver status; the update alone has 11. */
int ResultOf(std::uint32_t status, bool update) {
  switch (status) {
    case 0: return VRK_SUCCESS;
    case kDriverTagNotSupported: return VRK_ERR_NOT_SUPPORTED;
    case kDriverTagBadBoard: return VRK_ERR_BAD_ARGUMENT;
    case kDriverTagVersion: return VRK_ERR_BAD_TYPE;
    case kDriverTagTooSmall: return VRK_ERR_TOO_SMALL;
    case kDriverTagNoFabricList: return VRK_TAG_NO_FABRIC_LIST;
    case kDriverTagNotReady: return VRK_TAG_NOT_READY;
    case kDriverTagDisabled: return VRK_TAG_DISABLED;
    case kDriverTagUpdateRefused: return update ? VRK_TAG_UPDATE_REFUSED : VRK_ERR_FAILED;
    default: return VRK_ERR_FAILED;
  }
}

/* One request's shape: its header, the count byte and the entry size. */
struct RequestShape {
  std::uint32_t headerBytes;
  std::uint32_t countAt;
  std::uint32_t entryBytes;
};
constexpr RequestShape kQfpaShape{VRK_QFPA_HEADER_BYTES, VRK_QFPA_COUNT_AT, VRK_QFPA_ENTRY_BYTES};
constexpr RequestShape kVmidShape{VRK_VMID_HEADER_BYTES, VRK_VMID_COUNT_AT, VRK_VMID_ENTRY_BYTES};

/* Sends the request's bytes (as many entries as its count byte holds) and,
 * for a read, writes the answer back: the header whenever the driver
 * answered, the entries on success and no more of them than the caller's
 * capacity. */
int Exchange(int board, std::uint64_t callback, const char* function, void* request, RequestShape shape,
             bool read) {
  if (!ValidBoard(board) || request == nullptr) return VRK_ERR_BAD_ARGUMENT;
  const vmk_MgmtHandle handle = TaggingHandle();
  if (handle == nullptr) return VRK_ERR_NOT_SUPPORTED;
  const CallbackRow& row = RowOf(callback);
  auto* caller = static_cast<std::uint8_t*>(request);
  const std::uint32_t capacity = caller[shape.countAt];
  const std::uint32_t bytes = shape.headerBytes + shape.entryBytes * capacity;
  WorkBuffer buffer(row.params[1].size);
  if (!buffer) return VRK_ERR_NO_MEMORY;
  std::memcpy(buffer.data(), caller, bytes);
  DriverCommand cmd(row, handle, function);
  cmd.ForBoard(board).Set(VRK_CMD_WORD_LENGTH_SENT, bytes);
  cmd.Send(buffer.data());
  if (cmd.InvokeResult() != 0) return VRK_ERR_FAILED;
  const int result = ResultOf(cmd.Status(), !read);
  if (!read) return result;
  std::memcpy(caller, buffer.data(), shape.headerBytes);
  if (result == VRK_SUCCESS) {
    const std::uint32_t back = buffer.data()[shape.countAt];
    const std::uint32_t entries = back < capacity ? back : capacity;
    std::memcpy(caller + shape.headerBytes, buffer.data() + shape.headerBytes, entries * shape.entryBytes);
  }
  return result;
}

}  // namespace

void ReleaseTaggingChannel() {
  std::lock_guard lock(g_mu);
  if (g_handle != nullptr) vmk_MgmtUserDestroy(g_handle);
  g_handle = nullptr;
}

}  // namespace vrk

using namespace vrk;

extern "C" int VRK_GetQFPAPriorityList(int board, void* request) {
  return Exchange(board, priority_tagging::BRFC_MGMT_GET_QFPA_LIST, "VRK_GetQFPAPriorityList", request, kQfpaShape,
                  true);
}

extern "C" int VRK_GetVMIDMapping(int board, void* request) {
  return Exchange(board, priority_tagging::BRFC_MGMT_GET_VMID_MAP, "VRK_GetVMIDMapping", request, kVmidShape, true);
}

extern "C" int VRK_UpdateVMIDMapping(int board, void* request) {
  return Exchange(board, priority_tagging::BRFC_MGMT_UPDATE_VMID_MAP, "VRK_UpdateVMIDMapping", request, kVmidShape,
                  false);
}
