/* The saved iSCSI files (mgmt/backend/iscsi/saved_files.cpp): the
 * fuzzer's bytes are savetgt.txt and intr_logopts.txt. The line splitter,
 * a rewrite of every line, the start-up check, the duplicate test of a
 * target's entry and the secret's field form
 * must neither crash nor read past a field; a rewrite keeps the lines it
 * read, and a secret's length fits its 16 bytes. */
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "fuzz_support.h"
#include "backend/iscsi/targets/login_options.h"
#include "backend/iscsi/saved/saved_files.h"
#include "backend/iscsi/targets/targets.h"

namespace {

/* The start-up check moves a damaged file aside under a name of its own;
 * the copies go with the input, or each input would try more names. */
void RemoveDamagedCopies() {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(
           std::filesystem::path(VORI_SAVED_TARGETS).parent_path(), ec))
    if (entry.path().filename().string().find(".damaged-") != std::string::npos)
      std::filesystem::remove(entry.path(), ec);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ::mkdir("/scratch/Corvane", 0700);
  fuzz_support::WriteInput(VORI_SAVED_TARGETS, data, size);
  std::vector<char> text = fuzz_support::Terminated(data, size);
  char key[3][256] = {"Vortigen0", "iSCSIPhysicalHBA0", "LogicalHBA0"};
  char fields[VORI_TARGET_FIELDS][256] = {};
  char* line = std::strtok(text.data(), "\n");
  for (; line != nullptr; line = std::strtok(nullptr, "\n"))
    VORI_get_iscsi_data_from_file(line, key, fields, VORI_TARGET_FIELDS, 3);

  std::size_t read = 0;
  const int rc = vori_saved::RewriteLines(VORI_SAVED_TARGETS, false, [&read](std::vector<std::string>& lines) {
    read = lines.size();
    return vori_saved::Edit::kWrite;
  });
  if (rc == 0) {
    std::size_t after = 0;
    vori_saved::RewriteLines(VORI_SAVED_TARGETS, false, [&after](std::vector<std::string>& lines) {
      after = lines.size();
      return vori_saved::Edit::kKeep;
    });
    if (after != read) fuzz_support::Fail("a rewrite of %zu lines kept %zu", read, after);
  }
  const std::string_view whole(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> entry{"Vortigen0", "iSCSIPhysicalHBA0", "LogicalHBA0", "iqn.t", "10.0.0.5", "3260"};
  if (vori_saved_holds_entry(whole, entry) && whole.find("Vortigen0,iSCSIPhysicalHBA0,LogicalHBA0,iqn.t,10.0.0.5,3260") ==
                                                  std::string_view::npos)
    fuzz_support::Fail("a duplicate found without its fields");
  fuzz_support::WriteInput(VORI_SAVED_INITIATOR, data, size);
  VORI_check_for_corrupted_database();
  RemoveDamagedCopies();

  std::uint8_t field[16];
  std::uint16_t length = 0;
  if (vori_secret_to_field(std::string_view(reinterpret_cast<const char*>(data), size), field, &length) &&
      length > sizeof field)
    fuzz_support::Fail("secret length %u", static_cast<unsigned>(length));
  ::unlink(VORI_SAVED_TARGETS);
  ::unlink(VORI_SAVED_INITIATOR);
  return 0;
}
