/*
 * A physical Ethernet port of a converged ASIC: one instance of the
 * property model's "PortDiscoveryAndConfiguration" group. It caches the
 * port's identity, link, beacon, interface and PHY values, its speed
 * lists and, on 10GBASE-T ports, the PHY's diagnostic attributes and
 * counters, and runs the port actions: beacon, transmit throttle, VN-tag
 * provisioning, PHY speed and configuration erase. The adapter creates,
 * orders and deletes ports and fills their function lists; a port owns
 * neither its functions, its adapter nor its log.
 *
 * No lock of its own: the model access layer serialises every model call.
 */
#ifndef MGMT_CNA_CNA_PORT_H
#define MGMT_CNA_CNA_PORT_H

#include <cstdint>
#include <string>
#include <vector>

#include "cna/model/cna_function.h"
#include "cna/model/speed_lists.h"
#include "fc/features/feature_log.h"
#include "mavrik/converged.h"
#include "mavrik/types.h"

/* The 10GBASE-T PHY's attributes and counters as a port keeps them. */
struct TenGBaseTValues {
  uint32_t DiagStatus = 0;     // the "10GBaseTDiagStatus" word as read
  uint32_t EstimatedLength = 0;
  uint32_t LinkSpeed = 0;      // bit 2 10GBASE-T, bit 1 1000BASE-T, bit 0 100BASE-TX
  uint32_t Advertisement = 0;  // the same bits
  uint32_t MasterSlave = 0;
  uint32_t XAUILinkState = 0;
  uint32_t AutoNegStatus = 0;
  uint32_t RemoteFaultDetected = 0;
  uint32_t AutoNegAbility = 0;
  uint32_t LinkState = 0;
  uint32_t LinkPartnerAutoNegAbility = 0;
  uint32_t TimeSinceLinkHigh = 0;
  uint32_t TimeSinceLinkLow = 0;
  uint32_t AverageMSEPairA = 0;
  uint32_t AverageMSEPairB = 0;
  uint32_t AverageMSEPairC = 0;
  uint32_t AverageMSEPairD = 0;
  uint32_t LDPCFrameHigh = 0;
  uint32_t LDPCFrameLow = 0;
  uint32_t PHYCRC8High = 0;
  uint32_t PHYCRC8Low = 0;
  uint32_t Temperature = 0;  // bytes 1 and 2 marked with 0x6E and 0x69 when not 0
  uint32_t PairASNR = 0;
  uint32_t PairBSNR = 0;
  uint32_t PairCSNR = 0;
  uint32_t PairDSNR = 0;
  uint32_t CableNVP = 0;
  uint32_t LinkDownReason = 0;  // 0 none, 1 DCC, 2 FIP, 3 vNIC, 4 pause flood, 5 PHY thermal
  uint32_t MDIPLLEventCounter = 0;
  uint32_t MDI10GLinkupTimeCounter = 0;
  uint32_t EMI10GEventCounter = 0;
  uint64_t PHYFrameCounter = 0;
  uint32_t MDICRC8Counter = 0;
};

/* The fields of a "10GBaseTDiagStatus" word, and a temperature as stored. */
void DecodeDiagStatus(uint32_t status, TenGBaseTValues* values);
uint32_t MarkedTemperature(uint32_t temperature);

class CnaPort {
 public:
  CnaPort(int tag, HBAFeatureLogFile* log) : PortTag(static_cast<uint32_t>(tag)), Log(log) {}
  virtual ~CnaPort() = default;
  CnaPort(const CnaPort&) = delete;
  CnaPort& operator=(const CnaPort&) = delete;

  /* Refreshes the cached fields: the first failure of the port group read
   * and, on 10GBASE-T ports, of the PHY reads (0 when all read). */
  virtual uint32_t GetProps();
  virtual uint32_t GetHandle() { return PortTag; }
  /* RM_BEACON_ON, RM_BEACON_OFF, or RM_BEACON_UNKNOWN (also when unread). */
  virtual RM_BEACON_STATE GetBeaconing();
  /* Starts (3) or stops (2) the beacon; another state does nothing (0).
   * 147 when another port of the adapter beacons. */
  virtual uint32_t SetBeaconing(RM_BEACON_STATE state);
  /* The loopback test of kind `kind` (an RM_DIAG_TEST value, any number a
   * caller passes) in batches (port_diagnostics.cpp): `pattern` must hold
   * 8 bytes and gets the pattern used back. DiagState goes to 2, unless a
   * cancel (4) is there already; a cancel stops the test between batches.
   * Return: RM_STATUS_OK (0) the last batch passed; RM_STATUS_ERROR (1)
   * it failed, no batch ran, an unknown kind (DiagStatus 20), or a null
   * record or pattern (nothing changed). */
  virtual uint32_t CNALoopback(uint32_t kind, unsigned int cycles, unsigned int stopOnErrors,
                               unsigned int infinite, char* pattern, rm_diag_results* results);
  /* The PHY's MDIO self test: DiagStatus 1 until it ran, then its answer's
   * code (SelfTestResultCode).
   * Return: the model's status (0 when the test ran, whatever it found);
   * RM_STATUS_ERROR (1) a null record. */
  virtual uint32_t CNAMDIOSelfTest(rm_diag_results* results);
  /* The cable TDR: `tdr` cleared, DiagStatus 1; once it ran, the pair
   * results and lengths in `tdr`, in word 6 (results, pair A lowest) and
   * words 7 to 10 (lengths), DiagStatus 0.
   * Return: the model's status; RM_STATUS_ERROR (1) a null record. */
  virtual uint32_t CNATDRTest(rm_diag_results* results, RM_TDR_RESULTS* tdr);
  /* 1 for a null value; 251 when the read or write fails. */
  virtual uint32_t GetTxThrottle(unsigned int* value);
  virtual uint32_t SetTxThrottle(unsigned int value);
  /* The path of `info` (at most 256 characters) for the function `functionNumber`. */
  virtual uint32_t SetVNTagConfigInfo(rmvntagconfigInfo* info, unsigned int functionNumber);
  /* 4 for a mode other than 1 to 3 or a cable length above 127 (negative:
   * not given), before the model is touched. */
  virtual uint32_t SetPhyPortSpeed(char* speed, RM_PHY_SPEED_MODE mode, int cableLength);
  /* 247 when erased (it takes effect after a reboot), else the failure. */
  virtual uint32_t EraseConfig();
  virtual uint32_t UpdatePhysicalLinkStatus();
  /* Appends the speed combinations to the autonegotiation speed list. */
  virtual void ProcessANSpeedList();
  virtual void ANspeedVals(uint32_t count, std::string unit, const std::string* list, std::vector<uint32_t>* values);

  uint32_t PortTag;
  uint32_t PortState = 1;
  uint32_t BeaconState = 0;
  std::string PortName;
  std::string ReservedText = kSpeedNotAvailable;
  std::string InterfaceType;
  int32_t InstanceNumber = -1;
  int32_t PortNumber = -1;
  uint32_t PortLabel = UINT32_MAX;
  std::string SerialNumber;
  std::string ModelText;
  HBA_NAME FCoEWWPN{};
  int32_t FcBoardNumber = -1;
  uint32_t PhysicalLinkState = 0;
  uint32_t FCoEPortState = 0;
  uint32_t PHYType = 0;
  std::string FCoELinkSpeed = kSpeedNotAvailable;
  std::vector<CnaFunction*> Functions;
  CnaAdapter* Adapter = nullptr;
  HBAFeatureLogFile* Log;
  uint32_t NICCount = 0;
  uint32_t ISCSICount = 0;
  uint32_t FCoECount = 0;
  std::string ANSpeeds;
  std::string ForceSpeeds;
  std::string ConfiguredSpeed;
  uint32_t SpeedMode = 0;
  uint32_t DACCableLength = 0;
  bool Is10GBaseT = false;
  TenGBaseTValues BaseT;

 private:
  /* The PHY's attributes and counters: the first failure. */
  uint32_t Read10GBaseT();
  void ReadSpeedSettings();
};

#endif
