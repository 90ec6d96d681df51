/* Converged functions for the tests of a started library: a converged model
 * that knows the functions a test adds and answers their feature tags (0
 * for a tag not set), and the model's and the converged operations' calls
 * answered from tables and recorded. An attribute not set answers 1, a
 * function not known 2. Installed for the life of the object, which puts
 * back the table registered before it; a test that sets its functions
 * first and installs afterwards holds it in a std::optional. */
#ifndef TESTS_MGMT_FC_CONVERGED_FAKE_H
#define TESTS_MGMT_FC_CONVERGED_FAKE_H

#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "fc/inventory/converged_model.h"
#include "fc/features/feature_list.h"
#include "fc/attributes/port_calls.h"
#include "mavrik/status.h"

namespace fc_test {

/* One converged function and what the model answers of it. */
struct FakeFunction {
  HBA_NAME name{};
  // A tag missing here is no failure: Feature and Features answer 0 for it, while an id missing
  // from the attribute maps below makes Answer fail.
  std::map<uint32_t, uint32_t> tags;  // feature tag -> answer
  std::map<uint32_t, uint32_t> u32;   // attribute id -> value
  std::map<uint32_t, uint64_t> u64;
  std::map<uint32_t, std::string> text;
  // Read by the port_speed call alone, so a speed put into text under the same id is not found
  // there.
  std::map<uint32_t, std::string> speed;  // 815, 816, 856
  std::optional<RM_ISCSI_QOS> qos;
  // While empty, GetPfc fails for this function. SetPfc records its argument and leaves this value
  // as it is, so a get after a set still returns what the test put here.
  std::optional<uint32_t> pfc_throttle;
  MAL_PORT_PROPERTIES properties{};
  // Key that links two calls: Tags hands it out for a name, and Properties finds the function
  // again by it. Functions left at 0 share that tag, and Properties then answers from the one
  // added first.
  uint32_t port_tag = 0;
};

/* What the operations were asked to do. */
struct FakeCalls {
  // The vectors here keep arguments in call order but not the port name, so a test with two
  // functions cannot tell from them which one was addressed.
  std::vector<uint16_t> forced_speeds;
  std::vector<uint8_t> sriov, vepa, fec, enables;
  std::vector<uint32_t> vntag, pfc_throttle, iscsi_boot, cleared_tags;
  // Filled through both tables, since the model's refresh and the port calls' refresh_attrs are
  // the same callback.
  std::vector<uint32_t> refresh_modes;
};

// The registered tables hold plain function pointers with no context argument, so the static
// callbacks find the object through self_. That allows one live object at a time: a second would
// take over self_, and its destructor would leave the first without it. Lookups by name go through
// Find, simple setters through Record, and answers come from what the test stored.
class ConvergedFake {
 public:
  ConvergedFake() : previous_(&TheConvergedModel()) {
    // Set before the tables are registered, because a callback may run as soon as they are. The
    // members are already built at this point, so such a call walks an empty functions_.
    self_ = this;
    RegisterConvergedModel(&kModel);
    RegisterPortCalls(&kCalls);
    // Comes after both registrations, so whatever it asks of the converged model reaches this
    // fake's table and not the previous one.
    gMainFeatureList.InitCNAMgmt(1);
  }
  ~ConvergedFake() {
    // The port calls go back to none, whereas the model goes back to the table found at
    // construction.
    RegisterPortCalls(nullptr);
    RegisterConvergedModel(previous_);
    gMainFeatureList.InitCNAMgmt(1);
    // Cleared last, because the recording callbacks use self_ without a check and must not run
    // after this while a table is still registered.
    self_ = nullptr;
  }
  // A copy would run the destructor a second time and take the tables away while the first object
  // still counts on them.
  ConvergedFake(const ConvergedFake&) = delete;
  ConvergedFake& operator=(const ConvergedFake&) = delete;

  /* A function named 10:00:00:00:00:00:CA:<last>. */
  FakeFunction& Add(uint8_t last, std::map<uint32_t, uint32_t> tags) {
    HBA_NAME name{};
    name.wwn[0] = 0x10;
    name.wwn[6] = 0xCA;
    name.wwn[7] = last;
    return Add(name, std::move(tags));
  }
  // Returns the stored entry, so a test can go on filling its maps. Names are not checked for
  // duplicates: Find stops at the first match, so settings made through the reference to a second
  // entry of the same name do not show in lookups by name.
  FakeFunction& Add(HBA_NAME name, std::map<uint32_t, uint32_t> tags) {
    FakeFunction f;
    f.name = name;
    f.tags = std::move(tags);
    functions_.push_back(f);
    return functions_.back();
  }
  FakeCalls calls;
  /* Answers of the SLI-4 settings for Fibre Channel ports too. */
  std::optional<uint8_t> fec_enabled;

 private:
  static FakeFunction* Find(HBA_NAME name) {
    // Makes a lookup by name answer as for an unknown function when no fake is alive.
    if (self_ == nullptr) return nullptr;
    for (FakeFunction& f : self_->functions_)
      if (std::memcmp(f.name.wwn, name.wwn, 8) == 0) return &f;
    return nullptr;
  }
  // Shared by the attribute calls; the member pointer chooses the map to search. The output is
  // written on success alone: asking u32 for id 527 when the test set no 527 returns
  // RM_STATUS_ERROR and leaves the caller's value as it was.
  template <class Map, class T>
  static uint32_t Answer(HBA_NAME name, Map FakeFunction::*map, uint32_t id, T* out) {
    FakeFunction* f = Find(name);
    if (f == nullptr) return RM_STATUS_ERROR_NOT_SUPPORTED;
    auto it = (f->*map).find(id);
    if (it == (f->*map).end()) return RM_STATUS_ERROR;
    *out = it->second;
    return RM_STATUS_OK;
  }

  /* The model's table. */
  static int Build(uint8_t) { return 0; }
  // Reports no boards, and BoardNumber and PortName below fail, so the added functions are
  // reachable by name and not by board number.
  static uint32_t Count(uint32_t* count) {
    *count = 0;
    return 0;
  }
  static uint32_t BoardNumber(HBA_NAME, uint32_t*) { return 1; }
  static uint32_t PortName(uint32_t, HBA_NAME*) { return 1; }
  static uint32_t Int32(HBA_NAME name, uint32_t id, uint32_t* value) { return Answer(name, &FakeFunction::u32, id, value); }
  static uint32_t FcoePort(HBA_NAME, HBA_NAME*) { return 1; }
  // The address of a static serves as a handle that is not null. No CCvnCNAMgmt lies behind it, so
  // it must not be dereferenced; IsBuilt just compares it with null, and Destroy has nothing to
  // free.
  static CCvnCNAMgmt* Make(CCvnFeatureList*, const char*) { return reinterpret_cast<CCvnCNAMgmt*>(&self_); }
  static void Destroy(CCvnCNAMgmt*) {}
  static bool IsBuilt(const CCvnCNAMgmt* model) { return model != nullptr; }
  static void NoHold() {}
  static bool Facts(HBA_NAME, ConvergedAdapterFacts*) { return false; }
  static bool NoMac(HBA_NAME, HBA_NAME*) { return false; }
  static bool Knows(HBA_NAME name) { return Find(name) != nullptr; }
  // An unknown function gives 255 here but RM_STATUS_ERROR in Features, and in both cases the
  // output is not written.
  static uint32_t Feature(HBA_NAME name, uint32_t tag, uint32_t* answer) {
    FakeFunction* f = Find(name);
    if (f == nullptr) return 255;
    auto it = f->tags.find(tag);
    *answer = it == f->tags.end() ? 0 : it->second;
    return RM_STATUS_OK;
  }
  // Writes one byte for each tag from 0 to count - 1, so the caller needs room for count bytes.
  // Answers are cut to eight bits: 0x101 set by a test arrives as 1 here, but whole through
  // Feature.
  static uint32_t Features(HBA_NAME name, uint32_t count, uint8_t* answers) {
    FakeFunction* f = Find(name);
    if (f == nullptr) return RM_STATUS_ERROR;
    for (uint32_t tag = 0; tag < count; ++tag) {
      auto it = f->tags.find(tag);
      answers[tag] = it == f->tags.end() ? 0 : static_cast<uint8_t>(it->second);
    }
    return RM_STATUS_OK;
  }

  /* The calls' table. */
  static uint32_t Refresh(HBA_NAME, uint32_t mode) {
    self_->calls.refresh_modes.push_back(mode);
    return 0;
  }
  static uint32_t Int64(HBA_NAME name, uint32_t id, uint64_t* value) { return Answer(name, &FakeFunction::u64, id, value); }
  static uint32_t Text(HBA_NAME name, uint32_t id, char* text, uint32_t size) {
    std::string value;
    const uint32_t status = Answer(name, &FakeFunction::text, id, &value);
    // A text too long is cut and terminated, and the status stays RM_STATUS_OK: with size 5,
    // "abcdef" arrives as "abcd".
    if (status == RM_STATUS_OK) std::snprintf(text, size, "%s", value.c_str());
    return status;
  }
  static uint32_t Speed(HBA_NAME name, char* text, uint32_t id, const void*) {
    std::string value;
    const uint32_t status = Answer(name, &FakeFunction::speed, id, &value);
    // This call passes no buffer size, so the caller must offer room for up to 255 bytes including
    // the terminator.
    if (status == RM_STATUS_OK) std::snprintf(text, 255, "%s", value.c_str());
    return status;
  }
  static uint32_t Tags(HBA_NAME name, uint32_t* asic, uint32_t* port) {
    FakeFunction* f = Find(name);
    if (f == nullptr) return RM_STATUS_ERROR_NOT_SUPPORTED;
    *asic = 1;
    *port = f->port_tag;
    return RM_STATUS_OK;
  }
  static uint32_t GetPfc(HBA_NAME name, uint32_t* value) {
    FakeFunction* f = Find(name);
    if (f == nullptr || !f->pfc_throttle) return RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED;
    *value = *f->pfc_throttle;
    return RM_STATUS_OK;
  }
  // Like the other setters built on Record, it ignores the name and succeeds even for a function
  // that was never added.
  static uint32_t SetPfc(HBA_NAME, uint32_t v) { return Record(self_->calls.pfc_throttle, v); }
  static uint32_t SetVnTag(HBA_NAME, uint32_t v) { return Record(self_->calls.vntag, v); }
  static uint32_t Qos(HBA_NAME name, RM_ISCSI_QOS* qos) {
    FakeFunction* f = Find(name);
    if (f == nullptr || !f->qos) return RM_STATUS_ERROR_NOT_SUPPORTED;
    *qos = *f->qos;
    return RM_STATUS_OK;
  }
  static uint32_t IscsiBoot(HBA_NAME, uint32_t v) { return Record(self_->calls.iscsi_boot, v); }
  static uint32_t Sriov(HBA_NAME, uint8_t v) { return Record(self_->calls.sriov, v); }
  static uint32_t Vepa(HBA_NAME, uint8_t v) { return Record(self_->calls.vepa, v); }
  static uint32_t Enable(HBA_NAME, uint8_t v) { return Record(self_->calls.enables, v); }
  // The answer belongs to the whole fake and not to one function, so every name gets the same one.
  // SetFec does not change it.
  static uint32_t GetFec(HBA_NAME, uint8_t* enabled) {
    if (!self_->fec_enabled) return RM_STATUS_ERROR_NOT_SUPPORTED;
    *enabled = *self_->fec_enabled;
    return RM_STATUS_OK;
  }
  static uint32_t SetFec(HBA_NAME, uint8_t v) { return Record(self_->calls.fec, v); }
  static uint32_t ForceSpeed(HBA_NAME, uint16_t code) { return Record(self_->calls.forced_speeds, code); }
  static uint32_t Clear(uint32_t tag) { return Record(self_->calls.cleared_tags, tag); }
  static uint32_t Properties(uint32_t tag, MAL_PORT_PROPERTIES* out) {
    for (const FakeFunction& f : self_->functions_)
      if (f.port_tag == tag) {
        *out = f.properties;
        return RM_STATUS_OK;
      }
    return RM_STATUS_ERROR;
  }
  // Casts to the element type of the chosen vector and reports success, so a setter that has to
  // fail in a test needs a callback of its own.
  template <class V, class T>
  static uint32_t Record(std::vector<V>& into, T value) {
    into.push_back(static_cast<V>(value));
    return RM_STATUS_OK;
  }

  static uint32_t NoPciIds(uint32_t, uint16_t*, uint16_t*, uint16_t*, uint16_t*, uint8_t*, uint8_t*) { return 1; }
  // Static storage keeps the table valid for as long as it is registered. Attribute, text and
  // refresh callbacks are shared with kCalls, so both routes give the same answers and record in
  // the same place.
  static constexpr ConvergedModel kModel = {.build = Build,
                                            .board_count = Count,
                                            .board_number = BoardNumber,
                                            .port_name = PortName,
                                            .attribute_int32 = Int32,
                                            .fcoe_port_name = FcoePort,
                                            .make = Make,
                                            .destroy = Destroy,
                                            .is_built = IsBuilt,
                                            .hold_shared = NoHold,
                                            .release_shared = NoHold,
                                            .adapter_facts = Facts,
                                            .function_by_current_mac = NoMac,
                                            .knows_function = Knows,
                                            .feature = Feature,
                                            .feature_list = Features,
                                            .attribute_string = Text,
                                            .attribute_int64 = Int64,
                                            .refresh = Refresh,
                                            .pci_ids = NoPciIds};
  static constexpr PortCalls kCalls = {.refresh_attrs = Refresh,
                                       .attr_int32 = Int32,
                                       .attr_int64 = Int64,
                                       .attr_string = Text,
                                       .port_speed = Speed,
                                       .port_disco_config_tags = Tags,
                                       .get_pfc_throttle = GetPfc,
                                       .set_pfc_throttle = SetPfc,
                                       .set_vntag_state = SetVnTag,
                                       .iscsi_get_qos = Qos,
                                       .iscsi_set_boot_bios = IscsiBoot,
                                       .nic_set_sriov = Sriov,
                                       .nic_set_vepa = Vepa,
                                       .cna_set_port_enabled = Enable,
                                       .get_fec_enable = GetFec,
                                       .set_fec_enable = SetFec,
                                       .set_forced_link_speed = ForceSpeed,
                                       .clear_10gbaset_counters = Clear,
                                       .get_port_physical_properties = Properties};

  // Inline, so that all test sources including this header share one pointer.
  static inline ConvergedFake* self_ = nullptr;
  // Kept as a pointer, so the previous table must outlive this object.
  const ConvergedModel* previous_;
  std::deque<FakeFunction> functions_;  // references stay valid
};

}  // namespace fc_test

#endif
