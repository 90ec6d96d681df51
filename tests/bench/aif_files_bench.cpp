/* Absolute image files: the checksum fold of a 2 MiB file, and the check
 * of a four-area `.all` file of 2 MiB with check words (each area a DWC of
 * one program), against family 0xFA00. "us_per_MiB": microseconds a MiB;
 * "reads": the reads of the underlying file a check makes. */
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "firmware/aif_files.h"
#include "firmware_images.h"
#include "mavrik/status.h"

namespace {

constexpr size_t kMiB = 1u << 20;
constexpr size_t kFileBytes = 2 * kMiB;

/* A file whose reads are counted. */
struct Counted {
  FILE* base;
  size_t reads = 0;
};
ssize_t CountedRead(void* cookie, char* buffer, size_t size) {
  auto* c = static_cast<Counted*>(cookie);
  ++c->reads;
  return static_cast<ssize_t>(std::fread(buffer, 1, size, c->base));
}
int CountedSeek(void* cookie, off64_t* offset, int whence) {
  auto* c = static_cast<Counted*>(cookie);
  if (fseeko(c->base, *offset, whence) != 0) return -1;
  *offset = ftello(c->base);
  return 0;
}
int CountedClose(void* cookie) { return std::fclose(static_cast<Counted*>(cookie)->base); }

template <class Check>
void Measure(benchmark::State& state, const std::string& path, size_t bytes, Check check) {
  Counted counted{std::fopen(path.c_str(), "rb")};
  FILE* f = fopencookie(&counted, "rb", {CountedRead, nullptr, CountedSeek, CountedClose});
  double micros = 0;
  size_t reads = 0;
  for (auto _ : state) {
    std::rewind(f);
    counted.reads = 0;
    const auto start = std::chrono::steady_clock::now();
    if (check(f) != RM_STATUS_OK) state.SkipWithError("check failed");
    micros += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    reads = counted.reads;
  }
  std::fclose(f);
  state.counters["us_per_MiB"] = micros / static_cast<double>(state.iterations()) / (static_cast<double>(bytes) / kMiB);
  state.counters["reads"] = static_cast<double>(reads);
  std::filesystem::remove(path);
}

void BM_AifFold2MiB(benchmark::State& state) {
  std::filesystem::create_directories("/tmp/bench");
  const std::string path = "/tmp/bench/fold.prg";
  testing_support::PrgLayout layout;
  layout.body = kFileBytes - 52;
  const testing_support::ImageBytes image = testing_support::PrgImage(layout);
  testing_support::WriteImage(path, image);
  const auto words = static_cast<uint32_t>(image.size() / 4);
  Measure(state, path, image.size(), [&](FILE* f) { return ValidateFileChecksum(f, words - 1); });
}
BENCHMARK(BM_AifFold2MiB)->Unit(benchmark::kMicrosecond);

void BM_AllFileFourAreas(benchmark::State& state) {
  std::filesystem::create_directories("/tmp/bench");
  const std::string path = "/tmp/bench/image.all";
  std::vector<testing_support::AifArea> areas;
  testing_support::PrgLayout program;
  program.body = kFileBytes / 4 - 256;
  testing_support::AifArea dwc;
  dwc.version = 0x07810000;
  dwc.data = testing_support::PrgImage(program);
  for (int i = 0; i < 4; ++i) areas.push_back(dwc);
  const testing_support::ImageBytes file = testing_support::AifFile(areas, true);
  testing_support::WriteImage(path, file);
  Measure(state, path, file.size(), [](FILE* f) {
    uint32_t allKind = 0;
    uint8_t verified = 0;
    return CheckWindrelImageFile(0xFA00, kFileKindAll, f, kChecksumWords, &allKind, "", &verified);
  });
}
BENCHMARK(BM_AllFileFourAreas)->Unit(benchmark::kMicrosecond);

}  // namespace
