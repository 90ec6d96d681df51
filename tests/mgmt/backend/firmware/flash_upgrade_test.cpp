/* Firmware upgrade of converged adapters through the UpgradeFlashROM
 * action and the writers under it, against the simulated adapters: UFI
 * files of generations 2, 3 and 5 written by component, generation-4
 * object files written as an object, and the object read. */
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "backend_fixture.h"
#include "backend/firmware/flash_upgrade.h"
#include "backend/command/ioctl_path.h"
#include "backend/command/node_context.h"
#include "backend/firmware/ufi_image.h"
#include "vori/vori_api.h"
#include "vori/vori_backend_status.h"

namespace backend_test {
namespace {

namespace fs = std::filesystem;

constexpr std::uint8_t kOpcodeComponentDetails = 6;
constexpr std::uint8_t kOpcodeWriteFlash = 7;
constexpr std::uint8_t kOpcodeFwConfig = 58;
constexpr std::uint8_t kOpcodeWriteObject = 172;
constexpr std::uint8_t kOpcodeReadObject = 171;
constexpr std::uint8_t kSubsystemCommon = 1;
constexpr std::size_t kHeader = 16; /* mailbox header before the payload */

/* One directory entry of a test file. */
struct Entry {
  std::uint32_t type;
  std::uint32_t offset;
  std::uint32_t max_size;
  // An entry built without an op_type carries VORI_NO_OP_TYPE, and the generation-5 writer then
  // goes by the entry type: 0x30 is sent as op_type 22 in Vg5ComparesChecksumsAndChoosesOffsets.
  std::uint32_t op_type = VORI_NO_OP_TYPE;
};

/* The checksum a test file's component carries in its last 4 bytes. */
std::uint32_t CrcOf(std::uint32_t type) { return 0xC0DE0000u | type; }

/* A UFI file of generation 3 (build '3') or 5 ('4'): the header, one image
 * header per id, and a flash image holding each entry's component (filled
 * with its type, its checksum last) and the directory at `dir_at`. */
std::vector<std::uint8_t> MakeUfi(char build, std::uint8_t asic, const std::vector<std::uint32_t>& ids,
                                  const std::vector<Entry>& entries, std::uint32_t dir_at = 0x1000) {
  FILE_HEADER_T h{};
  std::memcpy(h.FH_Signature, VORI_UFI_SIGNATURE, VORI_UFI_SIGNATURE_LEN);
  h.FH_NumOfImgs = static_cast<std::uint32_t>(ids.size());
  h.FH_Build[0] = build;
  h.ASIC_Support = asic;
  const std::size_t header_size = vori_ufi_header_size(h.FH_NumOfImgs);
  // The flash image has to reach the end of the directory and of each component, whichever lies
  // furthest. For one entry {0xA0, 0x2000, 64} and the directory at 0x1000, the directory ends at
  // 0x1000 + 2240 = 0x18C0 and the component at 0x2040, so the image is 0x2040 bytes long.
  std::size_t flash = dir_at + sizeof(FLASHDIR_TYPE);
  for (const Entry& e : entries) flash = std::max<std::size_t>(flash, e.offset + e.max_size);
  std::vector<std::uint8_t> file(header_size + flash, 0);
  std::memcpy(file.data(), &h, sizeof h);
  for (std::size_t i = 0; i < ids.size(); ++i) {
    IMAGE_HEADER_T image{};
    // The id is the one field set. Id 1 marks a file that holds a flash image; with other ids the
    // generation-3 writer succeeds without writing anything.
    image.ImageId = ids[i];
    std::memcpy(file.data() + sizeof h + i * sizeof image, &image, sizeof image);
  }
  FLASHDIR_TYPE dir{};
  std::memcpy(dir.flashdir_cookie, VORI_FLASHDIR_COOKIE, sizeof dir.flashdir_cookie);
  dir.flashdir_header.num_of_images = static_cast<std::uint32_t>(entries.size());
  // The entries must fit the directory's fixed array, which the loop does not check. Offsets in an
  // entry count from the start of the flash image, so each access to the file adds header_size.
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Entry& e = entries[i];
    dir.flashdir_entry[i] = {e.type, e.offset, e.max_size, e.max_size, 0, 0, e.op_type, 0, {}};
    std::fill_n(file.begin() + static_cast<std::ptrdiff_t>(header_size + e.offset), e.max_size,
                static_cast<std::uint8_t>(e.type));
    // Stored after the fill, so it replaces the last four filler bytes. A 0x100-byte component of
    // type 0xA0 at offset 0x10000 gets 0xC0DE00A0 at flash offset 0x100FC. An entry under four
    // bytes gets none, since the write would start before the component.
    if (e.max_size >= 4) PutLe32(file.data(), header_size + e.offset + e.max_size - 4, CrcOf(e.type));
  }
  // Copied last, so the directory stays whole even where a component's range covers dir_at.
  std::memcpy(file.data() + header_size + dir_at, &dir, sizeof dir);
  return file;
}

/* Generation-3 rows by entry type (flash offset, size). */
Entry Vg3(std::uint32_t type) {
  // Offset and size come from the library's own table, so a file built from these entries holds
  // its components where the generation-3 writer looks for them. An unknown type fails the test
  // but does not stop it.
  for (const flash_comp& c : vori_vg3_components())
    if (c.img_type == type) return {type, c.offset, c.size};
  ADD_FAILURE() << "no row of type " << type;
  return {};
}

/* A generation-4 object file of `size` bytes (at least the header). */
std::vector<std::uint8_t> MakeObject(std::size_t size, bool big_endian = false) {
  std::vector<std::uint8_t> file(size);
  for (std::size_t i = 0; i < size; ++i) file[i] = static_cast<std::uint8_t>(i * 7);
  TESSALY_OBJ_HEADER h{};
  // The first three header words are file size (bytes 0 to 3), magic (4 to 7) and id_word (8 to
  // 11). ObjectFileTest breaks them by byte position, so it depends on this layout.
  h.filesize = static_cast<std::uint32_t>(size);
  h.magicnumlo = VORI_OBJ_MAGIC_LO;
  h.magicnumhi = VORI_OBJ_MAGIC_HI;
  // Shifts bind tighter than |, so the file type lands in the top byte and 1 in the byte below it:
  // bytes 11 and 10 of the file.
  h.id_word = std::uint32_t{VORI_OBJ_FILETYPE_FIRMWARE} << 24 | 1u << 16;
  std::memcpy(h.revname, "fw", 2);
  // Twelve bytes are the three words that are read as numbers; revname is text and keeps its
  // order.
  if (big_endian) swap32_buffer(&h, 12);
  // A size below the header's, such as the 183 bytes used by the tests, takes only the part of the
  // header that fits.
  std::memcpy(file.data(), &h, std::min(size, sizeof h));
  return file;
}

/* A generation-2 file: the 96-byte header, every component filled with its
 * op_type (its checksum last) and the directory at flash offset `dir_at`. */
std::vector<std::uint8_t> MakeVg2(std::uint32_t dir_at = 0x40000) {
  std::vector<std::uint8_t> file(96 + 0x7C0000, 0);
  std::memcpy(file.data(), VORI_UFI_SIGNATURE, VORI_UFI_SIGNATURE_LEN);
  file[offsetof(VG2_FILE_HEADER_T, FH_Build)] = '2';
  for (const flash_comp& c : vori_vg2_components()) {
    std::fill_n(file.begin() + 96 + c.offset, c.size, static_cast<std::uint8_t>(c.optype));
    // The checksum follows the op_type here, not the entry type as in MakeUfi: the boot code of
    // op_type 1 ends in 0xC0DE0001.
    PutLe32(file.data(), 96 + c.offset + c.size - 4, CrcOf(c.optype));
  }
  // Only the cookie is written; the rest of the directory keeps whatever the fill above left
  // there.
  std::memcpy(file.data() + 96 + dir_at, VORI_FLASHDIR_COOKIE, VORI_FLASHDIR_COOKIE_LEN);
  return file;
}

/* One flash-write chunk as sent. */
struct Chunk {
  std::uint32_t op_code, op_type, size, offset;
};

// Runs upgrades against a simulated adapter, either through the action (Upgrade) or by calling the
// writer under it (Download). Results are read back from the journal with Sent, Chunks and
// Written, or from flash with ReadFlash. The journal readers cover everything since the last
// ClearJournal, so a test with several runs clears it between them.
class FlashUpgradeTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    // vm_flag lives outside the fixture and one test sets it to 1; left that way, it would make
    // the action refuse every later upgrade.
    vm_flag.store(0);
    // mkdtemp writes the chosen name over the X's, so it needs a writable array and not a string
    // literal.
    char dir[] = "/tmp/flash-upgrade-XXXXXX";
    ASSERT_NE(::mkdtemp(dir), nullptr);
    dir_ = dir;
  }
  void TearDown() override {
    ClearFlash();
    std::error_code ec;
    fs::remove_all(dir_, ec);
    ModelTest::TearDown();
  }

  /* Starts the model over `adapters` (default: the built-in one) with
   * empty flash objects. */
  void Start(std::vector<sim::cna::Adapter> adapters = {}) {
    // The flash is emptied before the model starts, so generation-5 and generation-2 checksum
    // comparisons find nothing from an earlier run. The base class's Start is named in full
    // because this one hides it.
    ClearFlash();
    ModelTest::Start(std::move(adapters));
  }
  /* Empties the flash objects a write reaches. */
  static void ClearFlash() {
    // A component's flash object is named after its op_type. The loop covers 0 to 27; 99, which
    // generation 3 uses for the PHY component, lies outside it and is emptied on its own.
    for (std::uint32_t op = 0; op < 28; ++op) Sim().WriteFlash(0, "component-" + std::to_string(op), {});
    Sim().WriteFlash(0, "component-99", {});
    for (const char* name : {"/prg", "/dbg/dump.bin", "/vpd/ntr_pf.vpd"}) Sim().WriteFlash(0, name, {});
  }
  std::string Put(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const std::string path = dir_ + "/" + name;
    // The stream is a temporary, destroyed at the end of the statement, so the file is flushed and
    // closed before its path is handed out. Writing the same name again replaces the file.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  void SetVersion(const char* version) { ASSERT_EQ(set_prop_val(vg_, "ActiveFirmwareVersion", "%s", version), 0); }
  // Looked up on each call, so it also gives the right adapter after a test has started the model
  // again.
  sim::cna::Adapter& Adapter() { return *Sim().FindAdapter(0); }

  VORI_status_t Upgrade(const std::string& path) {
    char params[VORI_MAX_PARAMS][VORI_VALUE_SIZE] = {};
    // The path is the action's first parameter; the others stay empty from the zeroed array. A
    // path of VORI_VALUE_SIZE characters or more would be cut here.
    std::snprintf(params[0], sizeof params[0], "%s", path.c_str());
    node* action = internal_get_node(vg_, "UpgradeFlashROM", VORI_NODE_ACTION);
    EXPECT_NE(action, nullptr);
    return VORI_do_action(vg_->node_tag, action->node_tag, params, nullptr);
  }
  VORI_status_t Download(const std::string& path, std::int32_t vg_type) {
    // Calls the writer with the file's generation given by the caller. Its statuses are finer than
    // the action's: a cut generation-3 file gives VORI_STATUS_INVALID_FILE_FORMAT here and
    // VORI_STATUS_FAILED_FLASH through Upgrade.
    return VORI_fw_download(vg_, get_port_number(vori_first_function_of()), path.c_str(), 0, 0,
                            get_the_protocol(get_vg_instance(vg_)), vg_type);
  }
  node* vori_first_function_of() {
    // An iSCSI function is preferred and a NIC function is the fallback. The result is null if the
    // adapter has neither.
    node* f = get_first_instance(vg_, "iSCSIPhysicalHBA");
    return f != nullptr ? f : get_first_instance(vg_, "NICPhysicalHBA");
  }

  /* The mailbox commands of one opcode, their payloads as sent. */
  static std::vector<std::vector<std::uint8_t>> Sent(std::uint8_t opcode) {
    std::vector<std::vector<std::uint8_t>> out;
    // Bytes 0 and 1 of the mailbox header are opcode and subsystem; both must match, since opcodes
    // repeat between subsystems. The header is cut off, so offsets used on the result count from
    // the payload. Journal order is kept.
    for (const auto& e : Mailboxes())
      if (e.MailboxHeader()[0] == opcode && e.MailboxHeader()[1] == kSubsystemCommon)
        out.emplace_back(e.sent.begin() + kHeader, e.sent.end());
    return out;
  }
  static std::vector<Chunk> Chunks() {
    std::vector<Chunk> out;
    for (const auto& p : Sent(kOpcodeWriteFlash)) out.push_back({Le32(p, 0), Le32(p, 4), Le32(p, 8), Le32(p, 12)});
    return out;
  }
  /* The op_types of the components written, in order (their last chunks). */
  static std::vector<std::uint32_t> Written() {
    std::vector<std::uint32_t> out;
    // op_code 1 marks a component's last chunk, so each component counts once however many chunks
    // it took. A component of 0x9000 bytes goes out as two chunks, at 0 and 0x8000, and gives one
    // entry.
    for (const Chunk& c : Chunks())
      if (c.op_code == 1) out.push_back(c.op_type);
    return out;
  }

  std::string dir_;
};

/* ---- the UFI walk over bytes ---- */

TEST(UfiImageTest, DirectoryOnlyAtWholeStepsAndWholeInTheFile) {
  const std::vector<std::uint8_t> file = MakeUfi('3', 0, {1}, {{0xA0, 0x2000, 64}}, 0x1000);
  const std::uint64_t hs = vori_ufi_header_size(1);
  FLASHDIR_TYPE dir{};
  ASSERT_EQ(get_flash_dir_vg3(hs, file, &dir), 0);
  int index = -1;
  EXPECT_EQ(is_comp_in_ufi(&dir, 0xA0, &index), 1);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(is_comp_in_ufi(&dir, 0xB2, &index), 0);
  // Starting 16 bytes later leaves the cookie 0xFF0 bytes ahead instead of 0x1000, which is no
  // whole step. The next check moves the cookie instead of the start.
  EXPECT_EQ(get_flash_dir_vg3(hs + 16, file, &dir), 1) << "a cookie 16 bytes off a step is not found";
  EXPECT_EQ(get_flash_dir_vg3(hs, MakeUfi('3', 0, {1}, {}, 0x1010), &dir), 1)
      << "a cookie 16 bytes off a step from the header size is not found";
  // The directory is 2240 bytes long. The full file runs on to flash offset 0x2040, so both cuts
  // are real prefixes of it and differ by the directory's last byte.
  const std::vector<std::uint8_t> cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(hs + 0x1000 + 2239));
  EXPECT_EQ(get_flash_dir_vg3(hs, cut, &dir), 1) << "a directory one byte short of the end";
  const std::vector<std::uint8_t> exact(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(hs + 0x1000 + 2240));
  EXPECT_EQ(get_flash_dir_vg3(hs, exact, &dir), 0) << "a directory ending with the file";
}

TEST(UfiImageTest, FileBoundsOfHeadersAndComponents) {
  FILE_HEADER_T h{};
  std::memcpy(h.FH_Signature, VORI_UFI_SIGNATURE, VORI_UFI_SIGNATURE_LEN);
  h.FH_Build[0] = '3';
  // In 32 bits the product and sum come to 128 - 48 = 80, which would seem to fit this file. The
  // size has to be computed in 64 bits to be seen as too large.
  h.FH_NumOfImgs = 0xFFFFFFFFu; /* 128 + 48 x this wraps a 32-bit size */
  std::vector<std::uint8_t> huge(sizeof h + 48 * 4, 0);
  std::memcpy(huge.data(), &h, sizeof h);
  std::vector<std::uint8_t> gen5 = MakeUfi('4', 32, {1}, {{0xA0, 0x2000, 0x100, 0}});
  // d points into gen5's buffer, while the cases below change copies of it. They use only its
  // distance from gen5's start and apply that to the copy's data.
  FLASHDIR_TYPE* d = reinterpret_cast<FLASHDIR_TYPE*>(gen5.data() + vori_ufi_header_size(1) + 0x1000);
  const struct {
    const char* what;
    std::vector<std::uint8_t> file;
    std::int32_t vg_type;
    bool inside;
  } cases[] = {
      {"header only half there", std::vector<std::uint8_t>(64, 0), 3, false},
      {"image headers beyond the end", huge, 3, false},
      {"generation 3 rows all inside", MakeUfi('3', 0, {1}, {Vg3(0xE0)}), 3, true},
      {"generation 3 row cut", [] {
         auto f = MakeUfi('3', 0, {1}, {Vg3(0xE0)});
         // The component is larger than the directory area and ends the file, so dropping one byte
         // cuts exactly this row.
         f.pop_back();
         return f;
       }(), 3, false},
      {"no flash image: nothing is read", [] {
         // With id 2 there is no flash image to walk, so the lost 4096 bytes do not matter and the
         // file still counts as inside.
         auto f = MakeUfi('3', 0, {2}, {Vg3(0xE0)});
         f.resize(f.size() - 4096);
         return f;
       }(), 3, true},
      {"generation 5 entry inside", gen5, 5, true},
      {"generation 5 offset wraps", [&] {
         auto f = gen5;
         reinterpret_cast<FLASHDIR_TYPE*>(f.data() + (reinterpret_cast<std::uint8_t*>(d) - gen5.data()))
             ->flashdir_entry[0].offset = 0xFFFFFF00u;
         return f;
       }(), 5, false},
      {"generation 5 size without room for a checksum", [&] {
         auto f = gen5;
         reinterpret_cast<FLASHDIR_TYPE*>(f.data() + (reinterpret_cast<std::uint8_t*>(d) - gen5.data()))
             ->flashdir_entry[0].max_size = 2;
         // The checksum is read at offset + size - 4; with a size of 2 that would lie before the
         // component.
         return f;
       }(), 5, false},
  };
  for (const auto& c : cases) EXPECT_EQ(vori_ufi_within_file(c.file, c.vg_type), c.inside) << c.what;
}

TEST(UfiImageTest, TypeAndAsicClassOfAFile) {
  const struct {
    char build;
    std::uint8_t asic;
    std::int32_t adapter;
    std::int32_t type;
    std::uint32_t ufi_class; /* 77: left as the caller set it */
  } cases[] = {
      {'3', 16, 3, 3, 4},  {'3', 17, 3, 3, 11}, {'3', 0, 3, 3, 3},   {'4', 17, 5, 5, 17},
      {'4', 32, 5, 5, 32}, {'4', 5, 5, 5, 77},  {'9', 0, 5, 0xFFFF, 77},
  };
  for (const auto& c : cases) {
    // Set afresh for each row: a 77 that survives shows that the call left the class alone, as for
    // a generation-5 file with ASIC byte 5 or an unknown build.
    std::uint32_t ufi_class = 77;
    EXPECT_EQ(vori_ufi_type_of(MakeUfi(c.build, c.asic, {1}, {}), &ufi_class, c.adapter), c.type) << c.build;
    EXPECT_EQ(ufi_class, c.ufi_class) << c.build << int(c.asic);
  }
  std::uint32_t ufi_class = 0;
  std::vector<std::uint8_t> vg2(96, 0);
  std::memcpy(vg2.data(), VORI_UFI_SIGNATURE, VORI_UFI_SIGNATURE_LEN);
  // Byte 72 holds the build character. The bare 96-byte header is enough to tell the type.
  vg2[72] = '2';
  EXPECT_EQ(vori_ufi_type_of(vg2, &ufi_class, 2), 2);
  vg2[0] = 'X';
  EXPECT_EQ(vori_ufi_type_of(vg2, &ufi_class, 2), 0xFFFF);
  EXPECT_EQ(VORI_get_ufi_type("/nonexistent/file.ufi", &ufi_class, 3), VORI_STATUS_FILE_NOT_FOUND);
}

/* ---- generation 3 ---- */

TEST_F(FlashUpgradeTest, Vg3WritesEveryPresentRowButOnlyWhatItsChecksNeed) {
  Start();
  Adapter().phy_type = 13;
  Adapter().interface_type = 6;
  SetVersion("3.102.148.1");
  const std::string path =
      Put("g3.ufi", MakeUfi('3', 0, {1}, {Vg3(0xE0), Vg3(0xC0), Vg3(0xA0), Vg3(0x10), Vg3(0x22)}));
  EXPECT_EQ(Download(path, 3), VORI_STATUS_SUCCESS);
  // The file lists 0xE0 first, yet its op_type 1 is written second: the order comes from the
  // library's table and not from the directory.
  EXPECT_EQ(Written(), (std::vector<std::uint32_t>{0, 1, 2, 13, 99})) << "row order; no FCoE backup without 0xB2";
  for (const Chunk& c : Chunks()) EXPECT_EQ(c.offset, 0u) << "generation 3 writes without offsets";
  EXPECT_TRUE(Sent(kOpcodeComponentDetails).empty()) << "no checksum compared";
  const std::vector<std::uint8_t> boot = Sim().ReadFlash(0, "component-1");
  ASSERT_EQ(boot.size(), 0x100000u);
  EXPECT_EQ(Le32(boot, boot.size() - 4), CrcOf(0xE0));

  /* NC-SI by the version's characters; PHY by its type. */
  const struct {
    const char* version;
    // Op_type 99 needs phy_type 13 and interface_type 6 together; 13/5 and 12/6 each leave it out.
    std::uint16_t phy_type, interface_type;
    std::vector<std::uint32_t> written;
  } cases[] = {
      {"3.102.148.0", 13, 6, {0, 1, 2, 99}}, {"2.9.0", 13, 6, {0, 1, 2, 99}}, {"10.2.0", 13, 6, {0, 1, 2, 99}},
      {"3.2.0", 13, 5, {0, 1, 2, 13}},       {"4.0.0", 12, 6, {0, 1, 2, 13}},
  };
  for (const auto& c : cases) {
    SetVersion(c.version);
    Adapter().phy_type = c.phy_type;
    Adapter().interface_type = c.interface_type;
    // Written reads the whole journal. The flash needs no clearing, as generation 3 compares no
    // checksums and writes the same file again.
    Sim().ClearJournal();
    EXPECT_EQ(Download(path, 3), VORI_STATUS_SUCCESS) << c.version;
    EXPECT_EQ(Written(), c.written) << c.version << " phy " << c.phy_type << "/" << c.interface_type;
  }
}

TEST_F(FlashUpgradeTest, Vg3FileFaultsWriteNothing) {
  Start();
  std::vector<std::uint8_t> truncated = MakeUfi('3', 0, {1}, {Vg3(0xE0), Vg3(0xA0)});
  truncated.resize(truncated.size() - 1);
  std::vector<std::uint8_t> bad_signature = MakeUfi('3', 0, {1}, {Vg3(0xE0)});
  bad_signature[0] = 'X';
  const struct {
    const char* what;
    std::vector<std::uint8_t> file;
    // The return value and the last status are separate results: a file without a directory
    // returns 1 but sets no status.
    VORI_status_t rc, status;
  } cases[] = {
      {"no image with id 1", MakeUfi('3', 0, {2, 3}, {Vg3(0xE0)}), 0, 0},
      {"the last component cut short", truncated, 1, VORI_STATUS_INVALID_FILE_FORMAT},
      {"a bad signature", bad_signature, 1, VORI_STATUS_INVALID_FILE_FORMAT},
      {"no directory", MakeUfi('3', 0, {1}, {Vg3(0xE0)}, 0x1010), 1, 0},
  };
  for (const auto& c : cases) {
    Sim().ClearJournal();
    // Without this, rows that expect status 0 would see the one left by the row before.
    vori_reset_last_status();
    EXPECT_EQ(Download(Put("f.ufi", c.file), 3), c.rc) << c.what;
    EXPECT_EQ(LastStatusCode(), c.status) << c.what;
    EXPECT_TRUE(Chunks().empty()) << c.what;
  }
  EXPECT_EQ(Download(dir_ + "/missing.ufi", 3), 1);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_FILE_NOT_FOUND);
}

/* ---- generation 5 ---- */

TEST_F(FlashUpgradeTest, Vg5ComparesChecksumsAndChoosesOffsets) {
  Start({sim::cna::MakeAdapter(0, 5, 2)});
  const std::vector<Entry> entries = {{0xA0, 0x10000, 0x9000, 0}, {0xE0, 0x20000, 0x100, 1}, {0x30, 0x30000, 0x100}};
  const std::string path = Put("g5.ufi", MakeUfi('4', 32, {1}, entries));

  /* Own op types: the first already flashed (its checksum at the end of its
   * component), the second not; the third carries none and is written by
   * its entry type. */
  SetVersion("10.0.803.0");
  // Only the last four bytes count in the comparison, so a component of zeros with the right
  // checksum passes for already flashed.
  std::vector<std::uint8_t> flashed(0x9000, 0);
  PutLe32(flashed.data(), 0x9000 - 4, CrcOf(0xA0));
  Sim().WriteFlash(0, "component-0", flashed);
  EXPECT_EQ(Download(path, 5), VORI_STATUS_SUCCESS);
  EXPECT_EQ(Written(), (std::vector<std::uint32_t>{1, 22}));
  for (const Chunk& c : Chunks()) EXPECT_EQ(c.offset, 0u);
  const auto queries = Sent(kOpcodeComponentDetails);
  // Three entries but two queries: the one without an op_type is written without being asked
  // about.
  ASSERT_EQ(queries.size(), 2u);
  EXPECT_EQ(Le32(queries[0], 12), 0x9000u - 4) << "asked at the end of the component";

  /* Any other version: op_type 7 at the entries' flash offsets. */
  SetVersion("11.2.156.0");
  Sim().ClearJournal();
  EXPECT_EQ(Download(path, 5), VORI_STATUS_SUCCESS);
  const std::vector<Chunk> chunks = Chunks();
  ASSERT_FALSE(chunks.empty());
  // The first entry is written this time because component-7, where it now belongs, is still
  // empty; its copy in component-0 plays no part. The entry without an op_type keeps 22.
  EXPECT_EQ(Written(), (std::vector<std::uint32_t>{7, 7, 22}));
  EXPECT_EQ(chunks[0].offset, 0x10000u);
  EXPECT_EQ(chunks[1].offset, 0x10000u + 0x8000) << "each chunk at its own offset";
  EXPECT_EQ(Le32(Sent(kOpcodeComponentDetails)[0], 12), 0x10000u + 0x9000 - 4);
  const std::vector<std::uint8_t> whole = Sim().ReadFlash(0, "component-7");
  ASSERT_GE(whole.size(), 0x20100u);
  // Flash offsets are kept inside component-7, so the 0x100 bytes of 0xE0 at 0x20000 have their
  // checksum at 0x200FC.
  EXPECT_EQ(Le32(whole, 0x20100 - 4), CrcOf(0xE0));
}

TEST_F(FlashUpgradeTest, Vg5FirmwareAnswersEndTheRun) {
  Start({sim::cna::MakeAdapter(0, 5, 2)});
  SetVersion("10.0.803.0");
  const std::string path =
      Put("g5.ufi", MakeUfi('4', 32, {1}, {{0xA0, 0x10000, 0x100, 0}, {0xD2, 0x20000, 0x100, 23}, {0xE0, 0x30000, 0x100, 1}}));
  // Status 2 to the checksum query ends the run before the first write. The fault answers one
  // command, so the runs below get their queries through.
  Sim().InjectFault(sim::cna::Fault::CommandStatus(0, 2, 0).Of(kSubsystemCommon, kOpcodeComponentDetails));
  EXPECT_EQ(Download(path, 5), VORI_STATUS_INT_REBOOT_REQ);
  EXPECT_EQ(Sent(kOpcodeComponentDetails).size(), 1u) << "later entries are not looked at";
  EXPECT_TRUE(Chunks().empty());

  const struct {
    std::uint8_t status;
    std::uint16_t additional;
    VORI_status_t rc;
    std::vector<std::uint32_t> written;
  } refusals[] = {
      {1, 77, 0, {0, 23, 1}}, /* the directory refused: taken as written */
      {23, 86, VORI_STATUS_INVALID_DIGITAL_SIGNATURE, {0, 23}},
      {23, 87, VORI_STATUS_DIGITAL_SIGNATURE_MISSING, {0, 23}},
      {3, 0, VORI_STATUS_INT_REBOOT_REQ, {0, 23}},
      {5, 0, 1, {0, 23}}, /* tried, refused: the run ends */
  };
  for (const auto& r : refusals) {
    // Components written by the row before would otherwise have equal checksums and be skipped,
    // and op_type 0 would not show up in the list.
    ClearFlash();
    // The refusal is tied to op_type 23, the middle of the three entries, so the list of tried
    // components shows whether the run went on to op_type 1 afterwards.
    Adapter().flash_refusals = {{23, {r.status, r.additional}}};
    Sim().ClearJournal();
    EXPECT_EQ(Download(path, 5), r.rc) << int(r.status) << "/" << r.additional;
    // Taken from all chunks and not from Written, to count what was tried. std::unique joins
    // neighbouring chunks of one component; a later return to the same op_type would still be
    // seen.
    std::vector<std::uint32_t> tried;
    for (const Chunk& c : Chunks()) tried.push_back(c.op_type);
    tried.erase(std::unique(tried.begin(), tried.end()), tried.end());
    EXPECT_EQ(tried, r.written) << int(r.status) << "/" << r.additional;
  }
}

/* ---- the action ---- */

TEST_F(FlashUpgradeTest, ActionRefusesVirtualFunctionsAndWrongFiles) {
  Start();
  vm_flag.store(1);
  // The file does not exist, yet the status is VORI_STATUS_FLASH_ON_VM: the flag is checked before
  // the file is opened.
  EXPECT_EQ(Upgrade(dir_ + "/never-opened.ufi"), 1);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_FLASH_ON_VM);
  EXPECT_TRUE(Mailboxes().empty());
  vm_flag.store(0);

  EXPECT_EQ(Upgrade(dir_ + "/missing.ufi"), 1);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_FILE_NOT_FOUND);

  const struct {
    int generation;
    // In the accepted rows the file's ASIC byte fits the revision: 0x10 takes 16, 0x11 takes 17,
    // 0x20 takes 32. Revision 0x211 takes the same file as 0x11, and 0x0F takes a file with ASIC
    // byte 0.
    std::uint32_t revision;
    char build;
    std::uint8_t asic;
    bool taken;
  } cases[] = {
      {3, 0x11, '3', 16, false}, {3, 0x11, '3', 17, true},  {3, 0x10, '3', 0, false}, {3, 0x10, '3', 16, true},
      {3, 0x0F, '3', 0, true},   {3, 0x211, '3', 17, true}, {5, 0x20, '4', 17, false}, {5, 0x20, '4', 32, true},
      {5, 0x01, '4', 9, false},  {5, 0x20, '3', 17, false},
  };
  for (const auto& c : cases) {
    if (c.generation != Sim().Adapters()[0].generation) {
      // A new generation needs a new model: the library is shut down and started_ cleared before
      // Start runs again.
      VORI_exit();
      started_ = false;
      Start({sim::cna::MakeAdapter(0, c.generation, 2)});
    }
    // Set after a possible restart, which brings in a new adapter.
    Adapter().asic_revision = c.revision;
    const std::string path = Put("a.ufi", MakeUfi(c.build, c.asic, {1}, {{0xE0, 0x40000, 0x100000, 1}}));
    Sim().ClearJournal();
    vori_reset_last_status();
    const VORI_status_t rc = Upgrade(path);
    const auto what = std::to_string(c.generation) + " rev " + std::to_string(c.revision) + " asic " +
                      std::to_string(c.asic) + " build " + c.build;
    if (c.taken) {
      EXPECT_EQ(rc, VORI_STATUS_SUCCESS) << what;
      // The call itself returns success; the need for a reboot is told through the last status.
      EXPECT_EQ(LastStatusCode(), VORI_STATUS_REBOOT_REQUIRED) << what;
      EXPECT_FALSE(Chunks().empty()) << what;
    } else {
      EXPECT_EQ(rc, 1) << what;
      EXPECT_EQ(LastStatusCode(), VORI_STATUS_INVALID_FLASH) << what;
      EXPECT_TRUE(Chunks().empty()) << what;
    }
  }
}

TEST_F(FlashUpgradeTest, ActionReportsWriteFailuresAnd166ForFileErrors) {
  Start();
  std::vector<std::uint8_t> cut = MakeUfi('3', 0, {1}, {Vg3(0xE0)});
  cut.resize(cut.size() - 100);
  EXPECT_EQ(Upgrade(Put("cut.ufi", cut)), 1);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_FAILED_FLASH);
  EXPECT_TRUE(Chunks().empty());

  Adapter().flash_refusals = {{1, {5, 0}}};
  EXPECT_EQ(Upgrade(Put("ok.ufi", MakeUfi('3', 0, {1}, {Vg3(0xE0)}))), 1);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_FAILED_FLASH);

  VORI_exit();
  started_ = false;
  Start({sim::cna::MakeAdapter(0, 5, 2)});
  Adapter().asic_revision = 0x20;
  // No version is set here, so the entry goes out as op_type 7 and not as its own 1; the refusal
  // has to name 7. The signature status comes back as the return value, where other write failures
  // give 1.
  Adapter().flash_refusals = {{7, {23, 87}}};
  EXPECT_EQ(Upgrade(Put("g5.ufi", MakeUfi('4', 32, {1}, {{0xE0, 0x40000, 0x100, 1}}))),
            VORI_STATUS_DIGITAL_SIGNATURE_MISSING);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_DIGITAL_SIGNATURE_MISSING);
}

/* ---- generation 4 ---- */

TEST(ObjectFileTest, HeaderChecks) {
  // Works on its own copy and returns it, so calls can be nested to change two bytes.
  auto with = [](std::vector<std::uint8_t> f, std::size_t at, std::uint8_t v) {
    f[at] = v;
    return f;
  };
  const struct {
    const char* what;
    // Byte 0 set to 1 turns the size 4096 (0x1000) into 4097. Byte 7 belongs to the high magic,
    // byte 4 to the low one, and byte 11 is the file type at the top of id_word.
    std::vector<std::uint8_t> file;
    int rc;
  } cases[] = {
      {"valid", MakeObject(4096), 0},
      {"big-endian header", MakeObject(4096, true), 0},
      {"only the low magic", with(MakeObject(4096), 7, 0), 0},
      {"183 bytes", MakeObject(183), 1},
      {"no magic either way", with(with(MakeObject(4096), 4, 9), 7, 0), 1},
      {"file size not the length", with(MakeObject(4096), 0, 1), 1},
      {"not a firmware image", with(MakeObject(4096), 11, 0xF6), 1},
  };
  for (const auto& c : cases) {
    vori_reset_last_status();
    // process_obj_file gets a writable copy, so the comparison with c.file below would show a
    // header swapped in place.
    std::vector<std::uint8_t> data = c.file;
    TESSALY_OBJ_HEADER h{};
    EXPECT_EQ(process_obj_file(data.data(), data.size(), &h), c.rc) << c.what;
    EXPECT_EQ(LastStatusCode(), c.rc == 0 ? 0 : VORI_STATUS_INVALID_IMAGE_FORMAT) << c.what;
    EXPECT_EQ(data, c.file) << "the data itself is not turned round: " << c.what;
  }
  std::uint8_t words[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  // Swaps the two 16-bit halves of each 32-bit word and keeps the byte order inside each half: 1 2
  // 3 4 becomes 3 4 1 2.
  swap16_buffer(words, 8);
  EXPECT_EQ(std::vector<std::uint8_t>(words, words + 8), (std::vector<std::uint8_t>{3, 4, 1, 2, 7, 8, 5, 6}));
}

TEST_F(FlashUpgradeTest, Vg4ObjectWrittenInPiecesAsPrg) {
  Start({sim::cna::MakeAdapter(0, 4, 2)});
  // Two full pieces of 32768 bytes, so the eof mark has to sit on the second and not on an empty
  // third.
  const std::vector<std::uint8_t> object = MakeObject(65536);
  const std::string path = Put("fw.obj", object);
  EXPECT_EQ(Upgrade(path), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastStatusCode(), 0) << "no reset needed: no status";
  const auto pieces = Sent(kOpcodeWriteObject);
  ASSERT_EQ(pieces.size(), 2u);
  // The first payload word holds the length in its low 24 bits and eof in bit 31; the second is
  // the offset, and the object name starts at byte 8. The last piece's first word is 0x80008000.
  EXPECT_EQ(Le32(pieces[0], 0), 32768u) << "first piece without eof";
  EXPECT_EQ(Le32(pieces[0], 4), 0u);
  EXPECT_EQ(Le32(pieces[1], 0), 32768u | 1u << 31) << "second piece with eof";
  EXPECT_EQ(Le32(pieces[1], 4), 32768u);
  EXPECT_STREQ(reinterpret_cast<const char*>(pieces[1].data() + 8), "/prg");
  EXPECT_EQ(Sim().ReadFlash(0, "/prg"), object);

  Adapter().object_change_status = 2;
  EXPECT_EQ(Upgrade(path), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_REBOOT_REQUIRED);

  EXPECT_EQ(Upgrade(Put("short.obj", MakeObject(183))), 1);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_INVALID_IMAGE_FORMAT);
}

TEST_F(FlashUpgradeTest, Vg4PiecesTakenShortGoOnAndTakenLongFail) {
  Start({sim::cna::MakeAdapter(0, 4, 2)});
  std::uint32_t answer = 0; /* bytes taken of each piece; 0: one more than sent */
  Sim().SetCommandHandler(kSubsystemCommon, kOpcodeWriteObject, 1, [&](sim::cna::Command& cmd) {
    auto p = cmd.Payload();
    // The mask drops the eof bit, leaving the length alone.
    const std::uint32_t sent = sim::fc::GetU32LE(p, 0) & 0xFFFFFF;
    sim::fc::PutU32LE(p, 0, answer == 0 ? sent + 1 : std::min(sent, answer));
    sim::fc::PutU32LE(p, 4, 0);
    cmd.SetActualLength(static_cast<std::uint32_t>(p.size()));
  });
  const std::string path = Put("fw.obj", MakeObject(3000));
  // The handler holds answer by reference, so this takes effect at once. The pieces sent are 3000
  // bytes at 0, 2000 at 1000 and 1000 at 2000.
  answer = 1000;
  EXPECT_EQ(Upgrade(path), VORI_STATUS_SUCCESS);
  std::vector<std::uint32_t> offsets;
  for (const auto& p : Sent(kOpcodeWriteObject)) offsets.push_back(Le32(p, 4));
  EXPECT_EQ(offsets, (std::vector<std::uint32_t>{0, 1000, 2000})) << "a short last piece goes on with the rest";

  answer = 0;
  Sim().ClearJournal();
  EXPECT_EQ(Upgrade(path), 1);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_FAILED_FLASH);
  EXPECT_EQ(Sent(kOpcodeWriteObject).size(), 1u);
}

TEST_F(FlashUpgradeTest, ObjectReadAppendsPiecesAndRefusesLongReplies) {
  Start({sim::cna::MakeAdapter(0, 4, 2)});
  std::vector<std::uint8_t> dump(40000);
  // 251 does not divide 32768, so a piece appended at the wrong place would change the contents.
  for (std::size_t i = 0; i < dump.size(); ++i) dump[i] = static_cast<std::uint8_t>(i % 251);
  Sim().WriteFlash(0, "/dbg/dump.bin", dump);
  const std::string host = dir_ + "/dump.bin";
  const std::int32_t port = get_port_number(vori_first_function_of());
  ASSERT_EQ(tessaly_get_read_object(vg_, port, host.c_str(), 0, 0, 2, 1), 0);
  std::vector<std::uint32_t> asked;
  for (const auto& p : Sent(kOpcodeReadObject)) asked.push_back(Le32(p, 0) & 0xFFFFFF);
  // The first request asks for 0 bytes to learn the object's size; 32768 + 7232 then make up the
  // 40000.
  EXPECT_EQ(asked, (std::vector<std::uint32_t>{0, 32768, 7232}));
  std::ifstream in(host, std::ios::binary);
  EXPECT_EQ(std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {}), dump);

  // The last argument picks the object: 1 is the dump, 2 the VPD object, which Start left empty.
  EXPECT_EQ(tessaly_get_read_object(vg_, port, host.c_str(), 0, 0, 2, 2), 1) << "an empty VPD object";
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_NO_DATA_AVAILABLE);

  Sim().SetCommandHandler(kSubsystemCommon, kOpcodeReadObject, 1, [](sim::cna::Command& cmd) {
    auto p = cmd.Payload();
    const std::uint32_t asked_now = sim::fc::GetU32LE(p, 0) & 0xFFFFFF;
    // The size query is answered normally; a data piece then claims 8 bytes more than asked, 32776
    // for 32768.
    sim::fc::PutU32LE(p, 0, asked_now == 0 ? 40000 : asked_now + 8);
    cmd.SetActualLength(static_cast<std::uint32_t>(p.size()));
  });
  EXPECT_EQ(tessaly_get_read_object(vg_, port, (dir_ + "/long.bin").c_str(), 0, 0, 2, 1), 1);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_FAT_DATA);
  EXPECT_EQ(fs::file_size(dir_ + "/long.bin"), 0u) << "nothing past the buffer appended";
}

/* ---- generation 2 ---- */

TEST_F(FlashUpgradeTest, Vg2WritesTheEightComponentsSkippingUnchangedBootCode) {
  Start({sim::cna::MakeAdapter(0, 2, 2)});
  const std::string path = Put("g2.ufi", MakeVg2());
  EXPECT_EQ(Upgrade(path), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_REBOOT_REQUIRED);
  EXPECT_EQ(Written(), (std::vector<std::uint32_t>{0, 9, 10, 11, 1, 2, 8, 3}));
  const auto query = Sent(kOpcodeComponentDetails);
  ASSERT_EQ(query.size(), 1u);
  EXPECT_EQ(Le32(query[0], 4), 1u);
  // 0x40000 - 4: the boot code's checksum, read at the end of the component. It is the one
  // component asked about.
  EXPECT_EQ(Le32(query[0], 12), 0x3FFFCu);

  Sim().ClearJournal();
  EXPECT_EQ(Upgrade(path), VORI_STATUS_SUCCESS);
  EXPECT_EQ(Written(), (std::vector<std::uint32_t>{0, 9, 10, 11, 2, 8, 3})) << "boot code now equal: step 5 skipped";

  std::vector<std::uint8_t> cut = MakeVg2();
  cut.resize(cut.size() - 1);
  Sim().ClearJournal();
  EXPECT_EQ(Upgrade(Put("cut.ufi", cut)), 1);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_FAILED_FLASH);
  EXPECT_TRUE(Chunks().empty()) << "a component past the end: nothing written";
}

TEST_F(FlashUpgradeTest, Vg2FileFoundUnderTheProductDirectory) {
  Start({sim::cna::MakeAdapter(0, 2, 2)});
  const fs::path product = "/opt/Corvane/Duocrest";
  std::error_code ec;
  // Remembers whether the test made the directory, so that an installed one is left in place at
  // the end and only the test's file is removed.
  const bool made = !fs::exists(product) && fs::create_directories(product, ec);
  ASSERT_TRUE(fs::is_directory(product));
  // The process id keeps the name apart from files of other runs.
  const std::string name = "only-there-" + std::to_string(::getpid()) + ".ufi";
  const std::vector<std::uint8_t> file = MakeVg2();
  std::ofstream(product / name, std::ios::binary)
      .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  VG2_FILE_HEADER_T header{};
  VG2_FLASHDIR_TYPE dir{};
  EXPECT_EQ(ChkForValidUFI(name.c_str(), &header, &dir), 0);
  std::vector<std::uint8_t> bios;
  ASSERT_EQ(ProcessFlashFirmwareCmd(name.c_str(), 0x700000, 0x40000, &bios), 0);
  EXPECT_EQ(bios.size(), 0x40000u);
  // The last four bytes are the checksum of op_type 2, which shows that the read ends exactly
  // where that component does.
  EXPECT_EQ(Le32(bios, 0x40000 - 4), CrcOf(2));
  EXPECT_EQ(ProcessWriteFlash("\nx", 0, 4, &bios), 1);
  EXPECT_EQ(ChkForValidUFI("absent.ufi", &header, &dir), 1);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_FILE_NOT_FOUND);

  EXPECT_EQ(Upgrade(name), 1) << "the action opens the name as given";
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_FILE_NOT_FOUND);
  fs::remove(product / name, ec);
  if (made) fs::remove_all("/opt/Corvane", ec);
}

}  // namespace
}  // namespace backend_test
