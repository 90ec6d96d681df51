/* The wakeup record a DWC image would install (FwBuildWakeupParms in
 * mgmt/firmware/absolute_verification.cpp): the fuzzer's bytes as the
 * image. The walk must end (also where a length word names its own
 * program) and a found record holds only program ids of its slot types. */
#include <cstdio>

#include "firmware/absolute_verification.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 1 << 18) return 0;
  FILE* f = fmemopen(const_cast<uint8_t*>(data), size, "rb");
  if (f == nullptr) return 0;
  uint32_t header[32];
  fc::WakeupParms wakeup{};
  const uint32_t found = FwBuildWakeupParms(f, header, &wakeup);
  std::fclose(f);
  if (found > 1) fuzz_support::Fail("result %u", found);
  const std::pair<const fc::ProgramId*, uint32_t> slots[] = {
      {&wakeup.initialLoad, fc::kProgramFunctional}, {&wakeup.boot_bios_wd, fc::kProgramBootBios},
      {&wakeup.sli1_prog_id, fc::kProgramSli1},      {&wakeup.sli2_prog_id, fc::kProgramSli2},
      {&wakeup.sli3_prog_id, fc::kProgramSli3}};
  for (const auto& [slot, type] : slots)
    if (slot->word[0] != 0 && fc::ProgramType(*slot) != type) fuzz_support::Fail("slot of type %u", type);
  if (wakeup.flags != 0 || wakeup.sli4_prog_id.word[0] != 0 || wakeup.EROM_prog_wd.word[0] != 0)
    fuzz_support::Fail("a slot the walk does not fill");
  return 0;
}
