/*
 * The root of the converged adapter object model: the tree of converged
 * ASICs (CnaAdapter), their physical ports and PCI functions, built once
 * from the property model through the model access layer. The feature list
 * creates and owns the one model (CvnInitCNAMgmt asks it to). The build
 * starts the property model, creates one adapter per ASIC, lets each
 * discover its ports and functions and hand out board numbers from 256,
 * groups the ASICs that share a serial number and numbers them, and writes
 * the tree to the converged-model log. Teardown deletes the tree and stops
 * the property model.
 *
 * Threads: the build holds the model's lock from the start of the property
 * model until the ASIC numbering. Between builds the tree is only read; a
 * forced rebuild must not run while other threads use the model.
 */
#ifndef MGMT_CNA_CNA_MGMT_H
#define MGMT_CNA_CNA_MGMT_H

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/threads.h"
#include "cna/cna_adapter.h"
#include "fc/features/asic_container.h"
#include "fc/features/feature_log.h"
#include "fc/inventory/converged_model.h"
#include "mavrik/types.h"

/* The first board number of converged functions. */
inline constexpr uint32_t kFirstCnaBoardNumber = kFirstConvergedBoard;

/* An HBA name or an 8-byte MAC read as one unsigned 64-bit number. */
uint64_t NameAsKey(const HBA_NAME& name);
uint64_t NameAsKey(const uint8_t* eightBytes);

/* The synthetic serial number of an adapter from a function's current MAC
 * text: "MWN-", then the text without dashes and without the zeros that
 * come before the first other character, upper-cased. */
std::string SyntheticSerial(const std::string& macText);

class CCvnCNAMgmt {
 public:
  /* Builds the whole model; a null `logPath` means no log. */
  CCvnCNAMgmt(CCvnFeatureList* featureList, const char* logPath);
  /* Tears the model down and stops the property model when it started. */
  ~CCvnCNAMgmt();
  CCvnCNAMgmt(const CCvnCNAMgmt&) = delete;
  CCvnCNAMgmt& operator=(const CCvnCNAMgmt&) = delete;

  /* True once the ASIC enumeration has finished. */
  bool IsInit() const { return Initialised; }
  /* True while the property model is started by this model. */
  bool IsVORIInitialized() const { return VoriStarted; }
  uint32_t GetCnaCount() const { return CnaCount; }
  uint32_t GetFCoECount() const { return FCoECount; }
  uint32_t GetiSCSICount() const { return ISCSICount; }
  uint32_t GetNICCount() const { return NICCount; }
  /* The next converged board number to hand out (256 before any). */
  uint32_t NextBoardNumber() const { return NextBoardNum; }
  /* Forwards `level` to the model access layer; its status. */
  uint32_t SetVORIDebugLevel(uint32_t level);
  /* True when the property model lists the "Vortigen" instances of its
   * root (asks the model, not this object's state). */
  bool IsVORIRunning();
  /* Writes the whole tree to the log; nothing without a log. */
  void WriteDebug();

  /* The adapters, in enumeration order. */
  const std::vector<CnaAdapter*>& Adapters() const { return CnaAdapters; }
  const std::map<std::string, std::unique_ptr<AsicContainerBase>>& SerialGroups() const { return CnaSerialMap; }
  /* The converged adapter owning the function `name` (an HBA name); null
   * when none. */
  CnaAdapter* GetCnaAdapter(HBA_NAME name) const;
  /* The feature list that made the model (may be null). */
  CCvnFeatureList* FeatureListOf() const { return FeatureList; }
  /* The forced-refresh flag, under the model's lock: set it, or take it
   * (it is cleared). */
  void SetForcedRefresh();
  bool TakeForcedRefresh();
  /* The model's log, or null. */
  HBAFeatureLogFile* Log() const { return LogFile.get(); }

  /* Filled by the adapters' discovery; the keys are inserted once, the
   * first function keeps a key. */
  std::map<uint64_t, CnaFunction*> CnaHbaNameMap;
  std::map<uint64_t, CnaFunction*> CnaTempMACMap;
  std::map<uint32_t, CnaFunction*> CnaBoardNumMap;

 private:
  void InitVortigenMgmt();
  /* Stops the property model when this model started it. */
  void StopVori();
  void NoteStarted();
  static void StopStartedModels();
  void GroupBySerial();
  void NumberAsics();
  void Entry(const std::string& text) const;
  void Comment(const std::string& text) const;

  std::map<std::string, std::unique_ptr<AsicContainerBase>> CnaSerialMap;
  CCvnFeatureList* FeatureList;
  bool Initialised = false;
  bool VoriStarted = false;
  bool ForcedRefresh = false;  // guarded by Lock
  CCvnThreadLock Lock;
  std::vector<CnaAdapter*> CnaAdapters;  // owned
  uint32_t FCoECount = 0;
  uint32_t ISCSICount = 0;
  uint32_t NICCount = 0;
  uint32_t CnaCount = 0;
  uint32_t NextBoardNum = kFirstCnaBoardNumber;
  std::unique_ptr<HBAFeatureLogFile> LogFile;
};

/* The entries of the converged model's table that the feature list and the
 * feature predicates use (fc/inventory/converged_model.h): make and delete the model
 * object, whether it is built, and the facts of a converged adapter. */
CCvnCNAMgmt* MakeCnaMgmt(CCvnFeatureList* list, const char* logPath);
void DeleteCnaMgmt(CCvnCNAMgmt* model);
bool IsCnaMgmtBuilt(const CCvnCNAMgmt* model);
bool GetCnaAdapterFacts(const CCvnCNAMgmt* model, HBA_NAME name, ConvergedAdapterFacts* facts);
/* The feature queries' entries: they come with the model's lookups, so the
 * model answers 255 (a tag it does not know) for every tag. */
bool GetCnaFunctionFromCurrentMAC(const CCvnCNAMgmt* model, HBA_NAME name, HBA_NAME* own);
bool IsCnaFunction(const CCvnCNAMgmt* model, HBA_NAME name);
uint32_t GetCNAFeature(CCvnCNAMgmt* model, HBA_NAME name, uint32_t tag, uint32_t* answer);
uint32_t GetCNAFeatureList(CCvnCNAMgmt* model, HBA_NAME name, uint32_t count, uint8_t* answers);

#endif
