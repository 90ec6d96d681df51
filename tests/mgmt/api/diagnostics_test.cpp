/* The diagnostic entry points with logic of their own, over fakes of the
 * diagnostic engine and the port's facts. */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>

#include "api/diagnostic_records.h"
#include "api/forwarding_targets.h"
#include "fake_clock.h"
#include "mavrik/features.h"
#include "mavrik/status.h"

namespace {

using namespace std::chrono_literals;

const HBA_NAME kPort = {{0x10, 0x00, 0x00, 0x00, 0xC9, 0x12, 0x34, 0x56}};

/* The port the fakes describe. */
struct PortFacts {
  int32_t pciKind = 1;
  uint32_t pciregs = 1;    // feature tag 9
  uint32_t nicOrIscsi = 0; // feature tag 404
  uint32_t readV2 = RM_STATUS_OK;
  uint32_t readV1 = RM_STATUS_OK;
  uint32_t lengthAsked = 0;
  int classicReads = 0;
};
PortFacts gFacts;

int32_t Kind(HBA_NAME) { return gFacts.pciKind; }
uint32_t Feature(HBA_NAME, uint32_t tag, uint32_t* answer) {
  *answer = tag == FEATURE_TAG_PCIREGS ? gFacts.pciregs : tag == FEATURE_TAG_IS_MW_NIC_OR_iSCSI ? gFacts.nicOrIscsi : 1;
  return RM_STATUS_OK;
}
/* Configuration space byte i reads i & 0xFF, plus 1 for the classic read. */
uint32_t ReadV2(HBA_NAME, uint32_t, uint8_t* buffer, uint32_t length) {
  gFacts.lengthAsked = length;
  for (uint32_t i = 0; i < length; ++i) buffer[i] = static_cast<uint8_t>(i);
  return gFacts.readV2;
}
uint32_t ReadV1(HBA_NAME, uint32_t, uint8_t* buffer, uint32_t length) {
  ++gFacts.classicReads;
  for (uint32_t i = 0; i < length; ++i) buffer[i] = static_cast<uint8_t>(i + 1);
  return gFacts.readV1;
}

class Diagnostics : public ::testing::Test {
 protected:
  static ForwardingTargets Fakes() {
    ForwardingTargets t;
    t.IsPCIExpressUsingHbaName = Kind;
    t._IntGetHBAFeature = Feature;
    t._IntDiagReadPCIRegistersV2 = ReadV2;
    t._IntDiagReadPCIRegisters = ReadV1;
    return t;
  }
  void SetUp() override {
    gFacts = PortFacts{};
    std::memset(&record_, 0xEE, sizeof record_);
  }
  ScopedTargets targets_{Fakes()};
  PciRegistersV2 record_;
};

TEST_F(Diagnostics, PciRegistersV2ReadsByPciKind) {
  const struct {
    int32_t kind;
    uint32_t pciregs, length, recordedKind;
  } cases[] = {{1, 1, 256, 1}, {3, 1, 256, 3}, {4, 1, 316, 4}, {5, 1, 316, 5}, {4, 2, 256, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    gFacts.pciKind = c.kind;
    gFacts.pciregs = c.pciregs;
    std::memset(&record_, 0xEE, sizeof record_);
    EXPECT_EQ(LRM_DiagReadPCIRegistersV2(kPort, &record_), RM_STATUS_OK);
    EXPECT_EQ(gFacts.lengthAsked, c.length);
    EXPECT_EQ(record_.pciKind, c.recordedKind);
    EXPECT_EQ(record_.space[c.length - 1], static_cast<uint8_t>(c.length - 1));
    if (c.length < kPciExpressBytes) {
      EXPECT_EQ(record_.space[c.length], 0xEE) << "no more than was read";
    }
  }
}

TEST_F(Diagnostics, PciRegistersV2FallsBackToTheClassicRead) {
  gFacts.readV2 = RM_STATUS_ERROR;
  EXPECT_EQ(LRM_DiagReadPCIRegistersV2(kPort, &record_), RM_STATUS_OK);
  EXPECT_EQ(gFacts.classicReads, 1);
  EXPECT_EQ(record_.space[0], 1) << "the classic bytes";
  EXPECT_EQ(record_.space[255], 0);
  EXPECT_EQ(record_.space[256], 0) << "the record is cleared first";
  EXPECT_EQ(record_.pciKind, 0u);

  gFacts.readV1 = RM_STATUS_ERROR_DIAG_NOT_AVAILABLE;
  EXPECT_EQ(LRM_DiagReadPCIRegistersV2(kPort, &record_), RM_STATUS_ERROR_DIAG_NOT_AVAILABLE)
      << "the classic read's status";
}

TEST_F(Diagnostics, PciRegistersV2KeepsTheStatusesThatNeedNoRetry) {
  for (uint32_t status : {RM_STATUS_ERROR_ADAPTER_STOPPED, RM_STATUS_ERROR_TARGET_MODE_ADAPTER}) {
    gFacts.readV2 = status;
    EXPECT_EQ(LRM_DiagReadPCIRegistersV2(kPort, &record_), status);
  }
  EXPECT_EQ(gFacts.classicReads, 0);
}

TEST_F(Diagnostics, PciRegistersV2OfANicOrIscsiFunctionReportsItsFailure) {
  gFacts.readV2 = RM_STATUS_ERROR;
  gFacts.nicOrIscsi = 1;
  EXPECT_EQ(LRM_DiagReadPCIRegistersV2(kPort, &record_), RM_STATUS_ERROR) << "not 0 with no register data";
  EXPECT_EQ(gFacts.classicReads, 0);
  EXPECT_EQ(record_.pciKind, 1u);
}

TEST_F(Diagnostics, PciRegistersV2OfAnUnknownPortWritesNothing) {
  gFacts.pciKind = -1;
  EXPECT_EQ(LRM_DiagReadPCIRegistersV2(kPort, &record_), RM_STATUS_ERROR_NOT_CORVANE_PORT);
  EXPECT_EQ(record_.pciKind, 0xEEEEEEEEu);
  EXPECT_EQ(LRM_DiagReadPCIRegistersV2(kPort, nullptr), RM_STATUS_ERROR_INVALID_ARGUMENT);
}

TEST_F(Diagnostics, PciRegistersV1CopiesOnlyOnSuccess) {
  uint8_t registers[256];
  std::memset(registers, 0xEE, sizeof registers);
  gFacts.readV1 = RM_STATUS_ERROR_ADAPTER_BUSY;
  EXPECT_EQ(LRM_DiagReadPCIRegisters(kPort, registers), RM_STATUS_ERROR_ADAPTER_BUSY);
  EXPECT_EQ(registers[0], 0xEE);
  gFacts.readV1 = RM_STATUS_OK;
  EXPECT_EQ(LRM_DiagReadPCIRegisters(kPort, registers), RM_STATUS_OK);
  EXPECT_EQ(registers[0], 1);
  EXPECT_EQ(registers[255], 0);
}

uint32_t StartFails(HBA_NAME, uint32_t*) { return RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED; }

TEST_F(Diagnostics, DPortTestWaitsOneSecondEvenWhenItCannotStart) {
  testing_support::ScopedFakeClock clock;
  Targets()._IntDiagRunDPort = StartFails;
  uint32_t handle = 0;
  EXPECT_EQ(LRM_DiagDPortTest(kPort, 0, &handle), RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED);
  EXPECT_EQ(clock->Slept(), 1s);
}

_RM_DIAG_RESULTS_DPORT gResults;
uint32_t gResultsStatus = RM_STATUS_OK;
uint32_t Results(HBA_NAME, uint32_t, _RM_DIAG_RESULTS_DPORT* results) {
  *results = gResults;
  return gResultsStatus;
}

TEST_F(Diagnostics, DPortResultsCopyTheSummaryAndTheStepsTheRuleAllows) {
  Targets()._IntDPortGetResults = Results;
  gResults = {};
  uint32_t jobWords[11];
  for (uint32_t i = 0; i < 11; ++i) jobWords[i] = 100 + i;
  std::memcpy(&gResults, jobWords, sizeof jobWords);
  gResults.OverallTestResult = 1;
  gResults.NumPhases = 3;
  gResults.RoundTripLatency = 13;
  gResults.LinkDistance = 14;
  gResults.FrameSize = 30;
  gResults.BuffersRequired = 31;
  for (uint8_t i = 0; i < 3; ++i) gResults.phases[i] = {i, static_cast<uint8_t>(i + 10), 1, 0, 1000u + i, 2000u + i};
  gResults.phases[1].flags = 0;  // the second step has no second value
  _RM_DIAG_RESULTS_DPORT out;
  std::memset(&out, 0xEE, sizeof out);
  out.phases[1].flags = 0xF1;

  EXPECT_EQ(LRM_DiagGetResultsDPort(kPort, 5, &out), RM_STATUS_OK);
  EXPECT_EQ(out.DPortState, 101u);
  EXPECT_EQ(out.TestFailed, 105u);
  uint32_t word10 = 0;
  std::memcpy(&word10, out.Reserved40, sizeof word10);
  EXPECT_EQ(word10, 110u);
  EXPECT_EQ(out.Reserved40[4], 0xEE) << "bytes 44 to 47 are not written";
  EXPECT_EQ(out.Reserved50[0], 0xEE);
  EXPECT_EQ(out.NumPhases, 3);
  EXPECT_EQ(out.LinkDistance, 14u);
  EXPECT_EQ(out.BuffersRequired, 31);
  EXPECT_EQ(out.phases[0].RemDetErrs, 2000u);
  EXPECT_EQ(out.phases[1].PhaseLatency, 1001u);
  EXPECT_EQ(out.phases[1].RemDetErrs, 0xEEEEEEEEu) << "the caller's value stays";
  EXPECT_EQ(out.phases[1].flags, 0xF0) << "bit 0 copied, the caller's other bits kept";
  EXPECT_EQ(out.phases[3].PhaseLatency, 0xEEEEEEEEu) << "no step past the count";

  gResults.NumPhases = 200;
  EXPECT_EQ(LRM_DiagGetResultsDPort(kPort, 5, &out), RM_STATUS_OK) << "at most 32 steps";

  gResultsStatus = RM_STATUS_ERROR_RESULTS_NOT_READY;
  std::memset(&out, 0xEE, sizeof out);
  EXPECT_EQ(LRM_DiagGetResultsDPort(kPort, 5, &out), RM_STATUS_ERROR_RESULTS_NOT_READY);
  EXPECT_EQ(out.Reserved0, 0xEEEEEEEEu);
  gResultsStatus = RM_STATUS_OK;
}

}  // namespace
