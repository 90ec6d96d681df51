/* Fixture of the back-end tests: a fresh simulated converged platform behind
 * the device seam, an empty vori_glob, the host-tool stand-ins first on
 * PATH, and helpers over the simulator's journal. */
#ifndef TESTS_MGMT_VG_BACKEND_FIXTURE_H
#define TESTS_MGMT_VG_BACKEND_FIXTURE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "cna_sim.h"
#include "port/char_devices.h"
#include "backend/drivers/driver_channels.h"
#include "backend/drivers/driver_ids.h"
#include "backend/startup/backend_core.h"
#include "backend/drivers/hierarchy_refresh.h"
#include "backend/drivers/vori_glob.h"
#include "vori/core/backend.h"
#include "vori/core/hm.h"
#include "vori/core/schema.h"
#include "vori/vori_api.h"

namespace backend_test {

inline sim::cna::Simulator& Sim() { return sim::cna::TheSimulator(); }

/* vori_glob as at load: zero, every descriptor slot -1. */
inline void ClearGlob() {
  std::lock_guard lock(vori_tables_mutex());
  vori_glob = vori_global{};
  std::fill(std::begin(vori_glob.nic.os_handles), std::end(vori_glob.nic.os_handles), -1);
  std::fill(std::begin(vori_glob.iscsi.os_handles), std::end(vori_glob.iscsi.os_handles), -1);
}

/* Both discoveries as start-up runs them, with their counts kept. */
inline void Discover() {
  vori_glob.iscsi.valid_hba = os_get_port_instances(vori_glob.iscsi.os_handles, VORI_MAX_FUNCTIONS);
  vori_glob.nic.valid_hba = os_get_nic_port_instances(vori_glob.nic.os_handles, VORI_MAX_FUNCTIONS);
}

/* Little-endian words of a record or header. */
inline std::uint32_t Le32(const std::uint8_t* p, std::size_t at) {
  return p[at] | p[at + 1] << 8 | p[at + 2] << 16 | static_cast<std::uint32_t>(p[at + 3]) << 24;
}
inline std::uint32_t Le32(std::span<const std::uint8_t> b, std::size_t at) { return Le32(b.subspan(at, 4).data(), 0); }
inline void PutLe32(std::uint8_t* p, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

/* The code of the model's last status. */
inline VORI_status_t LastStatusCode() {
  VORI_status_t code = -1;
  vori_get_last_status(&code, nullptr);
  return code;
}

/* The journal's entries of one route and request. */
inline std::vector<sim::cna::JournalEntry> Requests(sim::cna::Route route, std::uint64_t request) {
  std::vector<sim::cna::JournalEntry> out;
  for (const auto& e : Sim().Journal())
    if (e.route == route && e.request == request) out.push_back(e);
  return out;
}

/* Every mailbox command the journal holds, in order. */
inline std::vector<sim::cna::JournalEntry> Mailboxes() {
  std::vector<sim::cna::JournalEntry> out;
  for (const auto& e : Sim().Journal())
    if (!e.MailboxHeader().empty()) out.push_back(e);
  return out;
}

class BackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Sim().Reset();
    vori_take_hierarchy_stale(); /* a change check of an earlier test may have marked the tree */
    Sim().PublishHostFiles(true);
    vori_set_device_ops(&sim::cna::Simulator::DeviceOps());
    ClearGlob();
    static const bool path_set = [] {
      const char* path = std::getenv("PATH");
      const std::string tools = std::string(CVN_HOST_TOOLS_DIR) + ":" + (path != nullptr ? path : "/usr/bin:/bin");
      return ::setenv("PATH", tools.c_str(), 1) == 0;
    }();
    ASSERT_TRUE(path_set);
  }
  void TearDown() override {
    os_put_port_instances(vori_glob.iscsi.os_handles, VORI_MAX_FUNCTIONS);
    os_put_nic_port_instances(vori_glob.nic.os_handles, VORI_MAX_FUNCTIONS);
    vori_set_device_ops(nullptr);
    vori_take_hierarchy_stale();
    Sim().PublishHostFiles(false);
  }

  /* The drivers with one change applied. */
  template <class Change>
  static void Drivers(Change change) {
    sim::cna::Drivers d = Sim().GetDrivers();
    change(d);
    Sim().SetDrivers(d);
  }
};

/* Both discoveries done, an empty journal and no last status: where
 * command tests start. */
class CommandTest : public BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    Discover();
    Sim().ClearJournal();
    vori_reset_last_status();
  }
};

/* The model started over the simulated adapters, its first adapter group
 * at hand: where action tests start. */
class ModelTest : public BackendTest {
 protected:
  void TearDown() override {
    if (started_) VORI_exit();
    vm_flag.store(0);
    BackendTest::TearDown();
  }
  /* Starts the model over `adapters` (default: the built-in one), with an
   * empty journal and no last status. */
  void Start(std::vector<sim::cna::Adapter> adapters = {}) {
    if (!adapters.empty()) Sim().SetAdapters(std::move(adapters));
    ASSERT_EQ(VORI_init(), VORI_STATUS_SUCCESS);
    started_ = true;
    vg_ = get_first_instance(hm_get_root(vori_current_hierarchy), "Vortigen");
    ASSERT_NE(vg_, nullptr);
    Sim().ClearJournal();
    vori_reset_last_status();
  }
  sim::cna::Adapter& Adapter() { return *Sim().FindAdapter(0); }

  /* The payloads, as sent, of the mailbox commands of one subsystem and
   * opcode (request_length bytes after the header). */
  static std::vector<std::vector<std::uint8_t>> Payloads(std::uint8_t subsystem, std::uint8_t opcode) {
    constexpr std::size_t kHeader = 16;
    std::vector<std::vector<std::uint8_t>> out;
    for (const auto& e : Mailboxes()) {
      const auto h = e.MailboxHeader();
      if (h[0] != opcode || h[1] != subsystem) continue;
      const std::size_t n = std::min<std::size_t>(Le32(h, 8), e.sent.size() - kHeader);
      out.emplace_back(e.sent.begin() + kHeader, e.sent.begin() + static_cast<std::ptrdiff_t>(kHeader + n));
    }
    return out;
  }

  /* Runs action `name` of `context` as a front end would; an empty text
   * is a parameter left out. */
  static VORI_status_t RunAction(node* context, const char* name, const std::vector<std::string>& params) {
    char p[VORI_MAX_PARAMS][VORI_VALUE_SIZE] = {};
    for (std::size_t i = 0; i < params.size() && i < VORI_MAX_PARAMS; ++i) {
      std::snprintf(p[i], VORI_VALUE_SIZE, "%s", params[i].c_str());
      if (params[i].empty()) p[i][0] = static_cast<char>(VORI_PARAM_ABSENT);
    }
    node* action = internal_get_node(context, name, VORI_NODE_ACTION);
    EXPECT_NE(action, nullptr) << name;
    if (action == nullptr) return VORI_STATUS_FAILURE;
    return VORI_do_action(context->node_tag, action->node_tag, p, nullptr);
  }

  bool started_ = false;
  node* vg_ = nullptr;
};

/* A model tree with ROOT's part only (the placeholder back end builds it),
 * for tests that build the groups they need themselves. */
class TreeTest : public BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    vori_register_backend(nullptr);
    ASSERT_EQ(init_hm_data(), VORI_STATUS_SUCCESS);
    root_ = hm_get_root(vori_current_hierarchy);
    ASSERT_NE(root_, nullptr);
    vori_reset_last_status();
  }
  void TearDown() override {
    exit_hm();
    vori_register_converged_backend();
    BackendTest::TearDown();
  }

  node* root_ = nullptr;
};

}  // namespace backend_test

#endif
