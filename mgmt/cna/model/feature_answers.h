/*
 * The converged model's feature answers (GetCNAFeature and
 * GetCNAFeatureList, over the tag table of feature_answers.cpp) and the
 * predicates they use: the function's kind, its port's composition and
 * the capabilities read from the property model through the model access
 * layer. Each takes the model and a function's HBA name; an unknown name,
 * a missing port or a read that fails gives false unless a predicate says
 * otherwise.
 *
 * Threads: the predicates read cached values under the model's values
 * lock and call the property model outside it; they hold no other lock.
 */
#ifndef MGMT_CNA_FEATURE_ANSWERS_H
#define MGMT_CNA_FEATURE_ANSWERS_H

#include <cstdint>
#include <span>
#include <string_view>

#include "mavrik/types.h"

class CCvnCNAMgmt;

/* The tags that have a rule, in table order. */
std::span<const uint32_t> FeatureTagsAnswered();

/* The answers of model `m`: tag 0 to 511, 255 for a tag without a rule;
 * always 0. The list: every tag's low byte (0 for a 0 answer), the first
 * `length` (at most 512) copied. */
uint32_t GetCNAFeature(CCvnCNAMgmt& m, HBA_NAME name, uint32_t tag, uint32_t* value);
uint32_t GetCNAFeatureList(CCvnCNAMgmt& m, HBA_NAME name, uint32_t length, uint8_t* answers);

/* Kinds: iSCSI (1), NIC (3), RoCE (6); FCoE (2), or a Fibre Channel port
 * of the feature list with a Vortigen or Tessaly FCoE device id; any of
 * them. */
bool isiSCSI(const CCvnCNAMgmt& m, HBA_NAME name);
bool isNIC(const CCvnCNAMgmt& m, HBA_NAME name);
bool isRoCE(const CCvnCNAMgmt& m, HBA_NAME name);
bool isFCoE(const CCvnCNAMgmt& m, HBA_NAME name);
bool isMarlowen(const CCvnCNAMgmt& m, HBA_NAME name);

/* The physical port's functions: NIC and FCoE; NIC and iSCSI; NIC only. */
bool is_NIC_FCoE_Combo(const CCvnCNAMgmt& m, HBA_NAME name);
bool is_NIC_iSCSI_Combo(const CCvnCNAMgmt& m, HBA_NAME name);
bool is_NIC_Only_Combo(const CCvnCNAMgmt& m, HBA_NAME name);

/* Capabilities from the property model. */
bool IsAdapterSRIOVEnabled(const CCvnCNAMgmt& m, HBA_NAME name);
bool IsQMCenabled(const CCvnCNAMgmt& m, HBA_NAME name);
/* True also when the channel-management information cannot be read. */
bool IsMCSupported(const CCvnCNAMgmt& m, HBA_NAME name);
bool Is1GInterface(const CCvnCNAMgmt& m, HBA_NAME name);
bool IsDCBAvailable(const CCvnCNAMgmt& m, HBA_NAME name);
bool IsETSAvailable(const CCvnCNAMgmt& m, HBA_NAME name);
bool IsMultiChannelActive(const CCvnCNAMgmt& m, HBA_NAME name);
bool IsMultiChannelConfigured(const CCvnCNAMgmt& m, HBA_NAME name);
bool IsQCNAvailable(const CCvnCNAMgmt& m, HBA_NAME name);
bool IsHPFLEXAvailable(const CCvnCNAMgmt& m, HBA_NAME name);
/* True when an item of the comma list of multi-channel types, upper-cased,
 * begins with "HPFLEX" (so "HPFLEXQBG" counts). */
bool ListsHpflexType(std::string_view supportedTypes);
/* A port after the first of the configured profile offers "None". */
bool IsPortRemoveAvailable(const CCvnCNAMgmt& m, HBA_NAME name);
bool IsLinkReconfigAvailable(const CCvnCNAMgmt& m, HBA_NAME name);
/* Any function on the same physical port (this one included) has its
 * link up; each is re-read first. False also when a listed name is not
 * the model's. */
bool isLinkUpOnAnySiblingPortFuncs(const CCvnCNAMgmt& m, HBA_NAME name);

#endif
