#include "demo_periphery.h"

#include <arpa/inet.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "mavrik/fc_periphery.h"

namespace {

constexpr char kDatastore[] = "datastore1";
constexpr char kHostList[] = "/etc/cim/corvane/hbahosts.lst";

bool Check(const char* what, uint32_t status) {
  if (status != 0) std::printf("  %s: status %" PRIu32 "\n", what, status);
  return status == 0;
}

void PrintHostList() {
  std::ifstream in(kHostList);
  std::stringstream text;
  text << in.rdbuf();
  std::printf("  %s:\n%s", kHostList, text.str().empty() ? "    (empty)\n" : "");
  std::string line;
  while (std::getline(text, line)) std::printf("    %s\n", line.c_str());
}

}  // namespace

int ShowDumpsAndHosts() {
  bool ok = true;
  std::printf("\nDump settings\n");
  // A datastore with a few dump files the demo puts there.
  const std::string folder = std::string("/vmfs/volumes/") + kDatastore;
  std::filesystem::create_directories(folder);
  for (const char* name : {"SIM1000-1.dmp", "SIM1000-1.txt", "SIM1001-1.dmp"})
    std::ofstream(folder + "/" + name) << std::string(5000, 'd');
  ok = Check("CRM_SetDumpDirectory", CRM_SetDumpDirectory(kDatastore)) && ok;
  ok = Check("CRM_SetDumpRetentionCount", CRM_SetDumpRetentionCount(5)) && ok;
  char directory[256] = {};
  uint32_t retention = 0;
  ok = Check("CRM_GetDumpDirectoryA", CRM_GetDumpDirectoryA(directory, sizeof directory)) && ok;
  ok = Check("CRM_GetDumpRetentionCount", CRM_GetDumpRetentionCount(&retention)) && ok;
  std::printf("  directory %s, %" PRIu32 " files retained\n", directory, retention);

  constexpr uint32_t kSlots = 8;
  std::vector<uint8_t> list(RM_DUMP_LIST_HEADER_SIZE + kSlots * RM_DUMP_NAME_SLOT_SIZE);
  uint32_t copied = 0;
  ok = Check("CRM_GetDumpFileNames", CRM_GetDumpFileNames(HBA_NAME{}, list.data(), kSlots, 0, &copied)) && ok;
  uint32_t count = 0;
  std::memcpy(&count, list.data(), sizeof count);
  std::printf("  %" PRIu32 " dump file%s:\n", count, count == 1 ? "" : "s");
  for (uint32_t i = 0; i < copied; ++i) {
    const char* name = reinterpret_cast<const char*>(list.data() + RM_DUMP_LIST_HEADER_SIZE) + i * RM_DUMP_NAME_SLOT_SIZE;
    uint8_t chunk[4096];
    uint32_t size = 0;
    uint32_t total = 0;
    for (uint32_t offset = 0;; offset += sizeof chunk) {
      uint32_t length = sizeof chunk;
      if (!Check("CRM_GetDumpFile", CRM_GetDumpFile(name, offset, chunk, &length, &size))) break;
      if (ntohl(length) == 0) break;
      total += ntohl(length);
    }
    std::printf("    %-20s %" PRIu32 " bytes, %" PRIu32 " read in chunks\n", name, ntohl(size), total);
  }

  std::printf("\nManaged hosts\n");
  _RM_IP_INFO host{};
  host.flags = RM_IP_FLAG_IPV6;
  host.address[0] = 0xfe;
  host.address[1] = 0x80;
  host.address[15] = 0x21;
  char text[40];
  std::printf("  adding %s as mgmt-a\n", CRM_IPtoStrA(&host, text));
  ok = Check("CRM_AddOrReplaceHostInHostFile", CRM_AddOrReplaceHostInHostFile(host, "mgmt-a")) && ok;
  PrintHostList();
  std::printf("  removing mgmt-a\n");
  ok = Check("CRM_RemoveHostInHostFile", CRM_RemoveHostInHostFile(host, "mgmt-a")) && ok;
  PrintHostList();
  return ok ? 0 : 1;
}
