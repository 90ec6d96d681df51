/* The simulated iSCSI firmware's initiator name and alias (iscsi_state.h):
 * fetch (6, 6) and save (6, 7) of the 260-byte name record, the name at 4
 * (224 bytes) and the alias at 228 (32 bytes). Each function keeps its
 * pair in a file of the state directory, so a second process and a
 * restarted back end see it; a function never saved answers the default
 * name and an empty alias. */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cna_sim.h"
#include "firmware_codes.h"
#include "iscsi_state.h"

namespace sim::cna {
namespace {

namespace fs = std::filesystem;

constexpr std::uint8_t kOpcodeFetchName = 6;
constexpr std::uint8_t kOpcodeSaveName = 7;
constexpr std::size_t kRecordSize = 260;
constexpr std::size_t kName = 4;
constexpr std::size_t kNameSize = 224;
constexpr std::size_t kAlias = 228;
constexpr std::size_t kAliasSize = 32;

fs::path NamePath(const Function& f) { return FunctionStateFile(f, "initiator-name"); }

void FetchName(Command& cmd) {
  auto reply = cmd.Reply(kRecordSize);
  if (reply.empty()) return;
  const IscsiInitiatorName n = InitiatorNameOf(*cmd.function);
  std::fill(reply.begin(), reply.end(), std::uint8_t{0});
  fc::PutText(reply, kName, kNameSize - 1, n.name);
  fc::PutText(reply, kAlias, kAliasSize - 1, n.alias);
}

void SaveName(Command& cmd) {
  const auto p = cmd.Payload();
  if (p.size() < kRecordSize) return cmd.Fail(MB_STATUS_ILLEGAL_FIELD, MB_ADDL_NONE);
  std::vector<std::uint8_t> record(p.begin(), p.begin() + kRecordSize);
  std::error_code error;
  fs::create_directories(fs::path(StateDir()), error);
  std::ofstream out(NamePath(*cmd.function), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(record.data()), static_cast<std::streamsize>(record.size()));
  if (!out) cmd.Fail(MB_STATUS_FAILED, MB_ADDL_NONE);
}

const CommandRegistration kFetchName(MB_SUBSYSTEM_ISCSI_INITIATOR, kOpcodeFetchName, 0, FetchName);
const CommandRegistration kSaveName(MB_SUBSYSTEM_ISCSI_INITIATOR, kOpcodeSaveName, 0, SaveName);

}  // namespace

IscsiInitiatorName InitiatorNameOf(const Function& f) {
  std::ifstream in(NamePath(f), std::ios::binary);
  std::vector<std::uint8_t> record(kRecordSize, 0);
  in.read(reinterpret_cast<char*>(record.data()), static_cast<std::streamsize>(record.size()));
  if (in.gcount() != static_cast<std::streamsize>(kRecordSize)) return {};
  return {FieldTextAt(record, kName, kNameSize), FieldTextAt(record, kAlias, kAliasSize)};
}

void ClearInitiatorName(const Function& f) {
  std::error_code error;
  fs::remove(NamePath(f), error);
}

}  // namespace sim::cna
