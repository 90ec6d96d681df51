/*
 * The converged model's tables for the areas below it: the board map's
 * and feature list's entries (fc/inventory/converged_model.h) and the
 * model's calls of the Fibre Channel attribute builders
 * (fc/attributes/port_calls.h); the operations add theirs over these
 * (cna/port/operation_tables.h). Each entry answers from the model under
 * its shared lock.
 */
#include <algorithm>

#include "cna/model/cna_mgmt.h"
#include "cna/model/cna_model.h"
#include "cna/model/feature_answers.h"
#include "cna/model/model_lock.h"
#include "fc/attributes/port_calls.h"
#include "fc/features/feature_list.h"
#include "fc/inventory/converged_model.h"
#include "mavrik/status.h"

namespace {

/* The model's answer to a feature tag it does not know. */
constexpr uint8_t kUnknownTagAnswer = 255;

CCvnCNAMgmt* MakeCnaMgmt(CCvnFeatureList* list, const char* logPath) { return new CCvnCNAMgmt(list, logPath); }

void DeleteCnaMgmt(CCvnCNAMgmt* model) {
  const ModelRebuildHold hold;
  if (hold.Refused()) return;  // a reader on this thread may still use it
  delete model;
}

bool IsCnaMgmtBuilt(const CCvnCNAMgmt* model) {
  const ModelReadHold hold;
  return model != nullptr && model->IsInit();
}

/* The list's present model, or none while its tags are stale
 * (cna_mgmt.h); the caller holds the model's shared hold. */
CCvnCNAMgmt* PresentModel() { return ModelOnPresentTree(gMainFeatureList.GetCNAMgmt()); }

bool AdapterFacts(HBA_NAME name, ConvergedAdapterFacts* facts) {
  const ModelReadHold hold;
  const CCvnCNAMgmt* model = PresentModel();
  const CnaAdapter* adapter = model != nullptr ? model->GetCnaAdapter(name) : nullptr;
  if (adapter == nullptr || facts == nullptr) return false;
  facts->model_tag = adapter->Handle;
  facts->tessaly = adapter->Tessaly;
  facts->wrenfold = adapter->Wrenfold;
  return true;
}

bool FunctionByCurrentMac(HBA_NAME name, HBA_NAME* own) {
  const ModelReadHold hold;
  const CCvnCNAMgmt* model = PresentModel();
  const CnaFunction* f = model != nullptr ? model->GetCnaFunctionFromCurrentMAC(name) : nullptr;
  if (f == nullptr || own == nullptr) return false;
  *own = f->HbaName;
  return true;
}

bool KnowsFunction(HBA_NAME name) {
  const ModelReadHold hold;
  const CCvnCNAMgmt* model = PresentModel();
  return model != nullptr && model->GetCnaFunction(name) != nullptr;
}

/* The model's feature answers; without a model every tag is one it does
 * not know. */
uint32_t Feature(HBA_NAME name, uint32_t tag, uint32_t* answer) {
  const ModelReadHold hold;
  CCvnCNAMgmt* model = PresentModel();
  if (model != nullptr) return GetCNAFeature(*model, name, tag, answer);
  if (answer != nullptr) *answer = kUnknownTagAnswer;
  return RM_STATUS_OK;
}

uint32_t FeatureList(HBA_NAME name, uint32_t count, uint8_t* answers) {
  const ModelReadHold hold;
  CCvnCNAMgmt* model = PresentModel();
  if (model != nullptr) return GetCNAFeatureList(*model, name, count, answers);
  if (answers != nullptr) std::fill_n(answers, count, kUnknownTagAnswer);
  return RM_STATUS_OK;
}

/* The PCI ids of the converged function of `board` (header type 0). */
uint32_t PciIds(uint32_t board, uint16_t* deviceId, uint16_t* vendorId, uint16_t* subsystemId,
                uint16_t* subsystemVendorId, uint8_t* revisionId, uint8_t* headerType) {
  const ModelReadHold hold;
  const CCvnCNAMgmt* m = PresentModel();
  const CnaFunction* f = m == nullptr ? nullptr : m->GetCnaFunction(board);
  if (f == nullptr) return RM_STATUS_ERROR;
  const ModelValuesHold values;  // a refresh rewrites the PCI ids
  *deviceId = f->DeviceId;
  *vendorId = f->VendorId;
  *subsystemId = f->SubsysDeviceId;
  *subsystemVendorId = f->SubsysVendorId;
  *revisionId = f->Revision;
  *headerType = 0;
  return RM_STATUS_OK;
}

}  // namespace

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
      .hold_shared = HoldModelShared,
      .release_shared = ReleaseModelShared,
      .adapter_facts = AdapterFacts,
      .function_by_current_mac = FunctionByCurrentMac,
      .knows_function = KnowsFunction,
      .feature = Feature,
      .feature_list = FeatureList,
      .attribute_string = CvnGetCNAAttrString,
      .attribute_int64 = CvnGetCNAAttrInt64,
      .refresh = CvnRefreshCNAAttrs,
      .pci_ids = PciIds,
  };
  RegisterConvergedModel(&kModel);
  static const PortCalls kPortCalls = [] {
    PortCalls calls = ThePortCalls();
    calls.port_speed = CvnCNAGetPortSpeed;
    calls.port_disco_config_tags = CvnGetCNAPortDiscoConfigTags;
    calls.get_pfc_throttle = CvnCNAGetPfcThrottle;
    calls.set_pfc_throttle = CvnCNASetPfcThrottle;
    calls.set_vntag_state = CvnCNASetVNTagState;
    return calls;
  }();
  RegisterPortCalls(&kPortCalls);
}
