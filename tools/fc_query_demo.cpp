/*
 * Demonstration front end of the Fibre Channel queries: enters the private
 * root of the simulated platform, loads libmavrik.so by name as a front end
 * does, finds its entry points with dlsym and prints, for each Fibre Channel
 * port, its adapter attributes, statistics and targets with their LUNs, and
 * then the host attributes.
 */
#include <dlfcn.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <vector>

#include "mavrik/fc_queries.h"
#include "mavrik/types.h"
#include "sandbox.h"

namespace {

/* The entry points this front end uses, found by name. */
struct Library {
  uint32_t (*init)();
  uint32_t (*exit)();
  uint32_t (*instances)(uint32_t*, uint32_t*);
  uint32_t (*portName)(HBA_NAME, uint32_t, HBA_NAME*);
  uint32_t (*adapter)(HBA_NAME, void*, uint32_t*);
  uint32_t (*statistics)(HBA_NAME, void*, uint32_t*);
  uint32_t (*host)(HBA_NAME, void*, uint32_t*);
  uint32_t (*mapping)(HBA_NAME, FcpTargetMappingList*);
};

template <class F>
bool Find(void* handle, const char* name, F* out) {
  *out = reinterpret_cast<F>(dlsym(handle, name));
  if (*out == nullptr) std::fprintf(stderr, "fc_query_demo: %s not found: %s\n", name, dlerror());
  return *out != nullptr;
}

bool Load(Library* lib) {
  void* handle = dlopen("libmavrik.so", RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    std::fprintf(stderr, "fc_query_demo: %s\n", dlerror());
    return false;
  }
  return Find(handle, "LRM_InitLib", &lib->init) && Find(handle, "LRM_ExitLib", &lib->exit) &&
         Find(handle, "RM_GetAllLocalHBAInstances", &lib->instances) &&
         Find(handle, "LRM_fhlGetAdapterWwn", &lib->portName) &&
         Find(handle, "LRM_GetHBAAttributes", &lib->adapter) &&
         Find(handle, "LRM_GetPortStatistics", &lib->statistics) &&
         Find(handle, "LRM_GetServerAttributes", &lib->host) &&
         Find(handle, "LRM_GetFcpTargetMapping", &lib->mapping);
}

void PrintName(const uint8_t* w) {
  std::printf("%02x:%02x:%02x:%02x:%02x:%02x:%02x:%02x", w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7]);
}

/* A text value: printable characters, then a NUL and zero padding only. */
bool IsText(const uint8_t* value, uint16_t length) {
  uint16_t n = 0;
  while (n < length && value[n] >= 0x20 && value[n] < 0x7F) ++n;
  if (n == 0 || n == length) return false;
  for (uint16_t i = n; i < length; ++i)
    if (value[i] != 0) return false;
  return true;
}

/* One attribute list: each record's id and its value as a number, a text
 * or bytes. */
void PrintAttributes(const char* what, uint32_t (*query)(HBA_NAME, void*, uint32_t*), HBA_NAME port) {
  constexpr uint32_t kRoom = 4096;
  std::vector<uint8_t> list(4 + kRoom);
  uint32_t size = kRoom;
  const uint32_t status = query(port, list.data(), &size);
  if (status != 0) {
    std::printf("  %s: status %" PRIu32 "\n", what, status);
    return;
  }
  uint32_t count = 0;
  std::memcpy(&count, list.data(), 4);
  std::printf("  %s: %" PRIu32 " attribute%s\n", what, count, count == 1 ? "" : "s");
  size_t at = 4;
  for (uint32_t i = 0; i < count && at + 4 <= list.size(); ++i) {
    uint16_t id = 0, length = 0;
    std::memcpy(&id, &list[at], 2);
    std::memcpy(&length, &list[at + 2], 2);
    const uint8_t* value = &list[at + 4];
    if (at + 4 + length > list.size()) break;
    std::printf("    %5u: ", id);
    const bool text = IsText(value, length);
    if (text) {
      std::printf("\"%s\"", reinterpret_cast<const char*>(value));
    } else if (length == 4) {
      uint32_t v = 0;
      std::memcpy(&v, value, 4);
      std::printf("%" PRIu32, v);
    } else {
      for (uint16_t b = 0; b < length; ++b) std::printf("%02x", value[b]);
    }
    std::printf("\n");
    at += 4 + length;
  }
}

void PrintTargets(const Library& lib, HBA_NAME port) {
  constexpr uint32_t kEntries = 64;
  std::vector<uint8_t> buffer(8 + sizeof(FcpTargetMappingEntry) * kEntries);
  auto* list = reinterpret_cast<FcpTargetMappingList*>(buffer.data());
  list->numberOfEntries = kEntries;
  const uint32_t status = lib.mapping(port, list);
  if (status != 0) {
    std::printf("  targets: status %" PRIu32 "\n", status);
    return;
  }
  std::printf("  targets: %" PRIu32 " LUN%s\n", list->numberOfEntries, list->numberOfEntries == 1 ? "" : "s");
  for (uint32_t i = 0; i < list->numberOfEntries && i < kEntries; ++i) {
    const FcpTargetMappingEntry& e = list->entry[i];
    std::printf("    target ");
    PrintName(e.portWWN);
    std::printf(" at %06" PRIx32 ", SCSI target %" PRIu32 " LUN %" PRIu32 ": %s\n", e.fcId, e.scsiTargetNumber,
                e.scsiOSLun, e.osDeviceName);
  }
}

}  // namespace

int main() {
  const sim::sandbox::Result entry = sim::sandbox::Enter(sim::sandbox::DefaultOptions());
  if (!entry.ok()) {
    std::fprintf(stderr, "fc_query_demo: cannot enter the sandbox: %s\n", entry.error.c_str());
    return 1;
  }
  Library lib{};
  if (!Load(&lib)) return 1;
  const uint32_t started = lib.init();
  std::printf("\nlibmavrik.so loaded by name; LRM_InitLib: %" PRIu32 "\n", started);
  if (started != 0) return 1;
  uint32_t boards[256];
  uint32_t count = 256;
  if (lib.instances(boards, &count) != 0) count = 0;
  HBA_NAME any{};
  for (uint32_t i = 0; i < count; ++i) {
    HBA_NAME port{};
    if (lib.portName(any, boards[i], &port) != 0) continue;
    std::printf("Fibre Channel port %" PRIu32 " (", boards[i]);
    PrintName(port.wwn);
    std::printf(")\n");
    PrintAttributes("adapter attributes", lib.adapter, port);
    PrintAttributes("statistics", lib.statistics, port);
    PrintTargets(lib, port);
    any = port;
  }
  std::printf("host\n");
  PrintAttributes("host attributes", lib.host, any);
  std::printf("LRM_ExitLib: %" PRIu32 "\n", lib.exit());
  return 0;
}
