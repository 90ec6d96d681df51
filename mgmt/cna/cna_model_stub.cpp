/*
 * The converged adapter object model's answers while it knows no converged
 * adapter (its least form never reports itself built): it knows no
 * converged function and counts no converged board. Every caller already
 * handles these answers, as on a host without converged adapters.
 * Replaced whole by the converged model manager and its lookups (mgmt/cna).
 */
#include "cna/cna_model.h"

#include "cna/cna_mgmt.h"
#include "fc/inventory/converged_model.h"
#include "mavrik/status.h"

uint32_t CvnGetCNABoardCount(uint32_t* count) {
  if (count != nullptr) *count = 0;
  return RM_STATUS_ERROR;
}

uint32_t CvnGetCNABoardNum(HBA_NAME, uint32_t*) { return RM_STATUS_ERROR_NOT_SUPPORTED; }

uint32_t CvnGetCNAAttrInt32(HBA_NAME, uint32_t, uint32_t*) { return RM_STATUS_ERROR_NOT_SUPPORTED; }

uint32_t CvnGetCNAAttrInt64(HBA_NAME, uint32_t, uint64_t*) { return RM_STATUS_ERROR_NOT_SUPPORTED; }

uint32_t CvnGetCNAAttrString(HBA_NAME, uint32_t, char*, uint32_t) { return RM_STATUS_ERROR_NOT_SUPPORTED; }

uint32_t CvnRefreshCNAAttrs(HBA_NAME, uint32_t) { return RM_STATUS_ERROR_NOT_SUPPORTED; }

uint32_t CvnGetFcoeWwpn(HBA_NAME, HBA_NAME*) { return RM_STATUS_ERROR; }

uint32_t CvnGetCNAHbaName(uint32_t, HBA_NAME*) { return RM_STATUS_ERROR_NOT_SUPPORTED; }

void RegisterCnaModel() {
  static constexpr ConvergedModel kModel = {
      .build = CvnInitCNAMgmt,
      .board_count = CvnGetCNABoardCount,
      .board_number = CvnGetCNABoardNum,
      .port_name = CvnGetCNAHbaName,
      .attribute_int32 = CvnGetCNAAttrInt32,
      .fcoe_port_name = CvnGetFcoeWwpn,
      .make = MakeCnaMgmt,
      .destroy = DeleteCnaMgmt,
      .is_built = IsCnaMgmtBuilt,
      .adapter_facts = GetCnaAdapterFacts,
      .function_by_current_mac = GetCnaFunctionFromCurrentMAC,
      .knows_function = IsCnaFunction,
      .feature = GetCNAFeature,
      .feature_list = GetCNAFeatureList,
      .attribute_string = CvnGetCNAAttrString,
      .attribute_int64 = CvnGetCNAAttrInt64,
      .refresh = CvnRefreshCNAAttrs,
  };
  RegisterConvergedModel(&kModel);
}
