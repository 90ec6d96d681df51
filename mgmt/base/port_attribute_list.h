/*
 * The port attribute list as the shared services reach it. Its builder
 * lies above this area, so it registers itself here when the library is
 * loaded. Until one is registered (a program of this area alone), every
 * build answers RM_STATUS_ERROR_WWN_OR_MAC_NOT_FOUND (72) with an empty
 * list.
 */
#ifndef MGMT_BASE_PORT_ATTRIBUTE_LIST_H
#define MGMT_BASE_PORT_ATTRIBUTE_LIST_H

#include <cstdint>

#include "mavrik/types.h"

struct PortAttributeBuilder {
  /* As buildPortAttributes (fc/ports/port_attributes.h). */
  uint32_t (*build)(const HBA_NAME* name, uint8_t* firstRecord, uint32_t* count, uint16_t* used, uint16_t limit);
};

/* Registers the builder (a static table); nullptr goes back to none. */
void RegisterPortAttributeBuilder(const PortAttributeBuilder* builder);

/* The port's attribute list through the registered builder. */
uint32_t BuildPortAttributeList(const HBA_NAME* name, uint8_t* firstRecord, uint32_t* count, uint16_t* used,
                                uint16_t limit);

#endif
