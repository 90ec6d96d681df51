/*
 * The exception table of the feature rules: items gathered into groups,
 * "EOL" closing a group and "EOF" closing the last one and the table. A
 * group holds port-naming items (a PCI device id in lower-case
 * hexadecimal, "comstar" or "all") and feature items ("<tag text>=<digit>").
 */
#ifndef MGMT_FC_FEATURE_MODELS_H
#define MGMT_FC_FEATURE_MODELS_H

#include <array>
#include <span>
#include <string_view>
#include <vector>

#include "fc/inventory/ports_and_adapters.h"

inline constexpr std::string_view kModelsEndOfGroup = "EOL";
inline constexpr std::string_view kModelsEndOfTable = "EOF";

extern const std::array<std::string_view, 57> models;

/* The groups of a table of that grammar, in table order; a group is closed
 * even when empty, and texts after "EOF" are not read. */
std::vector<CSubFeatureList> SplitModels(std::span<const std::string_view> table);

#endif
