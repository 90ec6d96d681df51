/*
 * The NIC and iSCSI drivers' management-interface signatures and one
 * attachment to them: attach, invoke callbacks, detach on destruction. No
 * handle outlives the call that made it.
 */
#ifndef VG_VORI_BACKEND_LINUX_MGMT_CHANNEL_H
#define VG_VORI_BACKEND_LINUX_MGMT_CHANNEL_H

#include <array>
#include <cstdint>

#include "backend/drivers/channel_records.h"
#include "port/vmk_mgmt.h"

inline constexpr std::size_t VORI_NIC_CALLBACK_COUNT = 19;
inline constexpr std::size_t VORI_ISCSI_CALLBACK_COUNT = 2;

extern const std::array<vmk_MgmtCallbackDesc, VORI_NIC_CALLBACK_COUNT> cvnnet_mgmtCallbacks;
extern const std::array<vmk_MgmtCallbackDesc, VORI_ISCSI_CALLBACK_COUNT> cvniscsi_mgmtCallbacks;
/* The NIC driver's first and second interface names, the iSCSI driver's. */
extern const vmk_MgmtSignature mgmtSig;
extern const vmk_MgmtSignature defaultMgmtSig;
extern const vmk_MgmtSignature cvniscsiMgmtSig;

class MgmtAttachment {
 public:
  /* Attaches under mgmtSig, and under defaultMgmtSig when the first name is
   * not registered. A failure is logged as `caller` with `failure_format`
   * (one %s for the caller, one %d for the status); `first_failure_format`,
   * when given, logs a first failure other than "not registered". */
  static MgmtAttachment Nic(const char* caller, const char* failure_format,
                            const char* first_failure_format = nullptr);
  /* Attaches under cvniscsiMgmtSig (one name, one attempt). */
  static MgmtAttachment Iscsi(const char* caller, const char* failure_format);

  MgmtAttachment(MgmtAttachment&& other) noexcept;
  MgmtAttachment(const MgmtAttachment&) = delete;
  MgmtAttachment& operator=(const MgmtAttachment&) = delete;
  MgmtAttachment& operator=(MgmtAttachment&&) = delete;
  ~MgmtAttachment();

  bool attached() const { return handle_ != nullptr; }
  /* True when the NIC driver answered under its second name. */
  bool second_name() const { return second_name_; }

  /* Invokes callback `id` with the request header and parameter 2. Returns
   * 0 when the invocation returned 0 and the driver's status is 0; else logs
   * "Failed to Invoke CallBack" or "CallBack Failed in driver" as `caller`
   * (unless `quiet`) and returns 1. */
  int Invoke(const char* caller, std::uint64_t id, cvnnet_mgmtReq& header, void* param, bool quiet = false) const;
  /* The invocation's own result (0 delivered), for callers that log it. */
  int last_result() const { return last_result_; }

 private:
  MgmtAttachment() = default;
  vmk_MgmtHandle handle_ = nullptr;
  bool second_name_ = false;
  mutable int last_result_ = 0;
};

/* A zeroed request header naming the function `pci_name` (at most 15
 * characters), with `op` and `length`. */
cvnnet_mgmtReq vori_mgmt_request(const char* pci_name, std::uint32_t op, std::uint32_t length);

/* The PCI name of function `vg_port_number` of the NIC or iSCSI table, read
 * under the tables' lock into `name` (16 bytes); false for an index outside
 * 1 to 128. */
bool vori_function_pci_name(bool nic, std::int32_t vg_port_number, char (&name)[VORI_PCI_NAME_SIZE]);

/* One mailbox command of `PageLength` bytes (header and payload, at most
 * 65,536) through a driver's pass-through callback: copied into a zeroed
 * 64 KB transfer buffer, sent, and copied back only when the invocation
 * and the driver succeeded. `caller` names the log lines. Returns 0 or 1. */
int vori_passthrough(const char* caller, bool nic, std::int32_t vg_port_number, std::uint8_t PageCode,
                     std::uint32_t PageLength, void* IoctlBuffer);
/* The same for the function of PCI name `name` (at most 15 characters),
 * as the caller read it from the table together with its checks. */
int vori_passthrough_to(const char* caller, bool nic, const char* name, std::uint8_t PageCode,
                        std::uint32_t PageLength, void* IoctlBuffer);

#endif
