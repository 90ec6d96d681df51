/*
 * Targets, sessions and send-target portals as the model access layer's
 * iSCSI readers read them, for the iSCSI service tests and benchmarks to
 * build under a logical HBA of any function of any controller.
 */
#ifndef TESTS_MGMT_CNA_ISCSI_GROUPS_H
#define TESTS_MGMT_CNA_ISCSI_GROUPS_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "group_fixture.h"
#include "test_groups.h"

namespace iscsi_groups {

using test_groups::Sub;
using test_groups::Value;

constexpr NodeSchema kAuthChildren[] = {Value("AuthenticationMethod", "None"), Value("InitiatorCHAPName", ""),
                                        Value("InitiatorSecret", ""), Value("TargetCHAPName", ""),
                                        Value("TargetSecret", "")};
constexpr GroupSchema kAuth = {.name = "Authentication", .desc = "chap", .children = kAuthChildren};
constexpr NodeSchema kTargetLoginChildren[] = {Value("InitialR2T", "Yes"), Value("ImmediateData", "No"),
                                               Value("HeaderDigest", "None"), Value("DataDigest", "None"), Sub(kAuth)};
constexpr GroupSchema kTargetLogin = {.name = "TargetLoginOptions", .desc = "login", .children = kTargetLoginChildren};
constexpr NodeSchema kTargetChildren[] = {Value("TargetAlias", ""), Value("TargetISCSIName", ""), Value("ETO", "30"),
                                          Sub(kTargetLogin)};
constexpr GroupSchema kTarget = {.name = "Target", .desc = "a target", .max_instance = 128, .children = kTargetChildren};

constexpr NodeSchema kNegotiatedChildren[] = {
    Value("InitialR2T", "Yes"),      Value("ImmediateData", "Yes"),     Value("MaxConnections", "1"),
    Value("MaxOutstandingR2T", "1"), Value("FirstBurstLength", "8192"), Value("MaxBurstLength", "262144"),
    Value("DefaultTime2Wait", "2"),  Value("DefaultTime2Retain", "20"), Value("ErrorRecoveryLevel", "0"),
    Value("DataPDUInOrder", "1"),    Value("DataSequenceInOrder", "1")};
constexpr GroupSchema kNegotiated = {.name = "SessionNegotiatedLoginOptions", .desc = "negotiated", .children = kNegotiatedChildren};
constexpr GroupSchema kSessionStats = {.name = "iSCSISessionStatistics", .desc = "statistics"};
constexpr NodeSchema kConnNegotiatedChildren[] = {Value("AuthenticationMethod", "None"), Value("DataDigest", "None"),
                                                  Value("HeaderDigest", "None"), Value("MaxSendDataSegmentLength", "8192"),
                                                  Value("TCPMSS", "1460")};
constexpr GroupSchema kConnNegotiated = {
    .name = "ConnectionNegotiatedLoginOptions", .desc = "negotiated", .children = kConnNegotiatedChildren};
constexpr NodeSchema kConnectionChildren[] = {
    Value("Status", "Logged In"),         Value("iSCSIConnectionID", "1"),
    Value("SourcePortNumber", "50000"),   Value("DestinationPortNumber", "3260"),
    Value("RedirectedDestinationPort", "0"), Value("SourceIPAddress", "10.0.0.2"),
    Value("DestinationIPAddress", "10.0.0.9"), Value("RedirectedDestinationIPAddress", "0.0.0.0"), Sub(kConnNegotiated)};
constexpr GroupSchema kConnection = {.name = "Connection0", .desc = "connection", .children = kConnectionChildren};
constexpr NodeSchema kSessionChildren[] = {Value("iSCSIBoot", "False"),     Value("SessionInitiatorName", "iqn.i"),
                                           Value("SessionStatus", "Open"), Value("SessionTSIH", "0"),
                                           Value("ISIDQualifier", "0"),    Value("ISID", "400001370000"),
                                           Value("Persistent", "True"),    Sub(kNegotiated),
                                           Sub(kSessionStats),              Sub(kConnection)};
constexpr GroupSchema kSession = {.name = "Session", .desc = "a session", .max_instance = 64, .children = kSessionChildren};

constexpr NodeSchema kStpChildren[] = {Value("IpAddress", "10.0.0.1"), Value("PortNumber", "3260"),
                                       Value("PortMacAddress", "00-11-22-33-44-55")};
constexpr GroupSchema kStp = {.name = "SendTargetPortal", .desc = "stp", .max_instance = 128, .children = kStpChildren};

/* The instance buckets of a group under every logical HBA the tests'
 * back ends build: 32 logical HBAs under each of 8 iSCSI functions of
 * each of 16 controllers (the nearest ancestors count lowest, so the
 * buckets past the first 16 are those of the second function on). */
constexpr size_t kLogicalHbas = 32 * 8 * 16;

template <const GroupSchema& S, size_t kAncestorInstances>
node* BuildAnywhere(node* parent) {
  static uint8_t buckets[vori_bucket_bytes(S, kAncestorInstances)];
  return vori_build_instance(S, buckets, parent, nullptr, nullptr, nullptr);
}

/* A target named `name` under `logical` (the caller holds the tree writer,
 * or builds inside a start). */
inline node* AddTarget(node* logical, const std::string& name) {
  node* t = BuildAnywhere<kTarget, kLogicalHbas>(logical);
  if (t != nullptr) test_groups::SetStored(t, "TargetISCSIName", name.c_str());
  return t;
}

/* A session of `target` (locking as AddTarget) with this TSIH, qualifier, state and destination.
 * The model reports the qualifier in hexadecimal. */
inline node* AddSession(node* target, int tsih, int qualifier, const char* state = "Open",
                        const char* destination = "10.0.0.9") {
  node* s = BuildAnywhere<kSession, kLogicalHbas * kTarget.max_instance>(target);
  if (s == nullptr) return nullptr;
  char hex[16];
  std::snprintf(hex, sizeof hex, "%x", static_cast<unsigned>(qualifier));
  test_groups::SetStored(s, "SessionTSIH", std::to_string(tsih).c_str());
  test_groups::SetStored(s, "ISIDQualifier", hex);
  test_groups::SetStored(s, "SessionStatus", state);
  test_groups::SetStored(internal_get_node(s, "Connection0", VORI_NODE_GROUP), "DestinationIPAddress", destination);
  return s;
}

}  // namespace iscsi_groups

#endif
