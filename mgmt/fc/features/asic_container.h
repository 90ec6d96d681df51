/*
 * A group of adapters that share one serial number: one ASIC seen as
 * several adapter objects. The creator owns the group (the feature list the
 * groups of its Fibre Channel adapters, the converged model its own); the
 * group holds its adapters without owning them, ordered by
 * m_AdapterSortKey.
 */
#ifndef MGMT_FC_ASIC_CONTAINER_H
#define MGMT_FC_ASIC_CONTAINER_H

#include <string>
#include <utility>

#include "fc/inventory/ports_and_adapters.h"

/* True for a serial number that says there is none: empty, or one of
 * "Not Available", "not available", "na", "NA", "n/a", "N/A". */
inline bool IsNoSerial(const std::string& serial) {
  static constexpr const char* kNone[] = {"Not Available", "not available", "na", "NA", "n/a", "N/A"};
  if (serial.empty()) return true;
  for (const char* none : kNone)
    if (serial == none) return true;
  return false;
}

class AsicContainerBase {
 public:
  explicit AsicContainerBase(std::string serial) : m_Serial(std::move(serial)) {}
  virtual ~AsicContainerBase() = default;
  AsicContainerBase(const AsicContainerBase&) = delete;
  AsicContainerBase& operator=(const AsicContainerBase&) = delete;

  const std::string& Serial() const { return m_Serial; }
  void AddAdapter(AdapterBase* adapter) { m_Adapters.insert(adapter); }
  const AdapterSet& Adapters() const { return m_Adapters; }

 private:
  std::string m_Serial;
  AdapterSet m_Adapters;
};

#endif
