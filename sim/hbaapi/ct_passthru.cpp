/* CT pass-through of the simulated vendor library. */
#include "ct_passthru.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <span>

#include "fabric_server.h"
#include "hba_vendor.h"

namespace sim::hbaapi {
namespace {

// Guards g_sent, the one list shared by all boards.
std::mutex g_sent_mu;
std::vector<SentCt> g_sent;

}  // namespace

HBA_STATUS AnswerCtPassThru(sim::fc::Board& board, const void* request, HBA_UINT32 requestSize, void* response,
                            HBA_UINT32 responseSize) {
  using namespace sim::fc::ct_wire;
  if (request == nullptr || response == nullptr || requestSize < kHeaderBytes) return HBA_STATUS_ERROR_ARG;
  const auto req = std::span(static_cast<const std::uint8_t*>(request), requestSize);
  {
    std::lock_guard lock(g_sent_mu);
    // Copies the bytes, since the buffer belongs to the caller, and does so before the answer is
    // known: a request that ends in HBA_STATUS_ERROR_MORE_DATA is kept too.
    g_sent.push_back({board.instance, std::vector<std::uint8_t>(req.begin(), req.end())});
  }
  const auto answer = sim::fc::FabricAnswer(board, sim::fc::CtDestination(req[kGsType]), req);
  std::memcpy(response, answer.data(), std::min<std::size_t>(answer.size(), responseSize));
  // With a 24-byte answer, a 16-byte buffer gets the first 16 bytes and the error; a 24-byte
  // buffer is an exact fit and gives OK.
  return answer.size() > responseSize ? HBA_STATUS_ERROR_MORE_DATA : HBA_STATUS_OK;
}

std::vector<SentCt> SentCts() {
  std::lock_guard lock(g_sent_mu);
  // The copy is made before the lock is released.
  return g_sent;
}

void ClearSentCts() {
  std::lock_guard lock(g_sent_mu);
  g_sent.clear();
}

}  // namespace sim::hbaapi
