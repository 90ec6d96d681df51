/*
 * The converged adapter model as the feature list owns it, in its least
 * form: it opens its own log, makes sure the feature list is built, and
 * knows no converged adapter yet, so it never reports itself built.
 */
#ifndef MGMT_CNA_CNA_MGMT_H
#define MGMT_CNA_CNA_MGMT_H

#include <cstdint>
#include <memory>

#include "fc/inventory/converged_model.h"
#include "fc/features/feature_log.h"
#include "fc/inventory/ports_and_adapters.h"
#include "mavrik/types.h"

/* A converged adapter: the facts the feature predicates read of it. */
class CnaAdapter : public AdapterBase {
 public:
  uint32_t GetAdapterType() const override { return 1; }

  uint32_t VortigenTag = 0;   // the ASIC's model node tag
  uint8_t m_bTessaly = 0;     // a NIC function has a Tessaly NIC device id
  uint8_t m_bWrenfold = 0;    // a NIC function is a Wrenfold one
};

class CCvnCNAMgmt {
 public:
  /* Opens cnaboardmgmt.log at `logPath` (none for a null path) and builds
   * the feature list when it is not built yet. */
  CCvnCNAMgmt(CCvnFeatureList* list, const char* logPath);
  ~CCvnCNAMgmt();
  CCvnCNAMgmt(const CCvnCNAMgmt&) = delete;
  CCvnCNAMgmt& operator=(const CCvnCNAMgmt&) = delete;

  /* True once the model is built: never, in this form. */
  bool IsInit() const { return false; }
  /* The converged adapter owning the function `name`: none is known. */
  CnaAdapter* GetCnaAdapter(HBA_NAME name) const;
  /* The model's log, or null when it did not open. */
  HBAFeatureLogFile* Log() const { return m_pLogFile.get(); }

 private:
  std::unique_ptr<HBAFeatureLogFile> m_pLogFile;
};

/* The entries of the converged model's table that the feature list and the
 * feature predicates use (fc/inventory/converged_model.h): make and delete the model
 * object, whether it is built, and the facts of a converged adapter. */
CCvnCNAMgmt* MakeCnaMgmt(CCvnFeatureList* list, const char* logPath);
void DeleteCnaMgmt(CCvnCNAMgmt* model);
bool IsCnaMgmtBuilt(const CCvnCNAMgmt* model);
bool GetCnaAdapterFacts(const CCvnCNAMgmt* model, HBA_NAME name, ConvergedAdapterFacts* facts);
/* The feature queries' entries: no function is known, so the model answers
 * 255 (a tag it does not know) for every tag. */
bool GetCnaFunctionFromCurrentMAC(const CCvnCNAMgmt* model, HBA_NAME name, HBA_NAME* own);
bool IsCnaFunction(const CCvnCNAMgmt* model, HBA_NAME name);
uint32_t GetCNAFeature(CCvnCNAMgmt* model, HBA_NAME name, uint32_t tag, uint32_t* answer);
uint32_t GetCNAFeatureList(CCvnCNAMgmt* model, HBA_NAME name, uint32_t count, uint8_t* answers);

#endif
