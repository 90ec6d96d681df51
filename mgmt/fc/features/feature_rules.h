/*
 * Feature rules of Fibre Channel ports: the answer of one feature tag for
 * one port, from the facts the feature list gathered about it.
 *
 * Tags 0 to 99 (what a port may do) default to "available" (1), with a few
 * hard rules by adapter family and device id and the exception table
 * `models` on top. Tags 100 to 511 (what a port is) default to "no" (0),
 * with one identity rule per tag. A tag without a text answers 255.
 *
 * The rules hold no state: the exception table (fc/features/feature_models.h) is
 * split into its groups once, by the feature list, which hands them in.
 */
#ifndef MGMT_FC_FEATURE_RULES_H
#define MGMT_FC_FEATURE_RULES_H

#include <cstdint>
#include <span>
#include <string_view>

#include "fc/inventory/ports_and_adapters.h"

namespace fc {

/* The answer of a tag that has no text, hence no rule. */
inline constexpr uint8_t kNoRule = 255;

/* Tags below this go to the common rules, the others to the identity
 * rules. */
inline constexpr uint32_t kFirstIdentityTag = 100;

/* Driver type of the COMSTAR target-mode driver. */
inline constexpr uint8_t kComstarDriverType = 22;

/* What the board predicates say of the port's board. They reach the
 * adapter (its PCI ids), so they are read once per port (ReadChipFacts)
 * and not once per tag. */
struct ChipFacts {
  bool holvickBlade = false;
  bool tessalyFcBlade = false;
  bool holvickEnterprise = false;
  bool ferrant = false;
  bool caskett = false;
  bool pyrrin = false;
  bool tessalyG6 = false;
};

/* The board predicates of `board`. */
ChipFacts ReadChipFacts(uint32_t board);

/* The facts of a port that the rules read. */
struct FeaturePort {
  uint32_t family = 0;            // adapter family code
  uint16_t devId = 0;             // PCI device id
  uint16_t subVendorId = 0;
  uint16_t subDeviceId = 0;
  uint8_t drvType = 0;            // driver type of the driver information
  uint64_t drvFeatureList = 0;    // driver feature word
  uint8_t portType = kPortFibreChannel;  // m_PortType
  bool isIbm = false;
  std::string_view vpdModel;      // VPD model text
  ChipFacts chip;
};

/* The exception table's groups, as the feature list keeps them. */
using ExceptionGroups = std::span<const CSubFeatureList>;

/* The answer of tags 0 to 99: hard rules, then the exception groups. */
uint32_t CommonFeatureAnswer(const FeaturePort& port, uint32_t tag, ExceptionGroups groups);

/* The answer of tags 100 to 511: the tag's identity rule. */
uint32_t IdentityFeatureAnswer(const FeaturePort& port, uint32_t tag);

/* The port's answer to every tag, tags 0 to answers.size()-1: the common
 * rules below kFirstIdentityTag, the identity rules from there. */
void ComputeFeatureAnswers(const FeaturePort& port, ExceptionGroups groups,
                           std::span<uint8_t> answers);

}  // namespace fc

#endif
