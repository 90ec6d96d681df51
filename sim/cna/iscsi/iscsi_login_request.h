/* Offsets of the 1,420-byte login request that the simulated firmware's
 * login target and add persistent target commands read. */
#ifndef SIM_CNA_ISCSI_LOGIN_REQUEST_H
#define SIM_CNA_ISCSI_LOGIN_REQUEST_H

#include <cstddef>

namespace sim::cna::login_request {

constexpr std::size_t kSize = 1420;
constexpr std::size_t kTargetName = 0;
constexpr std::size_t kNameSize = 224;
constexpr std::size_t kIpType = 227;
constexpr std::size_t kIpAddress = 228;
constexpr std::size_t kTcpPort = 248;
constexpr std::size_t kSessionFlags = 508;
constexpr std::size_t kExtendedTimeout = 520;
constexpr std::size_t kIsidQualifier = 524;
constexpr std::size_t kOptions = 528;
constexpr std::size_t kOptionsSize = 600;
constexpr std::size_t kInitiatorName = 1128;

}  // namespace sim::cna::login_request

#endif
