/*
 * The record types of the feature list: HbaPort, one Fibre Channel port
 * (one board number); AdapterBase, the root of every adapter object,
 * Fibre Channel or converged; HbaAdapter, the ports of one PCI bus and
 * serial number; CSubFeatureList, one group of the exception table.
 *
 * The feature list creates, fills and owns ports and adapters; nothing
 * removes one before the list is destroyed. Every set of ports is ordered
 * by the ports' m_SortKey and every set of adapters by m_AdapterSortKey
 * (unsigned, ascending; equal keys keep their insertion order): the order
 * decides how ports are numbered and named.
 */
#ifndef MGMT_FC_PORTS_AND_ADAPTERS_H
#define MGMT_FC_PORTS_AND_ADAPTERS_H

#include <cstdint>
#include <list>
#include <ostream>
#include <set>
#include <string>

#include "mavrik/types.h"

class AsicContainerBase;
class HbaAdapter;

/* Port kinds (m_PortType). */
enum : uint8_t {
  kPortFibreChannel = 0,     // a Fibre Channel port of an FC-only ASIC
  kPortVortigenFCoE = 1,     // an FCoE function of a Vortigen converged ASIC
  kPortTessalyFC = 2,        // a Fibre Channel port of a Tessaly ASIC
  kPortTessalyFCoE = 3,      // an FCoE function of a Tessaly converged ASIC
};

inline constexpr uint32_t kFeatureTags = 512;
inline constexpr uint8_t kNoFeatureAnswer = 255;

struct HbaPort {
  HbaPort();

  /* Sets the PCI Express link speed and width from the Link Control/Link
   * Status dword (Link Status in the upper half): 0 when the speed was
   * recognised, 1 otherwise (the width is set either way). */
  int SetPCIELinkStatusCtlRegs(uint32_t linkControlStatus);

  uint32_t m_Board = 0xFFFFFFFF;
  HBA_NAME m_HbaName{};
  HBA_NAME m_DefaultWWPN{};          // FCoE functions: factory default port name
  uint32_t m_PortNumber = 0xFFFFFFFF;
  uint32_t m_PortName = 0xFFFFFFFF;  // set by the grouping pass
  std::string m_SerialNum;
  uint32_t m_AdapterFamily = 0xFFFFFFFF;
  uint16_t m_DevId = 0;
  uint16_t m_VendorId = 0;
  uint16_t m_SubVendorId = 0;
  uint16_t m_SubDeviceId = 0;
  uint8_t m_RevisionId = 0;
  uint32_t m_PciBus = 0;
  uint16_t m_PciFunc = 0;            // PCI device number x 8 + function number
  uint8_t m_SingleFunc = 0;
  std::string m_PcieLinkSpeed = "N/A";
  std::string m_PcieLinkWidth = "N/A";
  uint8_t m_PcieLinkValid = 0;
  uint8_t m_drvType = 0;
  uint8_t m_drvInfoVer = 0;
  uint64_t m_drvFeatureList = 0;     // featureList low, the further word high
  uint32_t m_SliMode = 3;
  uint8_t m_VpdValid = 0;
  uint8_t m_VpdPortValid = 0;
  uint8_t m_IsIBM = 0;
  uint8_t m_FcoeMapped = 0;
  std::string m_VpdModel;
  std::string m_VpdV3;
  uint32_t m_VpdPort = 0xFFFFFFFF;
  std::string m_VpdSerial;
  uint8_t m_ExtCfgMbox = 0;
  HbaAdapter* m_pAdapter = nullptr;  // the adapter that took the port in first
  uint8_t m_PortType = kPortFibreChannel;
  uint8_t m_FeatureCacheValid = 0;
  uint8_t m_FeatureCache[kFeatureTags];
  uint32_t m_SortKey = 0;
};

/* The port's text dump, one labelled field a line. */
std::ostream& operator<<(std::ostream& out, const HbaPort& port);

struct PortsBySortKey {
  bool operator()(const HbaPort* a, const HbaPort* b) const { return a->m_SortKey < b->m_SortKey; }
};
using HbaPortSet = std::multiset<HbaPort*, PortsBySortKey>;

class AdapterBase {
 public:
  AdapterBase() = default;
  virtual ~AdapterBase() = default;
  AdapterBase(const AdapterBase&) = delete;
  AdapterBase& operator=(const AdapterBase&) = delete;

  /* 0 Fibre Channel, 1 converged. */
  virtual uint32_t GetAdapterType() const = 0;

  std::string m_Name;                            // serial number, or the "MWN-" name
  uint16_t m_PciBusNum = 0;
  std::string m_PortNames;                       // built only for shared serials
  uint32_t m_AsicIndex = 0;                      // place in its serial group, from 1
  AsicContainerBase* m_pAsicContainer = nullptr; // the serial group, not owned
  uint32_t m_AdapterSortKey = 0;
};

struct AdaptersBySortKey {
  bool operator()(const AdapterBase* a, const AdapterBase* b) const {
    return a->m_AdapterSortKey < b->m_AdapterSortKey;
  }
};
using AdapterSet = std::multiset<AdapterBase*, AdaptersBySortKey>;

class HbaAdapter : public AdapterBase {
 public:
  /* Named `serial`, on the low 16 bits of `bus`. */
  HbaAdapter(std::string serial, uint32_t bus);
  uint32_t GetAdapterType() const override { return 0; }

  uint32_t m_OEMIndicator = 0;
  uint8_t m_bOEMIndicatorRead = 0;
  uint8_t m_PortCount = 0;
  HbaPortSet m_Ports;                  // not owned
  HbaPort* m_pFunction0Port = nullptr;
  uint8_t m_bTessalyFC = 0;
};

/* One group of the exception table: its texts in table order. */
class CSubFeatureList {
 public:
  CSubFeatureList() = default;
  virtual ~CSubFeatureList() = default;
  CSubFeatureList(const CSubFeatureList&) = default;
  CSubFeatureList& operator=(const CSubFeatureList&) = default;

  void InitSubList(const std::string& text) { m_List.push_back(text); }
  const std::list<std::string>& Texts() const { return m_List; }

 private:
  std::list<std::string> m_List;
};

#endif
