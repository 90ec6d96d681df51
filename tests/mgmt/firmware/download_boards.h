/* A started library on the boards of the relative download and flash
 * clean-up tests: an expansion-ROM adapter whose tables take program id
 * byte 0x81, an adapter of a family nothing may be downloaded to, and one
 * of the signed family; no VPD program-type list unless a case sets one.
 * Helpers read the DOWN_LOAD requests each board saw and lay out flash
 * load lists. */
#ifndef TESTS_MGMT_FIRMWARE_DOWNLOAD_BOARDS_H
#define TESTS_MGMT_FIRMWARE_DOWNLOAD_BOARDS_H

#include <cstdint>
#include <cstring>
#include <vector>

#include "adapter_firmware.h"
#include "fc/adapter/boot_bios.h"
#include "fc/mailbox/adapter_mailbox.h"
#include "flash_download_state.h"
#include "mailbox.h"
#include "program_lists.h"
#include "started_library.h"
#include "wakeup_boards.h"

namespace download_boards {

using wakeup_boards::Sim;

constexpr uint32_t kRom = 0, kRefused = 1, kSigned = 2;
constexpr uint32_t kHolvickJedec = 0x1004;

/* One DOWN_LOAD request as the board saw it. */
struct Request {
  uint8_t flags;
  uint32_t length, word16, word20;
  std::vector<uint8_t> data;  // the piece's bytes (program requests)
};

inline uint32_t U32(const std::vector<uint8_t>& image, std::size_t at) {
  uint32_t v;
  std::memcpy(&v, image.data() + at, sizeof v);
  return v;
}

inline std::vector<Request> DownLoads(uint32_t n) {
  std::vector<Request> out;
  for (const auto& image : Sim(n).Area<sim::fc::MailboxState>().images) {
    if (image[1] != sim::fc::kMbxDownLoad) continue;
    Request r{image[4], U32(image, 12), U32(image, 16), U32(image, 20), {}};
    if ((r.flags & 0x10) == 0) r.data.assign(image.begin() + 20, image.begin() + 20 + std::min<uint32_t>(r.length, 64));
    out.push_back(r);
  }
  return out;
}

inline std::size_t MailboxCommands(uint32_t n) { return Sim(n).Area<sim::fc::MailboxState>().images.size(); }

inline std::size_t CommandsOf(uint32_t n, uint8_t code) {
  std::size_t count = 0;
  for (const auto& image : Sim(n).Area<sim::fc::MailboxState>().images) count += image[1] == code ? 1 : 0;
  return count;
}

/* A flash load list of these programs, each image a program header and a
 * body whose text pointer stays inside it. */
inline void PutLoadList(uint32_t n, const std::vector<fc::ProgramId>& ids) {
  std::vector<uint32_t> image(12 + 10, 0);
  image[12 + 2] = 16;
  std::vector<sim::fc::ListedProgram> programs;
  for (const fc::ProgramId& id : ids) programs.push_back({{id.word[0], id.word[1]}, image});
  sim::fc::LayOutPrograms(Sim(n), programs, {});
}

inline std::vector<std::vector<uint32_t>> FlashIds(uint32_t n) { return sim::fc::FlashListIds(Sim(n)); }

inline bool InFlash(uint32_t n, const fc::ProgramId& id) {
  for (const auto& ids : FlashIds(n))
    if (ids[0] == id.word[0] && ids[1] == id.word[1]) return true;
  return false;
}

inline bool Same(const fc::ProgramId& a, const fc::ProgramId& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

class DownloadBoards : public api_test::StartedLibrary {
 protected:
  void SetUp() override { StartFamilies({0xFA00, 0xF300, 0xF180}); }

  /* One single-port adapter of each family, board n of families[n]. */
  void StartFamilies(const std::vector<uint32_t>& families) {
    auto boards = api_test::Adapters(static_cast<unsigned>(families.size()), 1);
    for (std::size_t n = 0; n < families.size(); ++n) {
      boards[n].device_id = families[n];
      boards[n].program_type.clear();
      if (families[n] != 0xF180) continue;
      // The signed family's flash JEDEC id, which its READ_REV reports.
      auto& rev = boards[n].Area<sim::fc::AdapterFirmwareState>();
      rev.rev_word2 = rev.rev_word3 = kHolvickJedec << 12;
    }
    Start(boards);
    for (uint32_t n = 0; n < boards.size(); ++n) Sim(n).Area<sim::fc::MailboxState>().images.clear();  // the start's
    gErrorData = {0, 0};
  }
};

}  // namespace download_boards

#endif
