/*
 * SLI_CONFIG reads and settings of an SLI-4 port's adapter data
 * (mavrik/sli_config.h): the VPD, the PHY details, feature settings and the
 * FRU EEPROM. No locks; callers hold the port's short-task lock.
 */
#ifndef MGMT_FC_SLI_CONFIG_ADAPTER_DATA_H
#define MGMT_FC_SLI_CONFIG_ADAPTER_DATA_H

#include "fc/mailbox/sli_config.h"
#include "fc/mailbox/sli_config_layout.h"

static_assert(SLI_CFG_VPD_BYTES == fc::sli_config_layout::vpd::kVpdBytes);
static_assert(SLI_CFG_PHY_CONFIG_WORDS == fc::sli_config_layout::phy::kOutWords);
static_assert(SLI_CFG_MAX_FEATURE_PARAMS_BYTES == fc::sli_config_layout::feature::kMaxParamsBytes);
static_assert(SLI_CFG_FRU_EEPROM_BYTES == fc::sli_config_layout::fru::kEepromBytes);

#endif
