/* Flash upgrade of a converged adapter: the UFI directory search on a
 * 16 MiB file whose directory lies near its end, once as a read of a whole
 * directory's bytes from the file at every 32-byte step and once as the one
 * pass over the file's bytes in memory that the upgrade makes; and a whole
 * generation-3 upgrade of all ten components (352 flash-write chunks) on
 * the default simulated adapter. */
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "cna_sim.h"
#include "backend/startup/backend_core.h"
#include "backend/firmware/flash_upgrade.h"
#include "backend/command/ioctl_path.h"
#include "port/char_devices.h"
#include "backend/command/node_context.h"
#include "backend/firmware/ufi_image.h"
#include "backend/drivers/vori_glob.h"
#include "vori/core/backend.h"
#include "vori/vori_api.h"

namespace {

constexpr std::size_t kFileSize = 16u << 20;

/* A generation-3 file of one flash image, every row's entry in a directory
 * placed `dir_from_end` bytes before the end. */
std::vector<std::uint8_t> Vg3File(std::size_t size, std::size_t dir_from_end) {
  std::vector<std::uint8_t> file(size, 0x5A);
  FILE_HEADER_T h{};
  std::memcpy(h.FH_Signature, VORI_UFI_SIGNATURE, VORI_UFI_SIGNATURE_LEN);
  h.FH_NumOfImgs = 1;
  h.FH_Build[0] = '3';
  std::memcpy(file.data(), &h, sizeof h);
  IMAGE_HEADER_T image{};
  image.ImageId = VORI_UFI_FLASH_IMAGE_ID;
  std::memcpy(file.data() + sizeof h, &image, sizeof image);
  const std::uint64_t hs = vori_ufi_header_size(1);
  const std::size_t at = hs + ((size - hs - dir_from_end) / VORI_FLASHDIR_ALIGN) * VORI_FLASHDIR_ALIGN;
  FLASHDIR_TYPE dir{};
  std::memcpy(dir.flashdir_cookie, VORI_FLASHDIR_COOKIE, sizeof dir.flashdir_cookie);
  std::size_t n = 0;
  for (const flash_comp& c : vori_vg3_components()) dir.flashdir_entry[n++].entry_type = c.img_type;
  dir.flashdir_header.num_of_images = static_cast<std::uint32_t>(n);
  std::memcpy(file.data() + at, &dir, sizeof dir);
  return file;
}

/* The search as a read of 2,240 bytes from the file at every step. */
int StepwiseSearch(int fd, std::uint64_t start, FLASHDIR_TYPE* dir, std::uint64_t* reads) {
  for (std::uint64_t at = start;; at += VORI_FLASHDIR_ALIGN) {
    ++*reads;
    if (::pread(fd, dir, sizeof *dir, static_cast<off_t>(at)) != static_cast<ssize_t>(sizeof *dir)) return 1;
    if (std::memcmp(dir->flashdir_cookie, VORI_FLASHDIR_COOKIE, VORI_FLASHDIR_COOKIE_LEN) == 0) return 0;
  }
}

void BM_DirectorySearchReadAtEveryStep(benchmark::State& state) {
  const std::vector<std::uint8_t> file = Vg3File(kFileSize, 64 * 1024);
  const std::string path = "/tmp/flash-bench.ufi";
  const int out = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (out < 0 || ::write(out, file.data(), file.size()) != static_cast<ssize_t>(file.size())) {
    state.SkipWithError("cannot write the file");
    return;
  }
  ::close(out);
  const int fd = ::open(path.c_str(), O_RDONLY);
  std::uint64_t reads = 0;
  FLASHDIR_TYPE dir{};
  for (auto _ : state) {
    reads = 0;
    benchmark::DoNotOptimize(StepwiseSearch(fd, vori_ufi_header_size(1), &dir, &reads));
  }
  ::close(fd);
  ::unlink(path.c_str());
  state.counters["reads"] = static_cast<double>(reads);
  state.counters["MiB_read"] = static_cast<double>(reads * sizeof dir) / (1 << 20);
}
BENCHMARK(BM_DirectorySearchReadAtEveryStep)->Unit(benchmark::kMillisecond);

void BM_DirectorySearchOnePass(benchmark::State& state) {
  const std::vector<std::uint8_t> file = Vg3File(kFileSize, 64 * 1024);
  FLASHDIR_TYPE dir{};
  for (auto _ : state) benchmark::DoNotOptimize(get_flash_dir_vg3(vori_ufi_header_size(1), file, &dir));
  state.counters["reads"] = 0; /* the file was read once, whole, before */
}
BENCHMARK(BM_DirectorySearchOnePass)->Unit(benchmark::kMillisecond);

/* Every row written: NC-SI by the version, PHY by its type. */
void BM_Vg3FullUpgrade(benchmark::State& state) {
  sim::cna::Simulator& sim = sim::cna::TheSimulator();
  sim.Reset();
  vori_set_device_ops(&sim::cna::Simulator::DeviceOps());
  vori_register_converged_backend();
  if (VORI_init() != 0) {
    state.SkipWithError("VORI_init failed");
    return;
  }
  sim.FindAdapter(0)->phy_type = 13;
  sim.FindAdapter(0)->interface_type = 6;
  node* vg = get_first_instance(hm_get_root(vori_current_hierarchy), "Vortigen");
  set_prop_val(vg, "ActiveFirmwareVersion", "%s", "3.102.148.1");
  const std::vector<std::uint8_t> file = Vg3File(kFileSize, 16 * 1024);
  const std::int32_t port = get_port_number(get_first_instance(vg, "iSCSIPhysicalHBA"));
  sim.ClearJournal();
  VORI_status_t rc = vori_fw_download_bytes(vg, port, file, 0, 0, VORI_DRIVER_ISCSI, VORI_VG_TYPE_VG3);
  double chunks = 0;
  for (const auto& e : sim.Journal()) chunks += !e.MailboxHeader().empty() && e.MailboxHeader()[0] == 7 ? 1 : 0;
  sim.SetJournaling(false);
  for (auto _ : state) rc |= vori_fw_download_bytes(vg, port, file, 0, 0, VORI_DRIVER_ISCSI, VORI_VG_TYPE_VG3);
  sim.SetJournaling(true);
  if (rc != 0) state.SkipWithError("the upgrade failed");
  state.counters["chunks/upgrade"] = chunks;
  VORI_exit();
}
BENCHMARK(BM_Vg3FullUpgrade)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
