/* The anti-replay digest of a 96-character text (1000 copies of a
 * 124-byte message, 124,000 bytes hashed) and the cipher on 64 bytes (two
 * 24-byte groups and one of 16), over a key file of test keys. Each call
 * reads its key from the file, as a host does. */
#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <string>

#include "mavrik/secure_management.h"
#include "sandbox.h"

namespace {

void WriteTestKeys() {
  sim::sandbox::WriteFile("/etc/cim/corvane/corvaneRMKeys",
                          "Credentials3DESKey:0123456789abcdef23456789abcdef01456789abcdef0123\n"
                          "AntiReplayStaticKey:000102030405060708090a0b0c0d0e0f1011121314151617\n");
  ::chmod("/etc/cim/corvane/corvaneRMKeys", 0600);
}

void BM_AntiReplayDigest96(benchmark::State& state) {
  WriteTestKeys();
  const std::string text(96, 'c');
  const uint8_t key[4] = {1, 2, 3, 4};
  uint8_t digest[20];
  for (auto _ : state) benchmark::DoNotOptimize(generateAntiReplayHash(text.c_str(), 96, key, digest));
  state.SetBytesProcessed(state.iterations() * 124000);
}

void BM_Cipher64(benchmark::State& state) {
  WriteTestKeys();
  uint8_t data[64] = {};
  for (auto _ : state) benchmark::DoNotOptimize(RM_3DES_Crypt(2, 0, sizeof data, data, data));
}

}  // namespace

BENCHMARK(BM_AntiReplayDigest96)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Cipher64)->Unit(benchmark::kMicrosecond);
