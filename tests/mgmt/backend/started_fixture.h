/* Fixture of the tests of adapter properties: the back end started over
 * chosen simulated adapters through VORI_init, with helpers that read and
 * set properties the way a front end does and pick mailbox commands out of
 * the journal. */
#ifndef TESTS_MGMT_VG_STARTED_FIXTURE_H
#define TESTS_MGMT_VG_STARTED_FIXTURE_H

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "backend_fixture.h"
#include "backend/drivers/hierarchy_refresh.h"
#include "backend/command/node_context.h"
#include "vori/vori_api.h"

namespace backend_test {

class StartedTest : public BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    /* A change another test's commands found is not this test's. */
    vori_take_hierarchy_stale();
    vm_flag.store(0);
    vori_reset_last_status();
  }
  void TearDown() override {
    Stop();
    vm_flag.store(0);
    BackendTest::TearDown();
  }
  /* Starts the back end over `adapters` (the default topology when empty). */
  void Start(std::vector<sim::cna::Adapter> adapters = {}) {
    Stop();
    if (!adapters.empty()) Sim().SetAdapters(std::move(adapters));
    const VORI_status_t st = VORI_init();
    started_ = true; /* a client counted by a failed start leaves with Stop */
    ASSERT_EQ(st, VORI_STATUS_SUCCESS);
    Sim().ClearJournal();
    vori_reset_last_status();
  }
  void Stop() {
    vori_take_hierarchy_stale();
    if (started_) VORI_exit();
    started_ = false;
  }

  static node* Root() { return hm_get_root(vori_current_hierarchy); }
  /* Adapter group `instance`. */
  static node* Adapter(int instance = 0) {
    node* vg = get_first_instance(Root(), "Vortigen");
    for (int i = 0; vg != nullptr && i < instance; ++i) vg = vori_next_instance(vg);
    return vg;
  }
  static node* Group(node* parent, const char* name) { return internal_get_node(parent, name, VORI_NODE_GROUP); }
  static node* Property(node* group, const char* name) { return internal_get_node(group, name, VORI_NODE_PROPERTY); }
  /* The stored value, without running the handler. */
  static std::string Cached(node* group, const char* name) {
    node* p = Property(group, name);
    return p != nullptr ? p->u.prop->val : "<missing>";
  }
  /* A get through the model, as a front end makes it. */
  static VORI_status_t Get(node* group, const char* name, std::string* value) {
    node* p = Property(group, name);
    if (p == nullptr) return -1;
    char text[VORI_VALUE_SIZE] = {};
    const VORI_status_t st = VORI_get_property_val(group->node_tag, p->node_tag, text, sizeof text);
    *value = text;
    return st;
  }
  static std::string Got(node* group, const char* name) {
    std::string value;
    const VORI_status_t st = Get(group, name, &value);
    return st == VORI_STATUS_SUCCESS ? value : "<status " + std::to_string(st) + ">";
  }
  static VORI_status_t Set(node* group, const char* name, const std::string& value) {
    node* p = Property(group, name);
    if (p == nullptr) return -1;
    return VORI_set_property_val(group->node_tag, p->node_tag, value.c_str(),
                                 static_cast<std::int32_t>(value.size() + 1));
  }
  /* Runs action `name` of `context` as a front end does, parameters in
   * order; an empty text is a parameter not given. */
  static VORI_status_t Act(node* context, const char* name, std::initializer_list<const char*> values = {}) {
    char params[VORI_MAX_PARAMS][VORI_VALUE_SIZE] = {};
    for (auto& p : params) p[0] = static_cast<char>(VORI_PARAM_ABSENT);
    std::size_t i = 0;
    for (const char* v : values) {
      if (i < VORI_MAX_PARAMS && v[0] != '\0') std::snprintf(params[i], VORI_VALUE_SIZE, "%s", v);
      ++i;
    }
    node* action = context != nullptr ? internal_get_node(context, name, VORI_NODE_ACTION) : nullptr;
    EXPECT_NE(action, nullptr) << name;
    return action == nullptr ? -1 : VORI_do_action(context->node_tag, action->node_tag, params, nullptr);
  }
  /* The mailbox commands of (subsystem, opcode) the journal holds. */
  static std::vector<sim::cna::JournalEntry> Commands(std::uint8_t subsystem, std::uint8_t opcode) {
    std::vector<sim::cna::JournalEntry> out;
    for (auto& e : Mailboxes())
      if (e.MailboxHeader()[0] == opcode && e.MailboxHeader()[1] == subsystem) out.push_back(e);
    return out;
  }
  /* The request payload of a journalled mailbox command (after its header). */
  static std::span<const std::uint8_t> Request(const sim::cna::JournalEntry& e) {
    const auto header = e.MailboxHeader();
    const std::size_t at = static_cast<std::size_t>(header.data() - e.sent.data()) + sim::cna::kMailboxHeaderSize;
    return std::span<const std::uint8_t>(e.sent).subspan(at);
  }
  /* A firmware handler that answers `bytes` from offset `at` of the payload. */
  static sim::cna::CommandHandler Answering(std::size_t size, std::vector<std::uint8_t> bytes, std::size_t at = 0) {
    return [size, bytes, at](sim::cna::Command& cmd) {
      auto reply = cmd.Payload();
      if (reply.size() < size) return cmd.Fail(4, 0);
      std::fill(reply.begin(), reply.begin() + size, std::uint8_t{0});
      std::copy(bytes.begin(), bytes.end(), reply.begin() + at);
      cmd.SetActualLength(static_cast<std::uint32_t>(size));
    };
  }

  bool started_ = false;
};

}  // namespace backend_test

#endif
