/*
 * Per-board state of the driver-information, board-environment, register,
 * loopback, driver-parameter and virtual-port areas of the simulated driver
 * (reached as board.Area<T>(); see fc_driver.h). Tests change these after
 * SetBoards() or Reset() to build the case they need.
 */
#ifndef SIM_FC_ADAPTER_STATE_H
#define SIM_FC_ADAPTER_STATE_H

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "fc_driver.h"

namespace sim::fc {

/* What BRFC_MGMT_GET_BRFCVRK_INFO, the attribute queries and the version
 * queries report. The SLI mode is Board::sli_mode. */
struct DriverInfoState {
  /* Diagnostics, reset and volatile names supported, as the driver of a
   * real board of these kinds reports. */
  std::uint32_t feature_list = 0x61;
  std::uint32_t feature_word2 = 0;
  std::array<std::uint8_t, 16> reply_head{'d', 'r', 'v', 'i', 'n', 'f', 'o'};
  std::array<std::uint8_t, 8> reply_mid{1, 2, 3, 4, 5, 6, 7, 8};
  bool sli_config_ext_supported = true;
  std::string driver_version = "14.4.0.36";
  std::string driver_name = "brfc";
  std::string manufacturer = "Corvane";
  std::uint32_t number_of_ports = 2;
};

/* Board states of the diagnostic state machine (BRFC_MGMT_SETDIAG). */
inline constexpr std::uint32_t kBoardOnline = 1;
inline constexpr std::uint32_t kBoardOffline = 2;
inline constexpr std::uint32_t kBoardWarmStart = 3;
inline constexpr std::uint32_t kBoardDump = 4;
inline constexpr std::uint32_t kBoardDumpOffline = 5;

/* Sizes of the default dump regions, and their bytes: region n's byte i is
 * 0xD0 + n in its first byte, then (i & 0xFF). */
inline constexpr std::size_t kDumpRegionSizes[] = {20, 256, 64, 256, 16, 16, 512, 128};
std::vector<std::vector<std::uint8_t>> DefaultDumpRegions();

struct BoardEnvState {
  std::uint32_t state = kBoardOnline;
  /* Answers of the state query (code 16) before `state` is reported. */
  std::deque<std::uint32_t> query_answers;
  std::vector<std::uint32_t> codes;       /* every SETDIAG code received */
  std::uint32_t reset3_supported = 1;     /* third word of the revision reply */
  std::vector<std::uint32_t> resets;      /* every reset type received */
  unsigned dumps = 0;                     /* induced dumps */
  /* The driver's eight host-side dump regions (registers, SLIM, PCB,
   * mailbox, host and port pointers, rings, driver internals) by id. */
  std::vector<std::vector<std::uint8_t>> dump_regions = DefaultDumpRegions();
};

/* Configuration regions as the firmware keeps them (config_regions.h: a
 * region absent here is looked for in the state directory, then among the
 * board's factory regions: its VPD (region 14), its names (region 32), its
 * SLI-2/3 factory address (region 16) and its non-volatile names (region
 * 0); one absent there too reads as empty). A region a test sets here
 * keeps the test's bytes. */
struct ConfigRegionState {
  std::map<std::uint32_t, std::vector<std::uint8_t>> regions;
  /* Status word of the next region reads (0xFFFD, 0xFFF7, 0xFFF6, ...). */
  std::deque<std::uint32_t> read_statuses;
  /* Regions the adapter does not hold: an update-config write of one
   * completes with kMbxCommandError and reply word 3 kRegionMissingWord.
   * The count is how many initialise requests (UPDATE_CFG request 1) the
   * region stays missing through; the next one creates it. */
  std::map<std::uint32_t, unsigned> missing;
  /* Regions (or transceiver pages 0xA0, 0xA2) every read of which answers
   * kRegionNotInitialised, on every road, whatever is stored. */
  std::set<std::uint32_t> unreadable;
};

/* Reply word 3 of a write to a missing region (-11). */
inline constexpr std::uint32_t kRegionMissingWord = 0xFFFFFFF5u;

inline constexpr std::uint32_t kVpdRegion = 14;
inline constexpr std::uint32_t kNamesRegion = 32;
inline constexpr std::uint32_t kFactoryAddressRegion = 16;

/* The board's region state. */
ConfigRegionState& Regions(Board& board);

/* The factory bytes of a region (the VPD, the names), or none. */
std::optional<std::vector<std::uint8_t>> FactoryRegion(Board& board, std::uint32_t region);

/* The factory VPD of a board in the PCI VPD resource format: the
 * description as the identifier string, then the read-only keywords V2
 * (model), SN (serial number), V4 (the PCI function as a digit) and RV,
 * then the end tag. */
std::vector<std::uint8_t> FactoryVpd(const Board& board);

/* PCI configuration space of the function, registers and memory. */
struct PciState {
  bool initialised = false;
  std::array<std::uint8_t, 4096> config{};
  bool writes_refused = false;
  /* Reads reaching beyond this many bytes fail (4096: none fail). */
  std::uint32_t readable_bytes = 4096;
};

/* Control registers and adapter memory. */
inline constexpr std::uint32_t kHostStatusRegister = 8;
inline constexpr std::uint32_t kHostStatusReady = (1u << 22) | (1u << 23); /* mailbox and firmware ready */

struct RegisterState {
  /* Register offset -> value. A running board's host status shows its
   * firmware and mailbox ready; a test clears the bits to show otherwise. */
  std::map<std::uint32_t, std::uint32_t> control = {{kHostStatusRegister, kHostStatusReady}};
  std::map<std::uint32_t, std::uint8_t> memory;    /* sparse: absent bytes read 0 */
  /* DUMP_MEMORY of adapter memory (type 1) whose range holds one of these
   * addresses completes with the status given. */
  std::map<std::uint32_t, std::uint16_t> failing_reads;
};
/* (Words of memory: PutMemoryWord in program_lists.h.) */

/* The function's configuration space, built from the board's ids on first use:
 * header type 0x80, class 0x0C0400 (Fibre Channel), a capability list (power
 * management at 0x40, MSI at 0x48, MSI-X at 0x60, PCI Express at 0x70 with
 * its Link Control/Link Status dword at 0x80, VPD at 0xB0) and the extended
 * capabilities advanced error reporting (0x100) and power budgeting (0x140).
 * The link reads 5 GT/s (speed code 2) on 8 lanes. */
std::array<std::uint8_t, 4096>& PciConfig(Board& board);

/* Scope bits of a parameter's flags word, as the driver sets them. */
inline constexpr std::uint16_t kCfgVisible = 0x1, kCfgNoFile = 0x2, kCfgAdapter = 0x4, kCfgGlobal = 0x8;

/* One driver configuration parameter (a 132-byte entry of BRFC_MGMT_GETCFG);
 * `mode` is its change class: the running driver takes a change of class 1
 * or 3, not of 0 or 2. */
struct CfgParam {
  std::string name;
  std::uint32_t low, high, def, current;
  std::uint16_t flags, mode;
  std::string help;
};
struct CfgParamState {
  std::vector<CfgParam> params{
      {"log_verbose", 0, 0xFFFF, 0, 0, 0x1, 1, "Verbose logging bit-mask"},
      {"topology", 0, 6, 0, 0, 0x1, 3, "Link topology: 0 loop then point-to-point"},
      {"link_speed", 0, 32, 0, 0, 0x1, 3, "Link speed in Gb/s, 0 auto"},
      {"lun_queue_depth", 1, 254, 30, 30, 0x9, 2, "Commands queued per LUN"},
      {"vm-priority-tagging", 0, 2, 1, 1, 0x1, 3, "Virtual machine priority tagging: 0 off"},
  };
};

/* A table for the lists and changes of parameters: every combination of
 * the scope bits, change classes 0 to 3 and 7, and "tag-delay" at position
 * 3 + 2 * instance (board 0 at 3, board 1 at 5; at the end on boards whose
 * table is shorter), so that one name sits at another position on each
 * board:
 *   log-verbose   visible                         class 1
 *   link-speed    visible, adapter scope          class 3
 *   max-luns      visible, global scope           class 0
 *   queue-depth   visible, adapter, global scope  class 2
 *   hidden-knob   adapter scope, not visible      class 1
 *   future-knob   visible                         class 7 */
std::vector<CfgParam> ScopedCfgParams(std::uint32_t instance);

/* A table for the lists of the driver's files: driver-wide parameters
 * whose names hold '-' or are part of another one's ("sample-param",
 * "sample_param_max", "log", "topology", "sample_a", "sample_b"), one
 * with DP_EXP_NO_FILE ("no-file-knob") and one of adapter scope only
 * ("adapter-knob"). */
std::vector<CfgParam> FileCfgParams();

/* One BRFC_MGMT_SETCFG the driver received. */
struct CfgChange {
  std::uint32_t instance;
  std::uint32_t index;
  std::uint32_t value;
  bool operator==(const CfgChange&) const = default;
};
/* The BRFC_MGMT_SETCFG invocations of a journal, in order. */
std::vector<CfgChange> CfgChanges(const std::vector<JournalEntry>& journal);

/* SLI_CONFIG commands of the common subsystem (1): firmware configuration
 * (0x3A), port names (0x4D) and the feature query (0xBF). */
struct SliConfigState {
  /* Physical port number of the port; unset: its PCI function. */
  std::optional<std::uint32_t> physical_port;
  /* One character per physical port of the adapter. */
  std::array<char, 4> port_names{'A', 'B', 'C', 'D'};
  /* Feature 20: the OEM indicator bit. */
  bool oem_indicator = false;
  /* Response status (and additional status) of the next commands by
   * opcode; absent: success. */
  std::map<std::uint8_t, std::pair<std::uint8_t, std::uint8_t>> response_status;
  /* Mailbox completion status of the commands by opcode, given after the
   * handler wrote its response (an adapter that fails the command with a
   * reason in the response header); absent: the handler's. */
  std::map<std::uint8_t, std::uint16_t> mailbox_status;
};

/* Loopback: the mode set by BRFC_MGMT_LOOPBACK_MODE (0: none). */
struct LoopbackState {
  std::uint32_t mode = 0;
  std::uint32_t value = 0;
  unsigned lips = 0;
  unsigned diag_ends = 0;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> events; /* event tests (a, b) */
};

/* NPIV virtual ports hosted on the board's port. */
struct VirtualPort {
  Wwn port_wwn{};
  Wwn node_wwn{};
  std::uint32_t state = 2;
  std::string name;
  /* Byte 0 of the attribute record. */
  std::uint8_t attributes_version = 3;
};
struct NpivState {
  std::uint32_t ready_bits = 0;
  std::array<std::uint32_t, 4> resources{64, 0, 64, 0}; /* max vports, in use, max RPIs, in use */
  std::vector<VirtualPort> vports;
};

}  // namespace sim::fc

#endif
