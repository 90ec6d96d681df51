/*
 * Feature queries of libmavrik: the feature tags a front end may ask of a
 * port, the answers, and the Fibre Channel attribute getters.
 *
 * An answer is 0 (not available), 1 (available, or the port is what the tag
 * asks), 2 (available with a limitation the caller applies), a count for the
 * converged count tags 405 to 408, or 255 (no rule for the tag on this
 * port). Tags run from 0 to 511; those in use lie between 1 and 452.
 */
#ifndef MAVRIK_FEATURES_H
#define MAVRIK_FEATURES_H

#include <stdint.h>

#include "mavrik/export.h"
#include "mavrik/types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The feature tags that have a name. */
enum FEATURE_TAG_NAME {
  FEATURE_TAG_RESET = 1,
  FEATURE_TAG_FWDOWNLOAD = 2,
  FEATURE_TAG_BOOTFROMSAN = 3,
  FEATURE_TAG_CHANGEWWN = 4,
  FEATURE_TAG_TARGETMAP = 5,
  FEATURE_TAG_DRVPARAMS = 6,
  FEATURE_TAG_QUICKTEST = 7,
  FEATURE_TAG_POSTTEST = 8,
  FEATURE_TAG_PCIREGS = 9,
  FEATURE_TAG_FLASHLOADLIST = 10,
  FEATURE_TAG_WAKEUPS = 11,
  FEATURE_TAG_BEACON = 12,
  FEATURE_TAG_ADVDIAG = 13,
  FEATURE_TAG_PCILOOP = 14,
  FEATURE_TAG_INTLOOP = 15,
  FEATURE_TAG_EXTLOOP = 16,
  FEATURE_TAG_ECHOTEST = 17,
  FEATURE_TAG_DHCHAP = 18,
  FEATURE_TAG_LUNMASKING = 19,
  FEATURE_TAG_VPORT = 20,
  FEATURE_TAG_CEEDOWNLOAD = 21,
  FEATURE_TAG_CEECONFIG = 22,
  FEATURE_TAG_DIAGDUMP = 23,
  FEATURE_TAG_INFINITETEST = 24,
  FEATURE_TAG_PATTERNTEST = 25,
  FEATURE_TAG_STATISTICS = 26,
  FEATURE_TAG_TRANSCEIVER = 27,
  FEATURE_TAG_VPD = 28,
  FEATURE_TAG_LOOPMAP = 29,
  FEATURE_TAG_WWNMGMTDIALOG = 30,
  FEATURE_TAG_ENABLEBFS = 31,
  FEATURE_TAG_PORTDISABLE = 32,
  FEATURE_TAG_OS_SUPPORT_SRIOV = 35,
  FEATURE_TAG_SECURE_MGMT = 36,
  FEATURE_TAG_BLADE = 101,
  FEATURE_TAG_NVLOG = 102,
  FEATURE_TAG_TEMPERATURE = 103,
  FEATURE_TAG_COMSTAR = 104,
  FEATURE_TAG_FCOE = 105,
  FEATURE_TAG_IBM_PSERIES = 106,
  FEATURE_TAG_IS_BRAMWICK = 107,
  FEATURE_TAG_IS_HOLVICK_ENTERPRISE = 108,
  FEATURE_TAG_IS_HOLVICK_BLADE = 109,
  FEATURE_TAG_IS_FERRANT = 110,
  FEATURE_TAG_IS_CASKETT = 111,
  FEATURE_TAG_IS_PYRRIN = 112,
  FEATURE_TAG_IS_TESSALY_FC = 200,
  FEATURE_TAG_IS_TESSALY_CNA = 201,
  FEATURE_TAG_IS_TESSALY_G6 = 202,
  FEATURE_TAG_REFRESH_ATTRS = 380,
  FEATURE_TAG_IS_MW = 400,
  FEATURE_TAG_IS_MW_iSCSI = 401,
  FEATURE_TAG_IS_MW_NIC = 402,
  FEATURE_TAG_IS_MW_FCoE = 403,
  FEATURE_TAG_IS_MW_NIC_OR_iSCSI = 404,
  FEATURE_TAG_MW_VG_COUNT = 405,
  FEATURE_TAG_MW_iSCSI_PHY_COUNT = 406,
  FEATURE_TAG_MW_FCoE_COUNT = 407,
  FEATURE_TAG_MW_NIC_COUNT = 408,
  FEATURE_TAG_MW_FWDOWNLOAD = 410,
  FEATURE_TAG_MW_REBOOT = 411,
  FEATURE_TAG_MW_NIC_FCoE_COMBO = 412,
  FEATURE_TAG_MW_NIC_iSCSI_COMBO = 413,
  FEATURE_TAG_MW_DDRDMA_TEST = 414,
  FEATURE_TAG_MW_MACLOOP_TEST = 415,
  FEATURE_TAG_MW_PHYLOOP_TEST = 416,
  FEATURE_TAG_MW_PERSONALITY = 422,
  FEATURE_TAG_MW_EXTFATDUMP = 424,
  FEATURE_TAG_IS_PELLIX = 425,
  FEATURE_TAG_MW_CORE_DUMP = 430,
  FEATURE_TAG_MW_QMC = 431,
  FEATURE_TAG_MW_QMC_ENABLED = 432,
  FEATURE_TAG_MW_WRENFOLD = 436,
  FEATURE_TAG_MW_CHANNEL_MANAGEMENT = 438,
  FEATURE_TAG_FEC_ENABLE = 450,
  FEATURE_TAG_OAS_SUPPORTED = 451,
  FEATURE_TAG_SMARTSAN_SUPPORTED = 452,
};

/* Number of tags of a port's answer vector (tags 0 to 511). */
#define FEATURE_TAG_COUNT 512

/*
 * The answer of feature tag `tag` for the port named `port` (a Fibre
 * Channel port, or a converged function by its own name or its current
 * MAC-derived name). Builds the feature list on first use. Tags 35, 36, 201
 * and 444 are answered for any name. A Fibre Channel port's answers are
 * computed once, for all 512 tags, and kept for the life of the process.
 * A failed query leaves *answer untouched.
 *
 * Return:
 *   RM_STATUS_OK (0)                         *answer set.
 *   RM_STATUS_ERROR (1)                      no such port, and no built
 *                                            converged model to ask.
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)     tag above 511.
 *   RM_STATUS_ERROR_NULL_BUFFER (186)        answer is null.
 *   RM_STATUS_ERROR_NOT_CORVANE_PORT (190)   the built converged model does
 *                                            not know the name either.
 */
RM_API uint32_t _IntGetHBAFeature(HBA_NAME port, uint32_t tag, uint32_t* answer);

/*
 * The answers of tags 0 to count-1 of the port named `port`, one byte per
 * tag, into `answers` (count bytes; callers pass 512). No mapping by current
 * MAC is made. Count 0 copies nothing and still computes the port's answers.
 *
 * Return:
 *   RM_STATUS_OK (0)                         count bytes written.
 *   RM_STATUS_ERROR (1)                      no such port, and no built
 *                                            converged model to ask.
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)     count above 512.
 *   RM_STATUS_ERROR_NULL_BUFFER (186)        answers is null.
 *   RM_STATUS_ERROR_NOT_CORVANE_PORT (190)   the built converged model does
 *                                            not know the name either.
 */
RM_API uint32_t _IntGetHBAFeatureList(HBA_NAME port, uint32_t count, uint8_t* answers);

/*
 * Records nothing: a port's driver type is the one the driver reported when
 * the feature list was built.
 *
 * Return:
 *   RM_STATUS_OK (0)   always.
 */
RM_API uint32_t CvnUpdateDriverType(int board, uint8_t driverType);

/*
 * Fibre Channel attribute getters: facts the feature list gathered about a
 * port when it was built, by attribute id, for the port named `port` or
 * the port of board number `board`. They touch no adapter and do not build
 * the list: before it is built they find no port, except that the SLI
 * mode (id 549) by board number is then read from the driver, so the
 * adapter helpers choose their mailbox form while the list is being built.
 * A failed read leaves the value as it was (id 553 alone clears the text
 * first).
 *
 * 32-bit ids: 526 PCI device id, 549 SLI mode, 555 PCI bus, 556 and 800
 * protocol kind (2 FCoE, 4 Tessaly Fibre Channel, 0 other), 560 PCI device
 * x 8 + function, 594 revision id, 597 OEM indicator of the adapter.
 * 64-bit id: 550 driver feature word. Text ids: 515 serial number, 537 VPD
 * model, 547 VPD "V3" text, 553 VPD port number, 586 port designations of
 * the adapter. Texts are cut to fit `size` bytes with their NUL.
 *
 * Return:
 *   RM_STATUS_OK (0)                         value stored.
 *   RM_STATUS_ERROR (1)                      537, 547, 553: the text or
 *                                            number is not available.
 *   RM_STATUS_ERROR_NOT_SUPPORTED (2)        an id this getter does not
 *                                            answer; 549 or 550 on a port
 *                                            without driver information.
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)     value or buffer is null.
 *   RM_STATUS_ERROR_NOT_CORVANE_PORT (190)   no port of that name or board.
 *   RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED (251)  586: the adapter has no
 *                                            port designations.
 */
RM_API uint32_t CvnGetFCAttrInt32ByWwn(HBA_NAME port, uint32_t id, uint32_t* value);
RM_API uint32_t CvnGetFCAttrInt32ByBoardNum(uint32_t board, uint32_t id, uint32_t* value);
RM_API uint32_t CvnGetFCAttrInt64ByWwn(HBA_NAME port, uint32_t id, uint64_t* value);
RM_API uint32_t CvnGetFCAttrInt64ByBoardNum(uint32_t board, uint32_t id, uint64_t* value);
RM_API uint32_t CvnGetFCAttrStringByWwn(HBA_NAME port, uint32_t id, uint8_t* buffer, uint32_t size);
RM_API uint32_t CvnGetFCAttrStringByBoardNum(uint32_t board, uint32_t id, uint8_t* buffer, uint32_t size);

#ifdef __cplusplus
}
#endif

#endif
