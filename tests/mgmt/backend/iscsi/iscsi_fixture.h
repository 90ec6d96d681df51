/* Fixture of the iSCSI back-end tests: the back end started over one
 * simulated adapter whose first iSCSI function holds the targets and
 * sessions a test gives it, with helpers over its LogicalHBA. */
#ifndef TESTS_MGMT_VG_ISCSI_ISCSI_FIXTURE_H
#define TESTS_MGMT_VG_ISCSI_ISCSI_FIXTURE_H

#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <memory>
#include <string>
#include <vector>

#include "iscsi_state.h"
#include "started_fixture.h"
#include "backend/iscsi/nodes/iscsi_nodes.h"
#include "backend/iscsi/sessions/iscsi_refresh.h"
#include "backend/iscsi/saved/saved_files.h"
#include "backend/schema/builders.h"
#include "backend/schema/handlers.h"
#include "backend/values/value_helpers.h"

namespace iscsi_test {

using backend_test::Sim;

using sim::cna::IscsiAddress;
using sim::cna::IscsiConnection;
using sim::cna::IscsiFunction;
using sim::cna::IscsiPortal;
using sim::cna::IscsiPortalGroup;
using sim::cna::IscsiSession;
using sim::cna::IscsiTarget;

inline constexpr std::uint8_t kInitiator = 6;
inline constexpr std::uint8_t kNetwork = 2;

inline IscsiPortal Portal(std::uint8_t last, std::uint16_t port = 3260) {
  return {IscsiAddress::V4(10, 0, 0, last), port};
}

inline IscsiTarget Target(std::uint32_t id, const std::string& name, std::vector<IscsiPortal> portals,
                          std::uint16_t tag = 1) {
  return {id, name, {{tag, std::move(portals)}}};
}

/* An open session of `target` through 10.0.0.`last`:3260. */
inline IscsiSession Session(std::uint32_t handle, const std::string& target, std::uint8_t last = 5) {
  IscsiSession s;
  s.handle = handle;
  s.target_name = target;
  s.isid[5] = static_cast<std::uint8_t>(handle);
  IscsiConnection c;
  c.handle = handle * 10;
  c.dest = IscsiAddress::V4(10, 0, 0, last);
  c.src = IscsiAddress::V4(10, 0, 0, 100);
  s.connections.push_back(c);
  return s;
}

/* The text of the model's last status. */
inline std::string LastStatusText() {
  VORI_status_t code = -1;
  char text[VORI_LAST_STATUS_SIZE] = {};
  vori_get_last_status(&code, text);
  return text;
}

/* The whole text of `path` (empty when missing). */
inline std::string ReadText(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

/* Replaces `path` with `text` (by rename, as the sandbox asks of fixtures). */
inline void WriteText(const char* path, const std::string& text) {
  const std::string work = std::string(path) + ".test";
  std::ofstream(work, std::ios::binary | std::ios::trunc) << text;
  std::rename(work.c_str(), path);
}

/* The default line of the initiator's login options of function 0, as the
 * replay of the saved configuration writes it. */
inline const std::string kDefaultInitiatorLine =
    "Vortigen0,iSCSIPhysicalHBA0,LogicalHBA0,Yes,Yes,None,None,None,,,,,Prohibited,Prohibited,Prohibited\n";

/* The simulator's port-0 iSCSI function of adapter 0 (its PCI name names
 * its persistent logins). */
inline sim::cna::Function& PortZeroIscsi() {
  for (auto& f : Sim().FindAdapter(0)->functions)
    if (f.kind == sim::cna::Kind::kIscsi && f.port == 0) return f;
  throw std::runtime_error("no iSCSI function");
}

/* Runs `body` (given the child's number, answering 0 for success) in
 * `count` child processes at once; true when every child exited with 0. */
inline bool InChildren(int count, const std::function<int(int)>& body) {
  std::vector<pid_t> children;
  for (int c = 0; c < count; ++c) {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(body(c));
    if (pid > 0) children.push_back(pid);
  }
  bool all = static_cast<int>(children.size()) == count;
  for (pid_t child : children) {
    int status = 0;
    all &= ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  return all;
}

class IscsiTest : public backend_test::StartedTest {
 protected:
  /* Starts the back end over an adapter of `generation` with the first
   * iSCSI function's firmware state made by `fill`, without the saved
   * files of an earlier start (the start would replay them). */
  void StartWith(const std::function<void(IscsiFunction&)>& fill, int generation = 3) {
    RemoveSavedFiles();
    StartKeepingFiles(fill, generation);
  }
  /* As StartWith, replaying the saved files as they are. */
  void StartKeepingFiles(const std::function<void(IscsiFunction&)>& fill, int generation = 3) {
    std::vector<sim::cna::Adapter> adapters{sim::cna::MakeAdapter(0, generation)};
    for (auto& f : adapters[0].functions)
      if (f.kind == sim::cna::Kind::kIscsi && f.port == 0) {
        fw_ = &sim::cna::IscsiOf(f);
        keep_ = f.iscsi;
      }
    ASSERT_NE(fw_, nullptr);
    fill(*fw_);
    /* Served through the device: the callbacks' functions show no ETO. */
    Drivers([](sim::cna::Drivers& d) { d.iscsi_callbacks = false; });
    Start(adapters);
  }
  IscsiFunction& Fw() { return *fw_; }
  void TearDown() override {
    backend_test::StartedTest::TearDown();
    RemoveSavedFiles();
  }
  static void RemoveSavedFiles() {
    for (const char* path : {VORI_SAVED_TARGETS, VORI_SAVED_SEND_TARGETS, VORI_SAVED_INITIATOR}) std::remove(path);
  }

  /* The LogicalHBA of the port-0 iSCSI function. */
  static node* Lhba() {
    for (node* f = get_first_instance(Adapter(), "iSCSIPhysicalHBA"); f != nullptr; f = vori_next_instance(f))
      if (Cached(f, "PortNumber") == "0") return get_first_instance(f, "LogicalHBA");
    return nullptr;
  }
  static std::vector<node*> Instances(node* parent, const char* name) {
    std::vector<node*> out;
    for (node* n = get_first_instance(parent, name); n != nullptr; n = vori_next_instance(n)) out.push_back(n);
    return out;
  }
  static std::vector<std::string> TargetNames() {
    std::vector<std::string> out;
    for (node* t : Instances(Lhba(), "Target")) out.push_back(Cached(t, "TargetISCSIName"));
    return out;
  }
  static node* TargetNamed(const char* name) { return find_target(Lhba(), name); }
  static std::int32_t Function() { return get_port_number(Lhba()); }
  static std::uint32_t Port() { return get_phba_port_number(Lhba()); }

  int AllTargets(int discovery = 0) {
    char params[VORI_MAX_PARAMS][VORI_VALUE_SIZE] = {};
    return get_all_targets(Lhba(), Function(), 0, Port(), discovery, nullptr, nullptr, params);
  }
  int AllSessions(node* context) {
    char params[VORI_MAX_PARAMS][VORI_VALUE_SIZE] = {};
    return get_all_sessions(Lhba(), Function(), 0, Port(), context, nullptr, params);
  }

  IscsiFunction* fw_ = nullptr;
  std::shared_ptr<IscsiFunction> keep_;
};

}  // namespace iscsi_test

#endif
