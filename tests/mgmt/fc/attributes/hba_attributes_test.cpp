/* The adapter attribute list of each kind of port, decoded record by
 * record: classic SLI-3 and SLI-4 boards of the simulator, and FCoE, iSCSI
 * and NIC functions through a fake converged model. */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "adapter_firmware.h"
#include "adapter_state.h"
#include "boot_config_state.h"
#include "attribute_boards.h"
#include "attribute_list_reader.h"
#include "callback_ids.h"
#include "converged_fake.h"
#include "fc/attributes/hba_attributes.h"
#include "fc/mailbox/sli_config_attributes.h"
#include "fc_driver.h"
#include "hba_vendor.h"
#include "mailbox.h"
#include "mavrik/adapter_locks.h"
#include "mavrik/adapter_models.h"
#include "mavrik/fc_adapter.h"
#include "mavrik/features.h"
#include "mavrik/status.h"
#include "port_counters.h"
#include "sli_config_attributes_state.h"
#include "started_library.h"

namespace {

using namespace attribute_test;

using fc_test::Attribute;
using fc_test::ConvergedFake;
using fc_test::FakeFunction;
using fc_test::IdsOf;

// Builds the adapter attribute list of a simulated port with buildHbaAttributes, decodes the
// records and compares their ids, order and values. The fixture starts the library on the shared
// boards; a test then changes a simulated board or arms a fault, and only after that builds, as
// the builder reads that state during the call. Ids that depend on a Fibre Channel getter are
// first put to the same getter, so the expected list follows what the library can answer.
// Converged functions take their values from a fake model that has to be installed before the
// build and removed before the library is torn down. Some tests call the lower record readers
// directly, to check their status codes and text handling.
constexpr uint16_t kBuffer = 4096;

using Built = fc_test::BuiltList;

// The records are decoded even when the builder fails, because the reader goes by the count it
// left; tests of partial lists rely on this. The limit may be lowered freely but must not exceed
// 4096, the fixed size of the buffer behind it.
Built Build(const HBA_NAME& name, uint16_t limit = kBuffer) {
  return fc_test::BuildAttributeList(
      [&](uint8_t* r, uint32_t* c, uint16_t* u, uint16_t l) { return buildHbaAttributes(&name, r, c, u, l); }, limit);
}

/* The ids in order, with those whose Fibre Channel getter cannot supply a
 * value left out (the list skips them too). */
std::vector<uint16_t> WithFcGetters(const HBA_NAME& name, std::initializer_list<int> ids) {
  // A positive entry is expected unconditionally. A negative one such as -515 becomes 515 only if
  // the library has a value for it on this port, and otherwise disappears without shifting the
  // order of the rest.
  std::vector<uint16_t> out;
  for (int id : ids) {
    if (id > 0) {
      out.push_back(static_cast<uint16_t>(id));
      continue;
    }
    const auto fc = static_cast<uint16_t>(-id);  // a negative entry: asked of the FC getter
    uint8_t text[256];
    uint32_t v32 = 0;
    uint64_t v64 = 0;
    // The getters are tried as text, then 32 bits, then 64 bits, and the first success ends the
    // search. The values are discarded, since only the existence of an answer decides whether the
    // id belongs in the list.
    const bool answered = CvnGetFCAttrStringByWwn(name, fc, text, sizeof text) == 0 ||
                          CvnGetFCAttrInt32ByWwn(name, fc, &v32) == 0 || CvnGetFCAttrInt64ByWwn(name, fc, &v64) == 0;
    if (answered) out.push_back(fc);
  }
  return out;
}

// The result refers into the list, so the Built it came from must outlive it. For an absent id the
// failure is recorded and an empty static record returned, which lets the remaining checks run:
// its Text() is empty and its U32() is 0.
const Attribute& Get(const std::vector<Attribute>& list, uint16_t id) {
  static const Attribute kMissing{0, {}, 0};
  const Attribute* a = fc_test::Find(list, id);
  EXPECT_NE(a, nullptr) << "no attribute " << id;
  return a != nullptr ? *a : kMissing;
}

class HbaAttributes : public api_test::StartedLibrary {
 protected:
  // These boards differ in SLI mode, device id and model text, and tests pick one by its enum
  // value, which is both its index in boards_ and its driver instance.
  void SetUp() override { Start(AttributeBoards()); }
  // Hands out the driver's live board, so changes made through it are seen by the next mailbox
  // command. The instance must exist, as the pointer is dereferenced unchecked.
  static sim::fc::Board& Sim(unsigned instance) { return *sim::fc::TheDriver().FindBoard(instance); }
  HBA_NAME Port(unsigned n) const { return api_test::NameOf(boards_[n]); }


  /* READ_REV answers `older` to the first form and `sli3` to the SLI-3 form
   * (request bit 3 of byte 7), each a list of (byte, value) pairs over a
   * zero reply. */
  static void AnswerReadRev(sim::fc::Board& b, std::vector<std::pair<size_t, uint8_t>> older,
                            std::vector<std::pair<size_t, uint8_t>> sli3) {
    // The lists are captured by value because the handler runs during later builds, long after
    // this function's parameters are gone.
    sim::fc::SetMailboxHandler(b, 0x11, [older, sli3](sim::fc::MailboxCall& m) {
      // The form has to be determined before the fill below, which wipes byte 7 along with the
      // rest of the request.
      const bool sli3Form = (m.image[7] & 0x08) != 0;
      std::fill(m.image.begin() + 4, m.image.end(), 0);
      // Positions count from the start of the image, not from the cleared part, so a pair should
      // name byte 4 or higher to land in the zeroed reply.
      for (const auto& [at, value] : sli3Form ? sli3 : older) m.image[at] = value;
      return sim::fc::kMbxSuccess;
    });
  }
};

TEST_F(HbaAttributes, ClassicPortListsEveryPhaseInOrder) {
  sim::hbaapi::PortCountersState& counters = Sim(0).Area<sim::hbaapi::PortCountersState>();
  // The fabric name must be in place before the build; it comes back as the eight raw bytes of
  // record 535.
  counters.fabric_name = {0x20, 0, 0, 0x11, 0x22, 0x33, 0x44, 0x55};
  // SLI-2 form: firmware valid, type 7, program ids; SLI-3 form: type 11.
  AnswerReadRev(Sim(0), {{7, 0x40}, {19, 7}, {52, 0x13}, {53, 0x21}, {55, 6}, {72, 0x30}, {73, 0x21}, {75, 7},
                         {28, 0xC5}, {29, 0x10}, {31, 2}, {32, 0x05}, {33, 0x32}},
                {{7, 0x04}, {19, 11}, {72, 0x22}, {73, 0x31}, {75, 11}});
  const HBA_NAME name = Port(0);
  const Built b = Build(name);
  ASSERT_EQ(b.status, 0u);
  EXPECT_EQ(b.countWord, fc_test::kCountWordSentinel) << "the builder leaves the caller's count word alone";
  // The order is part of the check. The negative entries mark the places where a record may be
  // missing if the port's getter has no value.
  EXPECT_EQ(IdsOf(b.list),
            WithFcGetters(name, {513, 518, 514, 519, 533, 525, -515, 516, 517, 520, 521, -586, -556, -597, 524, 535,
                                 557, 561, 523, 526, -549, 522, 528, 529, 530, 548, 531, 532, 534, 545, 546, -537,
                                 -547, -553, 544, 527, -550, -560, -555, -594, 551, 552, 554, 585}));
  EXPECT_EQ(Get(b.list, 518).value, std::vector<uint8_t>(boards_[0].node_wwn.begin(), boards_[0].node_wwn.end()));
  EXPECT_EQ(Get(b.list, 535).value, std::vector<uint8_t>(counters.fabric_name.begin(), counters.fabric_name.end()));
  EXPECT_EQ(Get(b.list, 524).U32(), 2u) << "two ports share the serial number";
  EXPECT_EQ(Get(b.list, 526).U32(), 0xF100u);
  // Byte 19 is 7 in the first form and 11 in the SLI-3 form. The second answer wins, so the
  // operational text is the SLI-3 one and not "SLI-2 Overlay".
  EXPECT_EQ(Get(b.list, 528).Text(), "SLI-3 Overlay");
  // Traced from the first form: byte 55 is 6, which selects the SLI-1 name. Byte 53, 0x21, gives
  // 2.1, and byte 52, 0x13, gives the second minor digit 0, the letter a and the number 3, hence
  // 2.10a3.
  EXPECT_EQ(Get(b.list, 529).Text(), "SLI-1 Overlay 2.10a3");
  EXPECT_EQ(Get(b.list, 530).Text(), "SLI-2 Overlay 2.10");
  // Bytes 72 to 75 are used in both forms: the first form's 0x30 and 0x21 give 2.10 for record
  // 530, the SLI-3 form's 0x22 and 0x31 give 3.10b2 here. Taking both from one reply would make
  // one of them wrong.
  EXPECT_EQ(Get(b.list, 548).Text(), "SLI-3 Overlay 3.10b2");
  // Bytes 29 and 28 are 0x10 and 0xC5: 1.0 from the first, then 3, n and 5 from the top two bits,
  // the next two and the low nibble of the second.
  EXPECT_EQ(Get(b.list, 546).Text(), "Load 1.03n5");
  EXPECT_EQ(Get(b.list, 545).Text(), "3.20n5");
  EXPECT_EQ(Get(b.list, 552).U32(), 3u);
  EXPECT_EQ(Get(b.list, 554).U32(), 0u);
  EXPECT_EQ(Get(b.list, 585).U32(), 1u);
  // The first record starts directly behind the four-byte count word.
  EXPECT_EQ(Get(b.list, 513).offset, 4u);
}

TEST_F(HbaAttributes, ReadRevDecoding) {
  // Both reply lists use the (byte, value) form of AnswerReadRev; an empty list means an all-zero
  // reply.
  struct Case {
    const char* name;
    std::vector<std::pair<size_t, uint8_t>> older, sli3;
    const char* operational;  // 528
    const char* sli1;         // 529
  };
  // In the first case bytes 19 down to 16 are 03 21 61 05. They are printed as the word 03216105
  // and then as 3.21a5, where 0x61 is the character a.
  const Case cases[] = {
      {"no valid bits: the operational word", {{16, 0x05}, {17, 0x61}, {18, 0x21}, {19, 0x03}}, {},
       "03216105 (3.21a5)", ""},
      {"warm start", {{7, 0x40}, {19, 0}}, {}, "None (Warm Start Mode)", ""},
      {"initial firmware", {{7, 0x40}, {19, 2}, {52, 0x01}, {53, 0x11}, {55, 6}}, {}, "Initial Firmware",
       "SLI-1 Overlay 1.10n1"},
      {"unknown type", {{7, 0x40}, {19, 9}}, {}, "Unknown", ""},
      {"type 11 is unknown to the first form", {{7, 0x40}, {19, 11}}, {}, "Unknown", ""},
      {"the SLI-3 form replaces it", {{7, 0x40}, {19, 6}}, {{7, 0x04}, {19, 6}}, "SLI-1 Overlay", ""},
      {"an SLI-3 form without its bit changes nothing", {{7, 0x40}, {19, 7}}, {{19, 11}}, "SLI-2 Overlay", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The handler is replaced for each case while the library keeps running, so the expected texts
    // hold only if a build reads the revision again instead of reusing the previous answer.
    AnswerReadRev(Sim(0), c.older, c.sli3);
    const Built b = Build(Port(0));
    ASSERT_EQ(b.status, 0u);
    EXPECT_EQ(Get(b.list, 528).Text(), c.operational);
    EXPECT_EQ(Get(b.list, 529).Text(), c.sli1);
  }
}

TEST_F(HbaAttributes, FailedRevisionReadsListEmptyTexts) {
  // This is the command that AnswerReadRev normally serves. Its failure must not fail the whole
  // list.
  sim::fc::ArmMailboxStatus(Sim(0), 0x11, 0xFE, 2);
  const Built b = Build(Port(0));
  ASSERT_EQ(b.status, 0u);
  for (uint16_t id : {528, 529, 530, 548, 545, 546}) {
    SCOPED_TRACE(id);
    // Get reports a missing record, so this distinguishes a record with an empty text from one
    // that was left out.
    EXPECT_EQ(Get(b.list, id).Text(), "");
  }
}

/* Another thread holds the port's lock (a server-side table fails at
 * once): each record reader answers 64 and leaves its lock alone; without a
 * board number they answer 3. */
TEST_F(HbaAttributes, RecordReadersAnswerABusyLockAndAnUnknownPort) {
  // The table made at library start is closed and a server-side one created in its place; with it,
  // an acquire of a held lock returns at once and the calls below cannot block the test.
  closeHbaSemaphore();
  ASSERT_EQ(createHbaSemaphore(0), 0u);
  const HBA_NAME name = Port(kE200);
  std::mutex mu;
  std::condition_variable cv;
  bool held = false, done = false;
  std::thread holder([&] {
    // The lock is taken on a second thread, so the calls of the main thread meet a foreign owner.
    // The same thread releases it at the end.
    const bool took = acquireHbaSemaphore(&name) == 0;
    std::unique_lock lock(mu);
    held = took;
    cv.notify_all();
    // The wait checks the flag and not just the notification, so it also ends correctly if done
    // was set before the wait began.
    cv.wait(lock, [&] { return done; });
    if (took) releaseHbaSemaphore(&name);
  });
  {
    std::unique_lock lock(mu);
    // The readers may only be called once the holder really owns the lock, otherwise they would
    // succeed.
    cv.wait(lock, [&] { return held; });
  }
  ADDL_HBA_ATTRIBUTES classic{};
  ADDL_HBA_ATTRIBUTES_SLI4 sli4{};
  char boot[kCntlAddlRecordBytes];
  uint8_t state = 0;
  EXPECT_EQ(getAddlHbaAttributes(&name, 0, &classic, nullptr), static_cast<uint32_t>(RM_STATUS_ERROR_ADAPTER_BUSY));
  EXPECT_EQ(getAddlHbaAttributesSLI4(&name, 0, &sli4, nullptr, 4), static_cast<uint32_t>(RM_STATUS_ERROR_ADAPTER_BUSY));
  EXPECT_EQ(getBootAttributesSLI4(&name, 0, boot, &state), static_cast<uint32_t>(RM_STATUS_ERROR_ADAPTER_BUSY));
  // The list builder passes the busy status on instead of returning a list without the affected
  // records.
  EXPECT_EQ(Build(name).status, static_cast<uint32_t>(RM_STATUS_ERROR_ADAPTER_BUSY));
  {
    // The flag is changed under the mutex, so the holder cannot check it, miss the change and then
    // sleep through the notification.
    std::lock_guard lock(mu);
    done = true;
  }
  cv.notify_all();
  // The join has to come before the unknown-port calls and the end of the test: the lock is
  // released by then, and the thread uses the local mutex, condition variable and flags by
  // reference.
  holder.join();
  HBA_NAME unknown;
  std::memset(unknown.wwn, 0x5A, sizeof unknown.wwn);
  EXPECT_EQ(getAddlHbaAttributes(&unknown, 0, &classic, nullptr), static_cast<uint32_t>(RM_STATUS_ERROR_INVALID_HANDLE));
  EXPECT_EQ(getAddlHbaAttributesSLI4(&unknown, 0, &sli4, nullptr, 4),
            static_cast<uint32_t>(RM_STATUS_ERROR_INVALID_HANDLE));
  EXPECT_EQ(getBootAttributesSLI4(&unknown, 0, boot, &state), static_cast<uint32_t>(RM_STATUS_ERROR_INVALID_HANDLE));
}

TEST_F(HbaAttributes, ABufferTooSmallGives191) {
  // Eight bytes cover only the count word and one record header, so not even the first record
  // fits.
  const Built none = Build(Port(0), 8);
  EXPECT_EQ(none.status, static_cast<uint32_t>(RM_STATUS_ERROR_INSUFFICIENT_BUFFER_SIZE));
  EXPECT_TRUE(none.list.empty());
  EXPECT_EQ(none.countWord, fc_test::kCountWordSentinel);
  const Built whole = Build(Port(0));
  ASSERT_EQ(whole.status, 0u);
  // A limit that ends inside the last record keeps every record before it.
  const Attribute& last = whole.list.back();
  // The offset already includes the count word, and the limit is measured the same way. A last
  // record at offset 600 with a 4-byte value would end at 608, so the limit would be 607, one byte
  // short.
  const Built cut = Build(Port(0), static_cast<uint16_t>(last.offset + 4 + last.value.size() - 1));
  EXPECT_EQ(cut.status, static_cast<uint32_t>(RM_STATUS_ERROR_INSUFFICIENT_BUFFER_SIZE));
  EXPECT_EQ(cut.list.size(), whole.list.size() - 1);
}

TEST_F(HbaAttributes, CriticalTemperatureEndsTheListWith551) {
  sim::fc::ArmMailboxStatus(Sim(0), 0x17, 0xFA, 3);
  const Built b = Build(Port(0));
  // The failure status comes together with a usable partial list: the records written before the
  // stop are kept and 551 closes it.
  EXPECT_EQ(b.status, static_cast<uint32_t>(RM_STATUS_ERROR_ADAPTER_STOPPED));
  // This must be an assertion that ends the test, since back() on an empty vector is undefined.
  ASSERT_FALSE(b.list.empty());
  EXPECT_EQ(b.list.back().id, 551);
  EXPECT_EQ(b.list.back().U32(), 0xFFFFFFu);
}

TEST_F(HbaAttributes, HbaApiFailuresAndStaleAnswers) {
  sim::hbaapi::StaleNext(sim::hbaapi::Query::kAdapterAttributes, 1);
  EXPECT_EQ(Build(Port(0)).status, 0u);
  EXPECT_EQ(sim::hbaapi::RefreshCount(), 1u) << "one refresh, then one more read";
  sim::hbaapi::StaleNext(sim::hbaapi::Query::kAdapterAttributes, 2);
  // The adapter query gets only one repeat. If that is stale too, its status becomes the builder's
  // result, unlike the port query below, which tolerates a second stale answer.
  EXPECT_EQ(Build(Port(0)).status, static_cast<uint32_t>(HBA_STATUS_ERROR_STALE_DATA));
  sim::hbaapi::StaleNext(sim::hbaapi::Query::kPortAttributes, 2);
  EXPECT_EQ(Build(Port(0)).status, 0u) << "a stale second port answer is used as it is";
  sim::hbaapi::FailNext(sim::hbaapi::Query::kPortAttributes, HBA_STATUS_ERROR);
  EXPECT_EQ(Build(Port(0)).status, static_cast<uint32_t>(HBA_STATUS_ERROR));
  HBA_NAME unknown;
  std::memset(unknown.wwn, 0x5A, sizeof unknown.wwn);
  // The list builder has its own status for an unknown name, different from the invalid handle
  // status that the record readers return.
  EXPECT_EQ(Build(unknown).status, static_cast<uint32_t>(RM_STATUS_ERROR_WWN_OR_MAC_NOT_FOUND));
  const HBA_NAME name = Port(0);
  ASSERT_EQ(acquireHbaSemaphore(&name), 0u) << "every path released the lock";
  releaseHbaSemaphore(&name);
}

TEST_F(HbaAttributes, Sli4PortListsFirmwareAndBootVersions) {
  auto& versions = Sim(kE200).Area<sim::fc::SliConfigAttributesState>();
  const HBA_NAME name = Port(kE200);
  // The controller's attribute command fails: the five boot rows are skipped.
  Sim(kE200).Area<sim::fc::SliConfigState>().response_status[0x79] = {1, 0};
  const Built b = Build(name);
  ASSERT_EQ(b.status, 0u);
  // Compared with the classic list, 563 to 566 and 591 appear, while the overlay and load texts
  // 529, 530, 548, 545 and 546 do not. The boot records 532 and 534 are absent because of the
  // failed command.
  EXPECT_EQ(IdsOf(b.list),
            WithFcGetters(name, {513, 518, 514, 519, 533, 525, -515, 516, 517, 520, 521, -586, -556, -597, 524, 535,
                                 557, 561, 523, 526, -549, 563, 564, 565, 566, 531, 522, 528, 591, -537, -547, -553,
                                 544, 527, -550, -560, -555, -594, 551, 552, 554, 585}));
  EXPECT_EQ(Get(b.list, 556).U32(), 4u);
  EXPECT_EQ(Get(b.list, 522).Text(), versions.running_firmware);
  // Records 522 and 528 both carry the running version; only 591 shows the one in flash, which may
  // differ until the firmware is activated.
  EXPECT_EQ(Get(b.list, 528).Text(), versions.running_firmware);
  EXPECT_EQ(Get(b.list, 591).Text(), versions.flash_firmware);

  Sim(kE200).Area<sim::fc::SliConfigState>().response_status.clear();
  Sim(kE200).Area<sim::fc::BootConfigState>().boot_config = 1;
  const Built boot = Build(name);
  ASSERT_EQ(boot.status, 0u);
  // With the command answered, 534, 587 to 590, 532 and 572 are inserted between 591 and the
  // getter records; the rest keeps its order.
  EXPECT_EQ(IdsOf(boot.list),
            WithFcGetters(name, {513, 518, 514, 519, 533, 525, -515, 516, 517, 520, 521, -586, -556, -597, 524, 535,
                                 557, 561, 523, 526, -549, 563, 564, 565, 566, 531, 522, 528, 591, 534, 587, 588, 589,
                                 590, 532, 572, -537, -547, -553, 544, 527, -550, -560, -555, -594, 551, 552, 554,
                                 585}));
  EXPECT_EQ(Get(boot.list, 534).Text(), "14.2.301.0") << "cut at its first blank";
  EXPECT_EQ(Get(boot.list, 587).Text(), "14.2.301.0");
  EXPECT_EQ(Get(boot.list, 588).Text(), "14.2.301.1");
  EXPECT_EQ(Get(boot.list, 590).Text(), "4.12a9");
  EXPECT_EQ(Get(boot.list, 532).U32(), 1u) << "the boot state byte";
  EXPECT_EQ(Get(boot.list, 572).Text(), "CVBOOTIPL");
}

TEST(ControllerAttributes, BootCodeVersionsAreCutAtTheirFirstBlank) {
  sim::fc::Board b = sim::fc::MakeBoard(0);
  b.device_id = 0xE200;
  b.sli_mode = 4;
  // No fixture starts the library here, so the driver gets its board first, then the global
  // adapter table is cleared and set up from it. The calls below address the board by number 0,
  // not by name.
  sim::fc::TheDriver().SetBoards({b});
  std::memset(adapters, 0, sizeof adapters);
  InitDiagEnv(adapters);
  char record[kCntlAddlRecordBytes];
  std::memset(record, 0, sizeof record);
  ASSERT_EQ(SC_PerformCommonGetCntlAddlAttributes(0, record), 0u);
  EXPECT_STREQ(record + kCntlUniversalBios, "14.2.301.0");
  EXPECT_STREQ(record + kCntlX86Bios, "14.2.301.1");
  EXPECT_STREQ(record + kCntlEfiBios, "14.2.301.2");
  EXPECT_STREQ(record + kCntlFcode, "4.12a9");
  // The file name is read with a bound of 16 bytes, so the check does not depend on a terminator
  // inside the field.
  EXPECT_EQ(std::string(record + kCntlIplFileName, strnlen(record + kCntlIplFileName, 16)), "CVBOOTIPL");
  char versions[kFwVersionBytes];
  ASSERT_EQ(SLI_CFG_GetFwVersion(0, versions), 0u);
  EXPECT_STREQ(versions, "14.2.455.6");
  // One call fills both versions: the first text starts the buffer and the flash version sits at
  // its own offset.
  EXPECT_STREQ(versions + kFwVersionFlash, "14.2.470.0");
  EXPECT_EQ(SLI_CFG_GetFwVersion(0, nullptr), static_cast<uint32_t>(RM_STATUS_ERROR_INVALID_ARGUMENT));
  // Switching the support off must come after the successful reads and the null check, because
  // from here on both functions refuse with the not-supported status.
  sim::fc::TheDriver().FindBoard(0)->Area<sim::fc::DriverInfoState>().sli_config_ext_supported = false;
  EXPECT_EQ(SLI_CFG_GetFwVersion(0, versions), static_cast<uint32_t>(RM_STATUS_ERROR_NOT_SUPPORTED));
  EXPECT_EQ(SC_PerformCommonGetCntlAddlAttributes(0, record), static_cast<uint32_t>(RM_STATUS_ERROR_NOT_SUPPORTED));
  // The driver is shared by the tests of the process and no fixture cleans up here, so the board
  // is removed by hand.
  sim::fc::TheDriver().Reset();
}

/* Converged functions: the getters' answers as the fake model holds them,
 * each text "t<id>" and each number the id plus 1000. */
class ConvergedAttributes : public HbaAttributes {
 protected:
  void TearDown() override {
    // The fake goes first, while the library it is installed in is still running.
    Remove();
    HbaAttributes::TearDown();
  }
  /* A function of the model installed next. */
  FakeFunction& Function(const HBA_NAME& name, uint32_t kindTag, std::initializer_list<uint16_t> texts,
                         std::initializer_list<uint16_t> ints) {
    // The model is created on first use, so several functions can share it. The returned reference
    // is valid only until Remove().
    if (!model_) model_.emplace();
    FakeFunction& f = model_->Add(name, {{kindTag, 1}});
    // Values derived from the id make a mix-up visible: a record filled from the wrong getter
    // would show another id's number.
    for (uint16_t id : texts) f.text[id] = "t" + std::to_string(id);
    for (uint16_t id : ints) f.u32[id] = 1000u + id;
    return f;
  }
  void Remove() { model_.reset(); }
  std::optional<ConvergedFake> model_;
};

TEST_F(ConvergedAttributes, FcoeFunctionJoinsHbaApiAndConvergedValues) {
  const HBA_NAME name = Port(kFcoe);
  FakeFunction& f =
      Function(name, FEATURE_TAG_IS_MW_FCoE, {515, 516, 517, 528, 522, 591, 521, 534, 520, 572, 581, 596, 583},
               {562, 559, 595, 597, 584});
  // The name is binary and its second byte is zero, so the length is given explicitly; as a plain
  // C string it would end after one byte.
  f.text[531] = std::string("\x10\x00\x00\x90\xFA\x01\x02\x03", 8);
  // Tag 426 marks the port as 10GBASE-T, which turns record 585 into 2.
  f.tags[426] = 1;
  const Built b = Build(name);
  ASSERT_EQ(b.status, 0u);
  EXPECT_EQ(model_->calls.refresh_modes, std::vector<uint32_t>{10});
  // Ids such as 515 and 521, which are getter-dependent or HBA API values on a classic port, come
  // from the model here and are therefore expected without a minus sign or in a new place.
  EXPECT_EQ(IdsOf(b.list),
            WithFcGetters(name, {513, 518, 514, 519, 533, 525, 515, 516, 517, 528, 522, 591, 521, 534, 531, 562, 559,
                                 595, 520, 572, 581, 597, 596, 584, 583, -556, -597, 524, 535, 557, 561, 523, 526,
                                 -549, 563, 564, 565, 566, 532, -537, -547, -553, 544, 527, -550, -560, -555, -594,
                                 551, 552, 554, 585}));
  EXPECT_EQ(Get(b.list, 515).Text(), "t515");
  EXPECT_EQ(Get(b.list, 584).U32(), 1584u);
  EXPECT_EQ(Get(b.list, 532).U32(), 1u) << "a Vortigen FCoE function's boot state";
  EXPECT_EQ(Get(b.list, 527).U32(), 0x0704u) << "the PCI device id";
  EXPECT_EQ(Get(b.list, 585).U32(), 2u) << "a 10GBASE-T port";
}

TEST_F(ConvergedAttributes, IscsiAndNicFunctionsListOnlyConvergedValues) {
  struct Case {
    const char* name;
    uint32_t tag;
    std::vector<uint16_t> ids;
  };
  // These lists are compared literally, without WithFcGetters, since such functions are not Fibre
  // Channel ports.
  const std::vector<uint16_t> iscsi = {513, 514, 515, 516, 517, 528, 522, 591, 521, 534, 525, 533, 520, 572, 573,
                                       574, 575, 576, 577, 578, 579, 580, 581, 597, 596, 582, 583, 551, 586, 523,
                                       524, 526, 571, 527, 556, 558, 555, 560, 559, 595, 557, 561, 594, 562, 552, 585};
  // NIC adds 592, 593 and 532 after 520, and 567 to 570 before 585. The fake holds those values
  // for iSCSI as well, so their absence there is the builder's choice and not a lack of data.
  std::vector<uint16_t> nic = {513, 514, 515, 516, 517, 528, 522, 591, 521, 534, 525, 533, 520, 592, 593, 532,
                               572, 573, 574, 575, 576, 577, 578, 579, 580, 581, 597, 596, 582, 583, 551, 586,
                               523, 524, 526, 571, 527, 556, 558, 555, 560, 559, 595, 557, 561, 594, 562, 552,
                               567, 568, 569, 570, 585};
  const Case cases[] = {{"iSCSI", FEATURE_TAG_IS_MW_iSCSI, iscsi}, {"NIC", FEATURE_TAG_IS_MW_NIC, nic}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The tag is the last byte of the name, which gives the two cases different ports.
    const HBA_NAME name{{0x10, 0, 0, 0x90, 0xFA, 0x70, 0x04, static_cast<uint8_t>(c.tag)}};
    FakeFunction& f =
        Function(name, c.tag,
                 {514, 515, 516, 517, 528, 522, 591, 521, 534, 525, 533, 520, 592, 593, 572, 573, 574, 575, 576,
                  577, 578, 579, 580, 581, 596, 582, 583, 586, 567, 568, 569},
                 {532, 597, 551, 523, 524, 526, 527, 556, 558, 555, 560, 559, 595, 557, 561, 594, 562, 570});
    f.text[817] = "00-11-22-33-44-5f";
    // Clearing also resets the refresh counter, so the zero expected below covers this build
    // alone.
    sim::hbaapi::ClearFaults();
    const Built b = Build(name);
    ASSERT_EQ(b.status, 0u);
    EXPECT_EQ(IdsOf(b.list), c.ids) << "584 is not supported: no record";
    // The hyphenated text of 817 becomes six bytes, padded with two zeros to the eight of a name.
    EXPECT_EQ(Get(b.list, 571).value, (std::vector<uint8_t>{0x00, 0x11, 0x22, 0x33, 0x44, 0x5F, 0, 0}));
    EXPECT_EQ(Get(b.list, 552).U32(), 3u);
    EXPECT_EQ(Get(b.list, 585).U32(), 1u);
    EXPECT_EQ(sim::hbaapi::RefreshCount(), 0u);
    // Function() reuses an installed model, so it is dropped here to start the next case with an
    // empty one.
    Remove();
  }
}

TEST_F(ConvergedAttributes, MacTextsThatAreNotAddressesGiveNo571) {
  const HBA_NAME name{{0x10, 0, 0, 0x90, 0xFA, 0x70, 0x04, 0x01}};
  for (const char* text : {"00:11:22:33:44:55", "00-11-22-33-44-5", ""}) {
    SCOPED_TRACE(text);
    Function(name, FEATURE_TAG_IS_MW_iSCSI, {}, {}).text[817] = text;
    const Built b = Build(name);
    ASSERT_EQ(b.status, 0u);
    // A text in the wrong format, such as one with colons or a one-digit last group, costs only
    // its own record; the build still succeeds.
    EXPECT_EQ(fc_test::Find(b.list, 571), nullptr);
    Remove();
  }
}

}  // namespace

namespace {

/* A port whose VPD names no model is named by its PCI ids: a Holvick
 * board the family's table answers for (its fallback, as no entry knows
 * these ids), while a Ferrant board, of no family with a model table, ends
 * the list with 1. */
TEST_F(HbaAttributes, WithoutAVpdModelThePciIdsNameTheModel) {
  for (unsigned n : {kHolvick, kOtherHolvick}) {
    const sim::fc::Board& b = Sim(n);
    SCOPED_TRACE(b.device_id);
    // The remaining fields start at zero, and the sizes below tell the lookup how much room each
    // text has.
    ADAPTER_MODEL_DESC query{};
    query.deviceId = b.device_id;
    query.vendorId = b.vendor_id;
    query.subsystemDeviceId = b.subsystem_id;
    query.subsystemVendorId = b.subsystem_vendor_id;
    query.modelSize = query.shortDescriptionSize = query.longDescriptionSize = query.baseModelSize =
        ADAPTER_MODEL_TEXT_BYTES;
    // The expected texts come from the family's own lookup and not from literals, so the test
    // checks that list and table agree and survives a change of the table's wording.
    ASSERT_EQ(GetHolvickAdapterModelAndDesc(&query), 0u);
    const Built built = Build(Port(n));
    ASSERT_EQ(built.status, 0u);
    EXPECT_EQ(Get(built.list, 516).Text(), query.model);
    EXPECT_EQ(Get(built.list, 517).Text(), query.shortDescription);
  }
  // With neither a model text nor a family table there is nothing to name the board by, and the
  // whole build fails instead of listing an empty model.
  EXPECT_EQ(Build(Port(kFerrant)).status, static_cast<uint32_t>(RM_STATUS_ERROR));
}

}  // namespace
