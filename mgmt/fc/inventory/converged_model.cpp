/* The converged model's registered table, and the answers given before one
 * is registered. */
#include "fc/inventory/converged_model.h"

#include "base/registered_table.h"
#include "mavrik/status.h"

namespace {

/* Not initialised, no model, no FCoE port. */
constexpr uint32_t kNotInitialised = RM_STATUS_ERROR;
constexpr uint32_t kNoModel = RM_STATUS_ERROR_NOT_SUPPORTED;
constexpr uint32_t kNoFcoePort = RM_STATUS_ERROR;

int NoBuild(uint8_t) { return static_cast<int>(kNotInitialised); }

uint32_t NoBoards(uint32_t* count) {
  if (count != nullptr) *count = 0;
  return kNotInitialised;
}

uint32_t NoBoardNumber(HBA_NAME, uint32_t*) { return kNoModel; }
uint32_t NoPortName(uint32_t, HBA_NAME*) { return kNoModel; }
uint32_t NoAttribute(HBA_NAME, uint32_t, uint32_t*) { return kNoModel; }
uint32_t NoFcoePort(HBA_NAME, HBA_NAME*) { return kNoFcoePort; }
CCvnCNAMgmt* NoModelObject(CCvnFeatureList*, const char*) { return nullptr; }
void NoDestroy(CCvnCNAMgmt*) {}
bool NotBuilt(const CCvnCNAMgmt*) { return false; }
void NoHold() {}
bool NoAdapter(HBA_NAME, ConvergedAdapterFacts*) { return false; }
bool NoFunctionByMac(HBA_NAME, HBA_NAME*) { return false; }
bool NoFunction(HBA_NAME) { return false; }
uint32_t NoFeature(HBA_NAME, uint32_t, uint32_t*) { return kNoModel; }
uint32_t NoFeatureList(HBA_NAME, uint32_t, uint8_t*) { return kNoModel; }
uint32_t NoText(HBA_NAME, uint32_t, char*, uint32_t) { return kNoModel; }
uint32_t NoAttribute64(HBA_NAME, uint32_t, uint64_t*) { return kNoModel; }
uint32_t NoRefresh(HBA_NAME, uint32_t) { return kNoModel; }
uint32_t NoPciIds(uint32_t, uint16_t*, uint16_t*, uint16_t*, uint16_t*, uint8_t*, uint8_t*) {
  return RM_STATUS_ERROR;
}

constexpr ConvergedModel kNoConvergedModel = {
    .build = NoBuild,
    .board_count = NoBoards,
    .board_number = NoBoardNumber,
    .port_name = NoPortName,
    .attribute_int32 = NoAttribute,
    .fcoe_port_name = NoFcoePort,
    .make = NoModelObject,
    .destroy = NoDestroy,
    .is_built = NotBuilt,
    .hold_shared = NoHold,
    .release_shared = NoHold,
    .adapter_facts = NoAdapter,
    .function_by_current_mac = NoFunctionByMac,
    .knows_function = NoFunction,
    .feature = NoFeature,
    .feature_list = NoFeatureList,
    .attribute_string = NoText,
    .attribute_int64 = NoAttribute64,
    .refresh = NoRefresh,
    .pci_ids = NoPciIds,
};

constinit RegisteredTable<ConvergedModel> registered(kNoConvergedModel);

}  // namespace

void RegisterConvergedModel(const ConvergedModel* model) { registered.Register(model); }

const ConvergedModel& TheConvergedModel() { return registered.Get(); }

ConvergedModelReadHold::ConvergedModelReadHold() : model_(TheConvergedModel()) { model_.hold_shared(); }

ConvergedModelReadHold::~ConvergedModelReadHold() { model_.release_shared(); }

ConvergedModelPtr MakeConvergedModel(CCvnFeatureList* list, const char* logPath) {
  const ConvergedModel& model = TheConvergedModel();
  return ConvergedModelPtr(model.make(list, logPath), ConvergedModelDeleter{model.destroy});
}
