/* The callback table of the registration signature, in row order: id, the
 * name written into log lines, then each parameter's size in bytes and
 * direction (the 48-byte command header first), and for the OAS callbacks
 * the shorter name of their call lines. */
#include <array>
#include <cstdlib>

#include "callbacks.h"

namespace vrk {
namespace {

constexpr CallbackRow kRows[kCallbackCount] = {
    /*  0 */ {95, "BRFC_MGMT_MOD_INFO", {{48, kInOut}, {6276, kOut}}},
    /*  1 */ {96, "BRFC_MGMT_LOG_MSG", {{48, kInOut}, {64, kIn}}},
    /*  2 */ {97, "BRFC_MGMT_CALL_VER", {{48, kInOut}, {72, kOut}}},
    /*  3 */ {98, "BRFC_MGMT_EVENT_TEST", {{48, kInOut}}},
    /*  4 */ {116, "BRFC_MGMT_READ_PCI", {{48, kInOut}, {4096, kOut}}},
    /*  5 */ {115, "BRFC_MGMT_WRITE_PCI", {{48, kInOut}, {4096, kIn}}},
    /*  6 */ {117, "BRFC_MGMT_READ_MEM", {{48, kInOut}, {4096, kOut}}},
    /*  7 */ {126, "BRFC_MGMT_WRITE_MEM", {{48, kInOut}, {4096, kIn}}},
    /*  8 */ {122, "BRFC_MGMT_INITBRDS", {{48, kInOut}, {81, kOut}}},
    /*  9 */ {119, "BRFC_MGMT_GET_VRK_REV", {{48, kInOut}, {12, kOut}}},
    /* 10 */ {120, "BRFC_MGMT_WRITE_CTLREG", {{48, kInOut}}},
    /* 11 */ {121, "BRFC_MGMT_READ_CTLREG", {{48, kInOut}}},
    /* 12 */ {127, "BRFC_MGMT_GET_VPD", {{48, kInOut}, {616, kOut}}},
    /* 13 */ {128, "BRFC_MGMT_GET_BRFCVRK_INFO", {{48, kInOut}, {120, kOut}}},
    /* 14 */ {132, nullptr, {{48, kInOut}}},
    /* 15 */ {123, "BRFC_MGMT_SETDIAG", {{48, kInOut}}},
    /* 16 */ {118, "BRFC_MGMT_MBOX", {{48, kInOut}, {4096, kInOut}, {256, kInOut}, {2057, kInOut}}},
    /* 17 */ {156, "BRFC_MGMT_MBOX_SLI_CFG_EXT", {{48, kInOut}, {4096, kInOut}}},
    /* 18 */ {157, "BRFC_MGMT_MBOX_SLI_CFG_EXT_SUP", {{48, kInOut}}},
    /* 19 */ {21, "BRFC_MGMT_INDUCE_DUMP", {{48, kInOut}}},
    /* 20 */ {20, "BRFC_MGMT_RESET", {{48, kInOut}}},
    /* 21 */ {129, "BRFC_MGMT_GET_DUMPREGION", {{48, kInOut}, {16, kOut}}},
    /* 22 */ {175, "BRFC_MGMT_SET_FCP_PRIORITY_FLAG", {{48, kInOut}}},
    /* 23 */ {174, "BRFC_MGMT_GET_FCP_PRIORITY_FLAG", {{48, kInOut}}},
    /* 24 */ {172, "BRFC_MGMT_GET_FCP_PRIORITY", {{48, kInOut}, {35932, kOut}}},
    /* 25 */ {173, "BRFC_MGMT_SET_FCP_PRIORITY", {{48, kInOut}, {35932, kIn}}},
    /* 26 */ {169, "BRFC_MGMT_GET_LOGICAL_LINK_SPEED", {{48, kInOut}}},
    /* 27 */ {138, "BRFC_MGMT_LINKINFO", {{48, kInOut}, {168, kOut}}},
    /* 28 */ {139, "BRFC_MGMT_IOINFO", {{48, kInOut}, {96, kOut}}},
    /* 29 */ {140, "BRFC_MGMT_NODEINFO", {{48, kInOut}, {14336, kOut}}},
    /* 30 */ {124, "BRFC_MGMT_GETCFG", {{48, kInOut}, {8448, kOut}}},
    /* 31 */ {125, "BRFC_MGMT_SETCFG", {{48, kInOut}}},
    /* 32 */ {150, "BRFC_MGMT_LIST_BIND", {{48, kInOut}, {131076, kOut}}},
    /* 33 */ {170, nullptr, {{48, kInOut}, {24, kIn}, {12, kOut}}},
    /* 34 */ {171, "BRFC_MGMT_DIAG_MODE_END", {{48, kInOut}}},
    /* 35 */ {154, nullptr, {{48, kInOut}, {28, kIn}}},
    /* 36 */ {155, nullptr, {{48, kInOut}, {28, kIn}}},
    /* 37 */ {133, "BRFC_MGMT_VPORT_GET_ATTRIB", {{48, kInOut}, {28, kIn}, {340, kOut}}},
    /* 38 */ {137, "BRFC_MGMT_NPIV_READY", {{48, kInOut}}},
    /* 39 */ {135, "BRFC_MGMT_VPORT_GET_RESRC", {{48, kInOut}, {16, kOut}}},
    /* 40 */ {134, "BRFC_MGMT_VPORT_GET_LIST", {{48, kInOut}, {81924, kOut}}},
    /* 41 */ {315, "BRFC_MGMT_HBA_ADAPTERATTRIBUTES", {{48, kInOut}, {2192, kOut}}},
    /* 42 */ {316, "BRFC_MGMT_HBA_PORTATTRIBUTES", {{48, kInOut}, {490, kOut}}},
    /* 43 */ {317, "BRFC_MGMT_HBA_PORTSTATISTICS", {{48, kInOut}, {120, kOut}}},
    /* 44 */ {319, "BRFC_MGMT_HBA_WWPNPORTATTRIBUTES", {{48, kInOut}, {490, kOut}, {28, kIn}}},
    /* 45 */ {318, "BRFC_MGMT_HBA_DISCPORTATTRIBUTES", {{48, kInOut}, {490, kOut}}},
    /* 46 */ {320, "BRFC_MGMT_HBA_INDEXPORTATTRIBUTES", {{48, kInOut}, {490, kOut}}},
    /* 47 */ {323, "BRFC_MGMT_HBA_SETMGMTINFO", {{48, kInOut}, {44, kIn}}},
    /* 48 */ {324, "BRFC_MGMT_HBA_GETMGMTINFO", {{48, kInOut}, {44, kOut}}},
    /* 49 */ {326, "BRFC_MGMT_HBA_REFRESHINFO", {{48, kInOut}}},
    /* 50 */ {327, "BRFC_MGMT_HBA_GETEVENT", {{48, kInOut}, {640, kOut}}},
    /* 51 */ {322, nullptr, {{48, kInOut}}},
    /* 52 */ {16, "BRFC_MGMT_LIP", {{48, kInOut}}},
    /* 53 */ {19, nullptr, {{48, kInOut}, {14336, kIn}, {491528, kOut}}},
    /* 54 */ {151, nullptr, {{48, kInOut}, {8448, kOut}}},
    /* 55 */ {152, nullptr, {{48, kInOut}}},
    /* 56 */ {147, nullptr, {{48, kInOut}}},
    /* 57 */ {146, nullptr, {{48, kInOut}}},
    /* 58 */ {153, nullptr, {{48, kInOut}}},
    /* 59 */ {4111, nullptr, {{48, kInOut}}},
    /* 60 */ {145, "BRFC_MGMT_HBA_SEND_FCP", {{48, kInOut}, {200, kInOut}, {262144, kInOut}}},
    /* 61 */ {144, "BRFC_MGMT_HBA_SEND_SCSI", {{48, kInOut}, {172, kInOut}, {262144, kInOut}}},
    /* 62 */ {325, "BRFC_MGMT_HBA_RNID", {{48, kInOut}, {28, kIn}, {64, kOut}}},
    /* 63 */ {143, "BRFC_MGMT_SEND_ELS", {{48, kInOut}, {16, kIn}, {1024, kIn}, {1024, kOut}}},
    /* 64 */ {142, "BRFC_MGMT_SEND_CT", {{48, kInOut}, {245760, kIn}, {245760, kOut}}},
    /* 65 */ {148, "BRFC_MGMT_HBA_SEND_MGMT_CMD", {{48, kInOut}, {8, kIn}, {245760, kIn}, {245760, kOut}}},
    /* 66 */ {149, "BRFC_MGMT_HBA_SEND_MGMT_RSP", {{48, kInOut}, {245760, kIn}}},
    /* 67 */ {167, "BRFC_MGMT_HBA_ISSUE_DMP_MBX", {{48, kInOut}, {12, kIn}, {4096, kOut}, {4, kOut}}},
    /* 68 */ {168, "BRFC_MGMT_HBA_ISSUE_UPD_MBX", {{48, kInOut}, {4096, kIn}, {4, kOut}}},
    /* 69 */ {136, "BRFC_MGMT_VPORT_GET_NODE_INFO", {{48, kInOut}, {28, kIn}, {157700, kOut}}},
    /* 70 */ {162, "BRFC_MGMT_HBA_GET_FCF_LIST", {{48, kInOut}, {556, kOut}}},
    /* 71 */ {321, "BRFC_MGMT_HBA_FCPTARGETMAPPING", {{48, kInOut}, {303108, kOut}}},
    /* 72 */ {130, "BRFC_MGMT_LOOPBACK_TEST", {{48, kInOut}, {65536, kIn}, {65536, kOut}}},
    /* 73 */ {131, "BRFC_MGMT_LOOPBACK_MODE", {{48, kInOut}}},
    /* 74 */ {4117, "BRFC_MGMT_OAS_GET_LIST", {{48, kInOut}, {8, kIn}, {8, kIn}, {6656, kOut}}, "BRFC_MGMT_OAS_GET"},
    /* 75 */ {4118, "BRFC_MGMT_OAS_SET_RULE", {{48, kInOut}, {6656, kIn}}, "BRFC_MGMT_OAS_SET"},
    /* 76 */ {4119, "BRFC_MGMT_OAS_VERSION", {{48, kInOut}}, "BRFC_MGMT_OAS_VER"},
    /* 77 */ {176, "BRFC_MGMT_GET_PCI_SBDF", {{48, kInOut}, {48, kOut}}},
};

}  // namespace

constinit const std::array<vmk_MgmtCallbackDesc, kCallbackCount> brfc_mgmt_callbacks = DescriptorsOf(kRows);

constinit const vmk_MgmtSignature brfc_mgmt_signature = SignatureOf(brfc_mgmt_callbacks.data(), kCallbackCount);

const CallbackRow& Callback(std::uint64_t id) {
  for (const CallbackRow& row : kRows)
    if (row.id == id && row.name != nullptr) return row;
  std::abort();
}

}  // namespace vrk
