#include "base/host_names.h"

#include <cstring>
#include <new>

#include "mavrik/status.h"

namespace {

constexpr uint8_t kNameMark = 0xAE, kNameFlagged = 0xFE, kNamePlain = 0xFF;
constexpr uint8_t kFlagNameBit = 0x2;
constexpr size_t kIdAt = 4;

uint32_t IdOfName(const HBA_NAME& name) {
  uint32_t id;
  std::memcpy(&id, name.wwn + kIdAt, sizeof id);
  return id;
}

void WriteName(HBA_NAME* name, const _RM_IP_INFO& address, uint32_t id) {
  std::memset(name->wwn, 0, sizeof name->wwn);
  name->wwn[0] = (address.flags & kFlagNameBit) != 0 ? kNameFlagged : kNamePlain;
  name->wwn[1] = kNameMark;
  std::memcpy(name->wwn + kIdAt, &id, sizeof id);
}

}  // namespace

CCvnIPAddrTable gIPAddressTable;
CCvnIpAddrDupTable gDupIPAddressTable;

int CCvnItemList::AddEntry(void* item, uint32_t* id) {
  if (item == nullptr) return 0;
  LockHolder hold(m_listLock);
  const uint32_t next = ++m_counter;
  if (!emplace(next, item).second) return 0;
  if (id != nullptr) *id = next;
  return 1;
}

int CCvnItemList::AddEntry(void* item, uint32_t id) {
  if (item == nullptr) return 0;
  LockHolder hold(m_listLock);
  return emplace(id, item).second ? 1 : 0;
}

int CCvnItemList::RemoveEntry(uint32_t id) {
  return RemoveEntryWith(id, [](void*) {});
}

int CCvnItemList::RemoveEntryWith(uint32_t id, const std::function<void(void*)>& release) {
  LockHolder list(m_listLock);
  LockHolder removal(m_removalLock);
  const auto at = find(CCvnItemEntry(id, nullptr));
  if (at == end()) return 0;
  // Waits for a lookup that holds the entry to finish its copy.
  at->GetLock();
  release(at->Item());
  at->ReleaseLock();
  erase(at);
  return 1;
}

const CCvnItemEntry* CCvnItemList::FirstEntry() {
  m_listLock.GetLock();
  m_cursor = begin();
  m_cursorActive = 1;
  return NextEntry();
}

const CCvnItemEntry* CCvnItemList::NextEntry() {
  if (m_cursorActive == 0) return nullptr;
  if (m_cursor == end()) {
    m_cursorActive = 0;
    m_listLock.ReleaseLock();
    return nullptr;
  }
  const CCvnItemEntry* entry = &*m_cursor++;
  entry->GetLock();
  return entry;
}

const CCvnItemEntry* CCvnItemList::GetEntry(uint32_t id) {
  LockHolder hold(m_listLock);
  const auto at = find(CCvnItemEntry(id, nullptr));
  if (at == end()) return nullptr;
  at->GetLock();
  return &*at;
}

CCvnIPAddrTable::~CCvnIPAddrTable() {
  for (const CCvnItemEntry* e = FirstEntry(); e != nullptr; e = NextEntry()) {
    delete static_cast<_RM_IP_INFO*>(e->Item());
    e->ReleaseLock();
  }
}

int CCvnIPAddrTable::RemoveEntry(uint32_t id) {
  return RemoveEntryWith(id, [](void* item) { delete static_cast<_RM_IP_INFO*>(item); });
}

uint32_t CCvnIPAddrTable::AddIPAddress(HBA_NAME* name, _RM_IP_INFO address) {
  if (name == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t id = 0;
  if (IPAddressInList(address, id) == 0) {
    auto* record = new (std::nothrow) _RM_IP_INFO(address);
    if (record == nullptr || AddEntry(record, &id) == 0) {
      delete record;
      return RM_STATUS_ERROR;
    }
    gDupIPAddressTable.AddEntry(id, address);
  }
  WriteName(name, address, id);
  return RM_STATUS_OK;
}

uint32_t CCvnIPAddrTable::RemoveIPAddress(_RM_IP_INFO address) {
  uint32_t id = 0;
  if (IPAddressInList(address, id) == 0) return RM_STATUS_OK;
  if (RemoveEntry(id) == 0) return RM_STATUS_ERROR;
  gDupIPAddressTable.RemoveEntry(address);
  return RM_STATUS_OK;
}

bool CCvnIPAddrTable::GetIPAddress(HBA_NAME name, _RM_IP_INFO* address) {
  const CCvnItemEntry* entry = GetEntry(IdOfName(name));
  if (entry == nullptr) return false;
  std::memcpy(address, entry->Item(), sizeof *address);
  entry->ReleaseLock();
  return true;
}

int CCvnIPAddrTable::IPAddressInList(_RM_IP_INFO address, uint32_t& id) {
  return gDupIPAddressTable.GetEntry(address, id) ? 1 : 0;
}

bool CCvnDupIPAddrTableEntry::operator<(const CCvnDupIPAddrTableEntry& other) const {
  const bool v6 = (m_address.flags & RM_IP_FLAG_IPV6) != 0;
  const bool otherV6 = (other.m_address.flags & RM_IP_FLAG_IPV6) != 0;
  if (v6 != otherV6) return otherV6;
  return std::memcmp(m_address.address, other.m_address.address, v6 ? 16 : 4) < 0;
}

int CCvnIpAddrDupTable::AddEntry(uint32_t id, const _RM_IP_INFO& address) {
  LockHolder hold(m_indexLock);
  return emplace(address, id).second ? 1 : 0;
}

int CCvnIpAddrDupTable::RemoveEntry(const _RM_IP_INFO& address) {
  LockHolder index(m_indexLock);
  LockHolder removal(m_removalLock);
  return erase(CCvnDupIPAddrTableEntry(address, 0)) != 0 ? 1 : 0;
}

bool CCvnIpAddrDupTable::GetEntry(const _RM_IP_INFO& address, uint32_t& id) {
  LockHolder hold(m_indexLock);
  const auto at = find(CCvnDupIPAddrTableEntry(address, 0));
  if (at == end()) return false;
  id = at->ItemId();
  return true;
}

extern "C" {

uint32_t IPAddrTbl_AddIpAddress(HBA_NAME* name, _RM_IP_INFO address) {
  return gIPAddressTable.AddIPAddress(name, address);
}

uint32_t IPAddrTbl_RemoveIpAddress(_RM_IP_INFO address) { return gIPAddressTable.RemoveIPAddress(address); }

uint32_t IPAddrTbl_GetIpAddress(HBA_NAME name, _RM_IP_INFO* address) {
  if (address == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  return gIPAddressTable.GetIPAddress(name, address) ? RM_STATUS_OK : RM_STATUS_ERROR_HOST_NOT_FOUND;
}

}  // extern "C"
