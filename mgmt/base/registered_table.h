/*
 * A table of functions that a higher area registers with a lower one at
 * start-up, so that the lower one can call up without depending on it (a
 * plug-in by table). Until a table is registered, or after nullptr is, the
 * lower area's fallback table answers. Register and Get may be called from
 * any thread; each area's contract says when a table may be registered.
 */
#ifndef MGMT_BASE_REGISTERED_TABLE_H
#define MGMT_BASE_REGISTERED_TABLE_H

#include <atomic>

template <class Table>
class RegisteredTable {
 public:
  /* `fallback` outlives this object (a static table). */
  constexpr explicit RegisteredTable(const Table& fallback) : fallback_(fallback) {}
  RegisteredTable(const RegisteredTable&) = delete;
  RegisteredTable& operator=(const RegisteredTable&) = delete;

  /* Registers `table` (a static table); nullptr goes back to the fallback. */
  void Register(const Table* table) { registered_.store(table); }

  /* The registered table, or the fallback. */
  const Table& Get() const {
    const Table* table = registered_.load();
    return table != nullptr ? *table : fallback_;
  }

 private:
  const Table& fallback_;
  std::atomic<const Table*> registered_{nullptr};
};

#endif
