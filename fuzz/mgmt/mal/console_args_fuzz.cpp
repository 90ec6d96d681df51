/* The test console's argument texts: any six texts (the input split at
 * line breaks) read as numbers and built into every setter's and adding
 * command's record. Texts copied into records stay NUL-terminated within
 * their fields. */
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "mal/test_console.h"

namespace {

bool Terminated(const char* field, size_t width) { return std::memchr(field, '\0', width) != nullptr; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> parts(6);
  size_t slot = 0;
  for (size_t i = 0; i < size && slot < parts.size(); ++i) {
    if (data[i] == '\n') {
      ++slot;
      continue;
    }
    parts[slot].push_back(static_cast<char>(data[i]));
  }
  const char* texts[6];
  for (size_t i = 0; i < 6; ++i) texts[i] = parts[i].c_str();
  const ConsoleArgs a = ConsoleReadArgs(texts);

  static constexpr uint32_t kSetters[] = {31, 33, 35, 37, 41, 42, 51, 71, 72, 101, 103, 105, 107, 111, 423};
  for (const uint32_t command : kSetters) {
    std::vector<uint64_t> record(ConsoleSetterSize(command) / sizeof(uint64_t) + 1);
    ConsoleBuildSetter(command, a.text[2], a.text[3], record.data());
  }
  MAL_AUTH_OPTIONS auth;
  for (const bool all : {false, true}) {
    if (ConsoleBuildAuth(a.text[2], a.text[3], all, &auth) != 0) continue;
    if (!Terminated(auth.method, sizeof auth.method) ||
        !Terminated(auth.initiator_secret, sizeof auth.initiator_secret) ||
        !Terminated(auth.target_secret, sizeof auth.target_secret))
      std::abort();
  }
  MAL_SEND_TARGET_PORTAL_ADDRESS portal;
  ConsoleBuildPortal(a, &portal);
  MAL_ADD_TARGET_REQUEST target;
  ConsoleBuildTarget(a, &target);
  if (!Terminated(target.target_name, sizeof target.target_name)) std::abort();
  MAL_TARGET_LOGIN_REQUEST login;
  ConsoleBuildLogin(a, &login);
  if (!Terminated(login.session_initiator_name, sizeof login.session_initiator_name)) std::abort();
  MAL_ISNS_SERVER server;
  ConsoleBuildIsnsServer(a, &server);
  MAL_ARP_TABLE_ENTRY arp;
  ConsoleBuildArpEntry(a, &arp);
  MAL_ROUTE_TABLE_ENTRY route;
  ConsoleBuildRoute(a, &route);
  MAL_EXTFAT_MODULE module;
  ConsoleBuildExtFatModule(a, &module);
  if (!Terminated(module.Modes[0].Mode, sizeof module.Modes[0].Mode)) std::abort();
  MAL_PG_PROPERTIES pg;
  if (ConsoleBuildPgGroup(a, a.number[4] != 0, &pg) == 0 && static_cast<uint32_t>(a.number[2]) >= MAL_PG_COUNT)
    std::abort();
  return 0;
}
