/*
 * The root of the converged adapter object model: the tree of converged
 * ASICs (CnaAdapter), their physical ports and PCI functions, built once
 * from the property model through the model access layer. The feature list
 * creates and owns the one model (CvnInitCNAMgmt asks it to). The build
 * starts the property model, creates one adapter per ASIC, lets each
 * discover its ports and functions and hand out board numbers from 256,
 * groups the ASICs that share a serial number and numbers them, and writes
 * the tree to the converged-model log. Teardown deletes the tree and stops
 * the property model. The attribute and feature answers over the model are
 * declared in attribute_answers.h and feature_answers.h.
 *
 * Threads: the build holds the model's lock from the start of the property
 * model until the ASIC numbering. Between builds the tree is only read; a
 * forced rebuild must not run while other threads use the model. The
 * property model may rebuild its own tree (after a command found the
 * host's functions changed), which gives its nodes new tags: the model
 * notes the build its tags came from and, once that tree is gone, answers
 * as no model does until it is rebuilt itself (ModelOnPresentTree below).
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
#include "cna/model/cna_adapter.h"
#include "cna/model/function_maps.h"
#include "fc/features/asic_container.h"
#include "fc/features/feature_log.h"
#include "fc/inventory/converged_model.h"
#include "mavrik/types.h"

/* The first board number of converged functions. */
inline constexpr uint32_t kFirstCnaBoardNumber = kFirstConvergedBoard;

/* The synthetic serial number of an adapter from a function's current MAC
 * text: "MWN-", then the text without dashes and without the zeros that
 * come before the first other character, upper-cased. */
std::string SyntheticSerial(const std::string& macText);

/* Copies the smaller of `length` and the text's length plus one bytes of
 * `text` into `buffer`: the terminating zero only when it fits. */
void CopyCutText(const std::string& text, char* buffer, uint32_t length);

/* The function maps (function_maps.h) are filled by the adapters'
 * discovery; the keys are inserted once, the first function keeps a key. */
class CCvnCNAMgmt : public CnaFunctionMaps {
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
  /* False once the property model has rebuilt its tree since this model
   * took its tags from it: they may name other nodes now. */
  bool OnPresentTree() const;
  /* The property model's build the tags came from (0: not started). */
  uint32_t TreeBuildOf() const { return TreeBuild; }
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
  /* Lookups by HBA name (a logical HBA's name gives its iSCSI function),
   * by board number, or by current MAC address; null when not found. */
  CnaFunction* GetCnaFunction(HBA_NAME name) const;
  CnaFunction* GetCnaFunction(uint32_t board) const;
  CnaFunction* GetCnaFunctionFromCurrentMAC(HBA_NAME name) const;
  CnaAdapter* GetCnaAdapter(HBA_NAME name) const;
  CnaAdapter* GetCnaAdapter(uint32_t board) const;
  CnaPort* GetCnaPort(HBA_NAME name) const;
  CnaPort* GetCnaPort(uint32_t board) const;

  /* The entity tags of `name` (see CnaEntityTags in mavrik/converged.h);
   * the first two pointers must not be null. Statuses as CvnGetCNATags,
   * with RM_STATUS_ERROR (1) for an unknown name. */
  uint32_t GetTags(HBA_NAME name, uint32_t* vortigenTag, uint32_t* physicalHbaTag, uint32_t* logicalHbaTag,
                   uint32_t* logicalIndex) const;
  /* Return: RM_STATUS_OK (0); RM_STATUS_ERROR_NOT_SUPPORTED (2) no board
   * number carries the name. */
  uint32_t GetBoardNum(HBA_NAME name, uint32_t* board) const;
  uint32_t GetAddress(uint32_t board, HBA_NAME* name) const;
  uint32_t GetPortDiscoConfigTags(HBA_NAME name, uint32_t* asicTag, uint32_t* portTag) const;
  uint32_t GetPortDiscoConfigTags(uint32_t board, uint32_t* asicTag, uint32_t* portTag) const;
  /* Return: RM_STATUS_OK (0); RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null
   * buffer; RM_STATUS_ERROR_NOT_CORVANE_PORT (190) an unknown name. */
  uint32_t GetSerialNumber(HBA_NAME name, char* buffer, uint32_t length) const;
  /* Statuses as CvnCNAGetFunctionsOnPort. */
  uint32_t GetCnaFunctionsOnPort(HBA_NAME name, HBA_NAME* names, uint32_t* count) const;

  /* The adapter's event log; statuses as CvnGetCNAEventLog and
   * CvnClearCNAEventLog. */
  uint32_t GetEventLogs(HBA_NAME name, _RM_CNA_EVENT_LOG* log) const;
  uint32_t ClearEventLogs(HBA_NAME name) const;

  /* Forwarding to the function's port or adapter; statuses as the Cvn
   * entry points of the same names (mavrik/converged.h). */
  uint32_t ReadPCIRegisters(HBA_NAME name, unsigned char* buffer, uint32_t length) const;
  uint32_t Beaconing(HBA_NAME name, uint8_t operation, RM_BEACON_STATE* state) const;
  uint32_t CNALoopback(HBA_NAME name, uint32_t test, uint32_t cycles, uint32_t stopOnErrors, uint32_t infinite,
                       char* pattern, rm_diag_results* results) const;
  uint32_t MDIOSelfTest(HBA_NAME name, rm_diag_results* results) const;
  uint32_t TDRTest(HBA_NAME name, rm_diag_results* results, RM_TDR_RESULTS* tdr) const;
  /* Operation 0 reads the throttle into `value`, 1 sets it from there. */
  uint32_t TxThrottle(HBA_NAME name, uint8_t operation, uint32_t* value) const;
  uint32_t SetVNTagState(HBA_NAME name, uint32_t state) const;
  uint32_t SetVNTagConfigInfo(HBA_NAME name, rmvntagconfigInfo* info) const;
  uint32_t SetPhyPortSpeed(HBA_NAME name, char* speed, RM_PHY_SPEED_MODE mode, int32_t flag) const;
  uint32_t GetAdapterPersonalityInfo(HBA_NAME name, RM_PersonalityInfo* info) const;
  uint32_t ChangeAdapterPersonality(HBA_NAME name, const char* personality) const;
  /* The feature list that made the model (may be null). */
  CCvnFeatureList* FeatureListOf() const { return FeatureList; }
  /* The forced-refresh flag, under the model's lock: set it, or take it
   * (it is cleared). */
  void SetForcedRefresh();
  bool TakeForcedRefresh();
  /* The function's last-refresh time (monotonic milliseconds), under the
   * model's lock: whether `now` lies within `intervalMs` of it, and its
   * store. */
  bool RefreshedWithin(const CnaFunction& f, uint64_t now, uint64_t intervalMs);
  void NoteRefreshed(CnaFunction& f, uint64_t now);
  /* The model's log, or null. */
  HBAFeatureLogFile* Log() const { return LogFile.get(); }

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
  uint32_t TreeBuild = 0;  // the property model's build the tags came from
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

/* `model` when it stands on the property model's present tree, with this
 * thread's calls into the property model pinned to that tree until the
 * outermost hold of the model is released (a rebuild of the tree between
 * two calls then makes the second find no node rather than another one);
 * null otherwise, so that a model whose tags are stale answers as no model
 * does until it is rebuilt. The caller holds the model's lock. */
CCvnCNAMgmt* ModelOnPresentTree(CCvnCNAMgmt* model);

#endif
