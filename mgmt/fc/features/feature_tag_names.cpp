#include "fc/features/feature_tag_names.h"

#include <array>

#include "mavrik/features.h"

namespace fc {
namespace {

struct TagText {
  uint32_t tag;
  const char* text;
};

/* The tags that have a text, in tag order. The text is the key by which the
 * feature rules and the exception table recognise a tag, and it names the
 * tag in the feature log. */
constexpr TagText kTagTexts[] = {
    {FEATURE_TAG_RESET, "reset"},
    {FEATURE_TAG_FWDOWNLOAD, "fwdownload"},
    {FEATURE_TAG_BOOTFROMSAN, "bootfromsan"},
    {FEATURE_TAG_CHANGEWWN, "changewwn"},
    {FEATURE_TAG_TARGETMAP, "targetmap"},
    {FEATURE_TAG_DRVPARAMS, "drvparams"},
    {FEATURE_TAG_QUICKTEST, "quicktest"},
    {FEATURE_TAG_POSTTEST, "posttest"},
    {FEATURE_TAG_PCIREGS, "pciregs"},
    {FEATURE_TAG_FLASHLOADLIST, "flashloadlist"},
    {FEATURE_TAG_WAKEUPS, "wakeups"},
    {FEATURE_TAG_BEACON, "beacon"},
    {FEATURE_TAG_ADVDIAG, "advdiag"},
    {FEATURE_TAG_PCILOOP, "pciloop"},
    {FEATURE_TAG_INTLOOP, "intloop"},
    {FEATURE_TAG_EXTLOOP, "extloop"},
    {FEATURE_TAG_ECHOTEST, "echotest"},
    {FEATURE_TAG_DHCHAP, "dhchap"},
    {FEATURE_TAG_LUNMASKING, "lunmasking"},
    {FEATURE_TAG_VPORT, "vport"},
    {FEATURE_TAG_CEEDOWNLOAD, "ceedownload"},
    {FEATURE_TAG_CEECONFIG, "ceeconfig"},
    {FEATURE_TAG_DIAGDUMP, "diagdump"},
    {FEATURE_TAG_INFINITETEST, "infinitetest"},
    {FEATURE_TAG_PATTERNTEST, "patterntest"},
    {FEATURE_TAG_STATISTICS, "statistics"},
    {FEATURE_TAG_TRANSCEIVER, "transceiver"},
    {FEATURE_TAG_VPD, "vpd"},
    {FEATURE_TAG_LOOPMAP, "loopmap"},
    {FEATURE_TAG_WWNMGMTDIALOG, "wwnmgmtdialog"},
    {FEATURE_TAG_ENABLEBFS, "enablebfs"},
    {FEATURE_TAG_PORTDISABLE, "portdisable"},
    {FEATURE_TAG_OS_SUPPORT_SRIOV, "os_support_sriov"},
    {FEATURE_TAG_SECURE_MGMT, "secure mgmt"},
    {FEATURE_TAG_BLADE, "blade"},
    {FEATURE_TAG_NVLOG, "nvlog"},
    {FEATURE_TAG_TEMPERATURE, "temperature"},
    {FEATURE_TAG_COMSTAR, "comstar"},
    {FEATURE_TAG_FCOE, "fcoe"},
    {FEATURE_TAG_IBM_PSERIES, "ibm_pseries"},
    {FEATURE_TAG_IS_BRAMWICK, "bramwick"},
    {FEATURE_TAG_IS_HOLVICK_ENTERPRISE, "holvickenterprise"},
    {FEATURE_TAG_IS_HOLVICK_BLADE, "holvickblade"},
    {FEATURE_TAG_IS_FERRANT, "ferrant"},
    {FEATURE_TAG_IS_CASKETT, "caskett"},
    {FEATURE_TAG_IS_PYRRIN, "pyrrin"},
    {FEATURE_TAG_IS_TESSALY_FC, "tessaly_FC"},
    {FEATURE_TAG_IS_TESSALY_CNA, "tessaly_CNA"},
    {FEATURE_TAG_IS_TESSALY_G6, "tessaly_G6"},
    {FEATURE_TAG_REFRESH_ATTRS, "Refresh_Attrs"},
    {FEATURE_TAG_IS_MW, "marlowen"},
    {FEATURE_TAG_IS_MW_iSCSI, "mw_iSCSI"},
    {FEATURE_TAG_IS_MW_NIC, "mw_NIC"},
    {FEATURE_TAG_IS_MW_FCoE, "mw_FCoE"},
    {FEATURE_TAG_IS_MW_NIC_OR_iSCSI, "mw_NIC_or_iSCSI"},
    {FEATURE_TAG_MW_VG_COUNT, "mw_vg_count"},
    {FEATURE_TAG_MW_iSCSI_PHY_COUNT, "mw_iSCSI_phy_count"},
    {FEATURE_TAG_MW_FCoE_COUNT, "mw_FCoE_count"},
    {FEATURE_TAG_MW_NIC_COUNT, "mw_NIC_count"},
    {FEATURE_TAG_MW_FWDOWNLOAD, "mw_fwdownload"},
    {FEATURE_TAG_MW_REBOOT, "mw_reboot"},
    {FEATURE_TAG_MW_NIC_FCoE_COMBO, "mw_NIC_FCoE_combo"},
    {FEATURE_TAG_MW_NIC_iSCSI_COMBO, "mw_NIC_iSCSI_combo"},
    {FEATURE_TAG_MW_DDRDMA_TEST, "mw_DDRDMA_test"},
    {FEATURE_TAG_MW_MACLOOP_TEST, "mw_macloop_test"},
    {FEATURE_TAG_MW_PHYLOOP_TEST, "mw_phyloop_test"},
    {FEATURE_TAG_MW_PERSONALITY, "mw_Personality"},
    {FEATURE_TAG_MW_EXTFATDUMP, "mw_ExtFATDump"},
    {FEATURE_TAG_MW_CORE_DUMP, "mw_core_dump"},
    {FEATURE_TAG_MW_QMC, "mw_qmc"},
    {FEATURE_TAG_MW_QMC_ENABLED, "mw_qmc_enabled"},
    {FEATURE_TAG_MW_CHANNEL_MANAGEMENT, "mw_channel_management"},
    {FEATURE_TAG_FEC_ENABLE, "fec_enable"},
    {FEATURE_TAG_OAS_SUPPORTED, "oas_supported"},
    {FEATURE_TAG_SMARTSAN_SUPPORTED, "smartsan_supported"},
};

constexpr std::array<const char*, kTagsWithTextBelow> BuildTextByTag() {
  std::array<const char*, kTagsWithTextBelow> texts{};
  for (const TagText& row : kTagTexts) texts[row.tag] = row.text;
  return texts;
}

constexpr auto kTextByTag = BuildTextByTag();

}  // namespace

const char* ConvertTagToString(uint32_t tag) {
  if (tag >= kTextByTag.size() || kTextByTag[tag] == nullptr) return kTagNotFound;
  return kTextByTag[tag];
}


}  // namespace fc
