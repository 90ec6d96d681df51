/* The iSCSI initiator firmware's login and logout (iscsi_state.h): a
 * login is checked against the reachable targets' CHAP policy and digests
 * and opens a session of the function. */
#include <strings.h>

#include <algorithm>

#include "cna_sim.h"
#include "firmware_codes.h"
#include "iscsi_login_request.h"
#include "iscsi_state.h"

namespace sim::cna {
namespace {

using namespace login_request;
constexpr std::size_t kRequestSize = kSize;
/* Within the login options: the connection part at 20. */
constexpr std::size_t kHeaderDigest = kOptions + 21;
constexpr std::size_t kDataDigest = kOptions + 22;
constexpr std::size_t kAuthMethod = kOptions + 40;
constexpr std::size_t kChapFlags = kOptions + 44;
constexpr std::size_t kIntrSecret = kOptions + 304;
constexpr std::size_t kTargetSecret = kOptions + 576;
constexpr std::size_t kIntrSecretLength = kOptions + 594;
constexpr std::size_t kTargetSecretLength = kOptions + 598;
constexpr std::size_t kSecretSize = 16;
/* Request session_flags of a discovery session. */
constexpr std::uint32_t kDiscoverySession = 0x10;

/* LOGIN_TARGET_PARAMS_OUT, written over the request. */
constexpr std::size_t kReplySessionHandle = 0;
constexpr std::size_t kReplySessionStatus = 4;
constexpr std::size_t kReplyConnectionHandle = 8;
constexpr std::size_t kReplyOptions = 16;
constexpr std::uint32_t kSessionUnopened = 0x100;
constexpr std::uint32_t kDiscoveryOpen = 0x01;

constexpr std::uint8_t kOpcodeLogin = 23;
constexpr std::uint8_t kOpcodeLogout = 24;
constexpr std::uint16_t kAddlHostUnreachable = 19;
constexpr std::uint16_t kAddlAuthenticationFailed = 44;
constexpr std::uint16_t kAddlLoginNotFound = 46;
constexpr std::uint16_t kAddlDigestError = 100;

std::string Text(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t width) {
  const auto* begin = bytes.data() + at;
  return std::string(begin, std::find(begin, begin + width, 0));
}

std::string Secret(std::span<const std::uint8_t> r, std::size_t at, std::size_t length_at) {
  const std::size_t n = std::min<std::size_t>(fc::GetU16LE(r, length_at), kSecretSize);
  return std::string(reinterpret_cast<const char*>(r.data() + at), n);
}

/* The additional status by which `policy` refuses the login's CHAP, or 0. */
std::uint16_t CheckChap(const IscsiChapPolicy& policy, std::span<const std::uint8_t> r) {
  const bool chap = r[kAuthMethod] == 1;
  const bool mutual = chap && (fc::GetU32LE(r, kChapFlags) & 1) != 0;
  using Required = IscsiChapPolicy::Required;
  if (!chap && policy.required != Required::kNone) return kAddlAuthenticationFailed;
  if (!mutual && policy.required == Required::kMutual) return kAddlAuthenticationFailed;
  if (chap && !policy.initiator_secret.empty() && Secret(r, kIntrSecret, kIntrSecretLength) != policy.initiator_secret)
    return kAddlAuthenticationFailed;
  if (mutual && Secret(r, kTargetSecret, kTargetSecretLength) != policy.target_secret)
    return kAddlAuthenticationFailed;
  return 0;
}

/* The additional status refusing the login, or 0. */
std::uint16_t Check(const IscsiReachableTarget& t, std::span<const std::uint8_t> r) {
  if (const std::uint16_t refused = CheckChap(t.chap, r); refused != 0) return refused;
  if ((r[kHeaderDigest] == 1 && !t.header_digest) || (r[kDataDigest] == 1 && !t.data_digest)) return kAddlDigestError;
  return 0;
}

IscsiAddress AddressOf(std::span<const std::uint8_t> r) {
  IscsiAddress a;
  a.type = r[kIpType];
  std::copy_n(r.begin() + kIpAddress, a.bytes.size(), a.bytes.begin());
  return a;
}

bool Same(const IscsiPortal& p, const IscsiAddress& address, std::uint16_t port) {
  return p.port == port && p.address.type == address.type && p.address.bytes == address.bytes;
}

/* A discovery session at the send-target portal the request names: its
 * handle, or 0 with the command failed. */
std::uint32_t OpenDiscovery(Command& cmd, IscsiFunction& st, std::span<const std::uint8_t> r,
                            const IscsiAddress& address, std::uint16_t port) {
  const auto p = std::find_if(st.send_target_portals.begin(), st.send_target_portals.end(),
                              [&](const IscsiSendTargetPortal& x) { return Same(x.portal, address, port); });
  if (p == st.send_target_portals.end()) {
    cmd.Fail(MB_STATUS_FAILED, kAddlHostUnreachable);
    return 0;
  }
  if (const std::uint16_t refused = CheckChap(p->chap, r); refused != 0) {
    cmd.Fail(MB_STATUS_FAILED, refused);
    return 0;
  }
  const std::uint32_t handle = st.next_session_handle++;
  st.discovery_sessions[handle] = static_cast<std::size_t>(p - st.send_target_portals.begin());
  return handle;
}

void Login(Command& cmd) {
  auto payload = cmd.Payload();
  if (payload.size() < kRequestSize) return cmd.Fail(MB_STATUS_ILLEGAL_FIELD, MB_ADDL_NONE);
  IscsiFunction& st = IscsiOf(*cmd.function);
  const std::span<const std::uint8_t> r = payload;
  const std::string name = Text(r, kTargetName, kNameSize);
  const IscsiAddress address = AddressOf(r);
  const std::uint16_t port = fc::GetU16LE(r, kTcpPort);
  const bool discovery = (fc::GetU32LE(r, kSessionFlags) & kDiscoverySession) != 0;
  const auto t = std::find_if(st.reachable.begin(), st.reachable.end(),
                              [&](const IscsiReachableTarget& x) { return strcasecmp(x.name.c_str(), name.c_str()) == 0; });
  if (!discovery) {
    if (t == st.reachable.end()) return cmd.Fail(MB_STATUS_FAILED, kAddlLoginNotFound);
    const bool at_portal =
        std::any_of(t->portals.begin(), t->portals.end(), [&](const IscsiPortal& p) { return Same(p, address, port); });
    if (!at_portal) return cmd.Fail(MB_STATUS_FAILED, kAddlHostUnreachable);
    if (const std::uint16_t refused = Check(*t, r); refused != 0) return cmd.Fail(MB_STATUS_FAILED, refused);
  }
  std::array<std::uint8_t, kOptionsSize> options{};
  std::copy_n(r.begin() + kOptions, kOptionsSize, options.begin());
  std::uint32_t handle = 0, connection = 0, status = discovery ? kDiscoveryOpen : 0;
  if (st.login_unopened) {
    status = kSessionUnopened;
  } else if (discovery) {
    handle = OpenDiscovery(cmd, st, r, address, port);
    if (handle == 0) return;
  } else {
    IscsiSession& s = OpenSession(st, name, Text(r, kInitiatorName, kNameSize), fc::GetU16LE(r, kIsidQualifier),
                                  address, port);
    std::copy_n(options.begin(), s.options.size(), s.options.begin());
    std::copy_n(options.begin() + s.options.size(), s.connections[0].options.size(), s.connections[0].options.begin());
    handle = s.handle;
    connection = s.connections[0].handle;
  }
  auto reply = cmd.Reply(kRequestSize);
  std::fill(reply.begin(), reply.end(), std::uint8_t{0});
  fc::PutU32LE(reply, kReplySessionHandle, handle);
  fc::PutU32LE(reply, kReplySessionStatus, status);
  fc::PutU32LE(reply, kReplyConnectionHandle, connection);
  fc::PutBytes(reply, kReplyOptions, options);
}

void Logout(Command& cmd) {
  auto payload = cmd.Payload();
  if (payload.size() < 4) return cmd.Fail(MB_STATUS_ILLEGAL_FIELD, MB_ADDL_NONE);
  IscsiFunction& st = IscsiOf(*cmd.function);
  const std::uint32_t handle = fc::GetU32LE(payload, 0);
  if (st.discovery_sessions.erase(handle) != 0) return cmd.SetActualLength(4);
  const auto s = std::find_if(st.sessions.begin(), st.sessions.end(),
                              [&](const IscsiSession& x) { return x.handle == handle; });
  if (s == st.sessions.end()) return cmd.Fail(MB_STATUS_INVALID_SESSION, MB_ADDL_NONE);
  st.sessions.erase(s);
  cmd.SetActualLength(4);
}

const CommandRegistration kLogin(MB_SUBSYSTEM_ISCSI_INITIATOR, kOpcodeLogin, 0, Login);
const CommandRegistration kLogout(MB_SUBSYSTEM_ISCSI_INITIATOR, kOpcodeLogout, 0, Logout);

}  // namespace

IscsiSession& OpenSession(IscsiFunction& st, const std::string& name, const std::string& initiator,
                          std::uint16_t qualifier, const IscsiAddress& address, std::uint16_t port) {
  const std::uint8_t high = static_cast<std::uint8_t>(qualifier >> 8), low = static_cast<std::uint8_t>(qualifier);
  for (IscsiSession& s : st.sessions)
    if (strcasecmp(s.target_name.c_str(), name.c_str()) == 0 && strcasecmp(s.initiator_name.c_str(), initiator.c_str()) == 0 &&
        s.isid[4] == high && s.isid[5] == low && !s.connections.empty() && s.connections[0].dest_port == port &&
        s.connections[0].dest.bytes == address.bytes) {
      s.status = 1;
      return s;
    }
  IscsiSession s;
  s.handle = st.next_session_handle++;
  s.luns = st.new_session_luns;
  s.target_name = name;
  s.initiator_name = initiator;
  s.isid = {0x80, 0x00, 0x00, 0x00, high, low};
  IscsiConnection c;
  c.handle = s.handle + 0x10000;
  c.dest = address;
  c.dest_port = port;
  c.src = IscsiAddress::V4(10, 0, 0, 100);
  s.connections.push_back(c);
  st.sessions.push_back(s);
  return st.sessions.back();
}

}  // namespace sim::cna
