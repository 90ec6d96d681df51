/* The simulated firmware's persistent logins (iscsi_state.h): each add
 * persistent target request is kept whole in a file of the state
 * directory, one per function, so a second process sees it. */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "cna_sim.h"
#include "firmware_codes.h"
#include "iscsi_state.h"

namespace sim::cna {
namespace {

namespace fs = std::filesystem;

/* ADD_PERSISTENT_LOGIN_PARAMS_IN, 1,420 bytes. */
constexpr std::size_t kRequestSize = 1420;
constexpr std::size_t kTargetName = 0;
constexpr std::size_t kNameSize = 224;
constexpr std::size_t kIpType = 227;
// One byte tells the address kinds apart (1 is IPv4, 0x10 IPv6); the 16 address bytes that follow
// are kept whole for either, so an IPv4 address fills the first four.
constexpr std::size_t kIpAddress = 228;
constexpr std::size_t kTcpPort = 248;
constexpr std::size_t kSessionFlags = 508;
constexpr std::size_t kExtendedTimeout = 520;
constexpr std::size_t kIsidQualifier = 524;
constexpr std::size_t kLoginOptions = 528;
constexpr std::size_t kLoginOptionsSize = 600;
constexpr std::size_t kInitiatorName = 1128;

constexpr std::uint8_t kOpcodeAddPersistentTarget = 27;
/* Additional statuses the back end reads as 25 and 243. */
constexpr std::uint16_t kAddlAuthenticationFailed = 44;
constexpr std::uint16_t kAddlDigestError = 100;

fs::path LoginsPath(const Function& f) {
  // The colons of the PCI name become underscores so that it can serve as a file name. Add, read
  // and clear all come through here, so they agree on the file.
  std::string name = f.PciName();
  std::replace(name.begin(), name.end(), ':', '_');
  return fs::path(StateDir()) / ("persistent-logins-" + name);
}

// Reads a fixed-width text field up to its first NUL. A name that fills all `width` bytes has no
// NUL, and the search then stops at the field's end instead of running into the next field.
std::string Text(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t width) {
  const auto* begin = bytes.data() + at;
  return std::string(begin, std::find(begin, begin + width, 0));
}

// Needs a full record of kRequestSize bytes, since it reads at fixed offsets without checks; the
// last field ends at 1128 + 224 = 1352.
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

void AddPersistentTarget(Command& cmd) {
  IscsiFunction& st = IscsiOf(*cmd.function);
  // Tested before the payload is looked at, so a refused add leaves the file as it was. 25 selects
  // the authentication failure; every other non-zero value gives the digest error.
  if (st.persistent_answer != 0) {
    cmd.Fail(MB_STATUS_FAILED, st.persistent_answer == 25 ? kAddlAuthenticationFailed : kAddlDigestError);
    return;
  }
  auto payload = cmd.Payload();
  if (payload.size() < kRequestSize) {
    cmd.Fail(MB_STATUS_ILLEGAL_FIELD, MB_ADDL_NONE);
    return;
  }
  std::error_code error;
  fs::create_directories(fs::path(StateDir()), error);
  // Append mode puts each request behind the earlier ones, which gives the oldest-first order.
  // Adding the same target twice keeps two records.
  std::ofstream out(LoginsPath(*cmd.function), std::ios::binary | std::ios::app);
  // Exactly kRequestSize bytes go out even when the payload is longer, because the reader finds
  // records by that stride alone.
  out.write(reinterpret_cast<const char*>(payload.data()), kRequestSize);
  auto reply = cmd.Reply(sizeof(std::uint32_t));
  fc::PutU32LE(reply, 0, 1); /* target_id */
}

const CommandRegistration kAddPersistent(MB_SUBSYSTEM_ISCSI_INITIATOR, kOpcodeAddPersistentTarget, 0,
                                         AddPersistentTarget);

}  // namespace

// A file that does not exist yields no bytes and so an empty list.
std::vector<IscsiPersistentLogin> PersistentLogins(const Function& f) {
  std::ifstream in(LoginsPath(f), std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<IscsiPersistentLogin> out;
  // A tail shorter than a record is ignored: 3,000 bytes give records at 0 and 1420, and the last
  // 160 are dropped.
  for (std::size_t at = 0; at + kRequestSize <= bytes.size(); at += kRequestSize)
    out.push_back(Parse(std::span<const std::uint8_t>(bytes).subspan(at, kRequestSize)));
  return out;
}

void ClearPersistentLogins(const Function& f) {
  std::error_code error;
  // The error_code overload does not throw, and a file that is already gone is no error.
  fs::remove(LoginsPath(f), error);
}

}  // namespace sim::cna
