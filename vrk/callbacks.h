/*
 * The driver's management callbacks as libvrk registers them: ids, the
 * names its log lines use, parameter sizes and directions, and the
 * registration signature built from them.
 */
#ifndef VRK_CALLBACKS_H
#define VRK_CALLBACKS_H

#include <array>
#include <cstdint>

#include "port/vmk_mgmt.h"

namespace vrk {

inline constexpr std::uint64_t BRFC_MGMT_MOD_INFO = 95;
inline constexpr std::uint64_t BRFC_MGMT_LOG_MSG = 96;
inline constexpr std::uint64_t BRFC_MGMT_CALL_VER = 97;
inline constexpr std::uint64_t BRFC_MGMT_EVENT_TEST = 98;
inline constexpr std::uint64_t BRFC_MGMT_READ_PCI = 116;
inline constexpr std::uint64_t BRFC_MGMT_WRITE_PCI = 115;
inline constexpr std::uint64_t BRFC_MGMT_READ_MEM = 117;
inline constexpr std::uint64_t BRFC_MGMT_WRITE_MEM = 126;
inline constexpr std::uint64_t BRFC_MGMT_INITBRDS = 122;
inline constexpr std::uint64_t BRFC_MGMT_GET_VRK_REV = 119;
inline constexpr std::uint64_t BRFC_MGMT_WRITE_CTLREG = 120;
inline constexpr std::uint64_t BRFC_MGMT_READ_CTLREG = 121;
inline constexpr std::uint64_t BRFC_MGMT_GET_VPD = 127;
inline constexpr std::uint64_t BRFC_MGMT_GET_BRFCVRK_INFO = 128;
inline constexpr std::uint64_t BRFC_MGMT_SETDIAG = 123;
inline constexpr std::uint64_t BRFC_MGMT_MBOX = 118;
inline constexpr std::uint64_t BRFC_MGMT_MBOX_SLI_CFG_EXT = 156;
inline constexpr std::uint64_t BRFC_MGMT_MBOX_SLI_CFG_EXT_SUP = 157;
inline constexpr std::uint64_t BRFC_MGMT_INDUCE_DUMP = 21;
inline constexpr std::uint64_t BRFC_MGMT_RESET = 20;
inline constexpr std::uint64_t BRFC_MGMT_GET_DUMPREGION = 129;
inline constexpr std::uint64_t BRFC_MGMT_SET_FCP_PRIORITY_FLAG = 175;
inline constexpr std::uint64_t BRFC_MGMT_GET_FCP_PRIORITY_FLAG = 174;
inline constexpr std::uint64_t BRFC_MGMT_GET_FCP_PRIORITY = 172;
inline constexpr std::uint64_t BRFC_MGMT_SET_FCP_PRIORITY = 173;
inline constexpr std::uint64_t BRFC_MGMT_GET_LOGICAL_LINK_SPEED = 169;
inline constexpr std::uint64_t BRFC_MGMT_LINKINFO = 138;
inline constexpr std::uint64_t BRFC_MGMT_IOINFO = 139;
inline constexpr std::uint64_t BRFC_MGMT_NODEINFO = 140;
inline constexpr std::uint64_t BRFC_MGMT_GETCFG = 124;
inline constexpr std::uint64_t BRFC_MGMT_SETCFG = 125;
inline constexpr std::uint64_t BRFC_MGMT_LIST_BIND = 150;
inline constexpr std::uint64_t BRFC_MGMT_DIAG_MODE_END = 171;
inline constexpr std::uint64_t BRFC_MGMT_VPORT_GET_ATTRIB = 133;
inline constexpr std::uint64_t BRFC_MGMT_NPIV_READY = 137;
inline constexpr std::uint64_t BRFC_MGMT_VPORT_GET_RESRC = 135;
inline constexpr std::uint64_t BRFC_MGMT_VPORT_GET_LIST = 134;
inline constexpr std::uint64_t BRFC_MGMT_HBA_ADAPTERATTRIBUTES = 315;
inline constexpr std::uint64_t BRFC_MGMT_HBA_PORTATTRIBUTES = 316;
inline constexpr std::uint64_t BRFC_MGMT_HBA_PORTSTATISTICS = 317;
inline constexpr std::uint64_t BRFC_MGMT_HBA_WWPNPORTATTRIBUTES = 319;
inline constexpr std::uint64_t BRFC_MGMT_HBA_DISCPORTATTRIBUTES = 318;
inline constexpr std::uint64_t BRFC_MGMT_HBA_INDEXPORTATTRIBUTES = 320;
inline constexpr std::uint64_t BRFC_MGMT_HBA_SETMGMTINFO = 323;
inline constexpr std::uint64_t BRFC_MGMT_HBA_GETMGMTINFO = 324;
inline constexpr std::uint64_t BRFC_MGMT_HBA_REFRESHINFO = 326;
inline constexpr std::uint64_t BRFC_MGMT_HBA_GETEVENT = 327;
inline constexpr std::uint64_t BRFC_MGMT_LIP = 16;
inline constexpr std::uint64_t BRFC_MGMT_HBA_SEND_FCP = 145;
inline constexpr std::uint64_t BRFC_MGMT_HBA_SEND_SCSI = 144;
inline constexpr std::uint64_t BRFC_MGMT_HBA_RNID = 325;
inline constexpr std::uint64_t BRFC_MGMT_SEND_ELS = 143;
inline constexpr std::uint64_t BRFC_MGMT_SEND_CT = 142;
inline constexpr std::uint64_t BRFC_MGMT_HBA_SEND_MGMT_CMD = 148;
inline constexpr std::uint64_t BRFC_MGMT_HBA_SEND_MGMT_RSP = 149;
inline constexpr std::uint64_t BRFC_MGMT_HBA_ISSUE_DMP_MBX = 167;
inline constexpr std::uint64_t BRFC_MGMT_HBA_ISSUE_UPD_MBX = 168;
inline constexpr std::uint64_t BRFC_MGMT_VPORT_GET_NODE_INFO = 136;
inline constexpr std::uint64_t BRFC_MGMT_HBA_GET_FCF_LIST = 162;
inline constexpr std::uint64_t BRFC_MGMT_HBA_FCPTARGETMAPPING = 321;
inline constexpr std::uint64_t BRFC_MGMT_LOOPBACK_TEST = 130;
inline constexpr std::uint64_t BRFC_MGMT_LOOPBACK_MODE = 131;
inline constexpr std::uint64_t BRFC_MGMT_OAS_GET_LIST = 4117;
inline constexpr std::uint64_t BRFC_MGMT_OAS_SET_RULE = 4118;
inline constexpr std::uint64_t BRFC_MGMT_OAS_VERSION = 4119;
inline constexpr std::uint64_t BRFC_MGMT_GET_PCI_SBDF = 176;

inline constexpr std::uint32_t kSignatureVersion = 0x02000101;
inline constexpr const char* kChannelName = "brfc-mgmt";
inline constexpr const char* kVendorName = "CRV";
inline constexpr std::uint32_t kCallbackCount = 78;

enum Direction : std::uint8_t { kIn = VMK_MGMT_PARAM_IN, kOut = VMK_MGMT_PARAM_OUT, kInOut = VMK_MGMT_PARAM_INOUT };

struct CallbackParam {
  std::uint32_t size;
  Direction dir;
};

/* One row of the callback table; name is null for the callbacks the library
 * registers but never invokes. call_name, where set, is the shorter name the
 * call line gives the callback (the result lines keep name). */
struct CallbackRow {
  std::uint64_t id;
  const char* name;
  CallbackParam params[VMK_MGMT_MAX_PARAMS];
  const char* call_name = nullptr;

  constexpr const char* CallLineName() const { return call_name != nullptr ? call_name : name; }

  constexpr unsigned ParamCount() const {
    unsigned n = 0;
    while (n < VMK_MGMT_MAX_PARAMS && params[n].size != 0) ++n;
    return n;
  }
};

/* The descriptor the management interface is given for a row. */
constexpr vmk_MgmtCallbackDesc DescriptorOf(const CallbackRow& row) {
  vmk_MgmtCallbackDesc d{};
  d.location = 1;
  d.callback = 0;
  d.synchronous = 1;
  d.numParams = static_cast<std::uint8_t>(row.ParamCount());
  for (unsigned i = 0; i < row.ParamCount(); ++i) {
    d.paramSizes[i] = row.params[i].size;
    d.paramDirs[i] = row.params[i].dir;
  }
  d.callbackId = row.id;
  return d;
}

/* The descriptors of a table of rows, in row order. */
template <std::size_t N>
constexpr std::array<vmk_MgmtCallbackDesc, N> DescriptorsOf(const CallbackRow (&rows)[N]) {
  std::array<vmk_MgmtCallbackDesc, N> all{};
  for (std::size_t i = 0; i < N; ++i) all[i] = DescriptorOf(rows[i]);
  return all;
}

/* A signature of the driver's channel listing `count` descriptors. */
constexpr vmk_MgmtSignature SignatureOf(const vmk_MgmtCallbackDesc* callbacks, std::uint32_t count) {
  vmk_MgmtSignature s{};
  s.version = kSignatureVersion;
  for (unsigned i = 0; kChannelName[i] != '\0'; ++i) s.name[i] = kChannelName[i];
  for (unsigned i = 0; kVendorName[i] != '\0'; ++i) s.vendor[i] = kVendorName[i];
  s.numCallbacks = count;
  s.callbacks = callbacks;
  return s;
}

/* The row of a callback the library invokes (aborts for an unknown id: a
 * fault of the caller's code, not of its input). */
const CallbackRow& Callback(std::uint64_t id);

/* The signature given to the management interface at registration. */
extern const vmk_MgmtSignature brfc_mgmt_signature;
extern const std::array<vmk_MgmtCallbackDesc, kCallbackCount> brfc_mgmt_callbacks;

}  // namespace vrk

#endif
