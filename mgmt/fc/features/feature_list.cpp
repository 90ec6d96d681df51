/*
 * Gathers the facts of each Fibre Channel board once and serves them to the rest of the library.
 * InitFeatureList builds a private PortTables on the calling thread: BuildPort fills one record
 * per board, then InitHBAMgmt groups the ports into adapters, names them and links adapters that
 * share a serial number, each step using what the one before it set. The finished tables are
 * published through one atomic pointer, and RefreshPorts repeats the port part alone for a new
 * board map. Lookups go through Tables(), which picks the set under construction on a building
 * thread and the published set elsewhere. At load, a table of functions is registered through
 * which lower layers query the list.
 */
#include "fc/features/feature_list.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "base/board_kind.h"
#include "base/config_repository.h"
#include "base/paths.h"
#include "base/shared_services.h"
#include "fc/inventory/adapter_identification.h"
#include "fc/adapter/adapter_vpd.h"
#include "fc/features/asic_container.h"
#include "fc/inventory/board_map.h"
#include "fc/inventory/conversions.h"
#include "fc/features/feature_models.h"
#include "fc/features/feature_predicates.h"
#include "fc/inventory/hardware_queries.h"
#include "fc/mailbox/region_reads.h"
#include "fc/mailbox/port_facts.h"
#include "fc/mailbox/sli_config.h"
#include "mavrik/features.h"
#include "mavrik/status.h"
#include "vrk/board_env.h"
#include "vrk/driver_info.h"
#include "vrk/port_info.h"

// The size has to match kDriverBoardRecords, because Build copies that many records here.
// RefreshPorts leaves this array alone; its own enumeration stays in the new tables.
VRK_BOARD_INFO brdInfoFeatureMgmt[256] = {};
CCvnFeatureList gMainFeatureList;

namespace {

/* The install directory joined with names that begin with '/': the double
 * slash is kept, the file system reads it as one. */
constexpr char kFeatureLogName[] = "/featuremgmt.log";
constexpr char kCnaLogName[] = "/cnaboardmgmt.log";
constexpr char kRmConfName[] = "/rm.conf";
constexpr char kFeatureLogTitle[] = "HBA Feature Management";
/* The rm.conf line that turns the feature log on, exactly as written. */
constexpr char kFeatureLogSwitch[] = "LOG_MODE=0x00008000";
constexpr std::size_t kRmConfLineMax = 126;

constexpr uint32_t kDriverBoardRecords = 256;
constexpr uint8_t kDriverInfoVersion4 = 4;
constexpr uint8_t kDriverInfoVersion2 = 2;
constexpr int32_t kPciExpressTessalyClass = 5;  // classes above are Tessaly and Vortigen
constexpr uint32_t kPciDeviceMask = 0x1F;
constexpr uint32_t kNamesRegion = 32;
constexpr uint32_t kNamesBufferBytes = 1000;
constexpr uint8_t kDefaultWwpnFirstByte = 0x10;
constexpr uint32_t kVpdRecordVersion = 1;
constexpr std::size_t kSerialBytes = 64;
constexpr uint32_t kVpdKeywordSize = 4;
constexpr uint32_t kVpdValueSize = 256;
constexpr std::size_t kPhysicalNames = 4;
constexpr char kIbmSuffix[] = "1014";
constexpr char kMwnPrefix[] = "MWN-";

bool IsLetter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(int c) { return c >= '0' && c <= '9'; }

// The eight bytes are copied in host byte order, so the key serves for equality and lookup. Its
// numeric order need not be the order of the names.
uint64_t NameKey(const HBA_NAME& name) {
  uint64_t key;
  std::memcpy(&key, name.wwn, sizeof key);
  return key;
}

// The record is cleared on each attempt, so a failed version 4 call leaves nothing behind for the
// version 2 attempt. The version must be set before the call, and the status is handed back for
// the log on failure.
bool ReadDriverInfo(uint32_t board, uint8_t version, VRK_DRV_INFO* info, int* status) {
  *info = VRK_DRV_INFO{};
  info->version = version;
  *status = VRK_GetDrvInfo(static_cast<int>(board), info);
  return *status == 0;
}

/* The port kind from its PCI device id. */
uint8_t PortKind(uint16_t device) {
  if (isVortigenFCoEBoard(device)) return kPortVortigenFCoE;
  if (isTessalyFCBoard(device)) return kPortTessalyFC;
  if (isTessalyFCoEBoard(device)) return kPortTessalyFCoE;
  return kPortFibreChannel;
}

bool IsFCoEKind(uint8_t kind) { return kind == kPortVortigenFCoE || kind == kPortTessalyFCoE; }
bool IsTessalyKind(uint8_t kind) { return kind == kPortTessalyFC || kind == kPortTessalyFCoE; }

/* What one VPD keyword tells of the port. */
void TakeVpdKeyword(HbaPort& port, std::string_view keyword, const char* value) {
  const std::string text(value);
  if (keyword == "VG") {
    if (text.size() >= 4 && text.compare(text.size() - 4, 4, kIbmSuffix) == 0) port.m_IsIBM = 1;
  } else if (keyword == "V2") {
    port.m_VpdModel = text;
  } else if (keyword == "SN") {
    port.m_VpdSerial = text;
  } else if (keyword == "V3") {
    port.m_VpdV3 = text;
  } else if (keyword == "V4") {
    // A capital letter is kept as its character code and anything else is parsed as a number: "B"
    // gives 66, "2" gives 2. NamePorts may later replace the result for Tessaly FC ports.
    const unsigned char first = static_cast<unsigned char>(text.empty() ? 0 : text[0]);
    port.m_VpdPort = first >= 'A' && first <= 'Z' ? first : Convert::StringToInt32(value);
  }
}

/* Twelve lower-case hexadecimal digits of the name's last six bytes. */
std::string LastSixBytes(const HBA_NAME& name) {
  char text[13];
  std::snprintf(text, sizeof text, "%02x%02x%02x%02x%02x%02x", name.wwn[2], name.wwn[3], name.wwn[4],
                name.wwn[5], name.wwn[6], name.wwn[7]);
  return text;
}

}  // namespace

// Being per thread, it lets the builder see its unfinished tables while other threads go on
// reading the published ones.
thread_local CCvnFeatureList::BuildingHere CCvnFeatureList::s_Building;

// Defined here and not in the header, where AsicContainerBase is only declared: destroying the map
// of unique_ptr needs the complete type.
CCvnFeatureList::PortTables::PortTables() = default;
CCvnFeatureList::PortTables::~PortTables() = default;

// The acquire load pairs with the release store in PublishLocked, so a reader that sees the
// pointer also sees the filled tables. Before the first build the static empty set stands in,
// which lets accessors return references without a null test.
const CCvnFeatureList::PortTables& CCvnFeatureList::Tables() const {
  static const PortTables kNone;
  if (s_Building.list == this) return *s_Building.tables;
  const PortTables* published = m_Tables.load(std::memory_order_acquire);
  return published != nullptr ? *published : kNone;
}

CCvnFeatureList::CCvnFeatureList()
    : m_szFeatureLogPath(std::string(paths::kInstallDir) + kFeatureLogName),
      m_szCnaLogPath(std::string(paths::kInstallDir) + kCnaLogName),
      m_szRmConfPath(std::string(paths::kInstallDir) + kRmConfName) {}

CCvnFeatureList::~CCvnFeatureList() {
  // The pointer is cleared before the table sets it points into are freed, so it is not left
  // dangling.
  m_Tables.store(nullptr);
  m_AllTables.clear();
  m_pLogFile.reset();
  m_pCNAMgmt.reset();
  m_SubFeatureLists.clear();
}

void CCvnFeatureList::LogEntry(const std::string& line) const {
  if (m_pLogFile) m_pLogFile->entry(line);
}

void CCvnFeatureList::LogComment(const std::string& line) const {
  if (m_pLogFile) m_pLogFile->comment(line);
}

/* The feature log, when a line of rm.conf holds the switch exactly. rm.conf
 * is read here, at the first build, rather than at load: nothing of the
 * host's files is touched before a caller uses the list. */
bool FeatureLogRequested(const std::string& path) {
  std::ifstream conf(path);
  // The length test is part of the loop condition, so a line of 127 characters or more ends the
  // scan, and a switch further down is not seen. Within a line the switch may stand at any
  // position.
  for (std::string line; std::getline(conf, line) && line.size() <= kRmConfLineMax;)
    if (line.find(kFeatureLogSwitch) != std::string::npos) return true;
  return false;
}

// Called with m_Lock held, before the state becomes kBuilding, so the log pointer is settled when
// the build starts writing. A log that cannot be used is dropped, which turns LogEntry and
// LogComment into no-ops.
void CCvnFeatureList::OpenFeatureLog() {
  if (!FeatureLogRequested(m_szRmConfPath)) return;
  m_pLogFile = std::make_unique<HBAFeatureLogFile>(m_szFeatureLogPath);
  if (m_pLogFile->isLogValid())
    m_pLogFile->writeHeader(kFeatureLogTitle);
  else
    m_pLogFile.reset();
}

int CCvnFeatureList::InitFeatureList() {
  // The finished case is answered without the lock. The state is tested again under m_Lock below,
  // since another thread may have started or finished the build in between.
  if (IsInit()) return 0;
  std::unique_lock<std::mutex> lock(m_Lock);
  if (m_State.load(std::memory_order_relaxed) == BuildState::kBuilding) {
    // The builder must return here: waiting for kBuilt on its own thread would never end.
    if (m_Builder == std::this_thread::get_id()) return 0;  // called from inside the build
    LogComment(
        "[InitFeatureList]***Someone else is calling this routine !!! Return now & let the other thread finish. ");
    m_Built.wait(lock, [this] { return m_State.load(std::memory_order_relaxed) == BuildState::kBuilt; });
    return 0;
  }
  if (m_State.load(std::memory_order_relaxed) == BuildState::kBuilt) return 0;
  OpenFeatureLog();
  m_Builder = std::this_thread::get_id();
  m_State.store(BuildState::kBuilding, std::memory_order_relaxed);
  // The lock is released for the build because lookups made from inside it reach TablesReadable,
  // which takes m_Lock on this same thread. The kBuilding state keeps other threads out meanwhile.
  lock.unlock();

  // Read before the build, not after: if a new board map appears while the tables are being
  // filled, they carry the older number and the next RefreshPorts rebuilds them.
  const uint32_t generation = BoardMapGeneration();
  auto tables = std::make_unique<PortTables>();
  Build(*tables);

  lock.lock();
  // The tables are published before the state becomes kBuilt, so a thread that finds IsInit() true
  // also finds the tables.
  PublishLocked(std::move(tables), generation);
  m_Builder = std::thread::id();
  m_State.store(BuildState::kBuilt, std::memory_order_release);
  m_Built.notify_all();
  return 0;
}

// Does not start a build. If none has begun it returns false, and the port lookups then answer
// null.
bool CCvnFeatureList::TablesReadable() {
  if (IsInit()) return true;
  std::unique_lock<std::mutex> lock(m_Lock);
  if (m_State.load(std::memory_order_relaxed) == BuildState::kBuilding && m_Builder == std::this_thread::get_id())
    return true;
  m_Built.wait(lock, [this] { return m_State.load(std::memory_order_relaxed) != BuildState::kBuilding; });
  return m_State.load(std::memory_order_relaxed) == BuildState::kBuilt;
}

// The first build also splits the exception table and records the host's properties; RefreshPorts
// does neither, so those keep their first values.
void CCvnFeatureList::Build(PortTables& tables) {
  // Has to be in place before BuildTables, because helpers called while ports are filled come back
  // to the list through functions such as ListedIsSli4 and must not meet the published set.
  const BuildingScope building(this, &tables);
  BuildTables(tables);
  std::copy(tables.m_DriverBoards.begin(), tables.m_DriverBoards.end(), brdInfoFeatureMgmt);
  ParseModels();
  m_bSriovSupportedByOs = is_Sriov_SupportedByOs() != 0;
  m_bSecureMgmtEnabled = is_SecureMgmt_Enabled() != 0;
  m_bReadOnlyFS = IsReadOnlyFS() ? 1 : 0;
  InitHBAMgmt(tables);
}

void CCvnFeatureList::BuildTables(PortTables& t) {
  // The board map's count decides how many ports are built; a negative count becomes 0. The
  // driver's own count, clamped likewise, just limits which of its records BuildPort may use.
  t.m_AdapterCount = static_cast<uint32_t>(std::max(CvnGetCorvaneBoardCount(), 0));
  LogComment("[InitFeatureList]m_bInit: false. m_AdapterCount = " + std::to_string(t.m_AdapterCount));
  t.m_DriverBoards.assign(kDriverBoardRecords, VRK_BOARD_INFO{});
  const int driverBoards = VRK_InitDiagEnv(t.m_DriverBoards.data(), kDriverBoardRecords);
  LogComment("[InitFeatureList]VRK_InitDiagEnv returned: " + std::to_string(driverBoards));
  for (uint32_t i = 0; i < t.m_AdapterCount; ++i) BuildPort(t, i, static_cast<uint32_t>(std::max(driverBoards, 0)));
  LogComment("[InitFeatureList]Done Port initialization.");
}

void CCvnFeatureList::PublishLocked(std::unique_ptr<PortTables> tables, uint32_t generation) {
  // Ownership moves into the vector before the raw pointer is published. When the vector grows it
  // moves the unique_ptrs, not the tables, so references into older sets stay valid.
  m_AllTables.push_back(std::move(tables));
  m_TablesGeneration.store(generation, std::memory_order_relaxed);
  m_Tables.store(m_AllTables.back().get(), std::memory_order_release);
}

void CCvnFeatureList::RefreshPorts() {
  const uint32_t generation = BoardMapGeneration();
  if (!IsInit() || m_TablesGeneration.load(std::memory_order_relaxed) == generation) return;
  // Taken before the building scope opens, since inside it Tables() would answer the new set. The
  // reference outlives the swap because published sets are kept.
  const PortTables& old = Tables();
  auto tables = std::make_unique<PortTables>();
  {
    const BuildingScope building(this, tables.get());
    BuildTables(*tables);
    InitHBAMgmt(*tables);
  }
  /* The converged model marked the FCoE ports it took at its build. */
  for (const auto& port : tables->m_Ports)
    if (const auto it = old.m_PortsByWwpn.find(NameKey(port->m_HbaName)); it != old.m_PortsByWwpn.end())
      port->m_FcoeMapped = it->second->m_FcoeMapped;
  std::lock_guard<std::mutex> lock(m_Lock);
  PublishLocked(std::move(tables), generation);
}

// Fills one record in dependency order: the device id decides the port kind, the kind decides
// which mailbox reads follow, and the VPD can refine the result. Most failed reads are logged or
// passed over, so a board still gets a record with the remaining fields at their initial values.
void CCvnFeatureList::BuildPort(PortTables& t, uint32_t i, uint32_t driverBoards) {
  auto owned = std::make_unique<HbaPort>();
  HbaPort& p = *owned;
  p.m_Board = i;
  p.m_AdapterFamily = AdapterFamily(i);
  CvnGetWwpn(i, &p.m_HbaName);

  VRK_DRV_INFO info;
  int status = 0;
  bool haveInfo = ReadDriverInfo(i, kDriverInfoVersion4, &info, &status);
  if (!haveInfo) {
    LogEntry("[InitFeatureList]VRK_GetDrvInfo (v4)returned: " + std::to_string(status) +
             " for board: " + std::to_string(i));
    haveInfo = ReadDriverInfo(i, kDriverInfoVersion2, &info, &status);
    if (!haveInfo)
      LogEntry("[InitFeatureList]VRK_GetDrvInfo (v2)returned: " + std::to_string(status) +
               " for board: " + std::to_string(i));
  }
  if (haveInfo) {
    p.m_drvType = info.recordTag;
    p.m_drvInfoVer = info.version;
    // The upper word is widened before the shift, as shifting a 32-bit value by 32 is undefined.
    // With featureList2 = 1 and featureList = 0x80000000 the result is 0x180000000.
    p.m_drvFeatureList = uint64_t{info.featureList2} << 32 | info.featureList;
    p.m_SliMode = info.sliMode;
    if (i < driverBoards) {
      const VRK_BOARD_INFO& record = t.m_DriverBoards[i];
      p.m_PciBus = record.pciBus;
      // The slot word carries the device number in bits 0-4 (bits 5-7 tell
      // the functions of a device apart); the number is device x 8 +
      // function.
      p.m_PciFunc = static_cast<uint16_t>((record.pciSlot & kPciDeviceMask) * 8 + record.pciFunction);
      // A slot word of 0x23 with function 1 gives 3 x 8 + 1 = 25. This orders the port unless it
      // is of a Tessaly kind, which sorts by port number instead.
      p.m_SortKey = p.m_PciFunc;
    }
    if ((info.featureList & VRK_FEATURE_EXT_SLI_CONFIG) != 0) p.m_ExtCfgMbox = 1;
  }

  // A failed read leaves the ids at their initial values.
  ReadHbaPciIds(i, &p.m_DevId, &p.m_VendorId, &p.m_SubDeviceId, &p.m_SubVendorId, &p.m_RevisionId, &p.m_SingleFunc);

  if (IsPCIExpressUsingDeviceID(static_cast<int32_t>(p.m_AdapterFamily)) > kPciExpressTessalyClass) {
    uint32_t link = 0;
    // The valid flag needs both the register read and the storing of its value to succeed.
    if (ReadPCIELinkStatusCtl(i, &link) == 0 && p.SetPCIELinkStatusCtlRegs(link) == 0) p.m_PcieLinkValid = 1;
  }

  p.m_PortType = PortKind(p.m_DevId);

  if (IsFCoEKind(p.m_PortType)) {
    uint8_t names[kNamesBufferBytes] = {};
    uint32_t length = sizeof names;
    status = VRK_IssueDumpMBox(static_cast<int>(i), kDumpTypeConfigRegion, 0, kNamesRegion, 0, names, &length);
    if (status != 0) {
      LogEntry("[InitFeatureList] Failed getting default WWN. VRK_IssueDumpMBox returned: " + std::to_string(status) +
               " for board: " + std::to_string(i));
    } else {
      // The default name is the first bytes of the region with byte 0 replaced, so a stored 20 00
      // ... becomes 10 00 ....
      std::memcpy(p.m_DefaultWWPN.wwn, names, sizeof p.m_DefaultWWPN.wwn);
      p.m_DefaultWWPN.wwn[0] = kDefaultWwpnFirstByte;
    }
  }

  if (IsTessalyKind(p.m_PortType)) {
    // The adapter's own port number replaces the PCI function as sort key. It also seeds
    // m_VpdPort, which a V4 keyword below may overwrite.
    p.m_PortNumber = static_cast<uint32_t>(SLI_CFG_GetPortNumber(i));
    p.m_VpdPort = p.m_PortNumber;
    p.m_VpdPortValid = 1;
    p.m_SortKey = p.m_PortNumber;
  }

  VRK_VPD record{};
  record.version = kVpdRecordVersion;
  // A call that succeeds with an empty model name counts as no VPD, and the raw VPD is then not
  // read at all.
  if (CVNVRKGetVPD(static_cast<int>(i), &record) == 0 && record.modelName[0] != '\0') {
    p.m_VpdValid = 1;
    p.m_VpdPortValid = 1;
  }

  if (p.m_VpdValid != 0) {
    uint8_t vpd[kVpdMaxBytes] = {};
    uint32_t length = sizeof vpd;
    // The port is not in the lookup tables yet, so a helper that asks ListedIsSli4 about this
    // board gets the driver's answer instead of the list's.
    status = static_cast<int>(GetVPD(p.m_HbaName, vpd, &length));
    if (status != 0) {
      LogEntry("[InitFeatureList] Failed getting VPD. GetVPD() returned: " + std::to_string(status) +
               " for board: " + std::to_string(i));
    } else {
      char keyword[kVpdKeywordSize];
      uint8_t value[kVpdValueSize];
      // The assignment is the loop condition: the walk ends when GetNextVpdEntry returns null.
      // Just the first two characters of the keyword buffer are compared.
      for (const uint8_t* at = vpd; (at = GetNextVpdEntry(at, keyword, sizeof keyword, value, sizeof value));)
        TakeVpdKeyword(p, std::string_view(keyword, 2), reinterpret_cast<const char*>(value));
    }
  }

  // Inserted once m_SortKey has its final value. The raw pointers stored here stay good when the
  // record moves into m_Ports at the end, because the unique_ptr moves and the object does not.
  t.m_HbaPortList.insert(&p);
  // emplace leaves an existing entry in place, so of two boards with equal names the lower board
  // number is found by name; both remain reachable by board number.
  t.m_PortsByWwpn.emplace(NameKey(p.m_HbaName), &p);
  t.m_PortsByBoard.emplace(i, &p);

  char serial[kSerialBytes + 1] = {};
  if (GetSerialNumUsingBoardNum(static_cast<int32_t>(i), serial) == 0) p.m_SerialNum = serial;

  std::ostringstream dump;
  dump << p;
  LogEntry(dump.str());
  t.m_Ports.push_back(std::move(owned));
}

void CCvnFeatureList::ParseModels() {
  if (models.front().empty()) return;
  m_SubFeatureLists = SplitModels(models);
}

// The order matters: NamePorts numbers ports by their place in the adapters GroupPorts made, and
// GroupSerials uses the designations and function 0 ports NamePorts set. A serial group needs two
// adapters, hence the size test. Adapters in a group are then numbered from 1.
uint32_t CCvnFeatureList::InitHBAMgmt(PortTables& t) {
  GroupPorts(t);
  NamePorts(t);
  if (t.m_HbaAdapters.size() > 1) GroupSerials(t);
  for (auto& [serial, group] : t.m_AsicContainers) {
    uint32_t index = 0;
    for (AdapterBase* adapter : group->Adapters()) adapter->m_AsicIndex = ++index;
  }
  return 0;
}

/* Ports of kinds 0 and 2 into one adapter per PCI bus and serial number. */
void CCvnFeatureList::GroupPorts(PortTables& t) {
  std::map<std::string, HbaAdapter*> byKey;
  for (HbaPort* p : t.m_HbaPortList) {
    if (IsFCoEKind(p->m_PortType)) continue;
    // Bus 12 with serial "AB34" gives the key "12AB34". An unseen key creates a null slot in the
    // map, which the reference below fills with the new adapter.
    const std::string key = std::to_string(static_cast<int32_t>(p->m_PciBus)) + p->m_SerialNum;
    HbaAdapter*& adapter = byKey[key];
    if (adapter == nullptr) {
      t.m_HbaAdapters.push_back(std::make_unique<HbaAdapter>(p->m_SerialNum, p->m_PciBus));
      adapter = t.m_HbaAdapters.back().get();
    }
    adapter->m_Ports.insert(p);
    ++adapter->m_PortCount;
    if (p->m_PortType == kPortTessalyFC) adapter->m_bTessalyFC = 1;
    if (p->m_pAdapter == nullptr) p->m_pAdapter = adapter;
  }
}

/* Port numbers and designations by position in the adapter. */
void CCvnFeatureList::NamePorts(PortTables& t) {
  for (auto& a : t.m_HbaAdapters) {
    char physical[kPhysicalNames] = {};
    uint32_t k = 0;
    for (HbaPort* p : a->m_Ports) {
      if (p->m_PortType == kPortFibreChannel) {
        // Plain Fibre Channel ports take their position in the adapter as both number and name: 0,
        // 1, 2 and so on.
        p->m_PortName = k;
        p->m_PortNumber = k;
      } else if (p->m_PortType == kPortTessalyFC) {
        if (k == 0) {
          // One read at the first port fetches the designations for the whole adapter, and later
          // ports index into the same array. The OEM indicator is likewise read once per adapter.
          SLI_CFG_GetPortName(p->m_Board, physical);
          if (a->m_bOEMIndicatorRead == 0 && p->m_pAdapter != nullptr) {
            p->m_pAdapter->m_OEMIndicator = SLI_CFG_GetOEMIndicator(p->m_Board);
            p->m_pAdapter->m_bOEMIndicatorRead = 1;
          }
        }
        if (k < kPhysicalNames) {
          const unsigned char c = static_cast<unsigned char>(physical[k]);
          // The designation is a letter's character code or a digit's value: 'A' gives 65, '2'
          // gives 2. Any other byte, such as the zero left when nothing was read, falls back to
          // the port number. Ports past the fourth keep what BuildPort set.
          p->m_PortName = IsLetter(c) ? c : IsDigit(c) ? static_cast<uint32_t>(c - '0') : p->m_PortNumber;
          p->m_VpdPort = p->m_PortName;
          p->m_VpdPortValid = 1;
        }
      }
      // Runs after the naming above, because the adapter's sort key is the designation of its
      // function 0 port.
      if (p->m_PciFunc == 0) {
        a->m_pFunction0Port = p;
        a->m_AdapterSortKey = p->m_PortName;
      }
      ++k;
    }
  }
}

/* Tessaly FC adapters: a name for those without a serial number, and one
 * group per serial number that several adapters share. */
void CCvnFeatureList::GroupSerials(PortTables& t) {
  for (auto& a : t.m_HbaAdapters) {
    if (a->m_bTessalyFC == 0) continue;
    // Adapters without a serial number are not compared with others. They are named after their
    // function 0 port, for example "MWN-001122334455", and keep their name if they have no such
    // port.
    if (IsNoSerial(a->m_Name)) {
      if (a->m_pFunction0Port != nullptr) a->m_Name = kMwnPrefix + LastSixBytes(a->m_pFunction0Port->m_HbaName);
      continue;
    }
    // Adapters are compared pairwise, so one whose serial number is unique joins no group. A match
    // adds just the outer adapter; the other joins when its own turn comes, provided it is Tessaly
    // FC too.
    for (auto& b : t.m_HbaAdapters) {
      if (b.get() == a.get() || b->m_Name != a->m_Name) continue;
      // Built once even when several adapters match. Ports with designations 'A' and 'B' give
      // "AB", and 0 and 1 give "01".
      if (a->m_PortNames.empty()) {
        for (const HbaPort* p : a->m_Ports) {
          char designation[16];
          if (IsLetter(static_cast<int>(p->m_PortName)))
            std::snprintf(designation, sizeof designation, "%c", static_cast<int>(p->m_PortName));
          else
            std::snprintf(designation, sizeof designation, "%d", static_cast<int>(p->m_PortName));
          a->m_PortNames += designation;
        }
      }
      // Guards against adding the adapter again at a second match. The first adapter of a serial
      // number creates the group and later ones find it by name.
      if (a->m_pAsicContainer == nullptr) {
        auto& group = t.m_AsicContainers[a->m_Name];
        if (!group) group = std::make_unique<AsicContainerBase>(a->m_Name);
        a->m_pAsicContainer = group.get();
        group->AddAdapter(a.get());
      }
    }
  }
}

uint32_t CCvnFeatureList::InitCNAMgmt(uint8_t force) {
  const ConvergedModel& model = TheConvergedModel();
  // Without force an existing model is kept even if it reports itself not built; the answer is
  // then 1 and no new attempt is made.
  if (m_pCNAMgmt && force == 0) return model.is_built(m_pCNAMgmt.get()) ? 0 : 1;
  m_CnaBuilds.fetch_add(1, std::memory_order_acq_rel);
  if (m_pCNAMgmt) {
    m_pCNAMgmt.reset();
    if (TablesReadable())
      for (HbaPort* p : Tables().m_HbaPortList) p->m_FcoeMapped = 0;
  }
  m_pCNAMgmt = MakeConvergedModel(this, m_szCnaLogPath.c_str());
  return model.is_built(m_pCNAMgmt.get()) ? 0 : 1;
}

HbaPort* CCvnFeatureList::GetHbaPortObject(HBA_NAME port) {
  if (!TablesReadable()) return nullptr;
  const PortTables& t = Tables();
  const auto it = t.m_PortsByWwpn.find(NameKey(port));
  return it == t.m_PortsByWwpn.end() ? nullptr : it->second;
}

// Unlike the port lookups this does not wait for a build on another thread; it reads whichever
// tables Tables() gives at that moment.
const VRK_BOARD_INFO* CCvnFeatureList::DriverBoardRecord(uint32_t board) const {
  const PortTables& t = Tables();
  return board < t.m_DriverBoards.size() ? &t.m_DriverBoards[board] : nullptr;
}

HbaPort* CCvnFeatureList::GetHbaPortObject(uint32_t board) {
  if (!TablesReadable()) return nullptr;
  const PortTables& t = Tables();
  const auto it = t.m_PortsByBoard.find(board);
  return it == t.m_PortsByBoard.end() ? nullptr : it->second;
}

int CCvnFeatureList::GetPortNumber(uint32_t board) {
  const HbaPort* p = GetHbaPortObject(board);
  return p == nullptr ? -1 : static_cast<int>(p->m_PortNumber);
}

namespace {

/* CvnIsSli4 and CvnGetPciIds as the list answers them (fc/mailbox/port_facts.h). */
uint32_t ListedIsSli4(uint32_t board) {
  if (gMainFeatureList.IsSLI4(static_cast<unsigned>(board))) return 1;
  // A finished list is final for other threads: a board it does not hold answers 0 without asking
  // the driver. A listed board that is not SLI-4 also answers 0.
  if ((gMainFeatureList.IsInit() && !gMainFeatureList.BuildsOnThisThread()) ||
      gMainFeatureList.GetHbaPortObject(board) != nullptr)
    return 0;
  // While the list is not built (on the building thread during the build,
  // say), the driver tells, so the adapter helpers choose the mailbox form
  // the board speaks.
  uint32_t mode = 0;
  return ReadBoardSliMode(board, &mode) && mode >= 4 ? 1 : 0;
}

uint32_t ListedPciIds(uint32_t board, uint16_t* deviceId, uint16_t* vendorId, uint16_t* subsystemId,
                      uint16_t* subsystemVendorId, uint8_t* revisionId, uint8_t* singleFunction) {
  // All six outputs are required, and they are tested before any is written, so this error leaves
  // the caller's values untouched.
  if (!deviceId || !vendorId || !subsystemId || !subsystemVendorId || !revisionId || !singleFunction)
    return RM_STATUS_ERROR;
  const HbaPort* port = gMainFeatureList.GetHbaPortObject(board);
  // A board the list does not hold is passed on to the converged model, whose result is returned
  // as it is.
  if (port == nullptr)
    return TheConvergedModel().pci_ids(board, deviceId, vendorId, subsystemId, subsystemVendorId, revisionId,
                                       singleFunction);
  *deviceId = port->m_DevId;
  *vendorId = port->m_VendorId;
  *subsystemId = port->m_SubDeviceId;
  *subsystemVendorId = port->m_SubVendorId;
  *revisionId = port->m_RevisionId;
  *singleFunction = port->m_SingleFunc;
  return RM_STATUS_OK;
}

/* The mailbox, inventory and adapter helpers read the listed ports through
 * this table, registered when the library is loaded with the list. */
int32_t ListedPortNumber(uint32_t board) { return gMainFeatureList.GetPortNumber(board); }

constexpr PortFacts kListedPortFacts = {.is_sli4 = ListedIsSli4,
                                        .pci_ids = ListedPciIds,
                                        .attribute_int32 = CvnGetFCAttrInt32ByBoardNum,
                                        .port_number = ListedPortNumber};
// The comma expression registers the table during static initialisation and yields true for the
// constant. The table is constexpr, so it is ready by then, and gMainFeatureList is constructed
// earlier because it is defined further up in the same file.
const bool kListedPortFactsRegistered = (RegisterPortFacts(&kListedPortFacts), true);

}  // namespace
