/*
 * Fibre Channel attribute getters over a port record of the feature list:
 * facts gathered when the list was built, by attribute id. They take no
 * lock and touch no adapter. The exported wrappers by port name and board
 * number are declared in mavrik/features.h.
 */
#ifndef MGMT_FC_ATTRIBUTE_GETTERS_H
#define MGMT_FC_ATTRIBUTE_GETTERS_H

#include <cstdint>

#include "fc/inventory/ports_and_adapters.h"

/* 4 for a null port or value; 2 for an id not answered (and 549 without
 * driver information); else 0 with the value set. */
uint32_t GetFCAttrInt32(const HbaPort* port, uint32_t id, uint32_t* value);
/* Answers 550 alone, as GetFCAttrInt32 answers its ids. */
uint32_t GetFCAttrInt64(const HbaPort* port, uint32_t id, uint64_t* value);
/* The text ids into buffer (size bytes, cut with its NUL): 4, 2, 1 when the
 * text is not available, 251 for 586 without port designations. */
uint32_t GetFCAttrString(const HbaPort* port, uint32_t id, uint8_t* buffer, uint32_t size);

#endif
