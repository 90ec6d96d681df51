/*
 * The PCI functions of a converged ASIC: NIC (RoCE when RDMA over
 * Converged Ethernet is on), iSCSI and FCoE. Each caches what the property
 * model says of it, read through the model access layer, and runs the
 * function's configuration-space dump and configuration erase. The
 * adapter creates, numbers, attaches and deletes them; a function owns
 * neither its port, its adapter nor its log.
 *
 * No lock of its own: the model access layer serialises every model call,
 * the feature log its entries, the model manager the builds and refreshes.
 */
#ifndef MGMT_CNA_CNA_FUNCTION_H
#define MGMT_CNA_CNA_FUNCTION_H

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "cna/model/model_lock.h"
#include "cna/model/speed_lists.h"
#include "fc/features/feature_log.h"
#include "mavrik/model_access.h"
#include "mavrik/types.h"

class CnaAdapter;
class CnaPort;

/* Kinds of GetCNAType. */
enum : uint32_t { kCnaTypeISCSI = 1, kCnaTypeFCoE = 2, kCnaTypeNIC = 3, kCnaTypeRoCE = 6 };
/* Bytes of a function's PCI configuration space, and the most a caller may ask for. */
enum : uint32_t { kPciConfigBytes = 256, kPciRegistersMaxLength = 316 };
/* The first board number of converged functions. */
enum : uint32_t { kFirstCnaBoard = 256 };

/* One entry of `log` (none when null): `text`, the status, a line break,
 * " .phys tag= " and the tag. */
void LogStatusAndTag(HBAFeatureLogFile* log, const char* text, uint32_t status, uint32_t tag);
/* One entry of `log` (none when null): `text` and the status. */
void LogStatus(HBAFeatureLogFile* log, const char* text, uint32_t status);
/* Runs the erase action `action` of `tag` with an empty first parameter:
 * 247 when it ran (the erase takes effect after a reboot), else its failure. */
uint32_t EraseNeedingReboot(uint32_t tag, const char* action);

/* The text of a model record's field, up to its NUL or its end. */
template <size_t N>
std::string FieldText(const char (&field)[N]) {
  return std::string(field, strnlen(field, N));
}

class CnaFunction {
 public:
  explicit CnaFunction(HBAFeatureLogFile* log) : Log(log) {}
  virtual ~CnaFunction() = default;
  CnaFunction(const CnaFunction&) = delete;
  CnaFunction& operator=(const CnaFunction&) = delete;

  /* Refreshes the cached fields from the model: a status (0 read). */
  virtual uint32_t GetProps(bool discovery) = 0;
  virtual uint32_t GetCNAType() = 0;
  virtual uint32_t GetHandle() = 0;
  /* Copies the smaller of `length` and 256 bytes of configuration space. */
  virtual uint32_t ReadPCIRegisters(unsigned char* buffer, unsigned int length) = 0;
  virtual uint32_t EraseConfig() = 0;
  virtual uint32_t UpdateLogicalLinkStatus() = 0;

  int32_t InstanceNumber = -1;
  int32_t PortNumber = -1;
  int32_t PortLabel = -1;
  std::string DriverName;
  std::string DriverVersion;
  std::string NameMacText;
  uint32_t LogicalLinkState = 0;
  std::string CurrentMacText;
  HBA_NAME HbaName{};
  uint32_t MaxMTU = 8342;
  uint16_t DeviceId = 0;
  uint16_t VendorId = 0;
  uint16_t SubsysVendorId = 0;
  uint16_t SubsysDeviceId = 0;
  uint8_t Revision = 0;
  uint32_t BusNumber = 0;
  uint16_t DeviceNumber = 0;
  uint16_t DeviceAndFunction = 0;
  std::string SerialNumber;
  CnaPort* Port = nullptr;
  CnaAdapter* Adapter = nullptr;
  HBAFeatureLogFile* Log;
  /* The last throttled refresh (monotonic milliseconds); guarded by the
   * model's lock. */
  uint64_t LastRefreshMs = 0;
  bool Refreshed = false;
  uint32_t VnicEnabled = 0;
  std::string VnicName;
  uint32_t OuterVlanId = 0;
  uint32_t MinBandwidth = 0;
  uint32_t MaxBandwidth = 0;
  uint8_t CurrentMac[8] = {};

 protected:
  /* The HBA name and current MAC from the two addresses: the name from
   * the permanent address when valid and `permanentNames`, else the
   * current one; the current MAC from the current address when valid,
   * else the permanent one. */
  void SetAddresses(const uint8_t* mac, const uint8_t* permanent, bool permanentNames);
  /* Runs the dump action into a 256-byte area, copies the smaller of
   * `length` and 256 bytes to `buffer`. */
  uint32_t DumpPciConfig(uint32_t tag, const char* action, const char* failure, unsigned char* buffer,
                         unsigned int length);
  /* The PCI identity and the vNIC values of a function record. */
  void SetPciIdentity(const MAL_PCI_PROPERTIES& pci);
  void SetVnic(const MAL_VNIC_PROPERTIES& vnic);
};

class NIC : public CnaFunction {
 public:
  NIC(int tag, HBAFeatureLogFile* log) : CnaFunction(log), PhysicalHbaTag(static_cast<uint32_t>(tag)) {}

  /* With `discovery`, only the function's own values and PCI ids. */
  uint32_t GetProps(bool discovery) override;
  /* RoCE while RDMA is on; a refresh may rewrite that switch, so it is
   * read under the model's values lock. */
  uint32_t GetCNAType() override {
    const ModelValuesHold values;
    return RoCEEnabled == 1 ? kCnaTypeRoCE : kCnaTypeNIC;
  }
  uint32_t GetHandle() override { return PhysicalHbaTag; }
  uint32_t ReadPCIRegisters(unsigned char* buffer, unsigned int length) override;
  /* 247 when erased (it takes effect after a reboot), else the model's failure. */
  uint32_t EraseConfig() override;
  uint32_t UpdateLogicalLinkStatus() override;

  uint32_t PhysicalHbaTag;
  std::string IfName;
  std::string PortSpeed = kSpeedNotAvailable;
  uint32_t MinBitsPerSecond = 0;
  uint32_t MaxBitsPerSecond = 0;
  uint32_t MTU = 1500;
  uint32_t BoardNumber = kFirstCnaBoard;
  std::string Capabilities;
  std::string EnabledCapabilities;
  std::string LinkTechnology;
  std::string ProtocolIfType;
  uint32_t SRIOVState = 0;
  std::string AvailableNetworkBootMethods;
  std::string NetworkBootMethod;
  uint32_t NetworkBootState = 1;
  uint32_t VEPAState = 0;
  uint32_t RoCEEnabled = 0;
};

/* A logical HBA of an iSCSI function; the adapter creates and deletes it. */
struct iSCSILogicalHBA {
  uint32_t LogicalHbaTag = 0;
  int32_t LogicalIndex = -1;
  HBA_NAME HbaName{};
  uint32_t BoardNumber = kFirstCnaBoard;
};

class iSCSI : public CnaFunction {
 public:
  iSCSI(int tag, HBAFeatureLogFile* log) : CnaFunction(log), PhysicalHbaTag(static_cast<uint32_t>(tag)) {}
  /* Empties the list; the adapter deletes the records. */
  ~iSCSI() override { LogicalHBAs.clear(); }

  uint32_t GetProps(bool discovery) override;
  uint32_t GetCNAType() override { return kCnaTypeISCSI; }
  uint32_t GetHandle() override { return PhysicalHbaTag; }
  uint32_t ReadPCIRegisters(unsigned char* buffer, unsigned int length) override;
  /* 115 when the model's last status says the target has sessions. */
  uint32_t EraseConfig() override;
  uint32_t UpdateLogicalLinkStatus() override;
  virtual std::string getMACAddress() { return CurrentMacText; }

  uint32_t LinkSpeedCode = 0;
  int32_t LDTO = 0;
  int32_t DefaultETO = 90;
  uint32_t MaxCDBLength = 16;
  uint32_t ActivePort = 0;
  uint32_t ISCSIBIOSEnable = 1;
  uint32_t PhysicalHbaTag;
  std::string PortSpeed = kSpeedNotAvailable;
  std::string MaxPortSpeed = "10 Gbit/sec";
  std::vector<iSCSILogicalHBA*> LogicalHBAs;
};

class FCoE : public CnaFunction {
 public:
  FCoE(HBA_NAME wwpn, HBAFeatureLogFile* log) : CnaFunction(log) { HbaName = wwpn; }

  /* The port attributes of the HBA name; their port state goes to the port. */
  uint32_t GetProps(bool discovery) override;
  uint32_t GetCNAType() override { return kCnaTypeFCoE; }
  uint32_t GetHandle() override { return Handle; }
  uint32_t ReadPCIRegisters(unsigned char* buffer, unsigned int length) override;
  uint32_t EraseConfig() override;
  uint32_t UpdateLogicalLinkStatus() override { return GetProps(true); }

  uint32_t Handle = 0;
  int32_t FcBoardNumber = -1;
};

#endif
