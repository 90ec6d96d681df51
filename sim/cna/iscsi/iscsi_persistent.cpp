/* The simulated firmware's persistent logins (iscsi_state.h): each add
 * persistent target request is kept whole in a file of the state
 * directory, one per function, so a second process sees it. A login of
 * the same target, portal, qualifier and initiator replaces the one
 * kept. */
#include <algorithm>
#include <array>
#include <string>
#include <vector>
#include <filesystem>
#include <fstream>

#include "cna_sim.h"
#include "firmware_codes.h"
#include "iscsi_login_request.h"
#include "iscsi_state.h"

namespace sim::cna {
namespace {

namespace fs = std::filesystem;

using namespace login_request;
constexpr std::size_t kRequestSize = kSize;
constexpr std::size_t kLoginOptions = kOptions;
constexpr std::size_t kLoginOptionsSize = kOptionsSize;

constexpr std::uint8_t kOpcodeAddPersistentTarget = 27;
constexpr std::uint8_t kOpcodeDeletePersistentTarget = 28;

/* DELETE_PERSISTENT_LOGIN_PARAMS_IN, 480 bytes. */
constexpr std::size_t kDeleteSize = 480;
constexpr std::size_t kDeleteIpType = 227;
constexpr std::size_t kDeleteIpAddress = 228;
constexpr std::size_t kDeletePort = 248;
constexpr std::size_t kDeleteIsid = 252;
constexpr std::size_t kDeleteInitiator = 256;
/* Additional statuses the back end reads as 25 and 243. */
constexpr std::uint16_t kAddlAuthenticationFailed = 44;
constexpr std::uint16_t kAddlDigestError = 100;

fs::path LoginsPath(const Function& f) { return FunctionStateFile(f, "persistent-logins"); }

std::string Text(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t width) {
  return FieldTextAt(bytes, at, width);
}

IscsiPersistentLogin Parse(std::span<const std::uint8_t> r) {
  IscsiPersistentLogin l;
  l.target_name = Text(r, kTargetName, kNameSize);
  l.ip_type = r[kIpType];
  std::copy_n(r.begin() + kIpAddress, l.address.size(), l.address.begin());
  l.port = fc::GetU16LE(r, kTcpPort);
  l.session_flags = fc::GetU32LE(r, kSessionFlags);
  l.extended_timeout = fc::GetU32LE(r, kExtendedTimeout);
  l.isid_qualifier = fc::GetU16LE(r, kIsidQualifier);
  std::copy_n(r.begin() + kLoginOptions, kLoginOptionsSize, l.options.begin());
  l.initiator_name = Text(r, kInitiatorName, kNameSize);
  return l;
}

using Record = std::vector<std::uint8_t>;

std::vector<Record> ReadRecords(const Function& f) {
  std::error_code error;
  const auto size = fs::file_size(LoginsPath(f), error);
  std::vector<std::uint8_t> bytes(error ? 0 : static_cast<std::size_t>(size));
  std::ifstream in(LoginsPath(f), std::ios::binary);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  std::vector<Record> out;
  for (std::size_t at = 0; at + kRequestSize <= bytes.size(); at += kRequestSize)
    out.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                     bytes.begin() + static_cast<std::ptrdiff_t>(at + kRequestSize));
  return out;
}

void WriteRecords(const Function& f, const std::vector<Record>& records) {
  std::error_code error;
  fs::create_directories(fs::path(StateDir()), error);
  std::ofstream out(LoginsPath(f), std::ios::binary | std::ios::trunc);
  for (const Record& r : records) out.write(reinterpret_cast<const char*>(r.data()), static_cast<std::streamsize>(r.size()));
}

/* What names one persistent login. */
struct LoginKey {
  std::string target, initiator;
  std::uint8_t ip_type;
  std::array<std::uint8_t, 16> address;
  std::uint16_t port, qualifier;
  bool operator==(const LoginKey&) const = default;
};

LoginKey KeyOf(const IscsiPersistentLogin& l) {
  return {l.target_name, l.initiator_name, l.ip_type, l.address, l.port, l.isid_qualifier};
}

void AddPersistentTarget(Command& cmd) {
  IscsiFunction& st = IscsiOf(*cmd.function);
  if (st.persistent_answer != 0) {
    cmd.Fail(MB_STATUS_FAILED, st.persistent_answer == 25 ? kAddlAuthenticationFailed : kAddlDigestError);
    return;
  }
  auto payload = cmd.Payload();
  if (payload.size() < kRequestSize) {
    cmd.Fail(MB_STATUS_ILLEGAL_FIELD, MB_ADDL_NONE);
    return;
  }
  Record added(payload.begin(), payload.begin() + kRequestSize);
  const LoginKey key = KeyOf(Parse(added));
  std::vector<Record> records = ReadRecords(*cmd.function);
  std::erase_if(records, [&](const Record& r) { return KeyOf(Parse(r)) == key; });
  records.push_back(std::move(added));
  WriteRecords(*cmd.function, records);
  auto reply = cmd.Reply(sizeof(std::uint32_t));
  fc::PutU32LE(reply, 0, 1); /* target_id */
}

void DeletePersistentTarget(Command& cmd) {
  auto r = cmd.Payload();
  if (r.size() < kDeleteSize) return cmd.Fail(MB_STATUS_ILLEGAL_FIELD, MB_ADDL_NONE);
  LoginKey key{Text(r, kTargetName, kNameSize), Text(r, kDeleteInitiator, kNameSize), r[kDeleteIpType], {},
               fc::GetU16LE(r, kDeletePort), static_cast<std::uint16_t>(fc::GetU32LE(r, kDeleteIsid) & 0xFFFF)};
  std::copy_n(r.begin() + kDeleteIpAddress, key.address.size(), key.address.begin());
  std::vector<Record> records = ReadRecords(*cmd.function);
  const std::size_t removed = std::erase_if(records, [&](const Record& x) { return KeyOf(Parse(x)) == key; });
  /* The firmware's answer to a login it does not hold. */
  if (removed == 0) return cmd.Fail(MB_STATUS_INVALID_SESSION, MB_ADDL_NONE);
  WriteRecords(*cmd.function, records);
  cmd.SetActualLength(static_cast<std::uint32_t>(kDeleteSize));
}

const CommandRegistration kDeletePersistent(MB_SUBSYSTEM_ISCSI_INITIATOR, kOpcodeDeletePersistentTarget, 0,
                                            DeletePersistentTarget);
const CommandRegistration kAddPersistent(MB_SUBSYSTEM_ISCSI_INITIATOR, kOpcodeAddPersistentTarget, 0,
                                         AddPersistentTarget);

}  // namespace

std::string FunctionStateFile(const Function& f, const std::string& what) {
  std::string name = f.PciName();
  std::replace(name.begin(), name.end(), ':', '_');
  return (fs::path(StateDir()) / (what + "-" + name)).string();
}

std::string FieldTextAt(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t width) {
  const auto* begin = bytes.data() + at;
  return std::string(begin, std::find(begin, begin + width, 0));
}

std::vector<IscsiPersistentLogin> PersistentLogins(const Function& f) {
  std::vector<IscsiPersistentLogin> out;
  for (const Record& r : ReadRecords(f)) out.push_back(Parse(r));
  return out;
}

void LogInPersistentLogins(Function& f) {
  IscsiFunction& st = IscsiOf(f);
  for (const IscsiPersistentLogin& l : PersistentLogins(f)) {
    IscsiAddress address;
    address.type = l.ip_type;
    address.bytes = l.address;
    OpenSession(st, l.target_name, l.initiator_name, l.isid_qualifier, address, l.port);
  }
}

void ClearPersistentLogins(const Function& f) {
  std::error_code error;
  fs::remove(LoginsPath(f), error);
}

}  // namespace sim::cna
