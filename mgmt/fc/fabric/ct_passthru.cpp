/* CT pass-through: the request and response buffers, one attempt through
 * the HBA API or libvrk, and the two ways of choosing the port. */
#include <cinttypes>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "base/log.h"
#include "base/log_line.h"
#include "fc/inventory/board_map.h"
#include "fc/fabric/ct_header.h"
#include "mavrik/adapter_locks.h"
#include "mavrik/ct_passthru.h"
#include "mavrik/log.h"
#include "mavrik/options.h"
#include "mavrik/status.h"
#include "vrk/hba_queries.h"

namespace {

/* CT_Prep's buffer trace ids and labels. */
struct TracedBuffer {
  int id;
  const char* label;
};
constexpr TracedBuffer kRequestBuffer{1, "CT_Req"};
constexpr TracedBuffer kResponseBuffer{2, "CT_Rsp"};

/* HBA API port state and type of a port a request may leave through. */
constexpr HBA_PORTSTATE kPortOnline = HBA_PORTSTATE_ONLINE;
constexpr HBA_PORTTYPE kPortNPort = HBA_PORTTYPE_NPORT;

/* Most bytes of a buffer dump under kLogCtDumpShort. */
constexpr uint32_t kShortDumpBytes = 256;

bool LogOn(uint32_t bits) { return (Options.LOG_MODE & bits) != 0; }

void TraceMalloc(TracedBuffer b, const void* address, uint32_t size) {
  if (LogOn(kLogCtBuffers))
    rm_fprintf(LogFp, "\nTrace Malloc: %2d, %8s, %08lx, %06lx", b.id, b.label,
               static_cast<unsigned long>(reinterpret_cast<uintptr_t>(address)), static_cast<unsigned long>(size));
}

void TraceFree(TracedBuffer b, const void* address) {
  if (LogOn(kLogCtBuffers))
    rm_fprintf(LogFp, "\nTrace Free:   %2d, %8s, %08lx", b.id, b.label,
               static_cast<unsigned long>(reinterpret_cast<uintptr_t>(address)));
}

/* Dumps a buffer under kLogCtDumpShort (256 bytes at most) or
 * kLogCtDumpFull; a reject is dumped as its header alone. */
void DumpBuffer(const void* buffer, uint32_t length, const char* label) {
  if (!LogOn(kLogCtDumpShort | kLogCtDumpFull)) return;
  uint32_t n = length;
  if (!LogOn(kLogCtDumpFull) && n > kShortDumpBytes) n = kShortDumpBytes;
  const auto* b = static_cast<const uint8_t*>(buffer);
  if (length >= CT_HEADER_BYTES && (b[8] << 8 | b[9]) == CT_RSP_REJECT) n = CT_HEADER_BYTES;
  LogWords(LogFp, buffer, n, label);
}

/* The buffers of an attempt are usable: both present, each holding a
 * header, and the request's padding representable. */
bool UsableBuffers(const void* request, uint32_t requestLength, const void* response, uint32_t responseLength) {
  return request != nullptr && response != nullptr && requestLength >= CT_HEADER_BYTES &&
         responseLength >= CT_HEADER_BYTES && requestLength <= UINT32_MAX - 3;
}

uint32_t PaddedLength(uint32_t length) { return (length + 3) & ~3u; }

uint16_t ResponseCode(const void* response) { return static_cast<uint16_t>(ct_header::Get(response, ct_header::kCode)); }

bool OnlineNPort(const HBA_PORTATTRIBUTES& p) { return p.PortState == kPortOnline && p.PortType == kPortNPort; }

enum class Transport { kHbaApi, kDriverInterface };

const char* AttemptName(Transport t) {
  return t == Transport::kHbaApi ? "IssueCtPassthruV2Low" : "IssueCtPassthruV3Low";
}

/* What one attempt did: its status, and whether the caller's request
 * header was turned to wire order. */
struct AttemptResult {
  uint32_t status;
  bool turned;
};

uint32_t Send(Transport t, HBA_HANDLE handle, uint32_t board, std::vector<uint8_t>& request, void* response,
              uint32_t responseLength, uint32_t* received) {
  const char* name = AttemptName(t);
  const char* callee = t == Transport::kHbaApi ? "HBA_SendCTPassThru" : "SendCTPassThru";
  LogLineIf(kLogCtCall, "%s: calling %s..", name, callee);
  uint32_t status;
  *received = responseLength;
  if (t == Transport::kHbaApi) {
    status = HBA_SendCTPassThru(handle, request.data(), static_cast<HBA_UINT32>(request.size()), response,
                                responseLength);
  } else {
    status = SendCTPassThru(static_cast<int>(board), request.data(), static_cast<uint32_t>(request.size()), response,
                            received);
  }
  LogLineIf(kLogCtCall, "%s: %s: status=%08lx", name, callee, static_cast<unsigned long>(status));
  return status;
}

/* One attempt on HBA API adapter `index`, port board `board`. The request
 * goes out from a zero-padded copy, so nothing past the caller's length is
 * read; the caller's header is turned to wire order all the same. */
AttemptResult Attempt(Transport t, void* request, uint32_t requestLength, void* response, uint32_t responseLength,
                      uint32_t index, uint32_t board) {
  const char* name = AttemptName(t);
  LogLineIf(kLogEntryTrace, "%s:", name);
  if (!UsableBuffers(request, requestLength, response, responseLength))
    return {RM_STATUS_ERROR_INVALID_ARGUMENT, false};
  std::vector<uint8_t> padded;
  try {
    padded.assign(PaddedLength(requestLength), 0);
  } catch (const std::bad_alloc&) {
    return {RM_STATUS_ERROR_BUFFER_ALLOCATION, false};
  }
  HBA_HANDLE handle = 0;
  if (OpenLocalAdapter(index, &handle) != RM_STATUS_OK) return {RM_STATUS_ERROR_LINK_UNAVAILABLE, false};
  /* The adapter's lock is a busy test only: the send runs outside it. */
  LogLineIf(kLogLockTrace, "%s: calling acquireHbaSemaphoreByBoardNumber..", name);
  if (acquireHbaSemaphoreByBoardNumber(board) != RM_STATUS_OK) {
    LogLineIf(kLogLockTrace, "%s: ERROR: could not acquire semaphore: board=%d", name, static_cast<int>(board));
    CloseLocalAdapter(handle);
    return {RM_STATUS_ERROR_ADAPTER_BUSY, false};
  }
  LogLineIf(kLogLockTrace, "%s: calling releaseHbaSemaphoreByBoardNumber..", name);
  releaseHbaSemaphoreByBoardNumber(board);
  const bool turned = ct_header::TurnWords(request);
  std::memcpy(padded.data(), request, requestLength);
  DumpBuffer(padded.data(), static_cast<uint32_t>(padded.size()), "CT request");
  uint32_t received = 0;
  const uint32_t status = Send(t, handle, board, padded, response, responseLength, &received);
  if (status == HBA_STATUS_OK) {
    DumpBuffer(response, received < responseLength ? received : responseLength, "CT response");
    ct_header::TurnWords(response);
  }
  CloseLocalAdapter(handle);
  return {status, turned};
}

/* One attributes read under the adapter's lock: 64 when the lock cannot be
 * taken, else the read's status (asked again after a refresh on stale
 * data). */
template <class Read>
uint32_t ReadUnderLock(const char* caller, uint32_t board, HBA_HANDLE handle, Read read) {
  LogLineIf(kLogLockTrace, "%s: calling acquireHbaSemaphoreByBoardNumber..", caller);
  if (acquireHbaSemaphoreByBoardNumber(board) != RM_STATUS_OK) {
    LogLineIf(kLogLockTrace, "%s: calling acquireHbaSemaphoreByBoardNumber failed..", caller);
    return RM_STATUS_ERROR_ADAPTER_BUSY;
  }
  const HBA_STATUS status = AskRefreshingOnStale(handle, read);
  LogLineIf(kLogLockTrace, "%s: calling releaseHbaSemaphoreByBoardNumber..", caller);
  releaseHbaSemaphoreByBoardNumber(board);
  return status;
}

uint32_t ReadAdapter(const char* caller, uint32_t board, HBA_HANDLE handle, HBA_ADAPTERATTRIBUTES* a) {
  return ReadUnderLock(caller, board, handle, [&] { return HBA_GetAdapterAttributes(handle, a); });
}

uint32_t ReadPort(const char* caller, uint32_t board, HBA_HANDLE handle, uint32_t port, HBA_PORTATTRIBUTES* p) {
  return ReadUnderLock(caller, board, handle, [&] { return HBA_GetAdapterPortAttributes(handle, port, p); });
}

bool SameName(const HBA_WWN& wwn, const HBA_NAME& name) { return std::memcmp(wwn.wwn, name.wwn, 8) == 0; }

/* The HBA API adapter whose node name is `name`, with its board number. */
bool FindAdapterByNodeName(const HBA_NAME& name, int32_t* index, int32_t* board) {
  for (uint32_t j = 0; static_cast<int64_t>(j) < GetNumberOfHbaAdapters(); ++j) {
    const int32_t b = CvnHbaApiBrdNumToBrdNum(j);
    if (b < 0) continue;
    HBA_HANDLE handle = 0;
    if (OpenLocalAdapter(j, &handle) != RM_STATUS_OK) continue;
    HBA_ADAPTERATTRIBUTES a = {};
    const bool match = ReadAdapter("IssueCtPassthruV3", static_cast<uint32_t>(b), handle, &a) == HBA_STATUS_OK &&
                       SameName(a.NodeWWN, name);
    CloseLocalAdapter(handle);
    if (match) {
      *index = static_cast<int32_t>(j);
      *board = b;
      return true;
    }
  }
  return false;
}

/* The board and HBA API index of a port name, or of an adapter's node
 * name: the port walk below matches either. */
bool LocatePort(const HBA_NAME& name, int32_t* index, int32_t* board) {
  *board = CvnGetBoardNumber(&name);
  if (*board >= 0) {
    *index = CvnBrdNumToHbaApiBrdNum(*board);
    return *index >= 0;
  }
  return FindAdapterByNodeName(name, index, board);
}

}  // namespace

extern "C" uint32_t CT_Prep(void** request, void** response, uint32_t requestSize, uint32_t responseSize,
                            uint32_t kind) {
  if (request == nullptr || response == nullptr || requestSize < CT_HEADER_BYTES || responseSize < CT_HEADER_BYTES)
    return RM_STATUS_ERROR_INVALID_ARGUMENT;
  void* req = std::calloc(1, requestSize);
  TraceMalloc(kRequestBuffer, req, requestSize);
  if (req == nullptr) {
    rm_fprintf(LogFp, "\nMalloc Error: ID=%d", kRequestBuffer.id);
    return RM_STATUS_ERROR_BUFFER_ALLOCATION;
  }
  void* rsp = std::calloc(1, responseSize);
  TraceMalloc(kResponseBuffer, rsp, responseSize);
  if (rsp == nullptr) {
    rm_fprintf(LogFp, "\nMalloc Error: ID=%d", kResponseBuffer.id);
    TraceFree(kRequestBuffer, req);
    std::free(req);
    return RM_STATUS_ERROR_BUFFER_ALLOCATION;
  }
  ct_header::ApplyPreset(req, kind);
  *request = req;
  *response = rsp;
  return RM_STATUS_OK;
}

extern "C" uint32_t CT_Cleanup(void* request, void* response) {
  if (request != nullptr) {
    TraceFree(kRequestBuffer, request);
    std::free(request);
  }
  if (response != nullptr) {
    TraceFree(kResponseBuffer, response);
    std::free(response);
  }
  return RM_STATUS_OK;
}

extern "C" uint32_t IssueCtPassthruV2Low(HBA_NAME, void* request, uint32_t requestLength, void* response,
                                         uint32_t responseLength, uint32_t hbaApiIndex, uint32_t board) {
  return Attempt(Transport::kHbaApi, request, requestLength, response, responseLength, hbaApiIndex, board).status;
}

extern "C" uint32_t IssueCtPassthruV3Low(HBA_NAME, void* request, uint32_t requestLength, void* response,
                                         uint32_t responseLength, uint32_t hbaApiIndex, uint32_t board) {
  return Attempt(Transport::kDriverInterface, request, requestLength, response, responseLength, hbaApiIndex, board)
      .status;
}

extern "C" uint32_t IssueCtPassthruV2(HBA_NAME, void* request, uint32_t requestLength, void* response,
                                      uint32_t responseLength) {
  constexpr const char* kName = "IssueCtPassthruV2";
  LogLineIf(kLogEntryTrace, "%s:", kName);
  if (!UsableBuffers(request, requestLength, response, responseLength)) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  for (uint32_t j = 0; static_cast<int64_t>(j) < GetNumberOfHbaAdapters(); ++j) {
    const int32_t board = CvnHbaApiBrdNumToBrdNum(j);
    if (board < 0) continue;
    const auto b = static_cast<uint32_t>(board);
    HBA_HANDLE handle = 0;
    if (OpenLocalAdapter(j, &handle) != RM_STATUS_OK) continue;
    HBA_ADAPTERATTRIBUTES adapter = {};
    if (ReadAdapter(kName, b, handle, &adapter) != HBA_STATUS_OK) {
      CloseLocalAdapter(handle);
      continue;
    }
    for (uint32_t p = 0; p < adapter.NumberOfPorts; ++p) {
      HBA_PORTATTRIBUTES port = {};
      if (ReadPort(kName, b, handle, p, &port) != HBA_STATUS_OK || !OnlineNPort(port)) continue;
      const AttemptResult r = Attempt(Transport::kHbaApi, request, requestLength, response, responseLength, j, b);
      if (r.status == HBA_STATUS_OK && ResponseCode(response) == CT_RSP_ACCEPT) {
        CloseLocalAdapter(handle);
        return RM_STATUS_OK;
      }
      /* Back to host order, so the next attempt sends it in wire order. */
      if (r.turned) ct_header::TurnWords(request);
    }
    CloseLocalAdapter(handle);
  }
  return RM_STATUS_ERROR_LINK_UNAVAILABLE;
}

extern "C" uint32_t IssueCtPassthruV3(HBA_NAME port, void* request, uint32_t requestLength, void* response,
                                      uint32_t responseLength) {
  constexpr const char* kName = "IssueCtPassthruV3";
  LogLineIf(kLogEntryTrace, "%s:", kName);
  if (!UsableBuffers(request, requestLength, response, responseLength)) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  int32_t index = -1, board = -1;
  if (!LocatePort(port, &index, &board)) return RM_STATUS_ERROR_NOT_CORVANE_PORT;
  const auto b = static_cast<uint32_t>(board);
  HBA_HANDLE handle = 0;
  if (const uint32_t rc = OpenLocalAdapter(static_cast<uint32_t>(index), &handle); rc != RM_STATUS_OK) return rc;
  HBA_ADAPTERATTRIBUTES adapter = {};
  if (const uint32_t rc = ReadAdapter(kName, b, handle, &adapter); rc != HBA_STATUS_OK) {
    CloseLocalAdapter(handle);
    return rc;
  }
  HBA_PORTATTRIBUTES found = {};
  bool named = false;
  for (uint32_t p = 0; p < adapter.NumberOfPorts && !named; ++p) {
    const uint32_t rc = ReadPort(kName, b, handle, p, &found);
    if (rc == RM_STATUS_ERROR_ADAPTER_BUSY) {
      CloseLocalAdapter(handle);
      return rc;
    }
    named = rc == HBA_STATUS_OK && (SameName(found.PortWWN, port) || SameName(found.NodeWWN, port));
  }
  CloseLocalAdapter(handle);
  if (!named) return RM_STATUS_ERROR_LINK_UNAVAILABLE;
  if (!OnlineNPort(found)) return RM_STATUS_ERROR_LINK_DOWN;
  return Attempt(Transport::kDriverInterface, request, requestLength, response, responseLength,
                 static_cast<uint32_t>(index), b)
      .status;
}
