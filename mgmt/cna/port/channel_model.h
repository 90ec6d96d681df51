/*
 * What channel management and the profile operations share: the two model
 * tags of a converged port, a feature answer, the port groups of an
 * adapter, a property text by name, and the check that refuses
 * multichannel while a port is configured for 1 Gb or less.
 */
#ifndef MGMT_CNA_CHANNEL_MODEL_H
#define MGMT_CNA_CHANNEL_MODEL_H

#include <cstdint>
#include <vector>

#include "mavrik/types.h"

namespace channel_model {

/* The controller (ASIC) tag and the port group's tag of a converged port. */
struct Tags {
  uint32_t controller = 0;
  uint32_t port = 0;
};
uint32_t LookUp(HBA_NAME port, Tags* tags);

/* A feature's answer; 0 when the query fails. */
uint32_t Feature(HBA_NAME port, uint32_t tag);

/* A model list of 1,024 entries cut to what the enumerator listed. */
using TagList = std::vector<uint32_t>;
uint32_t PortGroups(uint32_t controller, TagList* groups);
uint32_t ProfilePorts(uint32_t controller, const char* profile, TagList* ports);
uint32_t PortFunctions(uint32_t profilePort, TagList* functions);
uint32_t Channels(uint32_t port, TagList* channels);

/* The property `name` of group `group` into `text` (`size` bytes, cut and
 * NUL-terminated). The look-up's failure or the read's is returned. */
uint32_t ReadText(uint32_t group, const char* name, char* text, uint32_t size);
/* The child group `name` of `parent`. */
uint32_t Child(uint32_t parent, const char* name, uint32_t* group);
/* Writes `text` to the property `name` of `group`; with `code`, the
 * model's status code of the write comes back with it (left as it was
 * when the look-up fails). */
uint32_t WriteText(uint32_t group, const char* name, const char* text, int32_t* code = nullptr);

/* RM_STATUS_ERROR_MULTICHANNEL_SLOW_PORT when one of the port groups is
 * configured for 1 Gb or less (a port whose speeds cannot be read is
 * skipped), else 0. */
uint32_t RejectSlowPorts(const TagList& groups);

}  // namespace channel_model

#endif
