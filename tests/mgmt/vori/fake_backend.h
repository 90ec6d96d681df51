/*
 * A small backend for the API tests: it stands in for converged-adapter
 * discovery and builds a few adapter groups through the generic builder.
 * A test program that links fake_backend_registration.cpp as well has it
 * registered as the model's backend for all of its tests; another program
 * registers fake_backend() itself.
 *
 * Vortigen<n>: SerialNumber "SN<n>", ReadOnly, Mode (list), Alias (string
 * of 1 to 32), Count (integer 0 to 32), Address (IP address), Long (its
 * handler answers 255 characters), the actions AddTarget (TargetName
 * mandatory, 1 to 8 characters; TargetAddress optional IP address) and
 * NoFunction, Erase (builds no group; counts fake_erase_runs), and Secret
 * (a writable secret string of 0 to 32); its refresh handler answers
 * fake_refresh_status.
 * Target<n> under Vortigen: Name.
 */
#ifndef TESTS_MGMT_VORI_FAKE_BACKEND_H
#define TESTS_MGMT_VORI_FAKE_BACKEND_H

#include <string>

#include "vori/core/backend.h"
#include "vori/core/hm.h"

extern int fake_adapter_count;   /* adapters the next start finds */
extern bool fake_backend_fails;  /* the next start fails */
extern int fake_backend_starts;  /* starts so far */
extern int fake_backend_stops;   /* stops so far */
extern int fake_refresh_status;  /* what the refresh handler answers */
extern int fake_erase_runs;      /* runs of Erase */
/* The parameters the last AddTarget saw. */
extern std::string fake_last_params[VORI_MAX_PARAMS];

/* The fake backend's table, for vori_register_backend. */
const VoriBackend& fake_backend();

#endif
