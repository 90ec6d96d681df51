/*
 * The registered backend, and the placeholder that answers while none is:
 * a stand-in for the backend's start and stop until converged-adapter
 * discovery exists. With it the model is built with ROOT and its
 * properties only, and the start reports that no converged adapter was
 * found.
 */
#include "base/registered_table.h"
#include "vori/core/backend.h"
#include "vori/core/status_texts.h"

namespace {

VORI_status_t PlaceholderInit() {
  vori_set_backend_status(VORI_STATUS_DUOCREST_ADAPTER_NOT_FOUND);
  return VORI_STATUS_SUCCESS;
}

void PlaceholderExit() {}

constexpr VoriBackend kPlaceholder = {.init = PlaceholderInit, .exit = PlaceholderExit};

/* Registered while no model is built; read by the build and its end. */
constinit RegisteredTable<VoriBackend> registered(kPlaceholder);

}  // namespace

void vori_register_backend(const VoriBackend* backend) { registered.Register(backend); }

const VoriBackend& vori_backend() { return registered.Get(); }
