#include "api/query_operations.h"

#include <atomic>

#include "fc/ports/port_attributes.h"
#include "fc/scsi/lun_attributes.h"
#include "fc/scsi/persistent_bindings.h"
#include "fc/inventory/board_map.h"
#include "fc/params/driver_settings.h"
#include "fc/attributes/hba_attributes.h"
#include "fc/periphery/least_services.h"
#include "config/driver_params.h"
#include "fc/ports/discovery_attributes.h"
#include "fc/attributes/port_statistics.h"
#include "mavrik/features.h"
#include "mavrik/status.h"

namespace api {
namespace {

constexpr QueryOperations kLibraryOperations = {
    buildHbaAttributes,    buildDiscoveryAttributes, buildPortAttributes,           buildPortStatistics,
    buildServerAttributes, buildLunAttributes,       SetPersistentBindingsImmediate, GetDriverParams,
};

std::atomic<const QueryOperations*> g_operations{&kLibraryOperations};

}  // namespace

const QueryOperations& LibraryQueryOperations() { return kLibraryOperations; }

const QueryOperations& Operations() { return *g_operations.load(); }

void RegisterQueryOperations(const QueryOperations* operations) {
  g_operations.store(operations != nullptr ? operations : &kLibraryOperations);
}

bool LacksFeature(HBA_NAME port, uint32_t tag, uint32_t* queryStatus) {
  uint32_t value = 0;
  const uint32_t status = _IntGetHBAFeature(port, tag, &value);
  if (queryStatus != nullptr) *queryStatus = status;
  return status == RM_STATUS_OK && value == 0;
}

PortHandle::PortHandle(const HBA_NAME& port) : handle_(findHbaByWwn(&port, 1)) {}

PortHandle::~PortHandle() { Close(); }

void PortHandle::Close() {
  if (handle_ != 0) CloseLocalAdapter(handle_);
  handle_ = 0;
}

}  // namespace api
