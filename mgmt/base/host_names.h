/*
 * The table behind synthetic host names: a thread-safe list of items keyed
 * by id, the address table built on it (records owned, first id 100) and an
 * index from address to id, so that one host keeps one name.
 *
 * Locks: a list change or lookup holds the list lock; a removal takes the
 * removal lock after it, then the entry's own lock, which a lookup holds
 * from finding its entry until it has copied the record. The index has its
 * own lock pair; the list and the index are never locked together.
 */
#ifndef MGMT_BASE_HOST_NAMES_H
#define MGMT_BASE_HOST_NAMES_H

#include <cstdint>
#include <functional>
#include <memory>
#include <set>

#include "base/threads.h"
#include "mavrik/host_names.h"

/* One entry of an item list: id, item (not owned) and a lock of its own. */
class CCvnItemEntry {
 public:
  CCvnItemEntry(uint32_t id, void* item) : m_id(id), m_item(item) {}
  CCvnItemEntry(const CCvnItemEntry& other) : m_id(other.m_id), m_item(other.m_item) {}
  CCvnItemEntry& operator=(const CCvnItemEntry&) = delete;
  virtual ~CCvnItemEntry() = default;
  virtual bool operator<(const CCvnItemEntry& other) const { return m_id < other.m_id; }

  uint32_t Id() const { return m_id; }
  void* Item() const { return m_item; }
  int GetLock() const { return m_lock->GetLock(); }
  int ReleaseLock() const { return m_lock->ReleaseLock(); }

 private:
  std::unique_ptr<CCvnThreadLock> m_lock = std::make_unique<CCvnThreadLock>();
  uint32_t m_id;
  void* m_item;
};

/* Items keyed by id; ids handed out start at first id + 1. */
class CCvnItemList : public std::set<CCvnItemEntry> {
 public:
  explicit CCvnItemList(uint32_t firstId) : m_counter(firstId), m_firstId(firstId) {}
  CCvnItemList(const CCvnItemList&) = delete;
  CCvnItemList& operator=(const CCvnItemList&) = delete;
  virtual ~CCvnItemList() = default;

  /* 1 added with a new id (*id set when not null); 0 for a null item or a
   * refused insert. The counter rises either way. */
  virtual int AddEntry(void* item, uint32_t* id);
  /* 1 added; 0 for a null item or an id in use. */
  virtual int AddEntry(void* item, uint32_t id);
  /* 1 removed (after any holder of the entry let it go); 0 unknown. */
  virtual int RemoveEntry(uint32_t id);

  /* A walk holding the list lock throughout: entries come back locked;
   * none at the end, when the list lock is released. */
  const CCvnItemEntry* FirstEntry();
  const CCvnItemEntry* NextEntry();
  /* The entry of `id`, locked (the caller calls ReleaseLock()), or none. */
  const CCvnItemEntry* GetEntry(uint32_t id);
  /* The first id given to the constructor (ids handed out exceed it). */
  uint32_t FirstId() const { return m_firstId; }

 protected:
  /* Removal with `release` run on the item under the entry's lock. */
  int RemoveEntryWith(uint32_t id, const std::function<void(void*)>& release);

 private:
  const_iterator m_cursor{};
  uint32_t m_cursorActive = 0;
  uint32_t m_counter;
  uint32_t m_firstId;
  CCvnThreadLock m_listLock;
  CCvnThreadLock m_removalLock;
};

/* Copies of the registered addresses, owned; freed at removal. */
class CCvnIPAddrTable : public CCvnItemList {
 public:
  CCvnIPAddrTable() : CCvnItemList(100) {}
  ~CCvnIPAddrTable() override;
  int RemoveEntry(uint32_t id) override;

  uint32_t AddIPAddress(HBA_NAME* name, _RM_IP_INFO address);
  uint32_t RemoveIPAddress(_RM_IP_INFO address);
  /* Copies the record of `name` into *address while its entry is held:
   * true, or false for an unknown id. */
  bool GetIPAddress(HBA_NAME name, _RM_IP_INFO* address);
  /* 1 with the host's id when known, else 0. */
  int IPAddressInList(_RM_IP_INFO address, uint32_t& id);
};

/* One entry of the address index: the host (family and address bytes;
 * port and other flags not part of the key) and its id. */
class CCvnDupIPAddrTableEntry {
 public:
  CCvnDupIPAddrTableEntry(const _RM_IP_INFO& address, uint32_t id) : m_address(address), m_id(id) {}
  virtual ~CCvnDupIPAddrTableEntry() = default;
  CCvnDupIPAddrTableEntry(const CCvnDupIPAddrTableEntry&) = default;
  CCvnDupIPAddrTableEntry& operator=(const CCvnDupIPAddrTableEntry&) = default;
  virtual bool operator<(const CCvnDupIPAddrTableEntry& other) const;
  uint32_t ItemId() const { return m_id; }

 private:
  _RM_IP_INFO m_address;
  uint32_t m_id;
};

/* The index from address to id. */
class CCvnIpAddrDupTable : public std::set<CCvnDupIPAddrTableEntry> {
 public:
  CCvnIpAddrDupTable() : m_cursor(end()) {}
  CCvnIpAddrDupTable(const CCvnIpAddrDupTable&) = delete;
  CCvnIpAddrDupTable& operator=(const CCvnIpAddrDupTable&) = delete;
  virtual ~CCvnIpAddrDupTable() = default;

  /* 1 added; 0 when the address is there already (kept as it was). */
  int AddEntry(uint32_t id, const _RM_IP_INFO& address);
  /* 1 removed; 0 unknown. */
  int RemoveEntry(const _RM_IP_INFO& address);
  /* True with the address's id when known. */
  bool GetEntry(const _RM_IP_INFO& address, uint32_t& id);

 private:
  const_iterator m_cursor;
  CCvnThreadLock m_indexLock;
  CCvnThreadLock m_removalLock;
};

extern CCvnIPAddrTable gIPAddressTable;
extern CCvnIpAddrDupTable gDupIPAddressTable;

#endif
