/* The flash object commands (count, list, size, read, write, delete) and
 * the host-file write, against a simulated Tessaly board's flash file
 * system. */
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "fc/adapter/flash_objects.h"
#include "flash_fixture.h"
#include "mavrik/sli_config.h"
#include "mavrik/status.h"
#include "state_files.h"

namespace fc_test {
namespace {

using Bytes = std::vector<uint8_t>;
using Chunk = sim::fc::FlashObjectState::WriteChunk;

// This is byte 48 of a recorded request image, where the object name starts.
constexpr size_t kNameField = 24 + 16 + 8;  // data 8 of the request
constexpr size_t kDataArea = 256;

class FlashObjects : public FlashObjectTest {
 protected:
  static std::map<std::string, Bytes>& Objects() { return sim::fc::FlashObjects(Board0()); }
  // Byte i is 7i + 1 modulo 256, giving 1, 8, 15 and so on. Neighbouring bytes differ, and the
  // values repeat after 256 bytes.
  static Bytes Pattern(size_t n) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i * 7 + 1);
    return b;
  }
  // The default flag of 1 leaves a chunk's noc bit clear, while 0 sets it, as the chunk test
  // checks.
  static uint32_t Write(const std::string& name, const Bytes& data, uint32_t* written, uint32_t flag = 1) {
    return SLI_CFG_WriteObject(0, name.c_str(), data.data(), static_cast<uint32_t>(data.size()), written, flag);
  }
};

// The length counts the leading slash. At 103 characters the object commands still accept a name
// that the two directory commands refuse, and at 104 all of them refuse it.
TEST_F(FlashObjects, NameLengthsAcrossTheCommands) {
  struct Case {
    size_t length;
    uint32_t objectResult;     // size, read, write and delete
    uint32_t directoryResult;  // count and list
  };
  const Case cases[] = {{102, 0, 0}, {103, 0, 4}, {104, 4, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    const std::string name = "/" + std::string(c.length - 1, 'n');
    // The name is planted both as an object and as a directory, so a name of accepted length finds
    // its target in either group of commands. A nonzero result then comes from the length and not
    // from a missing object.
    Objects()[name] = Pattern(8);
    Flash().directories.insert(name);
    uint32_t size = 0, read = 0, written = 0, count = 0;
    Bytes buffer(8);
    EXPECT_EQ(SLI_CFG_GetObjectSize(0, name.c_str(), &size), c.objectResult);
    EXPECT_EQ(SLI_CFG_ReadObject(0, name.c_str(), buffer.data(), 8, &read), c.objectResult);
    EXPECT_EQ(Write(name, Pattern(8), &written), c.objectResult);
    EXPECT_EQ(SLI_CFG_DeleteObject(0, name.c_str()), c.objectResult);
    EXPECT_EQ(SLI_CFG_GetObjectListCount(0, name.c_str(), &count), c.directoryResult);
    // Room for zero entries is enough here because the planted directory is empty. The buffer
    // pointer must still be non-null.
    EXPECT_EQ(SLI_CFG_ListObjects(0, buffer.data(), 0, name.c_str(), &count), c.directoryResult);
    Objects().clear();
    Flash().directories.clear();
  }
}

TEST_F(FlashObjects, NameArrivesWithItsOwnBytesAndZeroPadding) {
  // The names have 5, 4 and 3 characters, so they end just after, on and just before a four-byte
  // boundary, where a word-wise copy could lose or add bytes.
  for (const std::string name : {"/abcd", "/abc", "/ab"}) {
    SCOPED_TRACE(name);
    const size_t before = Images().size();
    // No such object exists, so the delete fails, but its request has reached the board and the
    // recorded image can be examined.
    EXPECT_EQ(SLI_CFG_DeleteObject(0, name.c_str()), static_cast<uint32_t>(RM_STATUS_ERROR_INVALID_HANDLE));
    ASSERT_EQ(Images().size(), before + 1);
    const Bytes& image = Images().back();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&image[kNameField])), name);
    for (size_t i = kNameField + name.size(); i < kNameField + 104; ++i) ASSERT_EQ(image[i], 0) << i;
    // The length is the same for all three names because the name occupies a field of fixed size.
    EXPECT_EQ(ImageWord(image, 8), 112u) << "the delete's request length";
  }
  // The 0xEE fill shows that SwapString clears the rest of the 104-byte field and does not just
  // add one terminating zero.
  Bytes field(104, 0xEE);
  SwapString(field.data(), "/dbg");
  EXPECT_EQ(Bytes(field.begin(), field.begin() + 5), (Bytes{'/', 'd', 'b', 'g', 0}));
  EXPECT_TRUE(std::all_of(field.begin() + 4, field.end(), [](uint8_t b) { return b == 0; }));
}

TEST_F(FlashObjects, WriteSizesAndChunks) {
  // The starting value of 77 makes the later zero meaningful: a call must have stored it.
  uint32_t written = 77;
  const size_t before = Images().size();
  // A size of 3 is refused before anything is sent, whereas an empty write succeeds, also without
  // a command. The nonempty sizes accepted in these tests, such as 4, 1024 and 2052, are multiples
  // of four.
  EXPECT_EQ(Write("/prg", Pattern(3), &written), static_cast<uint32_t>(RM_STATUS_ERROR_INCOMP_IMAGE));
  EXPECT_EQ(Write("/prg", Bytes{}, &written), 0u);
  EXPECT_EQ(written, 0u);
  EXPECT_EQ(Images().size(), before) << "neither sends a command";

  // 2052 is 1024 + 1024 + 4, which gives two full chunks and a small last one. The end mark
  // belongs on the last chunk alone.
  const Bytes image = Pattern(2052);
  ASSERT_EQ(Write("/prg", image, &written), 0u);
  EXPECT_EQ(written, 2052u);
  const std::vector<Chunk>& w = Flash().writes;
  ASSERT_EQ(w.size(), 3u);
  const uint32_t lengths[] = {1024, 1024, 4}, offsets[] = {0, 1024, 2048};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(w[i].length, lengths[i]);
    EXPECT_EQ(w[i].offset, offsets[i]);
    EXPECT_EQ(w[i].eof, i == 2);
    EXPECT_FALSE(w[i].noc);
  }
  EXPECT_EQ(Objects().at("/prg"), image);
  EXPECT_EQ(sim::state::ReadWhole(sim::fc::FlashObjectFile(Board0(), "/prg")), image) << "kept in the state directory";
  // This drops what the board holds in memory, so the next lookup has to be answered from the
  // state directory. The reference w names the same list of writes and must not be indexed after
  // this.
  Flash() = {};
  EXPECT_EQ(Objects().at("/prg"), image) << "as a board of a second process finds it";

  Flash().writes.clear();
  ASSERT_EQ(Write("/prg", image, &written, 0), 0u);
  for (const Chunk& c : Flash().writes) EXPECT_TRUE(c.noc);
  Bytes back(2052);
  uint32_t read = 0;
  ASSERT_EQ(SLI_CFG_ReadObject(0, "/prg", back.data(), 2052, &read), 0u);
  // The comparison covers the size too: if read were below 2052, the shortened copy would not
  // equal the image.
  EXPECT_EQ(Bytes(back.begin(), back.begin() + read), image) << "what was written reads back";
}

TEST_F(FlashObjects, WriteResults) {
  struct Case {
    uint8_t change;
    std::optional<std::pair<uint8_t, uint8_t>> failure;
    std::optional<uint32_t> taken;
    uint32_t want;
  };
  // Change values 2 and 3 share one result, and 4 is not a known value, so it becomes a plain
  // error. Under status 0x17 the second bytes 0x56 and 0x57 have results of their own, while 0x58
  // falls back to the plain error.
  const Case cases[] = {
      {0, {}, {}, 0},
      {1, {}, {}, RM_STATUS_FW_REBOOT_REQUIRED},
      {2, {}, {}, RM_STATUS_FW_RESET_REQUIRED},
      {3, {}, {}, RM_STATUS_FW_RESET_REQUIRED},
      {4, {}, {}, RM_STATUS_ERROR},
      {0, std::pair<uint8_t, uint8_t>{0x17, 0x56}, {}, RM_STATUS_ERROR_FW_SIGNATURE_INVALID},
      {0, std::pair<uint8_t, uint8_t>{0x17, 0x57}, {}, RM_STATUS_ERROR_FW_SIGNATURE_MISSING},
      {0, std::pair<uint8_t, uint8_t>{0x17, 0x58}, {}, RM_STATUS_ERROR},
      {0, std::pair<uint8_t, uint8_t>{1, 0xA0}, {}, RM_STATUS_ERROR_INVALID_HANDLE},
      {0, {}, 1025u, RM_STATUS_ERROR},  // took more than it was given
      {0, {}, 0u, RM_STATUS_ERROR},     // took nothing: the write ends
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.change} << " " << c.want);
    // All three settings are assigned on each pass, even when empty, so no case inherits the reply
    // of the one before it.
    Flash().change_status = c.change;
    Flash().write_failure = c.failure;
    Flash().actual_write_length = c.taken;
    Flash().writes.clear();
    uint32_t written = 0;
    EXPECT_EQ(Write("/prg", Pattern(1024), &written), c.want);
    // 1024 bytes fit in one chunk, so one recorded write also proves that a failed or miscounted
    // chunk is not sent again.
    EXPECT_EQ(Flash().writes.size(), 1u);
  }
  // The reset also drops the write recorded by the last case, so index 1 below is the second chunk
  // of the next write.
  sim::fc::ResetFlashObjects(Board0());

  // A reply that takes part of a chunk: the rest goes from where it stopped.
  Flash().actual_write_length = 1000;
  uint32_t written = 0;
  // The simulated board answers 1000 to both chunks. After the first, 24 bytes remain at offset
  // 1000, and an answer of 1000 for those 24 is more than was given, which is an error.
  EXPECT_EQ(Write("/prg", Pattern(1024), &written), static_cast<uint32_t>(RM_STATUS_ERROR)) << "1000, then 1000 of 24";
  EXPECT_EQ(Flash().writes.at(1).offset, 1000u);
  EXPECT_EQ(Flash().writes.at(1).length, 24u);

  Board0().Area<sim::fc::DriverInfoState>().sli_config_ext_supported = false;
  EXPECT_EQ(Write("/prg", Pattern(4), &written), static_cast<uint32_t>(RM_STATUS_ERROR_NOT_SUPPORTED));
  // Extended support is still off here, yet the null pointers give the argument error, so
  // arguments are checked before support.
  EXPECT_EQ(SLI_CFG_WriteObject(0, "/prg", nullptr, 4, &written, 1), static_cast<uint32_t>(RM_STATUS_ERROR_INVALID_ARGUMENT));
  EXPECT_EQ(SLI_CFG_WriteObject(0, "/prg", "abcd", 4, nullptr, 1), static_cast<uint32_t>(RM_STATUS_ERROR_INVALID_ARGUMENT));
}

TEST_F(FlashObjects, ListAndCount) {
  // The object under sub shows up in /dbg as the one entry "sub", so the directory counts four
  // files and one subdirectory, five in all.
  for (const char* n : {"/dbg/a", "/dbg/b", "/dbg/c", "/dbg/d", "/dbg/sub/e"}) Objects()[n] = Pattern(12);
  Objects()["/dbg/b"] = Pattern(40);
  Flash().revisions["/dbg/b"] = "rev-b";
  uint32_t count = 0;
  ASSERT_EQ(SLI_CFG_GetObjectListCount(0, "/dbg", &count), 0u);
  EXPECT_EQ(count, 5u);

  const size_t before = Images().size();
  // There is room for three entries where five exist. The call reports the full count without
  // listing anything, so a caller can size its buffer from that count and call again.
  Bytes entries(3 * SLI_CFG_OBJECT_ENTRY_BYTES, 0xEE);
  EXPECT_EQ(SLI_CFG_ListObjects(0, entries.data(), 3, "/dbg", &count), static_cast<uint32_t>(RM_STATUS_ERROR_MORE_DATA));
  EXPECT_EQ(count, 5u);
  EXPECT_EQ(Images().size(), before + 1) << "the count query alone";

  entries.assign(5 * SLI_CFG_OBJECT_ENTRY_BYTES, 0xEE);
  ASSERT_EQ(SLI_CFG_ListObjects(0, entries.data(), 5, "/dbg", &count), 0u);
  ASSERT_EQ(count, 5u);
  // The entries come in name order, which puts b at index 1 and sub at index 4. Within an entry
  // the size is at byte 4, the name at 8 and the revision at 32, and the top three bits of byte 3
  // tell a file from a directory.
  const uint8_t* b = &entries[1 * SLI_CFG_OBJECT_ENTRY_BYTES];
  EXPECT_STREQ(reinterpret_cast<const char*>(b + 8), "b");
  EXPECT_STREQ(reinterpret_cast<const char*>(b + 32), "rev-b");
  EXPECT_EQ(b[3] >> 5, 0) << "a file";
  uint32_t size = 0;
  std::memcpy(&size, b + 4, 4);
  EXPECT_EQ(size, 40u);
  const uint8_t* sub = &entries[4 * SLI_CFG_OBJECT_ENTRY_BYTES];
  EXPECT_STREQ(reinterpret_cast<const char*>(sub + 8), "sub");
  EXPECT_EQ(sub[3] >> 5, 1) << "a directory";
  const Bytes& last = Images().back();
  EXPECT_EQ(ImageWord(last, 8), 116u + 12u) << "one descriptor";
  EXPECT_EQ(ImageWord(last, 39), 160u) << "the descriptor's length";

  // A directory that ends before its count: the entries so far stand.
  Flash().list_returned = 0;
  EXPECT_EQ(SLI_CFG_ListObjects(0, entries.data(), 5, "/dbg", &count), 0u);
  Flash().list_returned.reset();

  Flash().directories.insert("/empty");
  // A null buffer is refused even when no entries are wanted. An existing empty directory gives a
  // count of zero, while a missing one is an invalid handle.
  EXPECT_EQ(SLI_CFG_ListObjects(0, nullptr, 0, "/empty", &count), static_cast<uint32_t>(RM_STATUS_ERROR_INVALID_ARGUMENT));
  EXPECT_EQ(SLI_CFG_ListObjects(0, entries.data(), 0, "/empty", &count), 0u);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(SLI_CFG_GetObjectListCount(0, "/none", &count), static_cast<uint32_t>(RM_STATUS_ERROR_INVALID_HANDLE));
}

TEST_F(FlashObjects, ListReplyOfMoreThanOneEntryFails) {
  Objects()["/dbg/a"] = Pattern(4);
  Objects()["/dbg/b"] = Pattern(4);
  // The list request has room for one descriptor, so a reply claiming two is an error, although
  // the caller's buffer could take four.
  Flash().list_returned = 2;
  Bytes entries(4 * SLI_CFG_OBJECT_ENTRY_BYTES);
  uint32_t count = 0;
  EXPECT_EQ(SLI_CFG_ListObjects(0, entries.data(), 4, "/dbg", &count), static_cast<uint32_t>(RM_STATUS_ERROR));
}

TEST_F(FlashObjects, DeleteRemovesTheObjectAndItsFile) {
  uint32_t written = 0;
  ASSERT_EQ(Write("/dbg/dump.bin", Pattern(8), &written), 0u);
  EXPECT_EQ(SLI_CFG_DeleteObject(0, "/dbg/dump.bin"), 0u);
  EXPECT_EQ(Objects().count("/dbg/dump.bin"), 0u);
  // The file must go along with the map entry, because a board that starts afresh loads its
  // objects from the state directory.
  EXPECT_FALSE(sim::state::ReadWhole(sim::fc::FlashObjectFile(Board0(), "/dbg/dump.bin")).has_value());
  EXPECT_EQ(SLI_CFG_DeleteObject(0, "/dbg/dump.bin"), static_cast<uint32_t>(RM_STATUS_ERROR_INVALID_HANDLE));
}

/* A stream that says it holds `claimed` bytes and reads only `held`. */
struct ShortStream {
  long claimed;
  long held;
  long at = 0;
};

// The stream keeps the pointer it is given, so the ShortStream must outlive the returned FILE.
std::FILE* OpenShort(ShortStream* s) {
  cookie_io_functions_t io{};
  io.read = [](void* c, char* buf, size_t n) -> ssize_t {
    auto* s = static_cast<ShortStream*>(c);
    // The inner clamp covers a position past the held bytes. At 4096 with 1000 held, the
    // difference is -3096, which becomes 0 and reads as end of file.
    const long k = std::min<long>(static_cast<long>(n), std::max(0L, s->held - s->at));
    std::memset(buf, 0x11, static_cast<size_t>(k));
    s->at += k;
    return k;
  };
  io.seek = [](void* c, off64_t* offset, int whence) -> int {
    auto* s = static_cast<ShortStream*>(c);
    // Seeking to the end uses the claimed size, so a caller that measures the file this way gets
    // 4096 while reads stop at 1000. The new position also goes back through offset, as
    // fopencookie requires.
    s->at = whence == SEEK_END ? s->claimed + *offset : whence == SEEK_SET ? *offset : s->at + *offset;
    *offset = s->at;
    return 0;
  };
  return fopencookie(s, "rb", io);
}

TEST_F(FlashObjects, AFileThatReadsShortIsNotWritten) {
  ShortStream s{4096, 1000};
  std::FILE* f = OpenShort(&s);
  ASSERT_NE(f, nullptr);
  std::vector<uint8_t> image;
  EXPECT_EQ(ReadWholeFile(f, &image), static_cast<uint32_t>(RM_STATUS_ERROR));
  EXPECT_TRUE(image.empty());
  std::fclose(f);

  // The same kind of stream with all its bytes present succeeds, so the failure above comes from
  // the short read and not from the custom stream.
  ShortStream whole{4096, 4096};
  f = OpenShort(&whole);
  EXPECT_EQ(ReadWholeFile(f, &image), 0u);
  EXPECT_EQ(image.size(), 4096u);
  std::fclose(f);
}

TEST_F(FlashObjects, DownloadFileWritesTheFileWhole) {
  const std::string path = "/tmp/flash-object-test.bin";
  const Bytes image = Pattern(3000);
  {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(image.data(), 1, image.size(), f);
    // Closing flushes the buffered bytes, which must be in the file before the download opens it.
    std::fclose(f);
  }
  EXPECT_EQ(FFS_DownloadFile(0, "/dbg/file", path.c_str()), 0u);
  EXPECT_EQ(Objects().at("/dbg/file"), image);
  EXPECT_EQ(FFS_DownloadFile(0, "/dbg/file", "/tmp/no-such-file"), static_cast<uint32_t>(RM_STATUS_ERROR));
  EXPECT_EQ(FFS_DownloadFile(0, "/dbg/file", ""), static_cast<uint32_t>(RM_STATUS_ERROR_INVALID_ARGUMENT));
  // A reply that asks for a reboot passes through the file download as it does through a direct
  // object write.
  Flash().change_status = 1;
  EXPECT_EQ(FFS_DownloadFile(0, "/dbg/file", path.c_str()), RM_STATUS_FW_REBOOT_REQUIRED);
  std::remove(path.c_str());
}

TEST(FlashObjectBytes, SwapsAndByteOrder) {
  uint8_t b[] = {1, 2, 3, 4, 5};
  // The fifth byte shows that the reversal stops after the given count, and a count of zero
  // changes nothing.
  SwapSizeN(b, 4);
  EXPECT_EQ(Bytes(b, b + 5), (Bytes{4, 3, 2, 1, 5}));
  SwapSizeN(b, 0);
  EXPECT_EQ(b[0], 4);
  const uint32_t one = 1;
  // The expected value is worked out on the running machine: the lowest byte of 1 is 1 on a
  // little-endian host, so the function must return 0 there.
  EXPECT_EQ(isBigEndian(), *reinterpret_cast<const uint8_t*>(&one) == 0 ? 1 : 0);
}

}  // namespace
}  // namespace fc_test
