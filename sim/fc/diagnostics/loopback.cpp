/* Loopback, event test and driver configuration parameter callbacks. */
#include <algorithm>

#include "adapter_state.h"
#include "loopback_wire.h"

namespace sim::fc {
namespace {


/* BRFC_MGMT_GETCFG: 132-byte entries up to word 2 bytes; word 3 the bytes. */
int GetCfg(Call& call) {
  using namespace cfg_entry;
  const auto& params = call.board->Area<CfgParamState>().params;
  auto table = call.Param(1);
  const std::size_t room = std::min<std::size_t>(call.Word(kWordLengthSent), table.size()) / kBytes;
  const std::size_t n = std::min(room, params.size());
  for (std::size_t i = 0; i < n; ++i) {
    const CfgParam& p = params[i];
    const std::size_t at = i * kBytes;
    PutText(table, at + kName, kNameBytes, p.name.substr(0, kNameBytes - 1));
    PutU32LE(table, at + kLow, p.low);
    PutU32LE(table, at + kHigh, p.high);
    PutU32LE(table, at + kDefault, p.def);
    PutU32LE(table, at + kCurrent, p.current);
    PutU16LE(table, at + kFlags, p.flags);
    PutU16LE(table, at + kMode, p.mode);
    PutText(table, at + kHelp, kHelpBytes, p.help.substr(0, kHelpBytes - 1));
  }
  call.SetWord(kWordLengthBack, static_cast<std::uint32_t>(n * kBytes));
  return 0;
}

/* BRFC_MGMT_SETCFG: word 1 the index, word 4 the value, within its range. */
int SetCfg(Call& call) {
  auto& params = call.board->Area<CfgParamState>().params;
  const std::uint32_t index = call.Word(set_cfg::kWordIndex), value = call.Word(set_cfg::kWordValue);
  if (index >= params.size() || value < params[index].low || value > params[index].high) {
    call.SetStatus(kStatusBadArgument);
    return 0;
  }
  params[index].current = value;
  return 0;
}

/* BRFC_MGMT_LOOPBACK_MODE: word 5 the mode (1 or 4), word 7 the value. A
 * port loops with or without link, as a real adapter's does; a board taken
 * offline cannot. */
int LoopbackMode(Call& call) {
  LoopbackState& lb = call.board->Area<LoopbackState>();
  const std::uint32_t mode = call.Word(loopback_mode::kWordMode);
  if (mode != 1 && mode != 4) {
    call.SetStatus(kStatusBadArgument);
    return 0;
  }
  if (call.board->Area<BoardEnvState>().state == kBoardOffline) {
    call.SetStatus(kStatusWrongPortState);
    return 0;
  }
  lb.mode = mode;
  lb.value = call.Word(loopback_mode::kWordValue);
  return 0;
}

/* BRFC_MGMT_LOOPBACK_TEST: word 2 bytes echoed from the send buffer into
 * the receive buffer; refused when the port is not in loopback. */
int LoopbackTest(Call& call) {
  if (call.board->Area<LoopbackState>().mode == 0) {
    call.SetStatus(kStatusBadArgument);
    return 0;
  }
  auto in = call.Param(1);
  auto out = call.Param(2);
  const std::size_t n = std::min<std::size_t>(call.Word(kWordLengthSent), std::min(in.size(), out.size()));
  PutBytes(out, 0, in.first(n));
  return 0;
}

/* BRFC_MGMT_DIAG_MODE_END (SLI-4) and BRFC_MGMT_LIP leave loopback. */
int DiagModeEnd(Call& call) {
  LoopbackState& lb = call.board->Area<LoopbackState>();
  if (call.Word(diag_mode_end::kWordValue) != 15) {
    call.SetStatus(kStatusBadArgument);
    return 0;
  }
  ++lb.diag_ends;
  lb.mode = 0;
  return 0;
}
int Lip(Call& call) {
  LoopbackState& lb = call.board->Area<LoopbackState>();
  ++lb.lips;
  lb.mode = 0;
  return 0;
}

/* BRFC_MGMT_EVENT_TEST: words 6 and 4. */
int EventTest(Call& call) {
  call.board->Area<LoopbackState>().events.emplace_back(call.Word(event_test::kWordA), call.Word(event_test::kWordB));
  return 0;
}

const HandlerRegistration kGetCfg(cb::BRFC_MGMT_GETCFG, GetCfg);
const HandlerRegistration kSetCfg(cb::BRFC_MGMT_SETCFG, SetCfg);
const HandlerRegistration kLoopbackMode(cb::BRFC_MGMT_LOOPBACK_MODE, LoopbackMode);
const HandlerRegistration kLoopbackTest(cb::BRFC_MGMT_LOOPBACK_TEST, LoopbackTest);
const HandlerRegistration kDiagModeEnd(cb::BRFC_MGMT_DIAG_MODE_END, DiagModeEnd);
const HandlerRegistration kLip(cb::BRFC_MGMT_LIP, Lip);
const HandlerRegistration kEventTest(cb::BRFC_MGMT_EVENT_TEST, EventTest);

}  // namespace

std::vector<CfgParam> ScopedCfgParams(std::uint32_t instance) {
  std::vector<CfgParam> params{
      {"log-verbose", 0, 0xFFFF, 0, 4, kCfgVisible, 1, "Verbose logging bit-mask"},
      {"link-speed", 0, 32, 0, 8, kCfgVisible | kCfgAdapter, 3, "Link speed in Gb/s, 0 auto"},
      {"max-luns", 1, 65535, 256, 512, kCfgVisible | kCfgGlobal, 0, "LUNs per target"},
      {"queue-depth", 1, 254, 30, 32, kCfgVisible | kCfgAdapter | kCfgGlobal, 2, "Commands queued per LUN"},
      {"hidden-knob", 0, 1, 0, 1, kCfgAdapter, 1, "Not for users"},
      {"future-knob", 0, 9, 2, 3, kCfgVisible, 7, "A class this library does not know"},
  };
  const std::size_t at = std::min<std::size_t>(3 + 2 * static_cast<std::size_t>(instance), params.size());
  params.insert(params.begin() + static_cast<std::ptrdiff_t>(at),
                CfgParam{"tag-delay", 0, 100, 10, 10, kCfgVisible | kCfgAdapter, 1, "Delay between tags in ms"});
  return params;
}

std::vector<CfgParam> FileCfgParams() {
  const std::uint16_t global = kCfgVisible | kCfgGlobal;
  return {
      {"sample-param", 0, 0xFFFF, 1, 9, global | kCfgAdapter, 1, "A parameter named with a dash"},
      {"sample_param_max", 0, 64, 5, 9, global, 1, "A name that begins with another"},
      {"log", 0, 0xFF, 0, 9, global, 1, "A name inside another"},
      {"topology", 0, 6, 2, 9, global, 3, "Link topology"},
      {"sample_a", 0, 0xFFFF, 0, 9, global, 1, "Option a"},
      {"sample_b", 0, 0xFFFF, 0, 9, global, 1, "Option b"},
      {"no-file-knob", 0, 9, 7, 9, global | kCfgNoFile, 1, "Kept out of the files"},
      {"adapter-knob", 0, 9, 1, 9, kCfgVisible | kCfgAdapter, 1, "Adapter scope only"},
  };
}

std::vector<CfgChange> CfgChanges(const std::vector<JournalEntry>& journal) {
  std::vector<CfgChange> changes;
  for (const JournalEntry& e : journal) {
    if (e.callback_id == cb::BRFC_MGMT_SETCFG)
      changes.push_back({e.header[kWordInstance], e.header[set_cfg::kWordIndex], e.header[set_cfg::kWordValue]});
  }
  return changes;
}
}  // namespace sim::fc
