/*
 * One converged ASIC: one "Vortigen" controller group of the property
 * model, addressed by its node tag. The model manager (cna_mgmt.h) creates
 * it, reads its controller properties (GetProps) and then lets Init
 * discover its physical ports and PCI functions: it creates their objects,
 * hands out converged board numbers, ties each function to its port,
 * registers the functions in the model's lookup maps (function_maps.h,
 * held by the manager) and fills the facts only the functions know (base
 * MAC, VPD model, description and serial number, generation, temperature
 * thresholds, OEM indicator, PCIe link, function 0). FCoE functions are
 * the feature list's Fibre Channel ports whose default WWPN equals a
 * physical port's FCoE WWPN.
 *
 * The adapter owns its ports, its functions and the logical HBAs of its
 * iSCSI functions; the manager's maps only point into them.
 *
 * Threads: discovery runs inside the manager's build. GetProps may run on
 * callers' threads later; it holds the adapter's own lock for the refresh.
 */
#ifndef MGMT_CNA_CNA_ADAPTER_H
#define MGMT_CNA_CNA_ADAPTER_H

#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "cna/model/cna_function.h"
#include "cna/model/cna_port.h"
#include "cna/model/event_log.h"
#include "cna/model/function_maps.h"
#include "fc/features/feature_log.h"
#include "fc/inventory/ports_and_adapters.h"
#include "mavrik/converged.h"

class CCvnFeatureList;

struct PortsByLabel {
  bool operator()(const CnaPort* a, const CnaPort* b) const { return a->PortLabel < b->PortLabel; }
};
/* Ascending port label; equal labels keep their insertion order. */
using CnaPortSet = std::multiset<CnaPort*, PortsByLabel>;

/* Firmware status codes of the FirmwareStatus texts. */
enum : uint32_t {
  kFirmwareReady = 1,
  kFirmwareOther = 2,
  kFirmwareWorking = 3,
  kFirmwareDegraded = 4,
  kFirmwareCritical = 5,
  kFirmwareFailed = 6
};
uint32_t FirmwareStatusCode(const std::string& text);

/* The text after "Vortigen " in a description, wherever it stands: the
 * generation character, or 0 when the prefix is absent (`*known` false) or
 * ends the text (`*known` true). */
char GenerationAfterPrefix(const std::string& description, bool* known);

/* The default model text of generation "2", "3" or "4"; null for others. */
const char* DefaultModelText(const std::string& generation);

/* `n` in lower-case hexadecimal without leading zeros. */
std::string HexText(uint32_t n);

/* One keyword entry of converted VPD: the keyword and its value read as
 * text up to its first zero byte. */
struct VpdKeyword {
  std::string keyword;
  std::string value;
};
/* Converts `length` bytes of raw VPD in `buffer` in place and lists its
 * keyword entries in order; none when the bytes are no VPD. */
std::vector<VpdKeyword> ReadVpdKeywords(uint8_t* buffer, uint32_t length);

/* Fields of the temperature word. */
inline uint32_t TemperatureOf(uint32_t word) { return word & 0xFFu; }
inline uint32_t CriticalThresholdOf(uint32_t word) { return (word >> 8) & 0xFFu; }
inline uint32_t WarningThresholdOf(uint32_t word) { return (word >> 16) & 0xFFu; }

class CnaAdapter : public AdapterBase {
 public:
  /* Discovery fills `maps` and matches FCoE functions among the Fibre
   * Channel ports of `featureList` (none when it is null). */
  CnaAdapter(int handle, HBAFeatureLogFile* log, CnaFunctionMaps* maps, CCvnFeatureList* featureList);
  ~CnaAdapter() override;

  uint32_t GetAdapterType() const override { return 1; }
  /* Discovers ports, iSCSI functions, NIC functions and FCoE functions,
   * in that order, numbering from `*nextBoardNumber`. Every failure is
   * logged and discovery goes on with what it found. */
  virtual void Init(int* nextBoardNumber);
  virtual void InitNICMgmt(int* nextBoardNumber);
  virtual void InitiSCSIMgmt(int* nextBoardNumber);
  virtual void InitFCoEMgmt();
  virtual void InitPhysicalPortMgmt();
  /* The FCoE step over `fcPorts`: each FCoE port whose default WWPN equals
   * a physical port's FCoE WWPN, and that no adapter took yet, becomes an
   * FCoE function of the first such port. */
  void MatchFCoEPorts(const HbaPortSet& fcPorts);
  virtual uint32_t GetHandle() const { return Handle; }
  /* Refreshes the controller properties, at most once in 3 seconds.
   * Return: RM_STATUS_OK (0) read, or the last refresh's status within 3 s.
   * Return: RM_STATUS_ERROR (1) the controller reports itself dead.
   * Return: RM_STATUS_ERROR_ADAPTER_BUSY (64) the model found the adapter busy. */
  virtual uint32_t GetProps();
  virtual const CnaPortSet& GetPortList() const { return Ports; }
  /* Return: RM_STATUS_OK (0); RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null
   * record; RM_STATUS_ERROR_MORE_DATA (7) too few slots (the count needed
   * in NumberOfEntries); the failure of the model's personality read. */
  virtual uint32_t GetAdapterPersonalityInfo(RM_PersonalityInfo* info);
  /* Return: RM_STATUS_OK (0); RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null
   * text; RM_STATUS_ERROR_INVALID_PERSONALITY (320) refused; the model's
   * failure (114, a node lookup's status). */
  virtual uint32_t ChangeAdapterPersonality(const char* personality);
  /* Return: RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null pointer, else
   * RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED (251); nothing is written. */
  virtual uint32_t GetVNTagState(uint32_t* state);
  /* Return: RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED (251). */
  virtual uint32_t SetVNTagState(uint32_t state);
  /* Return: RM_STATUS_ERROR_REBOOT_REQUIRED (247) erased; the model's
   * failure (114, a node lookup's status). */
  virtual uint32_t EraseConfig();
  virtual bool isLoopbackSupported() const { return LoopbackSupported; }
  /* The adapter's event log. */
  EventLog* GetEventLogObject() { return &Events; }
  /* Writes the adapter, its iSCSI functions with their logical HBAs, its
   * NIC and RoCE functions and its ports to the adapter's own log (the
   * model passes that same log as `log`); nothing without one
   * (adapter_dump.cpp). */
  virtual void WriteDebug(HBAFeatureLogFile* log);

  uint32_t Handle;
  CnaPortSet Ports;
  std::vector<NIC*> NICs;
  std::vector<iSCSI*> ISCSIs;
  std::vector<FCoE*> FCoEs;
  std::string ActiveFirmwareVersion;
  std::string FirmwareVersionOnFlash;
  std::string BIOSVersion;
  std::string BootCodeVersion;
  uint32_t FirmwareStatus = 0;
  std::string Manufacturer;
  std::string Model;
  std::string Description;
  std::string BaseMacText;
  uint8_t BaseMac[6] = {};
  std::string Capabilities;
  std::string IPLFileName;
  std::string NCSIVersion;
  std::string FCoEUniversalVersion;
  std::string FCoEx86BIOSVersion;
  std::string FCoEEFIVersion;
  std::string FCoEFCODEVersion;
  std::string UEFIBIOSVersion;
  std::string UEFINICVersion;
  std::string UEFIFCODEVersion;
  std::string UEFIiSCSIVersion;
  std::string PHYConfigurationId;
  std::string PHYFirmwareVersion;
  std::string PXEBIOSVersion;
  bool Tessaly = false;
  bool Wrenfold = false;
  bool LoopbackSupported = false;
  std::string MakerSerialNumber;
  std::string OEMSerialNumber;
  uint32_t PersonalityManagementWord = 0;
  uint32_t FCoECount = 0;
  uint32_t ISCSICount = 0;  // logical HBAs
  uint32_t NICCount = 0;
  CnaFunctionMaps* FunctionMaps;
  CCvnFeatureList* FeatureList;
  CnaFunction* Function0 = nullptr;
  std::string Generation = "2";
  bool GenerationKnown = false;
  bool PCIeInfoKnown = false;
  std::string PCIeLinkSpeed = "N/A";
  std::string PCIeBusWidth = "N/A";
  uint32_t TemperatureWord = 0;
  std::string PortControllerName;
  std::string ControllerType;
  std::string ProtocolsSupported;
  uint32_t MaxSupportedControllers = 0;
  uint32_t OEMIndicator = 0;
  bool OEMIndicatorKnown = false;
  HBAFeatureLogFile* Log;

 private:
  EventLog Events;
  /* Port matching: the first port whose model port number is the
   * function's; the port's count of that kind grows. */
  void MatchPort(CnaFunction* function, uint32_t CnaPort::*kindCount);
  void CheckFunction0(CnaFunction* function);
  /* VPD merge from the function's node tag, then the thresholds. */
  void MergeVpd(CnaFunction* function, bool iscsi, uint32_t warning);
  void SetThresholds(uint32_t warning);
  void SetBaseMac(const NIC* nic);
  void DiscoverLogicalHbas(iSCSI* function, int* nextBoardNumber);
  void Entry(const std::string& text) const;
  void Comment(const std::string& text) const;

  std::mutex RefreshLock;        // held by GetProps for the whole refresh
  bool Refreshed = false;        // guarded by RefreshLock
  uint64_t LastRefreshMs = 0;    // monotonic; guarded by RefreshLock
  uint32_t LastRefreshStatus = 0;  // guarded by RefreshLock
};

#endif
