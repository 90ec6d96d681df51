/*
 * The feature list: the library's inventory of its Fibre Channel ports.
 * One object, gMainFeatureList, exists per process. Its first use builds it
 * once: one HbaPort per board of the board map, filled from the driver, PCI
 * configuration space and the adapter's VPD; then the ports are grouped
 * into adapters by PCI bus and serial number, numbered and named, and the
 * exception table is split into its groups. A start that published a new
 * board map has the port tables (ports, adapters and serial groups) built
 * afresh from it (RefreshPorts) and published whole; tables once published
 * are kept, unchanged, for the life of the list, since a caller may still
 * hold one of their ports.
 *
 * It owns its ports, adapters and serial groups, the feature log and the
 * converged adapter model, which it builds on request through the table
 * the model registers (fc/inventory/converged_model.h).
 *
 * Thread contract: the build is a once-initialisation. A caller that comes
 * while another thread builds waits for the finished list; a lookup made
 * from inside the build, on the building thread, answers from what is built
 * so far without waiting. Before any build has begun the lookups find no
 * port. After the build the tables are only read, without a lock; a
 * refresh builds new ones on the calling thread (whose lookups answer from
 * them while it builds) and swaps them in with one atomic store.
 * InitCNAMgmt is meant for start-up and takes no lock.
 */
#ifndef MGMT_FC_FEATURE_LIST_H
#define MGMT_FC_FEATURE_LIST_H

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "fc/inventory/converged_model.h"
#include "fc/features/feature_log.h"
#include "fc/inventory/ports_and_adapters.h"
#include "mavrik/types.h"
#include "vrk/setup.h"

class AsicContainerBase;

/* The driver board records of the list's first enumeration, by board
 * number (each build keeps its own: DriverBoardRecord). */
extern VRK_BOARD_INFO brdInfoFeatureMgmt[256];

/* True when one of the lines of the rm.conf at `path`, read up to the
 * first line longer than 126 characters, holds the switch that turns the
 * feature log on; false also when the file cannot be read. */
bool FeatureLogRequested(const std::string& path);

class CCvnFeatureList {
 public:
  /* An empty list; nothing is read until its first build. */
  CCvnFeatureList();
  virtual ~CCvnFeatureList();
  CCvnFeatureList(const CCvnFeatureList&) = delete;
  CCvnFeatureList& operator=(const CCvnFeatureList&) = delete;

  /* Builds the list unless it is built; waits while another thread builds
   * it. Returns 0. */
  int InitFeatureList();
  /* After a start that published a new board map (BoardMapGeneration),
   * builds the port tables afresh from the running boards and publishes
   * them; the ports' FCoE marks are carried over by port name. Nothing
   * while the list was never built (its first use builds it from the
   * current map) or was built from the current map. One caller at a time:
   * the start. */
  void RefreshPorts();
  /* Builds the converged adapter model (force: afresh, clearing the ports'
   * FCoE marks). 0 when the model exists and reports itself built, else 1
   * (also while no model is registered). */
  uint32_t InitCNAMgmt(uint8_t force);

  /* The port of that name (the first of equal names) or of that board
   * number; null when none. */
  HbaPort* GetHbaPortObject(HBA_NAME port);
  HbaPort* GetHbaPortObject(uint32_t board);
  /* The port's m_PortNumber; -1 when there is no such port. */
  int GetPortNumber(uint32_t board);
  /* The driver's board record of `board` as the tables this thread reads
   * enumerated it; null before the first build or for a board past the
   * records. */
  const VRK_BOARD_INFO* DriverBoardRecord(uint32_t board) const;

  /* The converged model object; null before it is made. */
  CCvnCNAMgmt* GetCNAMgmt() const { return m_pCNAMgmt.get(); }
  /* How many times a converged model was made; InitCNAMgmt counts each
   * make before the old model goes. A reader that walks the model in
   * several holds compares it before and after: equal counts mean every
   * step answered from the same model. */
  uint32_t CnaBuildCount() const { return m_CnaBuilds.load(std::memory_order_acquire); }
  const HbaPortSet* GetHbaPortList() const { return &Tables().m_HbaPortList; }
  bool IsInit() const { return m_State.load(std::memory_order_acquire) == BuildState::kBuilt; }
  /* This thread is building the list's port tables now. */
  bool BuildsOnThisThread() const { return s_Building.list == this; }
  void SetRunningInVM() { m_bRunningInVM = 1; }
  bool IsRunningInVM() const { return m_bRunningInVM != 0; }
  bool IsSriovSupportedByOs() const { return m_bSriovSupportedByOs != 0; }
  bool IsSecureMgmtEnabled() const { return m_bSecureMgmtEnabled != 0; }
  bool IsReadOnlyFS() const { return m_bReadOnlyFS != 0; }

  /* What the build made, for the feature queries and the attribute
   * getters. */
  uint32_t AdapterCount() const { return Tables().m_AdapterCount; }
  const std::vector<std::unique_ptr<HbaAdapter>>& HbaAdapters() const { return Tables().m_HbaAdapters; }
  const std::vector<CSubFeatureList>& SubFeatureLists() const { return m_SubFeatureLists; }
  const std::map<std::string, std::unique_ptr<AsicContainerBase>>& AsicContainers() const {
    return Tables().m_AsicContainers;
  }
  HBAFeatureLogFile* FeatureLog() const { return m_pLogFile.get(); }

  /* Feature queries (feature_queries.cpp). A port's 512 answers are
   * computed on its first query and kept in its record for the process;
   * the cache's flag is published with release ordering after its bytes.
   * Results as _IntGetHBAFeature and _IntGetHBAFeatureList
   * (mavrik/features.h). */
  uint32_t GetHbaFeature(HBA_NAME port, uint32_t tag, uint32_t* answer);
  uint32_t GetHbaFeatureList(HBA_NAME port, uint32_t count, uint8_t* answers);
  /* One tag of the rules: tags 0 to 99 (186 for a null answer, 190 for an
   * unknown port) and 100 to 511 (186; an unknown port answers 0). */
  uint32_t SearchCommonHbaFeatureList(HBA_NAME port, uint32_t tag, uint32_t* answer);
  uint32_t SearchSpecialHbaFeatureList(HBA_NAME port, uint32_t tag, uint32_t* answer);
  /* The port's answers to tags 0 to answers.size()-1 by the rules, whether
   * or not the list holds the record. */
  void ComputeFeatureVector(const HbaPort& port, std::span<uint8_t> answers) const;
  /* The port exists and its driver is the COMSTAR target-mode driver. */
  bool IsComStarPort(HBA_NAME port);
  /* The port exists and runs SLI mode 4. */
  bool IsSLI4(HBA_NAME port);
  bool IsSLI4(unsigned board);
  /* Records nothing; 0. */
  int UpdateDriverType(int board, uint8_t driverType);
  /* The tag's text, "notfound" for a tag without one. */
  static const char* ConvertTagToString(uint32_t tag);

 private:
  enum class BuildState : uint8_t { kNotBuilt, kBuilding, kBuilt };

  /* What one build makes of the board map's ports. */
  struct PortTables {
    uint32_t m_AdapterCount = 0;
    std::vector<VRK_BOARD_INFO> m_DriverBoards;  // the driver's enumeration, by board number
    std::vector<std::unique_ptr<HbaPort>> m_Ports;  // owns the ports, in board order
    HbaPortSet m_HbaPortList;
    std::vector<std::unique_ptr<HbaAdapter>> m_HbaAdapters;
    std::map<uint64_t, HbaPort*> m_PortsByWwpn;
    std::map<uint32_t, HbaPort*> m_PortsByBoard;
    std::map<std::string, std::unique_ptr<AsicContainerBase>> m_AsicContainers;
    PortTables();
    ~PortTables();
  };
  /* The tables this thread builds, for its lookups during the build. */
  struct BuildingHere {
    const CCvnFeatureList* list = nullptr;
    const PortTables* tables = nullptr;
  };
  static thread_local BuildingHere s_Building;
  /* Sets s_Building for the life of one build on this thread. */
  class BuildingScope {
   public:
    BuildingScope(const CCvnFeatureList* list, const PortTables* tables) : outer_(s_Building) {
      s_Building = {list, tables};
    }
    ~BuildingScope() { s_Building = outer_; }
    BuildingScope(const BuildingScope&) = delete;
    BuildingScope& operator=(const BuildingScope&) = delete;

   private:
    BuildingHere outer_;
  };

  /* The tables this thread reads: those it builds, else the published
   * ones (empty before the first build). */
  const PortTables& Tables() const;
  /* Builds `tables` from the current board map, its lookups on this thread
   * answering from them meanwhile. */
  void BuildTables(PortTables& tables);
  /* Publishes tables built on this thread; m_Lock held. */
  void PublishLocked(std::unique_ptr<PortTables> tables, uint32_t generation);

  /* True when this thread may read the tables now: after the build, or on
   * the building thread; waits while another thread builds. */
  bool TablesReadable();
  void OpenFeatureLog();
  void Build(PortTables& tables);
  void BuildPort(PortTables& t, uint32_t board, uint32_t driverBoards);
  void ParseModels();
  uint32_t InitHBAMgmt(PortTables& t);
  void GroupPorts(PortTables& t);
  void NamePorts(PortTables& t);
  void GroupSerials(PortTables& t);
  void LogEntry(const std::string& line) const;
  void LogComment(const std::string& line) const;

  std::mutex m_Lock;                      // guards m_Builder, m_AllTables and the state changes
  std::condition_variable m_Built;
  std::atomic<BuildState> m_State{BuildState::kNotBuilt};
  std::thread::id m_Builder;              // guarded by m_Lock

  /* Written by the build only; read after it (or on the building thread). */
  std::vector<CSubFeatureList> m_SubFeatureLists;
  /* Every table set published, kept for the list's life; guarded by m_Lock. */
  std::vector<std::unique_ptr<PortTables>> m_AllTables;
  /* The published tables (null before the first build) and the board map
   * generation they were built from. */
  std::atomic<const PortTables*> m_Tables{nullptr};
  std::atomic<uint32_t> m_TablesGeneration{0};

  ConvergedModelPtr m_pCNAMgmt;
  std::atomic<uint32_t> m_CnaBuilds{0};
  std::unique_ptr<HBAFeatureLogFile> m_pLogFile;  // set under m_Lock before the build is published
  std::string m_szFeatureLogPath;
  std::string m_szCnaLogPath;
  std::string m_szRmConfPath;
  std::atomic<uint8_t> m_bRunningInVM{0};
  uint8_t m_bSriovSupportedByOs = 0;
  uint8_t m_bSecureMgmtEnabled = 0;
  uint8_t m_bReadOnlyFS = 0;
};

/* The process-wide feature list. */
extern CCvnFeatureList gMainFeatureList;

#endif
