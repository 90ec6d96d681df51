#include "demo_periphery.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "demo_library.h"
#include "demo_ports.h"
#include "demo_subsystems.h"
#include "mavrik/entry_points.h"
#include "mavrik/fc_periphery.h"
#include "mavrik/library_information.h"

namespace {

constexpr char kDatastore[] = "datastore1";
constexpr char kHostList[] = "/etc/cim/corvane/hbahosts.lst";

/* The dump directory's file names. */
std::vector<std::string> DumpFileNames() {
  constexpr uint32_t kSlots = 16;
  std::vector<uint8_t> list(RM_DUMP_LIST_HEADER_SIZE + kSlots * RM_DUMP_NAME_SLOT_SIZE);
  std::memcpy(list.data(), &kSlots, sizeof kSlots);
  std::vector<std::string> names;
  if (DEMO_ENTRY(LRM_GetDumpFileNames)(HBA_NAME{}, list.data()) != 0) return names;
  uint32_t count = 0;
  std::memcpy(&count, list.data(), sizeof count);
  for (uint32_t i = 0; i < count && i < kSlots; ++i)
    names.emplace_back(reinterpret_cast<const char*>(list.data() + RM_DUMP_LIST_HEADER_SIZE) +
                       i * RM_DUMP_NAME_SLOT_SIZE);
  return names;
}

/* The names of `after` that `before` lacks whose extension is `ext`. */
std::vector<std::string> NewFiles(const std::vector<std::string>& before, const std::vector<std::string>& after,
                                  const std::string& ext) {
  std::vector<std::string> added;
  for (const std::string& name : after)
    if (std::find(before.begin(), before.end(), name) == before.end() && name.size() > ext.size() &&
        name.compare(name.size() - ext.size(), ext.size(), ext) == 0)
      added.push_back(name);
  return added;
}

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
  const HBA_NAME any{};
  ok = Check("LRM_SetDumpDirectory", DEMO_ENTRY(LRM_SetDumpDirectory)(any, kDatastore)) && ok;
  ok = Check("LRM_SetDumpRetentionCount", DEMO_ENTRY(LRM_SetDumpRetentionCount)(any, 5)) && ok;
  char directory[256] = {};
  uint32_t retention = 0;
  ok = Check("LRM_GetDumpDirectoryA", DEMO_ENTRY(LRM_GetDumpDirectoryA)(any, directory, sizeof directory)) && ok;
  ok = Check("LRM_GetDumpRetentionCount", DEMO_ENTRY(LRM_GetDumpRetentionCount)(any, &retention)) && ok;
  std::printf("  directory %s, %" PRIu32 " files retained\n", directory, retention);

  /* A dump of the first Fibre Channel port into that directory. */
  const demo::Ports ports = demo::BoardMapPorts();
  if (!ports.empty()) {
    const HBA_NAME port = ports.front().name;
    std::printf("  dump of port %s\n", demo::WwnText(port.wwn).c_str());
    const std::vector<std::string> before = DumpFileNames();
    const uint32_t dumped = DEMO_ENTRY(LRM_GenerateDump)(port, port);
    ok = Check("LRM_GenerateDump", dumped) && ok;
    const std::vector<std::string> after = DumpFileNames();
    const auto texts = NewFiles(before, after, ".txt"), dumps = NewFiles(before, after, ".dmp");
    const bool both = texts.size() == 1 && dumps.size() == 1;
    demo::Note("FC dumps",
               both ? "user dump of board " + std::to_string(ports.front().board) + ": " + dumps[0] + " and " + texts[0]
                    : "user dump without its .dmp and .txt files",
               dumped != 0 ? dumped : both ? 0 : 1);
  }

  constexpr uint32_t kSlots = 8;
  std::vector<uint8_t> list(RM_DUMP_LIST_HEADER_SIZE + kSlots * RM_DUMP_NAME_SLOT_SIZE);
  std::memcpy(list.data(), &kSlots, sizeof kSlots);
  ok = Check("LRM_GetDumpFileNames", DEMO_ENTRY(LRM_GetDumpFileNames)(any, list.data())) && ok;
  uint32_t count = 0;
  std::memcpy(&count, list.data(), sizeof count);
  std::printf("  %" PRIu32 " dump file%s:\n", count, count == 1 ? "" : "s");
  for (uint32_t i = 0; i < count && i < kSlots; ++i) {
    const char* name = reinterpret_cast<const char*>(list.data() + RM_DUMP_LIST_HEADER_SIZE) + i * RM_DUMP_NAME_SLOT_SIZE;
    uint8_t chunk[4096];
    uint32_t size = 0;
    uint32_t total = 0;
    for (uint32_t offset = 0;; offset += sizeof chunk) {
      uint32_t length = sizeof chunk;
      if (!Check("CRM_GetDumpFile", DEMO_ENTRY(CRM_GetDumpFile)(name, offset, chunk, &length, &size))) break;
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
  std::printf("  adding %s as mgmt-a\n", DEMO_ENTRY(RM_IPtoStrA)(&host, text));
  ok = Check("CRM_AddOrReplaceHostInHostFile", DEMO_ENTRY(CRM_AddOrReplaceHostInHostFile)(host, "mgmt-a")) && ok;
  PrintHostList();
  std::printf("  removing mgmt-a\n");
  ok = Check("CRM_RemoveHostInHostFile", DEMO_ENTRY(CRM_RemoveHostInHostFile)(host, "mgmt-a")) && ok;
  PrintHostList();
  return ok ? 0 : 1;
}
