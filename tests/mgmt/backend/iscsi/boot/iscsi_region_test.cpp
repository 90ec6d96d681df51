/* The iSCSI flash regions: the record walk, the pad, the boot-target
 * record built from a session and the region rewrites over the simulated
 * adapter's flash objects. */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "iscsi_fixture.h"
#include "backend/iscsi/boot/boot_target.h"
#include "backend/iscsi/boot/iscsi_region.h"

namespace {

using namespace iscsi_test;
using Bytes = std::vector<std::uint8_t>;

// Drives the region calls in two ways: on images built in memory, and through flash objects of a
// simulated adapter with one started boot session. The byte helpers build region images and
// records and copy results back to plain vectors, so expectations compare whole byte strings.
// Session tests start the back end first, then store a region, then add or delete the boot record
// and read the flash again. That order matters because starting a session clears both regions.
constexpr char kName[] = "iqn.2001-04.com.example:disk";
// Serves both as the handle the session is looked up by and, through Session(), as the last ISID
// byte, so it must fit in one byte.
constexpr std::uint32_t kHandle = 0x41;
const IscsiAddress kV6 = [] {
  IscsiAddress a;
  a.type = 16;
  a.bytes = {0xfe, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9};
  return a;
}();

/* A region image: signature, the given records, ids and flags words. */
Bytes Image(const Bytes& records) {
  // The length word at byte 4 is taken from `records`, so header and contents agree. Tests that
  // need a mismatch patch that word afterwards.
  Bytes b(VORI_REGION_HEADER, 0);
  const std::uint32_t words[] = {0x5A5AA5A5, static_cast<std::uint32_t>(records.size()), 0x00030201, 0x00010000};
  std::memcpy(b.data(), words, sizeof words);
  b.insert(b.end(), records.begin(), records.end());
  return b;
}

/* A record of `type` with `n` value bytes of `fill`. */
Bytes Tlv(std::uint8_t type, std::size_t n, std::uint8_t fill = 0xEE) {
  // The length is little-endian and counts the value only, not the three header bytes: Tlv(7, 5)
  // takes 8 bytes. `n` must fit in 16 bits or the stored length wraps.
  Bytes b{type, static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8)};
  b.insert(b.end(), n, fill);
  return b;
}

Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

/* The pad record that follows `size` record bytes (none at a multiple of 4). */
Bytes PadFor(std::size_t size) {
  // Indexed by the remainder of the size. The pad's own three header bytes count too: 13 bytes
  // need an empty value (13 + 3 = 16), 14 need three bytes (14 + 3 + 3 = 20) and 15 need two (15 +
  // 3 + 2 = 20).
  static constexpr int kValue[] = {-1, 0, 3, 2};
  const int v = kValue[size % 4];
  return v < 0 ? Bytes{} : Tlv(VORI_TLV_PAD, static_cast<std::size_t>(v), 0);
}

// Borrows the vector's storage, so the result is valid only while `b` lives. A temporary lasts
// until the end of the full expression, which is enough for an argument of a call.
const _VORI_ISCSI_REGION* View(const Bytes& b) { return reinterpret_cast<const _VORI_ISCSI_REGION*>(b.data()); }

// Copies the header plus as many record bytes as the header's length names. A null region becomes
// an empty vector, so a refused call shows up as a failed comparison and not as a crash.
Bytes Of(const vori_region& r) {
  if (r == nullptr) return {};
  const auto* p = reinterpret_cast<const std::uint8_t*>(r.get());
  return Bytes(p, p + VORI_REGION_HEADER + r->length);
}

TEST(IscsiRegionRecords, PadRoundsTheRecordBytesToFour) {
  const struct {
    std::size_t record_bytes;
    int pad_value;  /* -1: no pad record */
  } cases[] = {{13, 0}, {14, 3}, {15, 2}, {16, -1}};
  for (const auto& c : cases) {
    const Bytes image = Image(Tlv(7, c.record_bytes - VORI_TLV_HEADER));
    const Bytes out = Of(VORI_add_pad_tlv(View(image)));
    SCOPED_TRACE(c.record_bytes);
    if (c.pad_value < 0) {
      EXPECT_EQ(out, image);
      continue;
    }
    ASSERT_EQ(out.size(), image.size() + VORI_TLV_HEADER + c.pad_value);
    EXPECT_EQ(View(out)->length % 4, 0u);
    EXPECT_EQ(Bytes(out.begin() + image.size(), out.end()), Tlv(VORI_TLV_PAD, c.pad_value, 0));
    // Removing the pad must restore the exact input, including the length word.
    EXPECT_EQ(Of(VORI_remove_pad_tlv(View(out))), image);
  }
}

TEST(IscsiRegionRecords, ARecordPastTheRecordBytesEndsTheWalk) {
  /* The header's length cuts the last record short, or leaves a stray byte. */
  const Bytes whole = Image(Tlv(7, 5) + Tlv(VORI_TLV_PAD, 1, 0));
  // The whole image has 8 + 4 = 12 record bytes. 11 keeps the pad's header but cuts its value, 10
  // leaves two bytes of that header, and 2 cuts the header of the first record.
  for (const std::uint32_t length : {11u, 10u, 2u}) {
    Bytes image(whole.begin(), whole.begin() + VORI_REGION_HEADER + length);
    std::memcpy(image.data() + 4, &length, sizeof length);
    SCOPED_TRACE(length);
    EXPECT_EQ(VORI_remove_pad_tlv(View(image)), nullptr);
    EXPECT_EQ(VORI_remove_boot_tlv(View(image), nullptr, VORI_REMOVE_ALL_BOOT), nullptr);
    EXPECT_EQ(VORI_delete_initiator_chap_tlv(View(image)), nullptr);
  }
}

/* Authentication of a session's connection. */
struct Auth {
  std::uint8_t method = 0;
  std::uint32_t flags = 0;
  std::string initiator, initiator_secret, target, target_secret;
};

// Text and lengths are filled separately, so a test can later change a length alone. The copies
// are not bounded: each string must fit its field.
MGMT_CONN_LOGIN_OPTIONS Options(const Auth& a) {
  MGMT_CONN_LOGIN_OPTIONS o{};
  o.header_digest = 1;
  o.auth_method_type = a.method;
  o.chap_flags = a.flags;
  std::memcpy(o.intr_chap_name, a.initiator.data(), a.initiator.size());
  std::memcpy(o.intr_secret, a.initiator_secret.data(), a.initiator_secret.size());
  std::memcpy(o.target_chap_name, a.target.data(), a.target.size());
  std::memcpy(o.target_secret, a.target_secret.data(), a.target_secret.size());
  o.intr_chap_name_length = static_cast<std::uint16_t>(a.initiator.size());
  o.intr_secret_length = static_cast<std::uint16_t>(a.initiator_secret.size());
  o.target_chap_name_length = static_cast<std::uint16_t>(a.target.size());
  o.target_secret_length = static_cast<std::uint16_t>(a.target_secret.size());
  return o;
}

// Gives each test one boot session and direct access to the region objects. Object names depend on
// Port(), which looks up the LogicalHBA, so the helpers that touch regions need a started back
// end.
class IscsiRegionTest : public IscsiTest {
 protected:
  static std::string Object(int region) {
    return "/iscsidata/Port" + std::to_string(Port()) + "/Instance0/Region" + std::to_string(region);
  }
  static Bytes Region(int region) { return Sim().ReadFlash(0, Object(region)); }
  static void SetRegion(int region, const Bytes& b) { ASSERT_TRUE(Sim().WriteFlash(0, Object(region), b)); }

  /* Starts with one boot session of kName whose connection authenticates
   * by `auth`; `edit` may change the session further. */
  void StartSession(const Auth& auth, const std::function<void(IscsiSession&)>& edit = nullptr) {
    StartWith([&](IscsiFunction& fw) {
      // The target has a portal for the default IPv4 destination and one for kV6, so a test can
      // switch the connection's destination without changing the target.
      fw.targets.push_back(Target(1, kName, {Portal(5), {kV6, 3260}}));
      IscsiSession s = Session(kHandle, kName);
      // Session() puts the handle in isid[5]; with this byte the qualifier becomes 0x1241, and its
      // two halves differ, so swapped bytes would be noticed.
      s.isid[4] = 0x12;
      s.flags = VORI_SESSION_BOOT;
      const MGMT_CONN_LOGIN_OPTIONS o = Options(auth);
      std::memcpy(s.connections[0].options.data(), &o, sizeof o);
      if (edit) edit(s);
      fw.sessions.push_back(s);
    });
    ClearRegions();
  }
  /* Flash objects outlive the back end: each test starts and leaves
   * without regions. */
  void TearDown() override {
    // Must come before the base teardown, because naming the objects needs the running model.
    ClearRegions();
    IscsiTest::TearDown();
  }
  static void ClearRegions() {
    for (const int region : {VORI_REGION_CHAP, VORI_REGION_BOOT}) Sim().WriteFlash(0, Object(region), {});
  }
  // The options are held as raw bytes, so they are copied into a structure, edited and copied
  // back.
  static void EditOptions(IscsiSession& s, const std::function<void(MGMT_CONN_LOGIN_OPTIONS&)>& edit) {
    MGMT_CONN_LOGIN_OPTIONS o;
    std::memcpy(&o, s.connections[0].options.data(), sizeof o);
    edit(o);
    std::memcpy(s.connections[0].options.data(), &o, sizeof o);
  }
  static node* SessionNode() { return get_first_instance(TargetNamed(kName), "Session"); }
  static vori_session_record Record() { return VORI_get_session_params(kHandle, Function(), 0, Port()); }
  // Answers 0 when the record was stored and 1 when the add was refused. It acts on the first
  // session under the target kName.
  static int Add() { return VORI_add_boottarget_tlv(Function(), 0, Port(), SessionNode()); }
  /* The boot record region 3 holds after a successful add. */
  static Bytes AddedRecord() {
    const Bytes r = Region(VORI_REGION_BOOT);
    for (std::size_t at = VORI_REGION_HEADER; at + VORI_TLV_HEADER <= r.size();) {
      const std::size_t size = VORI_TLV_HEADER + (r[at + 1] | r[at + 2] << 8);
      // Stops at a record that overruns the object. Subtracting from the size keeps the slice
      // below inside the vector.
      if (size > r.size() - at) break;
      if (r[at] == VORI_TLV_BOOT_TARGET) return Bytes(r.begin() + at, r.begin() + at + size);
      at += size;
    }
    return {};
  }
};

TEST_F(IscsiRegionTest, ANewBootTargetReplacesTheRecordsAndPad) {
  StartSession({});
  const Bytes old = Image(Tlv(VORI_TLV_BOOT_TARGET, 7) + Tlv(VORI_TLV_BOOT_TARGET_ALT, 4) + Tlv(VORI_TLV_PAD, 2, 0));
  SetRegion(VORI_REGION_BOOT, old);
  ASSERT_EQ(Add(), 0);
  const Bytes r = Region(VORI_REGION_BOOT);
  ASSERT_GE(r.size(), VORI_REGION_HEADER);
  EXPECT_EQ(Bytes(r.begin(), r.begin() + 4), Bytes(old.begin(), old.begin() + 4));
  // Bytes 4 to 7 are left out of the comparison since they hold the length, which the new records
  // change.
  EXPECT_EQ(Bytes(r.begin() + 8, r.begin() + 16), Bytes(old.begin() + 8, old.begin() + 16));
  const std::size_t tn = std::strlen(kName);
  // 29 fixed value bytes, 4 address bytes and the 28 characters of kName make 61, so the whole
  // record is 64 bytes.
  const std::size_t n = 29 + 4 + tn;
  const Bytes rec = AddedRecord();
  ASSERT_EQ(rec.size(), n + 3);
  const Bytes fixed{VORI_TLV_BOOT_TARGET, static_cast<std::uint8_t>(n), 0, 3, 1, 1, 0, 1};
  EXPECT_EQ(Bytes(rec.begin(), rec.begin() + 8), fixed);
  EXPECT_EQ(rec[16], 0);                                    /* no CHAP */
  EXPECT_EQ(rec[17] | rec[18] << 8, 0x1200 | kHandle);      /* ISID qualifier */
  EXPECT_EQ(rec[19], 1);                                    /* header digest */
  EXPECT_EQ(rec[21] | rec[22] << 8, 3260);
  EXPECT_EQ(rec[23], 0);
  EXPECT_EQ(rec[24], tn);
  EXPECT_EQ(Bytes(rec.begin() + 27, rec.begin() + 31), (Bytes{10, 0, 0, 5}));
  EXPECT_EQ(std::string(rec.begin() + 31, rec.begin() + 31 + tn), kName);
  EXPECT_EQ(Bytes(rec.end() - 5, rec.end()), Bytes(5, 0)) << "two initiator lengths, three zero bytes";
  // Taking everything after the new record also proves that the old boot, alternate and pad
  // records are gone. At 64 bytes no pad is due, so this is empty.
  const Bytes pad(r.begin() + VORI_REGION_HEADER + rec.size(), r.end());
  EXPECT_EQ(pad, PadFor(rec.size()));
  EXPECT_EQ((r.size() - VORI_REGION_HEADER) % 4, 0u);
}

TEST_F(IscsiRegionTest, AnEmptyOrUnreadableRegionRefusesABootTarget) {
  StartSession({});
  EXPECT_EQ(Add(), 1) << "no region object";
  // A valid header with no records is refused just like a missing object, and must stay as it was.
  const Bytes empty = Image({});
  SetRegion(VORI_REGION_BOOT, empty);
  EXPECT_EQ(Add(), 1);
  EXPECT_EQ(Region(VORI_REGION_BOOT), empty);
  /* A header that claims more record bytes than the object holds. */
  Bytes claims = Image(Tlv(7, 5));
  // Changes the low byte of the length: the header now claims 40 record bytes while 8 are stored.
  claims[4] = 40;
  SetRegion(VORI_REGION_BOOT, claims);
  EXPECT_EQ(VORI_read_iscsi_region(Function(), 0, Port(), VORI_REGION_BOOT), nullptr);
  EXPECT_EQ(Add(), 1);
  EXPECT_EQ(Region(VORI_REGION_BOOT), claims);
  EXPECT_EQ(VORI_add_boottarget_tlv(Function(), 0, Port(), TargetNamed(kName)), 1) << "a node with no handle";
}

TEST_F(IscsiRegionTest, AnIpv6SessionGivesTheLongerAddress) {
  for (const bool v6 : {false, true}) {
    SCOPED_TRACE(v6);
    StartSession({}, [v6](IscsiSession& s) {
      if (v6) s.connections[0].dest = kV6;
    });
    SetRegion(VORI_REGION_BOOT, Image(Tlv(9, 1)));
    ASSERT_NE(SessionNode(), nullptr);
    ASSERT_EQ(Add(), 0);
    const Bytes rec = AddedRecord();
    ASSERT_FALSE(rec.empty());
    EXPECT_EQ(rec[23], v6 ? 1 : 0);
    // 29 + 3 + 28 + 4 gives 64 bytes for IPv4, and the 16-byte address gives 76.
    EXPECT_EQ(rec.size(), 29 + 3 + std::strlen(kName) + (v6 ? 16 : 4));
    // The last address byte tells the two destinations apart: 5 at offset 30 for IPv4, 9 at offset
    // 42 for IPv6.
    EXPECT_EQ(rec[27 + (v6 ? 15 : 3)], v6 ? 9 : 5);
  }
}

TEST_F(IscsiRegionTest, ChapSecretsGoWhereTheMethodSays) {
  // The CHAP records are interleaved with others, so the rewrite has to take them out from the
  // middle and keep the rest in order.
  const Bytes other = Tlv(9, 2) + Tlv(VORI_TLV_CHAP_NAME, 4) + Tlv(11, 1) + Tlv(VORI_TLV_CHAP_SECRET, 6);
  const Bytes region2 = Image(other + Tlv(VORI_TLV_PAD, 3, 0));
  const struct {
    std::uint32_t flags;
    std::uint8_t chap_auth;
  } cases[] = {{0, 1}, {1, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    StartSession({1, c.flags, "iname", "isecret-1234", "tname", "tsecret-12345"});
    SetRegion(VORI_REGION_BOOT, Image(Tlv(9, 1)));
    SetRegion(VORI_REGION_CHAP, region2);
    ASSERT_EQ(Add(), 0);
    const Bytes rec = AddedRecord();
    ASSERT_FALSE(rec.empty());
    EXPECT_EQ(rec[16], c.chap_auth);
    EXPECT_EQ(rec[25], 5);
    EXPECT_EQ(rec[26], 13);
    const std::size_t after_name = 31 + std::strlen(kName);
    EXPECT_EQ(std::string(rec.begin() + after_name, rec.begin() + after_name + 18), "tnametsecret-12345");
    const Bytes lengths(rec.begin() + after_name + 18, rec.begin() + after_name + 20);
    // With flag 0 only the target's name and secret are stored, and region 2 stays untouched. With
    // flag 1 the initiator's pair joins the boot record and also replaces the CHAP records of
    // region 2.
    if (c.flags == 0) {
      EXPECT_EQ(lengths, (Bytes{0, 0}));
      EXPECT_EQ(Region(VORI_REGION_CHAP), region2);
    } else {
      EXPECT_EQ(lengths, (Bytes{5, 12}));
      EXPECT_EQ(std::string(rec.begin() + after_name + 20, rec.end() - 3), "inameisecret-1234");
      // Kept records come first, then the new name and secret. Each length counts the leading
      // value byte: 6 is 1 + 5 characters, 13 is 1 + 12. The sum is 5 + 4 + 9 + 16 = 34 bytes, so
      // a pad with three value bytes brings it to 40.
      Bytes want = Tlv(9, 2) + Tlv(11, 1) + Bytes{VORI_TLV_CHAP_NAME, 6, 0, 3, 'i', 'n', 'a', 'm', 'e'} +
                   Bytes{VORI_TLV_CHAP_SECRET, 13, 0, 3} + Bytes{'i', 's', 'e', 'c', 'r', 'e', 't', '-', '1', '2', '3', '4'};
      want = want + PadFor(want.size());
      const Bytes got = Region(VORI_REGION_CHAP);
      ASSERT_GE(got.size(), VORI_REGION_HEADER);
      EXPECT_EQ(Bytes(got.begin() + VORI_REGION_HEADER, got.end()), want);
    }
  }
}

TEST_F(IscsiRegionTest, RemovalMatchesTheSessionsRecordOnly) {
  StartSession({});
  const vori_session_record session = Record();
  ASSERT_NE(session, nullptr);
  const struct {
    const char* stored_name;
    std::uint8_t stored_qualifier;
    bool removed;
  } cases[] = {{"IQN.2001-04.COM.EXAMPLE:DISK", kHandle, true}, {kName, 0x42, false}, {"iqn.other", kHandle, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored_name);
    /* The record another session would have stored. */
    MGMT_SESSION_INFO other = *session;
    // Cleared first so that a shorter name leaves no tail of the old one.
    std::memset(other.target_name, 0, sizeof other.target_name);
    std::strcpy(other.target_name, c.stored_name);
    other.isid[5] = c.stored_qualifier;
    const vori_tlv rec = VORI_create_TLV(&other, nullptr);
    ASSERT_NE(rec.bytes, nullptr);
    const Bytes stored = Of(VORI_add_pad_tlv(View(Image(Tlv(9, 1) + Bytes(rec.bytes.get(), rec.bytes.get() + rec.size)))));
    SetRegion(VORI_REGION_BOOT, stored);
    // Finding nothing to remove is still a success, so only the region's contents tell the cases
    // apart.
    EXPECT_EQ(VORI_delete_boottarget_tlv(Function(), 0, Port(), session.get()), 0);
    const Bytes left = Region(VORI_REGION_BOOT);
    if (c.removed)
      EXPECT_EQ(left, Image(Tlv(9, 1)));
    else
      EXPECT_EQ(left, stored);
  }
  /* Without the boot flag the session owns no record. */
  MGMT_SESSION_INFO unflagged = *session;
  unflagged.session_flags = 0;
  // Built from the flagged session, so name and qualifier both match and only the missing flag can
  // keep the record in place.
  const vori_tlv rec = VORI_create_TLV(session.get(), nullptr);
  const Bytes stored = Of(VORI_add_pad_tlv(View(Image(Bytes(rec.bytes.get(), rec.bytes.get() + rec.size)))));
  SetRegion(VORI_REGION_BOOT, stored);
  EXPECT_EQ(VORI_delete_boottarget_tlv(Function(), 0, Port(), &unflagged), 0);
  EXPECT_EQ(Region(VORI_REGION_BOOT), stored);
}

TEST_F(IscsiRegionTest, UnsettledLengthsLeaveBothRegionsAlone) {
  // The edits run after the login options are filled in. The first four change only a length, and
  // the last gives a name that fills its field with no room for a terminator.
  const std::function<void(IscsiSession&)> edits[] = {
      [](IscsiSession& s) { EditOptions(s, [](MGMT_CONN_LOGIN_OPTIONS& o) { o.target_secret_length = 17; }); },
      [](IscsiSession& s) { EditOptions(s, [](MGMT_CONN_LOGIN_OPTIONS& o) { o.intr_secret_length = 17; }); },
      [](IscsiSession& s) { EditOptions(s, [](MGMT_CONN_LOGIN_OPTIONS& o) { o.target_chap_name_length = 256; }); },
      [](IscsiSession& s) { EditOptions(s, [](MGMT_CONN_LOGIN_OPTIONS& o) { o.intr_chap_name_length = 257; }); },
      [](IscsiSession& s) { s.target_name = std::string(VORI_ISCSI_NAME_FIELD, 'x'); },
  };
  const Bytes region3 = Image(Tlv(9, 1));
  const Bytes region2 = Image(Tlv(9, 5));
  for (std::size_t i = 0; i < std::size(edits); ++i) {
    SCOPED_TRACE(i);
    // Flag 1 is the case in which an add rewrites both regions, so finding both unchanged shows
    // that the refusal leaves no half-finished update.
    StartSession({1, 1, "iname", "isecret-1234", "tname", "tsecret-12345"}, edits[i]);
    SetRegion(VORI_REGION_BOOT, region3);
    SetRegion(VORI_REGION_CHAP, region2);
    EXPECT_EQ(Add(), 1);
    EXPECT_EQ(Region(VORI_REGION_BOOT), region3);
    EXPECT_EQ(Region(VORI_REGION_CHAP), region2);
  }
}

TEST_F(IscsiRegionTest, AWriteARegionReadCouldNotReturnIsRefused) {
  StartSession({});
  // One byte over the limit once the region and record headers are counted; `most` below lands
  // exactly on it and must survive a write and read.
  const Bytes big = Image(Tlv(9, VORI_REGION_MAX_IMAGE - VORI_REGION_HEADER - VORI_TLV_HEADER + 1));
  EXPECT_EQ(VORI_write_iscsi_region(Function(), 0, Port(), VORI_REGION_BOOT, View(big)), 1);
  EXPECT_TRUE(Region(VORI_REGION_BOOT).empty());
  EXPECT_EQ(VORI_write_iscsi_region(Function(), 0, Port(), VORI_REGION_BOOT, nullptr), 1);
  const Bytes most = Image(Tlv(9, VORI_REGION_MAX_IMAGE - VORI_REGION_HEADER - VORI_TLV_HEADER));
  EXPECT_EQ(VORI_write_iscsi_region(Function(), 0, Port(), VORI_REGION_BOOT, View(most)), 0);
  EXPECT_EQ(Of(VORI_read_iscsi_region(Function(), 0, Port(), VORI_REGION_BOOT)), most);
}

}  // namespace
