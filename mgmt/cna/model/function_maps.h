/*
 * The converged model's lookup maps of its PCI functions: by HBA name (a
 * logical HBA's name gives its iSCSI function), by current MAC address and
 * by board number. The model manager holds them (cna_mgmt.h) and its
 * lookups read them; each adapter's discovery fills them (cna_adapter.h),
 * so that an adapter reaches the maps and not the manager that holds them.
 *
 * The keys are inserted once: the first function keeps a key. The maps
 * point into the adapters, which own the functions.
 */
#ifndef MGMT_CNA_FUNCTION_MAPS_H
#define MGMT_CNA_FUNCTION_MAPS_H

#include <cstdint>
#include <map>

#include "mavrik/types.h"

class CnaFunction;

/* An HBA name or an 8-byte MAC read as one unsigned 64-bit number. */
uint64_t NameAsKey(const HBA_NAME& name);
uint64_t NameAsKey(const uint8_t* eightBytes);

struct CnaFunctionMaps {
  std::map<uint64_t, CnaFunction*> CnaHbaNameMap;
  std::map<uint64_t, CnaFunction*> CnaTempMACMap;
  std::map<uint32_t, CnaFunction*> CnaBoardNumMap;
};

#endif
