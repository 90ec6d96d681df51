/* The retention purge of a dump directory holding 500 matching .txt files
 * with a retention count of 10, so 491 files go. Counted: directory
 * listings and status calls, beside the time. "Passes" is the purge as one
 * pass per removal (a listing and a status call per match each time, the
 * oldest removed); "Sorted" is the library's purge, one listing sorted by
 * age. */
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <limits>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/paths.h"
#include "diag/dumps/dump_file_set.h"

namespace {

constexpr char kBenchDir[] = "/vmfs/volumes/purge-bench";
constexpr int kFiles = 500;
constexpr uint32_t kRetention = 10;

void Fill() {
  std::filesystem::remove_all(kBenchDir);
  std::filesystem::create_directories(kBenchDir);
  for (int i = 0; i < kFiles; ++i) {
    const std::string path = std::string(kBenchDir) + "/h_AB1_" + std::to_string(i) + ".txt";
    std::ofstream(path) << i;
    const utimbuf t{1000 + i, 1000 + i};
    ::utime(path.c_str(), &t);
  }
}

void Configure() {
  std::filesystem::create_directories(std::filesystem::path(paths::kMainConfigFile).parent_path());
  std::ofstream(paths::kMainConfigFile) << "DumpDir:" << kBenchDir << "\n";
  std::ofstream(paths::kPreferencesFile) << "DumpFileRetentionCount:" << kRetention << "\n";
}

/* One pass: the oldest writable match, by listing and status calls;
 * removed unless the pass only counts. */
bool RemoveOldest(uint64_t* listings, uint64_t* stats, bool remove = true) {
  DIR* d = ::opendir(kBenchDir);
  ++*listings;
  if (d == nullptr) return false;
  std::string oldest;
  time_t when = std::numeric_limits<time_t>::max();
  while (const dirent* e = ::readdir(d)) {
    if (!DumpNameMatches(e->d_name, "AB1", kDumpTxt)) continue;
    struct stat st{};
    ++*stats;
    if (::fstatat(::dirfd(d), e->d_name, &st, 0) == 0 && (st.st_mode & S_IWUSR) != 0 && st.st_mtime < when) {
      when = st.st_mtime;
      oldest = e->d_name;
    }
  }
  ::closedir(d);
  if (remove && !oldest.empty()) ::unlink((std::string(kBenchDir) + "/" + oldest).c_str());
  return !oldest.empty();
}

void BM_DumpPurgePasses(benchmark::State& state) {
  Configure();
  uint64_t listings = 0, stats = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Fill();
    listings = stats = 0;
    state.ResumeTiming();
    RemoveOldest(&listings, &stats, false);  // the preliminary pass
    for (int p = 0; p < kFiles - static_cast<int>(kRetention) + 1; ++p) RemoveOldest(&listings, &stats);
  }
  state.counters["listings"] = static_cast<double>(listings);
  state.counters["status_calls"] = static_cast<double>(stats);
}
BENCHMARK(BM_DumpPurgePasses)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DumpPurgeSorted(benchmark::State& state) {
  Configure();
  DumpPurgeCounters counted;
  for (auto _ : state) {
    state.PauseTiming();
    Fill();
    TheDumpPurgeCounters() = {};
    state.ResumeTiming();
    Dump_PurgeDumpFilesUnix("AB1", kDumpTxt);
    counted = TheDumpPurgeCounters();
  }
  state.counters["listings"] = static_cast<double>(counted.listings);
  state.counters["status_calls"] = static_cast<double>(counted.statusCalls);
  state.counters["left"] = static_cast<double>(std::distance(std::filesystem::directory_iterator(kBenchDir), {}));
}
BENCHMARK(BM_DumpPurgeSorted)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
