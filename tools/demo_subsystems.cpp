#include "demo_subsystems.h"

#include <atomic>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "demo_host.h"
#include "demo_library.h"
#include "mavrik/cna_config.h"
#include "mavrik/converged.h"
#include "mavrik/dcb.h"
#include "mavrik/diagnostics.h"
#include "mavrik/entry_points.h"
#include "mavrik/firmware.h"
#include "mavrik/oob.h"
#include "mavrik/status.h"

namespace demo {
namespace {

using std::chrono::milliseconds;

constexpr uint32_t kFirstConvergedBoard = 256;

struct Outcome {
  std::string what;
  uint32_t status;
};
/* In the order the subsystems were first noted. */
std::vector<std::pair<std::string, Outcome>> gOutcomes;

const Port* FirstPort(const Ports& ports, bool converged) {
  for (const Port& p : ports)
    if ((p.board >= kFirstConvergedBoard) == converged) return &p;
  return nullptr;
}

/* Polls a queued job until its record is ready (at most 30 seconds). */
uint32_t PollJob(HBA_NAME port, uint32_t handle, rm_diag_results* r) {
  uint32_t status = RM_STATUS_ERROR_RESULTS_NOT_READY;
  for (int i = 0; i < 600 && status == RM_STATUS_ERROR_RESULTS_NOT_READY; ++i) {
    status = DEMO_ENTRY(LRM_DiagGetResults)(port, handle, r);
    if (status == RM_STATUS_ERROR_RESULTS_NOT_READY) std::this_thread::sleep_for(milliseconds(50));
  }
  return status;
}

/* ---- the program image ---- */

void PutBe32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (24 - 8 * i));
}
uint32_t GetBe32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t{b[at]} << 24 | uint32_t{b[at + 1]} << 16 | uint32_t{b[at + 2]} << 8 | b[at + 3];
}
uint32_t Rotate(uint32_t v) { return v << 1 | v >> 31; }

/* The word at `last` that makes the big-endian words from `first` to it
 * fold (rotate, then exclusive-or, from 0xAAAAAAAA) to 0. */
void SealFold(std::vector<uint8_t>& b, size_t first, size_t last) {
  uint32_t fold = 0xAAAAAAAA;
  for (size_t at = first; at < last; at += 4) fold = Rotate(fold) ^ GetBe32(b, at);
  PutBe32(b, last, Rotate(fold));
}

/* A program file: its 48-byte header (length, program id, flags), a body
 * and the check word; the header's words 1-11 and the whole file fold
 * to 0. */
std::vector<uint8_t> ProgramImage(uint32_t idWord0) {
  constexpr size_t kHeader = 48, kBody = 256;
  std::vector<uint8_t> b(kHeader + kBody + 4, 0);
  for (size_t i = kHeader; i < kHeader + kBody; ++i) b[i] = static_cast<uint8_t>(i * 7);
  PutBe32(b, 0, static_cast<uint32_t>(b.size()));
  PutBe32(b, 4, idWord0);
  SealFold(b, 4, 44);
  SealFold(b, 0, b.size() - 4);
  return b;
}

/* ---- the out-of-band exchange ---- */

constexpr uint16_t kOobPort = 4260;
constexpr char kOobRequest[] = "inventory?";
constexpr char kOobAnswer[] = "two adapters";
uint32_t gAnswerDone = 0, gAnswerStatus = 0;

uint32_t AnswerRequest(void* payload, uint32_t length, uint32_t tag, uint32_t connection) {
  std::printf("  server: request \"%.*s\" (tag %" PRIu32 ")\n", static_cast<int>(length),
              static_cast<const char*>(payload), tag);
  return DEMO_ENTRY(CvnOBTcpSockSendResp)(connection, tag, kOobAnswer, sizeof kOobAnswer - 1, 5, &gAnswerDone,
                                          &gAnswerStatus);
}

bool WaitDone(const uint32_t& done) {
  for (int i = 0; i < 500; ++i) {
    if (std::atomic_ref<const uint32_t>(done).load(std::memory_order_acquire) != 0) return true;
    std::this_thread::sleep_for(milliseconds(10));
  }
  return false;
}

}  // namespace

void Note(const std::string& subsystem, const std::string& what, uint32_t status) {
  for (auto& [name, outcome] : gOutcomes) {
    if (name != subsystem) continue;
    if (outcome.status == 0) outcome = {outcome.what + ", " + what, status};
    return;
  }
  gOutcomes.push_back({subsystem, {what, status}});
}

int PrintSummary() {
  std::printf("\n== Summary ==\n");
  bool failed = false;
  for (const auto& [name, outcome] : gOutcomes) {
    if (outcome.status == 0)
      std::printf("summary %s: %s: ok\n", name.c_str(), outcome.what.c_str());
    else
      std::printf("summary %s: %s: failed (status %" PRIu32 ")\n", name.c_str(), outcome.what.c_str(),
                  outcome.status);
    failed = failed || outcome.status != 0;
  }
  return failed ? 1 : 0;
}

void RunFibreChannelDiagnostic(const Ports& ports) {
  std::printf("\nFibre Channel diagnostic\n");
  const Port* port = FirstPort(ports, false);
  if (port == nullptr) return Note("FC diagnostics", "no Fibre Channel port", RM_STATUS_ERROR);
  uint32_t handle = 0;
  uint32_t status = DEMO_ENTRY(LRM_DiagRunPOST)(port->name, &handle);
  std::string what = "POST";
  if (status != RM_STATUS_OK) {
    std::printf("  LRM_DiagRunPOST: %" PRIu32 "\n", status);
    what = "internal loopback";
    status = DEMO_ENTRY(LRM_DiagLoopBackTest)(port->name, 1, 10, 1, &handle);
  }
  what += " on board " + std::to_string(port->board);
  std::printf("  %s: queued %" PRIu32 ", job %" PRIu32 "\n", what.c_str(), status, handle);
  if (status != RM_STATUS_OK) return Note("FC diagnostics", what, status);
  rm_diag_results r{};
  status = PollJob(port->name, handle, &r);
  std::printf("  LRM_DiagGetResults: %" PRIu32 ", state %" PRIu32 ", %" PRIu32 " of %" PRIu32
              " cycles, result %" PRIu32 ", %" PRIu32 " ms\n",
              status, r.DiagState, r.ComplCycles, r.NumCycles, r.DiagStatus, r.TimeToExecute);
  if (status == RM_STATUS_OK && (r.DiagState != RM_DIAG_STATE_COMPLETED || r.DiagStatus != 0)) status = RM_STATUS_ERROR;
  Note("FC diagnostics", what + ", job polled to its end", status);
}

void RunConvergedPortReads(const Ports& ports) {
  std::printf("\nConverged ports\n");
  const Port* port = FirstPort(ports, true);
  if (port == nullptr) return Note("converged", "no converged port", RM_STATUS_ERROR);
  const HBA_NAME name = port->name;

  rm_diag_results r{};
  char pattern[9] = {};
  const uint32_t loop = DEMO_ENTRY(CvnCNALoopback)(name, RM_DIAG_TEST_MAC_LOOPBACK, 1000, 1, 0, pattern, &r);
  std::printf("  MAC loopback on board %" PRIu32 ": %" PRIu32 ", %" PRIu32 " cycles, result %" PRIu32
              ", pattern %.8s\n",
              port->board, loop, r.ComplCycles, r.DiagStatus, pattern);
  Note("converged", "MAC loopback", loop);

  std::vector<uint8_t> report(sizeof(RM_PersonalityInfo) + 8 * RM_PERSONALITY_SLOT_SIZE);
  auto* info = reinterpret_cast<RM_PersonalityInfo*>(report.data());
  info->NumberOfEntries = 8;
  const uint32_t personality = DEMO_ENTRY(LRM_GetAdapterPersonalityInfo)(name, info);
  std::printf("  LRM_GetAdapterPersonalityInfo: %" PRIu32, personality);
  /* The slots follow the head (the header's inline helper would become a
   * name of this program's own). */
  const char* slots = reinterpret_cast<const char*>(report.data() + sizeof(RM_PersonalityInfo));
  for (uint32_t k = 0; personality == RM_STATUS_OK && k < info->NumberOfEntries && k < 8; ++k)
    std::printf(" %.*s%s%s", static_cast<int>(RM_PERSONALITY_SLOT_SIZE), slots + k * RM_PERSONALITY_SLOT_SIZE,
                k == info->CurrentPersonalityInd ? " (current)" : "",
                k == info->ConfigPersonalityInd ? " (configured)" : "");
  std::printf("\n");
  Note("converged", "personality report", personality);

  static RM_CHANNEL_MGMT_PORT_INFO channels;
  const uint32_t channel = DEMO_ENTRY(LRM_GetChannelMgmtPortInfo)(name, &channels);
  std::printf("  LRM_GetChannelMgmtPortInfo: %" PRIu32 ", %" PRIu32 " channel(s)\n", channel,
              channel == RM_STATUS_OK ? channels.ChannelCount : 0);
  Note("converged", "channels", channel);

  /* The profiles of the first adapter that keeps them. */
  constexpr uint32_t kProfiles = 8;
  std::vector<uint64_t> words((sizeof(RM_PROFILE_LIST) + kProfiles * sizeof(RM_PROFILE_ENTRY)) / 8 + 1);
  auto* list = reinterpret_cast<RM_PROFILE_LIST*>(words.data());
  uint32_t profiles = RM_STATUS_ERROR;
  for (const Port& p : ports) {
    if (p.board < kFirstConvergedBoard) continue;
    list->Count = kProfiles;
    profiles = DEMO_ENTRY(LRM_ListProfiles)(p.name, list);
    if (profiles != RM_STATUS_OK) continue;
    std::printf("  LRM_ListProfiles on board %" PRIu32 ": active %" PRIu32 ", configured %" PRIu32 ", %" PRIu32
                " selectable:",
                p.board, list->ActiveProfileId, list->ConfiguredProfileId, list->Count);
    for (uint32_t i = 0; i < list->Count && i < kProfiles; ++i)
      std::printf(" %" PRIu32 " \"%s\"", list->Entries[i].ProfileId, list->Entries[i].Description);
    std::printf("\n");
    break;
  }
  if (profiles != RM_STATUS_OK) std::printf("  LRM_ListProfiles: %" PRIu32 "\n", profiles);
  Note("converged", "profiles", profiles);

  RM_CNA_DCBX_PORT_VARS dcbx{};
  const uint32_t vars = DEMO_ENTRY(LRM_CNA_GetDcbxPortVars)(name, &dcbx);
  RM_CNA_PFC pfc{};
  const uint32_t flow = DEMO_ENTRY(LRM_CNA_GetPFC)(name, &pfc, 0);
  std::printf("  LRM_CNA_GetDcbxPortVars: %" PRIu32 ", DCBX state %" PRId32 " mode %s; LRM_CNA_GetPFC: %" PRIu32
              ", priorities 0x%02" PRIx32 "\n",
              vars, dcbx.DCBXState, dcbx.DCBXMode == 1 ? "CEE" : "CIN", flow, pfc.PriorityBitMap);
  Note("DCB", "DCBX state and mode", vars);
  Note("DCB", "priority flow control", flow);
}

void RunFirmwareDownload(const Ports& ports) {
  std::printf("\nFirmware\n");
  const Port* port = FirstPort(ports, false);
  if (port == nullptr) return Note("firmware", "no Fibre Channel port", RM_STATUS_ERROR);
  const char* path = "/tmp/demo-program.prg";
  /* A program of type 2 with the id the first boards' family takes. */
  const std::vector<uint8_t> image = ProgramImage(0x02780000);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
  const uint32_t verified = DEMO_ENTRY(RM_VerifyFirmwareA)({}, port->name, path);
  std::printf("  %s (%zu bytes) RM_VerifyFirmwareA: %" PRIu32 "\n", path, image.size(), verified);
  Note("firmware", "image built and verified", verified);
  if (verified != RM_STATUS_OK) return;
  const std::size_t before = SimulatedMailboxCommands();
  const uint32_t downloaded = DEMO_ENTRY(RM_LocalDownloadFirmware)(port->name, path);
  const std::size_t commands = SimulatedMailboxCommands() - before;
  std::printf("  RM_LocalDownloadFirmware to board %" PRIu32 ": %" PRIu32 ", %zu mailbox commands\n", port->board,
              downloaded, commands);
  Note("firmware", "downloaded to board " + std::to_string(port->board) + " in " + std::to_string(commands) +
                       " mailbox commands",
       downloaded);
}

void RunOutOfBandExchange() {
  std::printf("\nOut-of-band transport\n");
  const uint32_t init = DEMO_ENTRY(CvnOBTcpSockInit)();
  const uint32_t server = DEMO_ENTRY(CvnOBTcpSockStartServer)(kOobPort, AnswerRequest);
  std::printf("  CvnOBTcpSockInit: %" PRIu32 ", server on port %u: %" PRIu32 "\n", init, kOobPort, server);
  uint32_t status = init != CVN_OB_STATUS_OK ? init : server;
  if (status == CVN_OB_STATUS_OK) {
    _RM_IP_INFO host{};
    host.address[0] = 127;
    host.address[3] = 1;
    host.port = kOobPort;
    uint32_t handle = 0;
    status = DEMO_ENTRY(CvnOBTcpSockOpenRemoteHost)(&handle, host, 0);
    std::printf("  client connect to 127.0.0.1:%u: %" PRIu32 "\n", kOobPort, status);
    if (status == CVN_OB_STATUS_OK) {
      char answer[64] = {};
      uint32_t length = sizeof answer, done = 0, completion = 0;
      status = DEMO_ENTRY(CvnOBTcpSockSendReq)(handle, kOobRequest, sizeof kOobRequest - 1, answer, &length, 10,
                                               &done, &completion);
      if (status == CVN_OB_STATUS_QUEUED) status = WaitDone(done) ? completion : uint32_t{CVN_OB_STATUS_TIMED_OUT};
      std::printf("  client: answer \"%.*s\", status %" PRIu32 "\n",
                  static_cast<int>(std::min<uint32_t>(length, sizeof answer)), answer, status);
      if (status == CVN_OB_STATUS_OK && std::string(answer, std::min<uint32_t>(length, sizeof answer)) != kOobAnswer)
        status = CVN_OB_STATUS_FAILURE;
      DEMO_ENTRY(CvnOBTcpSockCloseRemoteHost)(handle);
    }
  }
  if (server == CVN_OB_STATUS_OK) DEMO_ENTRY(CvnOBTcpSockStopServer)();
  if (init == CVN_OB_STATUS_OK) DEMO_ENTRY(CvnOBTcpSockUninit)();
  Note("out-of-band", "request from a client answered by a server in this process", status);
}

}  // namespace demo
