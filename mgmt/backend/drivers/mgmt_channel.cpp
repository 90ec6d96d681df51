/* The drivers' management-interface signatures and attachments. */
#include "backend/drivers/mgmt_channel.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "backend/drivers/driver_ids.h"
#include "backend/drivers/vori_glob.h"
#include "vori/core/debug.h"

namespace {

struct Row {
  std::uint64_t id;
  std::uint32_t size; /* of parameter 2; parameter 1 is the 28-byte header */
  std::uint32_t dir;
};

constexpr std::uint32_t kOut = VMK_MGMT_PARAM_OUT;
constexpr std::uint32_t kInOut = VMK_MGMT_PARAM_INOUT;

constexpr Row kNicRows[VORI_NIC_CALLBACK_COUNT] = {
    {CVNNET_CB_GET_PRIV_STATS, 12288, kOut},
    {CVNNET_CB_ENUMERATE_SBDF, sizeof(cvnnet_mgmtSbdf), kOut},
    {CVNNET_CB_PASSTHROUGH, VORI_PASSTHROUGH_SIZE, kInOut},
    {CVNNET_CB_DRV_INFO, sizeof(cvnnet_mgmtDrvInfo), kOut},
    {CVNNET_CB_CIM_GET_LINK_STATE, 4, kOut},
    {CVNNET_CB_CIM_GET_LINK_STATUS, 167, kOut},
    {CVNNET_CB_CIM_GET_DRVR_INFO, 192, kOut},
    {CVNNET_CB_CIM_GET_WOL, 24, kOut},
    {CVNNET_CB_CIM_GET_COALESCE_PARAMS, 16, kOut},
    {CVNNET_CB_CIM_GET_PERM_MAC, 6, kOut},
    {CVNNET_CB_CIM_GET_STAT_COUNT, 4, kOut},
    {CVNNET_CB_CIM_GET_STAT_STRINGS, 50404, kOut},
    {CVNNET_CB_CIM_GET_STATS, 9604, kOut},
    {CVNNET_CB_GET_FAT_DUMP_SIZE, 4, kOut},
    {CVNNET_CB_GET_FAT_DUMP, 64008, kInOut},
    {CVNNET_CB_GET_SET_DBG_MASK, 4, kInOut},
    {CVNNET_CB_ENUMERATE_SBDF_V1, sizeof(cvnnet_mgmtSbdfV1), kOut},
    {CVNNET_CB_TESSALY_READ_PCI_CFG, sizeof(cvnnet_mgmtTessalyReadCfg), kInOut},
    {CVNNET_CB_GET_PRIV_STATS_V1, 32768, kOut},
};

constexpr Row kIscsiRows[VORI_ISCSI_CALLBACK_COUNT] = {
    {CVNISCSI_CB_PASSTHROUGH, VORI_PASSTHROUGH_SIZE, kInOut},
    {CVNISCSI_CB_ENUMERATE_SBDF, sizeof(cvniscsi_mgmtSbdf), kInOut},
};

constexpr vmk_MgmtCallbackDesc Descriptor(const Row& row) {
  vmk_MgmtCallbackDesc d{};
  d.location = 1; /* the kernel */
  d.synchronous = 1;
  d.numParams = 2;
  d.paramSizes[0] = sizeof(cvnnet_mgmtReq);
  d.paramDirs[0] = kInOut;
  d.paramSizes[1] = row.size;
  d.paramDirs[1] = row.dir;
  d.callbackId = row.id;
  return d;
}

template <std::size_t N>
constexpr std::array<vmk_MgmtCallbackDesc, N> Descriptors(const Row (&rows)[N]) {
  std::array<vmk_MgmtCallbackDesc, N> all{};
  for (std::size_t i = 0; i < N; ++i) all[i] = Descriptor(rows[i]);
  return all;
}

template <std::size_t N>
constexpr vmk_MgmtSignature Signature(const char* name, const std::array<vmk_MgmtCallbackDesc, N>& callbacks) {
  vmk_MgmtSignature s{};
  s.version = VORI_MGMT_SIGNATURE_VERSION;
  for (unsigned i = 0; name[i] != '\0' && i + 1 < sizeof s.name; ++i) s.name[i] = name[i];
  for (unsigned i = 0; VORI_MGMT_VENDOR[i] != '\0'; ++i) s.vendor[i] = VORI_MGMT_VENDOR[i];
  s.numCallbacks = N;
  s.callbacks = callbacks.data();
  return s;
}

}  // namespace

constinit const std::array<vmk_MgmtCallbackDesc, VORI_NIC_CALLBACK_COUNT> cvnnet_mgmtCallbacks = Descriptors(kNicRows);
constinit const std::array<vmk_MgmtCallbackDesc, VORI_ISCSI_CALLBACK_COUNT> cvniscsi_mgmtCallbacks =
    Descriptors(kIscsiRows);
constinit const vmk_MgmtSignature mgmtSig = Signature(VORI_NIC_MGMT_NAME, cvnnet_mgmtCallbacks);
constinit const vmk_MgmtSignature defaultMgmtSig = Signature(VORI_NIC_DEFAULT_MGMT_NAME, cvnnet_mgmtCallbacks);
constinit const vmk_MgmtSignature cvniscsiMgmtSig = Signature(VORI_ISCSI_MGMT_NAME, cvniscsi_mgmtCallbacks);

MgmtAttachment MgmtAttachment::Nic(const char* caller, const char* failure_format,
                                   const char* first_failure_format) {
  MgmtAttachment a;
  int rc = vmk_MgmtUserInit(&mgmtSig, 0, &a.handle_);
  if (rc == VMK_MGMT_ERR_NOT_REGISTERED) {
    rc = vmk_MgmtUserInit(&defaultMgmtSig, 0, &a.handle_);
    a.second_name_ = true;
  } else if (rc != VMK_MGMT_OK && first_failure_format != nullptr) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, first_failure_format, caller, rc);
  }
  if (rc != VMK_MGMT_OK) {
    a.handle_ = nullptr;
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, failure_format, caller, rc);
  }
  return a;
}

MgmtAttachment MgmtAttachment::Iscsi(const char* caller, const char* failure_format) {
  MgmtAttachment a;
  const int rc = vmk_MgmtUserInit(&cvniscsiMgmtSig, 0, &a.handle_);
  if (rc != VMK_MGMT_OK) {
    a.handle_ = nullptr;
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, failure_format, caller, rc);
  }
  return a;
}

MgmtAttachment::MgmtAttachment(MgmtAttachment&& other) noexcept
    : handle_(other.handle_), second_name_(other.second_name_), last_result_(other.last_result_) {
  other.handle_ = nullptr;
}

MgmtAttachment::~MgmtAttachment() {
  if (handle_ != nullptr) vmk_MgmtUserDestroy(handle_);
}

int MgmtAttachment::Invoke(const char* caller, std::uint64_t id, cvnnet_mgmtReq& header, void* param,
                           bool quiet) const {
  last_result_ = vmk_MgmtUserCallbackInvokeInt(handle_, 0, id, 2, &header, param, nullptr, nullptr);
  if (last_result_ != VMK_MGMT_OK) {
    if (!quiet) pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:Failed to Invoke CallBack with status = %d\n", caller,
                       last_result_);
    return 1;
  }
  if (header.status != 0) {
    if (!quiet)
      pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:CallBack Failed in driver with status = %d\n", caller,
             static_cast<int>(header.status));
    return 1;
  }
  return 0;
}

cvnnet_mgmtReq vori_mgmt_request(const char* pci_name, std::uint32_t op, std::uint32_t length) {
  cvnnet_mgmtReq r{};
  vori_copy_field(reinterpret_cast<char*>(r.pciDeviceName), sizeof r.pciDeviceName, pci_name,
                  sizeof r.pciDeviceName - 1);
  r.op = op;
  r.length = length;
  return r;
}

bool vori_function_pci_name(bool nic, std::int32_t vg_port_number, char (&name)[VORI_PCI_NAME_SIZE]) {
  if (!vori_valid_function_index(vg_port_number)) return false;
  std::lock_guard lock(vori_tables_mutex());
  const char* entry = nic ? vori_glob.nic.pci_dev_name[vg_port_number - 1] : vori_glob.iscsi.pci_dev_name[vg_port_number - 1];
  vori_copy_field(name, sizeof name, entry, sizeof name - 1);
  return true;
}

int vori_passthrough(const char* caller, bool nic, std::int32_t vg_port_number, std::uint8_t PageCode,
                     std::uint32_t PageLength, void* IoctlBuffer) {
  char name[VORI_PCI_NAME_SIZE];
  if (!vori_function_pci_name(nic, vg_port_number, name)) return 1;
  return vori_passthrough_to(caller, nic, name, PageCode, PageLength, IoctlBuffer);
}

int vori_passthrough_to(const char* caller, bool nic, const char* name, std::uint8_t PageCode,
                        std::uint32_t PageLength, void* IoctlBuffer) {
  if (name == nullptr || IoctlBuffer == nullptr || PageLength > VORI_PASSTHROUGH_SIZE) return 1;
  const MgmtAttachment channel = nic ? MgmtAttachment::Nic(caller, "%s:Failed to initialize USer Init with status = %d\n")
                                     : MgmtAttachment::Iscsi(caller, "%s:Failed to initialize USer Init with status = %d\n");
  if (!channel.attached()) return 1;
  cvnnet_mgmtReq header = vori_mgmt_request(name, PageCode, VORI_PASSTHROUGH_SIZE);
  const std::unique_ptr<std::uint8_t, decltype(&std::free)> transfer(
      static_cast<std::uint8_t*>(std::calloc(1, VORI_PASSTHROUGH_SIZE)), &std::free);
  if (transfer == nullptr) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR,
           nic ? "%s:pcntr_attribs malloc failed\n" : "%s:cvniscsi_mgmtPassthrough malloc failed\n", caller);
    return 1;
  }
  std::memcpy(transfer.get(), IoctlBuffer, PageLength);
  const std::uint64_t id = nic ? std::uint64_t{CVNNET_CB_PASSTHROUGH} : std::uint64_t{CVNISCSI_CB_PASSTHROUGH};
  if (channel.Invoke(caller, id, header, transfer.get()) != 0) return 1;
  std::memcpy(IoctlBuffer, transfer.get(), PageLength);
  return 0;
}
