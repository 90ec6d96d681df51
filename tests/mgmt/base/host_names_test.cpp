/* Synthetic host names through the exported functions, and IsProxyLocalhost
 * reading them. The table lives for the process and never reuses an id, so
 * every test registers hosts of its own and removes them when done. */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <thread>

#include "base/host_names.h"
#include "base/shared_services.h"
#include "mavrik/host_names.h"
#include "mavrik/status.h"

namespace {

_RM_IP_INFO V4(uint8_t a, uint8_t b, uint8_t c, uint8_t d, uint16_t port = 0, uint8_t flags = 0) {
  _RM_IP_INFO info{};
  info.address[0] = a, info.address[1] = b, info.address[2] = c, info.address[3] = d;
  info.port = port;
  info.flags = flags;
  return info;
}

uint32_t IdOf(const HBA_NAME& name) {
  uint32_t id;
  std::memcpy(&id, name.wwn + 4, 4);
  return id;
}

TEST(HostNames, NamesCarryTheMarkFlagAndIdAndOneHostKeepsOneName) {
  const _RM_IP_INFO host = V4(10, 0, 0, 1, 4000);
  HBA_NAME name{}, again{}, flagged{};
  ASSERT_EQ(IPAddrTbl_AddIpAddress(&name, host), RM_STATUS_OK);
  EXPECT_EQ(name.wwn[0], 0xFF);
  EXPECT_EQ(name.wwn[1], 0xAE);
  EXPECT_EQ(name.wwn[2] | name.wwn[3], 0);
  EXPECT_GE(IdOf(name), 101u);  // 101 (65 00 00 00) for the first host after load
  ASSERT_EQ(IPAddrTbl_AddIpAddress(&again, V4(10, 0, 0, 1, 5000)), RM_STATUS_OK);
  EXPECT_EQ(std::memcmp(again.wwn, name.wwn, 8), 0);
  ASSERT_EQ(IPAddrTbl_AddIpAddress(&flagged, V4(10, 0, 0, 1, 0, 0x2)), RM_STATUS_OK);
  EXPECT_EQ(flagged.wwn[0], 0xFE);
  EXPECT_EQ(IdOf(flagged), IdOf(name));
  _RM_IP_INFO record{};
  HBA_NAME other = name;
  other.wwn[0] = other.wwn[1] = 0x12;  // bytes 0-3 are not looked at
  ASSERT_EQ(IPAddrTbl_GetIpAddress(other, &record), RM_STATUS_OK);
  EXPECT_EQ(record.port, 4000);  // as first registered
  EXPECT_EQ(IPAddrTbl_RemoveIpAddress(host), RM_STATUS_OK);
}

TEST(HostNames, FamiliesDifferAndRemovalGivesANewId) {
  _RM_IP_INFO v6{};
  v6.address[0] = 1, v6.address[1] = 2, v6.address[2] = 3, v6.address[3] = 4;
  v6.flags = RM_IP_FLAG_IPV6;
  const _RM_IP_INFO v4 = V4(1, 2, 3, 4);
  HBA_NAME a{}, b{}, c{};
  ASSERT_EQ(IPAddrTbl_AddIpAddress(&a, v4), RM_STATUS_OK);
  ASSERT_EQ(IPAddrTbl_AddIpAddress(&b, v6), RM_STATUS_OK);
  EXPECT_NE(IdOf(a), IdOf(b));
  ASSERT_EQ(IPAddrTbl_RemoveIpAddress(v4), RM_STATUS_OK);
  _RM_IP_INFO record{};
  EXPECT_EQ(IPAddrTbl_GetIpAddress(a, &record), RM_STATUS_ERROR_HOST_NOT_FOUND);
  ASSERT_EQ(IPAddrTbl_GetIpAddress(b, &record), RM_STATUS_OK);
  EXPECT_EQ(record.flags, RM_IP_FLAG_IPV6);
  ASSERT_EQ(IPAddrTbl_AddIpAddress(&c, v4), RM_STATUS_OK);
  EXPECT_EQ(IdOf(c), IdOf(b) + 1);
  EXPECT_EQ(IPAddrTbl_RemoveIpAddress(v4), RM_STATUS_OK);
  EXPECT_EQ(IPAddrTbl_RemoveIpAddress(v4), RM_STATUS_OK);  // unknown: nothing to do
  EXPECT_EQ(IPAddrTbl_RemoveIpAddress(v6), RM_STATUS_OK);
}

TEST(HostNames, NullArgumentsAndTheProxyCheck) {
  EXPECT_EQ(IPAddrTbl_AddIpAddress(nullptr, V4(9, 9, 9, 9)), RM_STATUS_ERROR_INVALID_ARGUMENT);
  HBA_NAME name{};
  EXPECT_EQ(IPAddrTbl_GetIpAddress(name, nullptr), RM_STATUS_ERROR_INVALID_ARGUMENT);
  ASSERT_EQ(IPAddrTbl_AddIpAddress(&name, V4(127, 0, 0, 1)), RM_STATUS_OK);
  EXPECT_EQ(IsProxyLocalhost(name), 1u);
  ASSERT_EQ(IPAddrTbl_RemoveIpAddress(V4(127, 0, 0, 1)), RM_STATUS_OK);
  EXPECT_EQ(IsProxyLocalhost(name), 0u);
}

TEST(HostNames, LookupsRacingRemovalsCopyWholeRecordsOrNone) {
  std::atomic<bool> stop{false}, torn{false};
  std::atomic<uint32_t> lastId{0};
  std::thread looker([&] {
    while (!stop) {
      HBA_NAME name{};
      name.wwn[1] = 0xAE;
      const uint32_t id = lastId.load();
      std::memcpy(name.wwn + 4, &id, 4);
      _RM_IP_INFO record{};
      if (IPAddrTbl_GetIpAddress(name, &record) == RM_STATUS_OK && record.address[0] != 172) torn = true;
    }
  });
  for (int i = 0; i < 2000; ++i) {
    const _RM_IP_INFO host = V4(172, 16, static_cast<uint8_t>(i >> 8), static_cast<uint8_t>(i));
    HBA_NAME name{};
    ASSERT_EQ(IPAddrTbl_AddIpAddress(&name, host), RM_STATUS_OK);
    lastId = IdOf(name);
    ASSERT_EQ(IPAddrTbl_RemoveIpAddress(host), RM_STATUS_OK);
  }
  stop = true;
  looker.join();
  EXPECT_FALSE(torn);
}

TEST(HostNames, ItemListAddsByIdAndWalks) {
  CCvnItemList list(0);
  int items[2];
  uint32_t id = 0;
  EXPECT_EQ(list.AddEntry(nullptr, &id), 0);
  EXPECT_EQ(list.AddEntry(&items[0], &id), 1);
  EXPECT_EQ(id, 1u);  // a null item leaves the counter alone
  EXPECT_EQ(list.AddEntry(&items[1], 1u), 0);
  EXPECT_EQ(list.AddEntry(&items[1], 7u), 1);
  int seen = 0;
  for (const CCvnItemEntry* e = list.FirstEntry(); e != nullptr; e = list.NextEntry()) {
    ++seen;
    e->ReleaseLock();
  }
  EXPECT_EQ(seen, 2);
  EXPECT_EQ(list.RemoveEntry(7), 1);
  EXPECT_EQ(list.RemoveEntry(7), 0);
  EXPECT_EQ(list.GetEntry(7), nullptr);
}

}  // namespace
