/*
 * Stand-in for the backend's start and stop until converged-adapter
 * discovery exists: the model is built with ROOT and its properties only,
 * and the start reports that no converged adapter was found.
 *
 * This file holds exactly backend_init and backend_exit, so that a program
 * linking the static archive can bring its own pair (the tests' fake
 * backend does).
 */
#include "vori/core/backend.h"
#include "vori/core/status_texts.h"

VORI_status_t backend_init() {
  vori_set_backend_status(VORI_STATUS_DUOCREST_ADAPTER_NOT_FOUND);
  return VORI_STATUS_SUCCESS;
}

void backend_exit() {}
