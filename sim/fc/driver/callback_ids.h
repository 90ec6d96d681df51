/* Ids of the management callbacks the Fibre Channel driver answers: the
 * wire contract with the driver-interface library. */
#ifndef SIM_FC_CALLBACK_IDS_H
#define SIM_FC_CALLBACK_IDS_H

#include <cstdint>

namespace sim::fc::cb {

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

}  // namespace sim::fc::cb

#endif
