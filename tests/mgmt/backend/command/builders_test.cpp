/* The builders with rules of their own, against the simulated firmware:
 * the chunked flash write and its read-back, the personality reads, the
 * configuration signature, the per-PF MAC list, FAT data, flow control and
 * the commands without a payload. Records are written at their byte
 * offsets here, not through the library's structs. */
#include <cerrno>
#include <cstring>
#include <vector>

#include "backend_fixture.h"
#include "host_view.h"
#include "backend/command/ioctl_builders.h"
#include "backend/command/ioctl_path.h"
#include "backend/command/mailbox_status.h"
#include "vori/core/hm.h"
#include "vori/vori_backend_status.h"

namespace backend_test {
namespace {

using sim::cna::Fault;
using sim::cna::Route;

/* The flash parameter block. */
constexpr std::size_t kOpCode = 0;
constexpr std::size_t kOpType = 4;
constexpr std::size_t kDataSize = 8;
constexpr std::size_t kOffset = 12;
constexpr std::size_t kData = 16;
// Header length of each chunk request, whether the chunk is full or not: the 16 bytes of
// parameters and the 32768-byte chunk area make 32784, and the request is 4 bytes longer than
// that.
constexpr std::uint32_t kFlashRequest = 32788;
constexpr std::uint32_t kChunk = 32768;
constexpr std::uint32_t kOpTypeBios = 2;
constexpr std::uint32_t kOpTypeWholeFlash = 7;
constexpr std::uint32_t kOpTypeUfiDirectory = 23;


/* A flash parameter block followed by `size` bytes of image, byte i being
 * i * 7 + 3. */
std::vector<std::uint8_t> FlashImage(std::uint32_t op_type, std::uint32_t size, std::uint32_t offset = 0) {
  // At least 4 image bytes are allocated, so a size below 4 still leaves a whole word after the
  // parameters. Bytes past `size` stay zero.
  std::vector<std::uint8_t> block(kData + std::max<std::uint32_t>(size, 4));
  // The block starts out with op code 1, the code of a last chunk. For a longer image the builder
  // has to send another code in the earlier chunks.
  PutLe32(block.data(), kOpCode, 1);
  PutLe32(block.data(), kOpType, op_type);
  PutLe32(block.data(), kDataSize, size);
  PutLe32(block.data(), kOffset, offset);
  // Bytes 0, 1 and 2 become 3, 10 and 17. The cast keeps the low 8 bits, so the pattern starts
  // again after 256 bytes.
  for (std::uint32_t i = 0; i < size; ++i) block[kData + i] = static_cast<std::uint8_t>(i * 7 + 3);
  return block;
}

/* The 4 bytes the flash holds at `offset` of component `op_type`, by the
 * read-back command; its status through *rc. */
std::uint32_t ReadBack(std::uint32_t op_type, std::uint32_t offset, VORI_status_t* rc,
                       std::int32_t channel = VORI_DRIVER_ISCSI) {
  // The builder gets a pointer without a length, so the block has to cover the whole 24-byte
  // request. When the send fails nothing is copied back and the data word is still 0, so a caller
  // must look at *rc before trusting the value.
  std::uint8_t block[24] = {};
  PutLe32(block, kOpCode, 4);
  PutLe32(block, kOpType, op_type);
  PutLe32(block, kDataSize, 4);
  PutLe32(block, kOffset, offset);
  *rc = ioctl_get_flash_component_details(1, block, 0, 0, channel);
  return Le32(block, kData);
}

// CommandTest has opened the handles and emptied the journal, so sent[0] in a test is the first
// command that the test itself causes.
class BuildersTest : public CommandTest {
 protected:
  /* The flash write answers `status` / `additional` to every chunk. */
  static void FlashAnswers(std::uint8_t status, std::uint16_t additional) {
    // The handler stays registered after its first use. A builder that went on after a refused
    // chunk would get the same refusal again and leave a second journal entry.
    Sim().SetCommandHandler(MB_SUBSYSTEM_COMMON, MB_OPCODE_WRITE_FLASH, 0,
                            [=](sim::cna::Command& cmd) { cmd.Fail(status, additional); });
  }
};

TEST_F(BuildersTest, FlashWriteSendsFullChunksAndTheLastCommits) {
  // 65536 bytes are exactly two chunks, which checks that a whole multiple does not produce an
  // empty third one.
  auto image = FlashImage(kOpTypeBios, 65536, 0x40);
  ASSERT_EQ(ioctl_upgrade_flash(1, image.data(), 0, 0, VORI_DRIVER_ISCSI, 0), VORI_STATUS_SUCCESS);
  auto sent = Mailboxes();
  ASSERT_EQ(sent.size(), 2u);
  for (std::size_t c = 0; c < 2; ++c) {
    SCOPED_TRACE(c);
    const std::uint8_t* p = sent[c].sent.data() + 16;
    EXPECT_EQ(sent[c].MailboxHeader()[0], MB_OPCODE_WRITE_FLASH);
    EXPECT_EQ(Le32(sent[c].MailboxHeader(), 8), kFlashRequest);
    // Op code 2 only hands over data and 1 commits. The caller's block says 1, so the builder must
    // change it for the first chunk and bring it back for the last.
    EXPECT_EQ(Le32(p, kOpCode), c == 0 ? 2u : 1u);
    EXPECT_EQ(Le32(p, kOpType), kOpTypeBios);
    EXPECT_EQ(Le32(p, kDataSize), kChunk);
    EXPECT_EQ(Le32(p, kOffset), 0x40u) << "without offset-based writing the caller's offset goes with every chunk";
    EXPECT_EQ(std::memcmp(p + kData, image.data() + kData + c * kChunk, kChunk), 0);
  }
  // Starting from -1 keeps a status that was never written from passing as success.
  VORI_status_t rc = -1;
  // 65532 is the last word of the image. It is found at its own distance from the start of the
  // component, although each chunk was sent with offset 0x40: the chunks are stored one after the
  // other.
  EXPECT_EQ(ReadBack(kOpTypeBios, 65532, &rc), Le32(image.data(), kData + 65532));
  EXPECT_EQ(rc, VORI_STATUS_SUCCESS);
  EXPECT_EQ(ReadBack(kOpTypeBios, 65536, &rc), 0xFFFFFFFFu) << "past the component the flash reads erased";

  /* One byte more than a chunk: a second chunk of 1 byte, the request still
   * a full chunk area, the bytes after it zero. */
  Sim().ClearJournal();
  // 32769 bytes split into chunks of 32768 and 1.
  image = FlashImage(kOpTypeBios, kChunk + 1);
  ASSERT_EQ(ioctl_upgrade_flash(1, image.data(), 0, 0, VORI_DRIVER_NIC, 0), VORI_STATUS_SUCCESS);
  sent = Mailboxes();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1].route, Route::kNicCallback);
  const std::uint8_t* last = sent[1].sent.data() + 16;
  EXPECT_EQ(Le32(sent[1].MailboxHeader(), 8), kFlashRequest);
  EXPECT_EQ(Le32(last, kOpCode), 1u);
  EXPECT_EQ(Le32(last, kDataSize), 1u);
  EXPECT_EQ(last[kData], image[kData + kChunk]);
  // Byte 1 of the first chunk was 1 * 7 + 3 = 10, so a request area that was reused without
  // clearing would show 10 here.
  EXPECT_EQ(last[kData + 1], 0);
  // The word at 32765 takes three bytes from the first chunk and one from the second, so it
  // matches only if the two were joined without a gap.
  EXPECT_EQ(ReadBack(kOpTypeBios, kChunk - 3, &rc), Le32(image.data(), kData + kChunk - 3)) << "across the chunks";
}

TEST_F(BuildersTest, OffsetBasedFlashWriteGivesEachChunkItsAddress) {
  // 65544 bytes make chunks of 32768, 32768 and 8, which are expected at 0x10000, 0x18000 and
  // 0x20000.
  const auto image = FlashImage(kOpTypeWholeFlash, 2 * kChunk + 8, 0x10000);
  ASSERT_EQ(ioctl_upgrade_flash(1, const_cast<std::uint8_t*>(image.data()), 0, 0, VORI_DRIVER_ISCSI, 1),
            VORI_STATUS_SUCCESS);
  const auto sent = Mailboxes();
  ASSERT_EQ(sent.size(), 3u);
  for (std::uint32_t c = 0; c < 3; ++c)
    EXPECT_EQ(Le32(sent[c].sent.data() + 16, kOffset), 0x10000 + c * kChunk) << c;
  VORI_status_t rc = -1;
  // Address 0x20004 holds the last 4 of the 8 bytes in the third chunk.
  EXPECT_EQ(ReadBack(kOpTypeWholeFlash, 0x10000 + 2 * kChunk + 4, &rc), Le32(image.data(), kData + 2 * kChunk + 4));
  // 0xFFFC is the word directly before the image, so a chunk written too low would show up here.
  EXPECT_EQ(ReadBack(kOpTypeWholeFlash, 0xFFFC, &rc), 0xFFFFFFFFu) << "below the image the flash is erased";
}

TEST_F(BuildersTest, FlashWriteResultsByReply) {
  // The same CRC mismatch counts as success for the UFI directory and as a failure for the BIOS. A
  // signature status is split by its additional status into missing and invalid, and an illegal
  // field comes back as the plain mailbox status.
  const struct {
    std::uint32_t op_type;
    std::uint8_t status;
    std::uint16_t additional;
    VORI_status_t result;
  } cases[] = {
      {kOpTypeUfiDirectory, MB_STATUS_FAILED, MB_ADDL_CRC_MISMATCH, VORI_STATUS_SUCCESS},
      {kOpTypeBios, MB_STATUS_FAILED, MB_ADDL_CRC_MISMATCH, MB_STATUS_FAILED},
      {kOpTypeBios, MB_STATUS_IMAGE_SIGNATURE, MB_ADDL_SIGNATURE_MISSING, VORI_STATUS_DIGITAL_SIGNATURE_MISSING},
      {kOpTypeBios, MB_STATUS_IMAGE_SIGNATURE, MB_ADDL_SIGNATURE_INVALID, VORI_STATUS_INVALID_DIGITAL_SIGNATURE},
      {kOpTypeBios, MB_STATUS_ILLEGAL_FIELD, MB_ADDL_NONE, MB_STATUS_ILLEGAL_FIELD},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "op_type " << c.op_type << " status " << int{c.status} << "/"
                                    << c.additional);
    Sim().ClearJournal();
    vori_reset_last_status();
    FlashAnswers(c.status, c.additional);
    // Two chunks are needed to see the write stop early. Even the directory case, whose result is
    // success, must end after its first command.
    auto image = FlashImage(c.op_type, 2 * kChunk);
    EXPECT_EQ(ioctl_upgrade_flash(1, image.data(), 0, 0, VORI_DRIVER_ISCSI, 0), c.result);
    EXPECT_EQ(Mailboxes().size(), 1u) << "the first answer ends the write";
    EXPECT_EQ(LastStatusCode(), VORI_STATUS_SUCCESS) << "no last status is set here";
  }
}

TEST_F(BuildersTest, FlashWriteTimeOutOfTheIscsiDeviceIsPassedOn) {
  // The handles were opened while the iSCSI callbacks were on. They are given back before the
  // driver setting changes and Discover fills the same array again, so that the commands then
  // travel over the iSCSI device route.
  os_put_port_instances(vori_glob.iscsi.os_handles, VORI_MAX_FUNCTIONS);
  Drivers([](sim::cna::Drivers& d) { d.iscsi_callbacks = false; });
  Discover();
  // 100 bytes fit into one chunk, so each call sends one command and an injected error meets the
  // only one there is.
  auto image = FlashImage(kOpTypeBios, 100);
  Sim().InjectFault(Fault::OnRequest(Route::kIscsiDevice, VG_IOCTL_MAILBOX, Fault::Kind::kIoctlErrno, EIO));
  EXPECT_EQ(ioctl_upgrade_flash(1, image.data(), 0, 0, VORI_DRIVER_ISCSI, 0), VORI_STATUS_ARM_TIMEOUT);
  // The same errno is injected once more, this time selected by command instead of by ioctl
  // request, and it must lead to the same result.
  Sim().InjectFault(Fault::OnCommands(0, Fault::Kind::kIoctlErrno, EIO));
  EXPECT_EQ(ioctl_upgrade_flash(1, image.data(), 0, 0, VORI_DRIVER_ISCSI, 0), VORI_STATUS_ARM_TIMEOUT);
  // Nothing clears the faults in between, so this success also shows that both were used up by the
  // two calls before.
  EXPECT_EQ(ioctl_upgrade_flash(1, image.data(), 0, 0, VORI_DRIVER_ISCSI, 0), VORI_STATUS_SUCCESS);
  EXPECT_EQ(ioctl_upgrade_flash(1, nullptr, 0, 0, VORI_DRIVER_ISCSI, 0), VORI_STATUS_FAILURE);
}

TEST_F(BuildersTest, FlashChunkCarriesNoBytesOfTheLastReply) {
  /* Every reply reports a length whose bytes would fall on the request's
   * reserved byte and PF number. */
  Sim().SetCommandHandler(MB_SUBSYSTEM_COMMON, MB_OPCODE_WRITE_FLASH, 0,
                          [](sim::cna::Command& cmd) { cmd.SetActualLength(0x12345678); });
  // Two chunks, because only the second request is built after a reply has come in.
  auto image = FlashImage(kOpTypeBios, 2 * kChunk);
  ASSERT_EQ(ioctl_upgrade_flash(1, image.data(), 0, 0, VORI_DRIVER_ISCSI, 0), VORI_STATUS_SUCCESS);
  const auto sent = Mailboxes();
  ASSERT_EQ(sent.size(), 2u);
  // The reported length consists of the bytes 78, 56, 34 and 12 in hex. None of them is zero, so a
  // remainder of the reply would be visible in whichever of the header bytes 13 to 15 it lands.
  const auto h = sent[1].MailboxHeader();
  EXPECT_EQ(h[13], 0);
  EXPECT_EQ(h[14], 0);
  EXPECT_EQ(h[15], 0);
}

TEST_F(BuildersTest, FlashReadBackOnlyOnAChannelThatExists) {
  /* A failed send leaves the time-out in the status byte: that is the
   * result, and nothing is copied back. */
  const struct {
    std::int32_t channel;
    Route route;
    std::uint64_t request;
    // The time-out that goes with the channel, which is also the value the builder is expected to
    // return when the send fails.
    std::uint32_t timeout;
  } sends[] = {{VORI_DRIVER_ISCSI, Route::kIscsiCallback, CVNISCSI_CB_PASSTHROUGH, VORI_TIMEOUT_ISCSI},
               {VORI_DRIVER_NIC, Route::kNicCallback, CVNNET_CB_PASSTHROUGH, VORI_TIMEOUT_NIC}};
  for (const auto& [channel, route, request, timeout] : sends) {
    SCOPED_TRACE(channel);
    Sim().InjectFault(Fault::OnRequest(route, request, Fault::Kind::kInvocationFails, 1));
    std::uint8_t block[24];
    // The filler makes a copy back visible: a reply or a cleared buffer would replace some of the
    // 0x5A bytes.
    std::memset(block, 0x5A, sizeof block);
    PutLe32(block, kOpCode, 4);
    // Taken after the op code is set, so that the comparison covers just what the builder does to
    // the block.
    const std::vector<std::uint8_t> before(block, block + sizeof block);
    EXPECT_EQ(ioctl_get_flash_component_details(1, block, 0, 0, channel), static_cast<VORI_status_t>(timeout));
    EXPECT_EQ(std::vector<std::uint8_t>(block, block + sizeof block), before);
  }
  /* Neither an adapter's 3 or 4 nor an unknown function reaches a
   * descriptor. */
  Sim().ClearJournal();
  std::uint8_t block[24] = {};
  for (std::int32_t channel : {0, static_cast<int>(VORI_DRIVER_FCOE), static_cast<int>(VORI_DRIVER_NONE)})
    EXPECT_EQ(ioctl_get_flash_component_details(1, block, 0, 0, channel), VORI_STATUS_FAILURE) << channel;
  // Function numbers 0 and 129 both lie outside the accepted range, one on each side.
  EXPECT_EQ(ioctl_get_flash_component_details(0, block, 0, 0, VORI_DRIVER_ISCSI), VORI_STATUS_FAILURE);
  EXPECT_EQ(ioctl_get_flash_component_details(129, block, 0, 0, VORI_DRIVER_NIC), VORI_STATUS_FAILURE);
  // This must come before the ReadBack below, which does send a command and would fill the
  // journal.
  EXPECT_TRUE(Sim().Journal().empty());
  VORI_status_t rc = -1;
  ReadBack(kOpTypeBios, 0, &rc, VORI_DRIVER_NIC);
  EXPECT_EQ(rc, VORI_STATUS_SUCCESS);
}

TEST_F(BuildersTest, PersonalitiesSendTheCallersBufferInPlace) {
  // Room for the 16-byte header and 512 bytes of payload. The builder writes its header into this
  // buffer, so a caller has to reserve those first 16 bytes.
  std::vector<std::uint8_t> buffer(16 + 512, 0xEE);
  Sim().SetCommandHandler(MB_SUBSYSTEM_COMMON, MB_OPCODE_GET_AVAILABLE_PERSONALITIES, 0,
                          [](sim::cna::Command& cmd) { cmd.Payload()[0] = 0x42; });
  EXPECT_EQ(ioctl_get_available_personalities(2, buffer.data(), 0, 1, VORI_DRIVER_NIC), VORI_STATUS_SUCCESS);
  EXPECT_EQ(buffer[16], 0x42) << "answered in the caller's buffer";
  EXPECT_EQ(Le32(buffer.data(), 8), 512u);
  auto sent = Mailboxes();
  ASSERT_EQ(sent.size(), 1u);
  // Byte 17 is payload byte 1. Byte 16 would be less clear evidence, as the handler answers in it.
  EXPECT_EQ(sent[0].sent[17], 0xEE) << "the caller's payload goes out as laid out";

  Sim().InjectFault(Fault::CommandStatus(0, MB_STATUS_FAILED, MB_ADDL_PERSONALITY_UNSUPPORTED));
  EXPECT_EQ(ioctl_get_configured_personality(1, buffer.data(), 64, 0, 0, VORI_DRIVER_ISCSI),
            VORI_STATUS_PERSONALITY_NOT_SUPPORTED);
  // A driver call that fails gives the general failure here, whereas the flash read-back returns
  // the channel's time-out.
  Sim().InjectFault(Fault::OnRequest(Route::kIscsiCallback, CVNISCSI_CB_PASSTHROUGH, Fault::Kind::kInvocationFails, 1));
  EXPECT_EQ(ioctl_get_configured_personality(1, buffer.data(), 64, 0, 0, VORI_DRIVER_ISCSI), VORI_STATUS_FAILURE);

  Sim().ClearJournal();
  for (std::int32_t channel : {0, static_cast<int>(VORI_DRIVER_FCOE), static_cast<int>(VORI_DRIVER_NONE)}) {
    EXPECT_EQ(ioctl_get_available_personalities(1, buffer.data(), 0, 0, channel), VORI_STATUS_FAILURE);
    EXPECT_EQ(ioctl_get_configured_personality(1, buffer.data(), 64, 0, 0, channel), VORI_STATUS_FAILURE);
  }
  // 16 bytes of header and 65521 of payload make 65537, one byte more than 64 KiB.
  EXPECT_EQ(ioctl_get_configured_personality(1, buffer.data(), 65521, 0, 0, VORI_DRIVER_ISCSI), VORI_STATUS_FAILURE);
  EXPECT_EQ(ioctl_get_available_personalities(1, nullptr, 0, 0, VORI_DRIVER_ISCSI), VORI_STATUS_FAILURE);
  EXPECT_TRUE(Sim().Journal().empty());
}

TEST_F(BuildersTest, ConfigurationSignatureByTheAdaptersProtocols) {
  /* The signature lives in the adapter's flash, which outlasts a test:
   * the adapter starts fresh, as after an earlier run of this one. */
  ASSERT_TRUE(sim::cna::WriteFlashObject(Sim().FindAdapter(0)->serial, "config-signature", {}));
  // The 0x77 filler shows whether a call touched the record: the NIC-only read must leave it
  // alone, and the later read of a fresh adapter must replace it with 0.
  std::vector<std::uint8_t> record(132, 0x77);
  const std::vector<std::uint8_t> before = record;
  // With NIC functions only, reading and setting the signature both report success without sending
  // a command. With neither iSCSI nor NIC, setting it fails.
  vori_glob.protocols_bitmap[0] = VORI_PROTOCOL_NIC;
  EXPECT_EQ(ioctl_get_config_sign(1, record.data(), 0, 0, 0), VORI_STATUS_SUCCESS);
  EXPECT_EQ(record, before);
  EXPECT_EQ(VORI_set_config_signature(1, 0), VORI_STATUS_SUCCESS);
  vori_glob.protocols_bitmap[0] = VORI_PROTOCOL_OTHER;
  EXPECT_EQ(VORI_set_config_signature(1, 0), VORI_STATUS_FAILURE);
  EXPECT_TRUE(Sim().Journal().empty()) << "nothing sent";

  vori_glob.protocols_bitmap[0] = VORI_PROTOCOL_ISCSI | VORI_PROTOCOL_NIC;
  EXPECT_EQ(ioctl_get_config_sign(1, record.data(), 0, 0, 0), VORI_STATUS_SUCCESS);
  EXPECT_EQ(Le32(record.data(), 0), 0u) << "a fresh adapter has no signature";
  EXPECT_EQ(VORI_set_config_signature(1, 0), VORI_STATUS_SUCCESS);
  // Set through function 1 and read through function 2 with the same adapter index: the signature
  // belongs to the adapter, not to a function.
  EXPECT_EQ(ioctl_get_config_sign(2, record.data(), 0, 0, 0), VORI_STATUS_SUCCESS);
  EXPECT_EQ(Le32(record.data(), 0), 3u);
  EXPECT_EQ(record[4], 0);
  // The journal was still empty at the check above, so it holds just the reads and the write made
  // with both protocol bits set. The iSCSI bit decides the route even though NIC is present too.
  for (const auto& e : Mailboxes()) EXPECT_EQ(e.route, Route::kIscsiCallback);
}

TEST_F(BuildersTest, MacListOfAPfNamesItInTheHeaderOfThatCommandOnly) {
  std::vector<sim::cna::Adapter> adapters = sim::cna::DefaultAdapters();
  adapters[0].functions[1].vf_count = 2; /* PCI function 1: the NIC function of port 1 */
  Sim().SetAdapters(adapters);
  const sim::cna::Adapter& a = adapters[0];
  std::vector<std::uint8_t> list(532);
  list[0] = 9;
  list[1] = 1;
  ASSERT_EQ(ioctl_get_macaddress_list(1, list.data(), 0, 0, VORI_DRIVER_ISCSI, 1), VORI_STATUS_SUCCESS);
  EXPECT_EQ(std::memcmp(&list[2], a.functions[1].mac.data(), 6), 0) << "PF 1's factory address";
  EXPECT_EQ(list[17], 2) << "its virtual functions' addresses";
  // The entries start at byte 20 and are 8 bytes apart, with the address at byte 2 of an entry.
  // The second one is therefore at 20 + 8 + 2 = 30.
  EXPECT_EQ(std::memcmp(&list[20 + 8 + 2], a.functions[1].VfMac(1).data(), 6), 0);

  ASSERT_EQ(ioctl_get_macaddress_list(1, list.data(), 0, 0, VORI_DRIVER_NIC, 2), VORI_STATUS_SUCCESS);
  ASSERT_EQ(ioctl_get_mac_list(2, list.data(), 0, 0, VORI_DRIVER_NIC), VORI_STATUS_SUCCESS);
  EXPECT_EQ(std::memcmp(&list[2], a.functions[1].mac.data(), 6), 0) << "NIC function 2 itself";
  const auto sent = Mailboxes();
  ASSERT_EQ(sent.size(), 3u);
  // The header carries the PF number plus one, 2 for PF 1 and 3 for PF 2, which leaves 0 to mean
  // that no PF is named.
  EXPECT_EQ(sent[0].MailboxHeader()[14], 2);
  EXPECT_EQ(sent[1].MailboxHeader()[14], 3);
  EXPECT_EQ(sent[1].MailboxHeader()[15] & 0x03, 0);
  EXPECT_EQ(sent[2].MailboxHeader()[14], 0) << "the next command carries no PF number";
  EXPECT_EQ(sent[0].sent[16], 9) << "the caller's request";

  // Sent after the journal was copied, so this command does not disturb the count of three above.
  EXPECT_EQ(ioctl_get_macaddress_list(1, list.data(), 0, 0, VORI_DRIVER_ISCSI, 40), VORI_STATUS_FAILURE)
      << "no such PF";
}

TEST_F(BuildersTest, FatRequestSizeFollowsTheRecord) {
  // This builder has no channel parameter. It picks the channel from the adapter's protocol bits,
  // which ClearGlob left at zero.
  vori_glob.protocols_bitmap[0] = VORI_PROTOCOL_ISCSI;
  std::vector<std::uint8_t> record(20 + 100);
  PutLe32(record.data(), 8, 100);
  EXPECT_EQ(ioctl_retrieve_fat(1, record.data(), 0, 0, 0), VORI_STATUS_SUCCESS);
  auto sent = Mailboxes();
  ASSERT_EQ(sent.size(), 1u);
  // 20 bytes of fixed fields plus the 100 bytes announced at byte 8 of the record.
  EXPECT_EQ(Le32(sent[0].MailboxHeader(), 8), 120u);

  Sim().ClearJournal();
  // 65520 is too large once the 20 fixed bytes are added. 0xFFFFFFF0 + 20 wraps to 4 in 32 bits,
  // so a limit tested only on a 32-bit sum would let it through.
  for (std::uint32_t length : {65520u, 0xFFFFFFF0u}) {
    PutLe32(record.data(), 8, length);
    EXPECT_EQ(ioctl_retrieve_fat(1, record.data(), 0, 0, 0), VORI_STATUS_FAILURE) << length;
  }
  EXPECT_TRUE(Sim().Journal().empty());
}

TEST_F(BuildersTest, FlowControlSendsTheRecordFromItsByte16) {
  Sim().SetCommandHandler(MB_SUBSYSTEM_COMMON, 205, 0, [](sim::cna::Command& cmd) { cmd.Payload()[7] = 0x99; });
  std::vector<std::uint8_t> record(24, 0);
  for (std::size_t i = 0; i < 8; ++i) record[16 + i] = static_cast<std::uint8_t>(0xA0 + i);
  EXPECT_EQ(ioctl_mgmt_flow_control(1, record.data(), 0, 0), VORI_STATUS_SUCCESS);
  const auto sent = Mailboxes();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].route, Route::kNicCallback);
  EXPECT_EQ(Le32(sent[0].MailboxHeader(), 8), 8u);
  EXPECT_EQ(sent[0].sent[16], 0xA0);
  EXPECT_EQ(sent[0].sent[23], 0xA7);
  EXPECT_EQ(record[23], 0x99) << "the reply lands after the header area";
  // The opcode belongs in byte 0 of a header, so a 205 here would mean that the header had been
  // built in the caller's record.
  EXPECT_EQ(record[0], 0);
}

TEST_F(BuildersTest, CommandsWithoutAPayload) {
  vori_glob.protocols_bitmap[0] = VORI_PROTOCOL_ISCSI;
  Sim().SetCommandHandler(MB_SUBSYSTEM_ISCSI_NETWORK, 62, 0, [](sim::cna::Command&) {});
  // The firmware refuses the short request and reports the size it would need. The builder has to
  // turn this particular failure into success and hand out the 640.
  Sim().SetCommandHandler(MB_SUBSYSTEM_ISCSI_INITIATOR, 60, 0, [](sim::cna::Command& cmd) {
    cmd.Fail(MB_STATUS_INSUFFICIENT_BUFFER, MB_ADDL_NONE);
    cmd.SetActualLength(640);
  });
  EXPECT_EQ(ioctl_clear_event_log(1, 0, 0, 0), VORI_STATUS_SUCCESS);
  std::uint8_t header[16] = {};
  EXPECT_EQ(ioctl_start_management_service(1, header, 0, 0, VORI_DRIVER_ISCSI), VORI_STATUS_SUCCESS);
  std::uint16_t needed = 0;
  EXPECT_EQ(ioctl_get_plogintgtidbuffersize(1, &needed, 0, 0), VORI_STATUS_SUCCESS);
  EXPECT_EQ(needed, 640);
  const auto sent = Mailboxes();
  ASSERT_EQ(sent.size(), 3u);
  // No record is passed in for the event log, yet 16 payload bytes go out, and they must all be
  // zero.
  EXPECT_EQ(Le32(sent[0].MailboxHeader(), 8), 16u);
  EXPECT_EQ(std::vector<std::uint8_t>(sent[0].sent.begin() + 16, sent[0].sent.begin() + 32),
            std::vector<std::uint8_t>(16));
  EXPECT_EQ(Le32(sent[1].MailboxHeader(), 8), 0u) << "the header alone";
  // The caller supplies only the place for the result, so the 40 bytes of this request come from
  // the builder itself.
  EXPECT_EQ(Le32(sent[2].MailboxHeader(), 8), 40u);
}

}  // namespace
}  // namespace backend_test
