/*
 * The logical units behind the remote ports a board sees, and the SCSI
 * commands they answer: INQUIRY (standard data and the pages 0x00, 0x80 and
 * 0x83), READ CAPACITY (10), REPORT LUNS, READ(10), WRITE(10) and TEST UNIT
 * READY, with the layouts of the SCSI standards.
 *
 * Every remote port of a board starts with two disks, LUN 0 and LUN 1, of
 * 2048 blocks of 512 bytes. A test changes them through the board's
 * ScsiTargets area: Luns(board, port) gives the list of one port (created
 * with the defaults on first use), and a port whose list is emptied has no
 * logical units.
 */
#ifndef SIM_FC_SCSI_TARGET_H
#define SIM_FC_SCSI_TARGET_H

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "fc_driver.h"

namespace sim::fc {

struct Lun {
  std::uint16_t number = 0;        /* single-level LUN, 0-16383 */
  std::uint64_t blocks = 2048;
  std::uint32_t block_size = 512;
  std::uint8_t device_type = 0; /* peripheral device type: 0 a disk */
  std::string vendor = "SIMVEND";
  std::string product = "Simulated disk";
  std::string revision = "0001";
  std::string serial;
  /* NAA designator of page 0x83 (type 3, association 0). */
  std::vector<std::uint8_t> naa = {0x60, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66,
                                   0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0x00, 0x00};
  /* Written blocks by LBA; unwritten blocks read as zeros. */
  std::map<std::uint64_t, std::vector<std::uint8_t>> written;
};

/* Per-board state: the logical units of each remote port. */
struct ScsiTargets {
  std::map<Wwn, std::vector<Lun>> luns;
};

/* The logical units of one of the board's remote ports, or nullptr when the
 * board sees no such port. */
std::vector<Lun>* Luns(Board& board, const Wwn& port);

/* The outcome of one command on a target. */
struct ScsiOutcome {
  std::uint8_t status = 0;           /* 0 GOOD, 2 CHECK CONDITION */
  std::vector<std::uint8_t> data;    /* data-in bytes (for reads) */
  std::vector<std::uint8_t> sense;   /* fixed-format sense data */
};

inline constexpr std::uint8_t kScsiGood = 0;
inline constexpr std::uint8_t kScsiCheckCondition = 2;

/* Runs the FCP command (the 32-byte FCP_CMND) on the LUN list of a port;
 * `data_out` holds the bytes the initiator sent. The data-in is cut at the
 * command's FCP_DL. */
ScsiOutcome RunScsiCommand(std::vector<Lun>& luns, std::span<const std::uint8_t> fcp_cmnd,
                           std::span<const std::uint8_t> data_out);

/* The 8-byte name at `off` of a request (a target, port or node name). */
inline Wwn ReadWwn(std::span<const std::uint8_t> buf, std::size_t off) {
  CheckRange(buf, off, 8);
  Wwn w;
  for (std::size_t i = 0; i < 8; ++i) w[i] = buf[off + i];
  return w;
}

/* The LUN number of an 8-byte FCP_LUN (peripheral or flat addressing). */
std::uint16_t LunNumber(std::span<const std::uint8_t> fcp_lun);

/* The 8-byte FCP_LUN of a LUN number (peripheral addressing below 256, flat
 * addressing above). */
std::array<std::uint8_t, 8> FcpLun(std::uint16_t number);

}  // namespace sim::fc

#endif
