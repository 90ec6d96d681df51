/* The iSCSI converters over model records filled with any bytes (texts
 * without a terminator among them), the LUN text and the initiator-name
 * check (mgmt/cna/iscsi/iscsi_records.cpp, iscsi_services.cpp). */
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cna/iscsi/iscsi_records.h"
#include "cna/iscsi/iscsi_services.h"
#include "mavrik/status.h"

namespace {

/* Fills `record` from the input, repeating it; zero when it is empty. */
template <class Record>
void Fill(Record* record, const uint8_t* data, size_t size) {
  auto* bytes = reinterpret_cast<uint8_t*>(record);
  // Input bytes 1, 2, 3 fill a record as 1, 2, 3, 1, 2, 3 and so on; an input longer than the
  // record is cut. The test for zero also keeps the modulo from dividing by zero.
  for (size_t i = 0; i < sizeof *record; ++i) bytes[i] = size == 0 ? 0 : data[i % size];
}

// Taking the array by reference lets N come from the field itself, so the bound cannot drift from
// its declaration.
template <size_t N>
void MustEndInField(const char (&text)[N]) {
  if (strnlen(text, N) == N) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  MAL_LOGIN_OPTIONS login;
  Fill(&login, data, size);
  RM_ISCSI_LOGIN_OPTIONS options{};
  iSCSI_CopyFromMal_LoginOptions(&options, &login);
  // The source holds arbitrary bytes, but these four must come out as 0 or 1.
  if (options.InitialR2T > 1 || options.ImmediateData > 1 || options.HeaderDigest > 1 || options.DataDigest > 1)
    std::abort();

  MAL_AUTH_OPTIONS auth;
  Fill(&auth, data, size);
  RM_ISCSI_AUTH_INFO info{};
  iSCSI_CopyFromMal_AuthInfo(&info, &auth);
  if (info.method > 2) std::abort();
  MustEndInField(info.initiatorChapName);
  MustEndInField(info.initiatorSecret);
  if (std::strlen(info.targetSecret) > 19) std::abort();
  // The same record is now raw input for the opposite direction, so the checks on the converted
  // values have to come before this. `auth` still holds its raw bytes, and whatever the converter
  // leaves alone stays that way.
  Fill(&info, data, size);
  iSCSI_CopyToMal_AuthInfo(&info, &auth);
  MustEndInField(auth.method);
  // The secret's length is checked only when the record marks it valid.
  if (info.initiatorSecretValid == 1 && std::strlen(auth.initiator_secret) > 16) std::abort();

  MAL_SESSION_PROPERTIES session;
  Fill(&session, data, size);
  uint32_t state = 99, status = 99;
  iSCSI_CopyFromMal_SessionStatus(&state, session.status);
  iSCSI_CopyFromMal_ConnectionStatus(&status, session.connections[0].status);
  if (state > RM_ISCSI_SESSION_UNKNOWN || status > RM_ISCSI_CONNECTION_OTHER) std::abort();
  RM_ISCSI_CONNECTION connection{};
  iSCSI_CopyFromMal_Connection(&connection, &session.connections[0]);
  if (connection.AuthMethod > 2 || connection.HeaderDigest > 1 || connection.DataDigest > 1) std::abort();
  RM_ISCSI_SESSION_STATISTICS statistics{};
  iSCSI_CopyFromMal_SessionStatistics(&statistics, &session.statistics);
  MustEndInField(statistics.SessionTargetAlias);
  if (statistics.SessionDirection > 2) std::abort();
  RM_ISCSI_SESSION_LOGIN_OPTIONS negotiated{};
  iSCSI_CopyFromMal_SessionLoginOptions(&negotiated, &session.login);

  // The copy adds a terminator; a NUL inside the input ends the text early for both calls below.
  const std::string text(reinterpret_cast<const char*>(data), size);
  // Whatever the text, the LUN number must fit 14 bits, 16383 at most.
  if (iSCSI_LunStrToLunNum(text.c_str()) > 0x3FFF) std::abort();
  const uint32_t name = iSCSI_validate_InitName(text.c_str());
  if (name != RM_STATUS_OK && name != RM_STATUS_ERROR) std::abort();
  return 0;
}
