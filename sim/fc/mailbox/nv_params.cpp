/* The non-volatile parameter record of a board (READ_NV, WRITE_NV), its
 * volatile names (WRITE_VOLATILE) and the firmware restart that the volatile
 * write needs on SLI-2/3 boards (RESTART). The record and configuration
 * region 0 outlive the process: they are kept in the state directory, one
 * file per board serial number, so that a second process reads what the
 * first one wrote. */
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "adapter_state.h"
#include "config_regions.h"
#include "mailbox.h"
#include "mailbox_wire.h"
#include "nv_params.h"
#include "state_files.h"

namespace sim::fc {
namespace {

namespace fs = std::filesystem;


/* A name as SLI-2/3 firmware keeps it: each 4-byte half reversed. */
void PutStoredName(std::vector<std::uint8_t>& out, std::size_t at, const Wwn& name, bool sli4) {
  for (std::size_t i = 0; i < name.size(); ++i) {
    const std::size_t stored = sli4 ? i : (i < 4 ? 3 - i : 11 - i);
    out[at + stored] = name[i];
  }
}

Wwn StoredName(std::span<const std::uint8_t> in, std::size_t at, bool sli4) {
  Wwn name{};
  for (std::size_t i = 0; i < name.size(); ++i) name[i] = in[at + (sli4 ? i : (i < 4 ? 3 - i : 11 - i))];
  return name;
}

/* SLI-2/3 boards take 32 words of image, SLI-4 boards 64. */
std::size_t RecordBytes(const Board& board) { return board.sli_mode >= 4 ? kMbxImageBytes : kMbxImageBytes / 2; }

std::vector<std::uint8_t> DefaultRecord(const Board& board) {
  std::vector<std::uint8_t> record(RecordBytes(board));
  for (std::size_t i = nv_params::kFirstByte; i < record.size(); ++i) record[i] = static_cast<std::uint8_t>(i ^ 0x5A);
  const bool sli4 = board.sli_mode >= 4;
  PutStoredName(record, nv_params::kPortName, board.port_wwn, sli4);
  PutStoredName(record, nv_params::kNodeName, board.node_wwn, sli4);
  PutU32LE(record, nv_params::kAddressWord, nv_params::kDefaultAddressWord);
  return record;
}

std::string RecordFile(const Board& board) { return BoardStateDir(board) + "/nv-params"; }

/* The record, and region 0 with the names it holds, outlive the process. */
void SaveNonVolatile(Board& board, NvParamState& nv) {
  if (!state::WriteWhole(RecordFile(board), nv.record))
    std::fprintf(stderr, "simulated FC driver: cannot keep the NV parameters of instance %u\n", board.instance);
  StoreRegion(board, kNonVolatileNamesRegion,
              std::span<const std::uint8_t>(nv.record).subspan(nv_params::kPortName, nv_params::kRegion0Bytes));
}

std::uint16_t ReadNv(MailboxCall& m) {
  const NvParamState& nv = NvParams(m.board);
  std::copy(nv.record.begin() + nv_params::kFirstByte, nv.record.end(), m.image.begin() + nv_params::kFirstByte);
  std::fill(m.image.begin() + static_cast<std::ptrdiff_t>(nv.record.size()), m.image.end(), 0);
  /* The firmware reports the names it runs on. */
  if (!nv.volatile_names.empty()) std::copy(nv.volatile_names.begin(), nv.volatile_names.end(), m.image.begin() + nv_params::kPortName);
  return kMbxSuccess;
}

std::uint16_t WriteNv(MailboxCall& m) {
  NvParamState& nv = NvParams(m.board);
  std::copy(m.image.begin() + nv_params::kFirstByte, m.image.begin() + static_cast<std::ptrdiff_t>(nv.record.size()),
            nv.record.begin() + nv_params::kFirstByte);
  SaveNonVolatile(m.board, nv);
  return kMbxSuccess;
}

/* What the board keeps apart from its running names (the factory address
 * and the stored names) is taken from the names it ran so far, before other
 * names replace them. */
void KeepNamesApart(Board& board) {
  for (const std::uint32_t region : {kNamesRegion, kFactoryAddressRegion, kNonVolatileNamesRegion})
    StoredRegion(board, region);
}

/* The volatile names take effect at once; on SLI-2/3 boards only after a
 * restart left the firmware ready for them. */
std::uint16_t WriteVolatile(MailboxCall& m) {
  NvParamState& nv = NvParams(m.board);
  const bool sli4 = m.board.sli_mode >= 4;
  if (!sli4 && !nv.restarted) return kMbxCommandError;
  KeepNamesApart(m.board);
  m.board.port_wwn = StoredName(m.image, nv_params::kPortName, sli4);
  m.board.node_wwn = StoredName(m.image, nv_params::kNodeName, sli4);
  nv.volatile_names.assign(m.image.begin() + nv_params::kPortName, m.image.begin() + nv_params::kAddressWord);
  if (std::all_of(nv.volatile_names.begin(), nv.volatile_names.end(), [](std::uint8_t b) { return b == 0; })) {
    nv.volatile_names.clear();
    m.board.port_wwn = StoredName(nv.record, nv_params::kPortName, sli4);
    m.board.node_wwn = StoredName(nv.record, nv_params::kNodeName, sli4);
  }
  nv.restarted = false;
  return kMbxSuccess;
}

/* RESTART with the self-test skipped, from warm start: the host status
 * register shows the mailbox and firmware ready again. */
std::uint16_t RestartFirmware(MailboxCall& m) {
  if (m.board.Area<BoardEnvState>().state != kBoardWarmStart) return kMbxCommandError;
  NvParams(m.board).restarted = true;
  m.board.Area<RegisterState>().control[kHostStatusRegister] |= kHostStatusReady;
  return kMbxSuccess;
}

const MailboxRegistration kReadNv(0x02, ReadNv);
const MailboxRegistration kWriteNv(0x03, WriteNv);
const MailboxRegistration kWriteVolatile(0x32, WriteVolatile);
const MailboxRegistration kRestart(0x1A, RestartFirmware, SliClass::kSli3);

}  // namespace

NvParamState& NvParams(Board& board) {
  NvParamState& nv = board.Area<NvParamState>();
  if (nv.record.empty()) {
    auto saved = state::ReadWhole(RecordFile(board));
    nv.record = saved && saved->size() == RecordBytes(board) ? std::move(*saved) : DefaultRecord(board);
  }
  return nv;
}

void PowerCycleNames(Board& board) {
  KeepNamesApart(board);
  NvParamState& nv = NvParams(board);
  nv.volatile_names.clear();
  nv.restarted = false;
  const bool sli4 = board.sli_mode >= 4;
  board.port_wwn = StoredName(nv.record, nv_params::kPortName, sli4);
  board.node_wwn = StoredName(nv.record, nv_params::kNodeName, sli4);
}

std::vector<std::uint8_t> NonVolatileNamesRegion(const Board& board) {
  std::vector<std::uint8_t> region(nv_params::kRegion0Bytes);
  const bool sli4 = board.sli_mode >= 4;
  PutStoredName(region, 0, board.port_wwn, sli4);
  PutStoredName(region, sizeof(Wwn), board.node_wwn, sli4);
  PutU32LE(region, nv_params::kAddressWord - nv_params::kPortName, nv_params::kDefaultAddressWord);
  return region;
}

}  // namespace sim::fc
