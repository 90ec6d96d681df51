/* The records of an iSCSI target with 64 portals and of its session on a
 * simulated adapter, read through the model access layer. The target's
 * record is a look-up and a get per property: its three own properties,
 * two groups of options (the login options' group and four texts; the
 * CHAP group's two look-ups and five texts), an enumeration of the
 * portals (one listing, one look-up per portal) and a read of each (two
 * numbers, the address text that chooses the form, the address): 604
 * model calls for 64 portals. The session's record is its seven own
 * properties, the negotiated options' group and eleven values, the
 * statistics' group and eight values, the connection's group, status,
 * four numbers, form text and three addresses, and the connection's
 * options (two look-ups, five values): 85 calls. The counters give the
 * calls the layer's trace counts and that walk's figure, and the adapter
 * commands the simulator's journal counts.
 *
 * The back end's handlers that are not built yet answer "not implemented"
 * and end a record at the first of them; the "..._StoredStandIns" runs
 * have those properties of the target answer their stored values instead,
 * so that the whole walk runs (on the same adapter, with the handlers
 * that are built). */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include <string>
#include <utility>
#include <vector>

#include "cna_sim.h"
#include "iscsi_state.h"
#include "mal/model_access.h"
#include "model_trace.h"
#include "sim_adapters.h"
#include "port/char_devices.h"
#include "backend/startup/backend_core.h"
#include "backend/schema/handlers.h"
#include "vori/core/hm.h"
#include "vori/core/tree_lock.h"

namespace {

constexpr int kPortals = 64;
constexpr double kTargetWalk = 3 * 2 + (1 + 4 * 2) + (2 + 5 * 2) + (1 + kPortals) + kPortals * (2 * 2 + 2 + 2);
constexpr double kSessionWalk = 7 * 2 + (1 + 11 * 2) + (1 + 8 * 2) + (1 + 2 + 4 * 2 + 2 + 3 * 2) + (2 + 5 * 2);
static_assert(kTargetWalk == 604 && kSessionWalk == 85);

std::vector<uint32_t> List(uint32_t (*list)(uint32_t, uint32_t, uint32_t*, uint32_t*), uint32_t parent,
                           uint32_t kind) {
  std::vector<uint32_t> tags(MAL_TAG_LIST_SIZE);
  uint32_t count = MAL_TAG_LIST_SIZE;
  if (list(parent, kind, &count, tags.data()) != 0) count = 0;
  tags.resize(count);
  return tags;
}

/* Handlers of the iSCSI back end these records read: naming them links
 * their files from the library's archive, whose load registers them as
 * the shared library's does. */
const property_function kIscsiHandlers[] = {handle_target_loginoptions, handle_authentication_target_loginopts,
                                            handle_session_properties, handle_connection_properties};

/* The properties below `group` whose handlers are not built yet answer
 * their stored value instead, until the model is stopped. */
VORI_status_t Stored(node* property, char* value, int op) {
  if (op == VORI_PROP_GET && value != nullptr) std::snprintf(value, VORI_VALUE_SIZE, "%s", property->u.prop->val);
  return VORI_STATUS_SUCCESS;
}
bool Unbuilt(property_function f) {
  const char* name = vori_property_handler_name(f);
  const VoriHandler* h = name == nullptr ? nullptr : vori_find_handler(name);
  return h != nullptr && h->placeholder;
}
void StandInStoredValues(node* group) {
  for (node* c = group->u.grp->next_child; c != group; c = c->next_sibling)
    if (c->node_type == VORI_NODE_PROPERTY && Unbuilt(c->u.prop->func))
      c->u.prop->func = Stored;
    else if (c->node_type == VORI_NODE_GROUP)
      StandInStoredValues(c);
}

/* The layer started on one adapter whose port-0 iSCSI function knows one
 * target with 64 portals and an open session through the first. */
struct Started {
  Started() {
    for (const property_function f : kIscsiHandlers) benchmark::DoNotOptimize(f);
    sim::cna::Simulator& sim = sim::cna::TheSimulator();
    sim.Reset();
    std::vector<sim::cna::Adapter> adapters{sim::cna::MakeAdapter(0)};
    for (auto& f : adapters[0].functions) {
      if (f.kind != sim::cna::Kind::kIscsi || f.port != 0) continue;
      sim::cna::IscsiFunction& fw = sim::cna::IscsiOf(f);
      sim::cna::IscsiTarget target{1, "iqn.2026-12.com.example:bench", {{1, {}}}};
      for (int i = 0; i < kPortals; ++i)
        target.groups[0].portals.push_back({sim::cna::IscsiAddress::V4(10, 0, 1, static_cast<uint8_t>(i + 1)), 3260});
      fw.targets.push_back(target);
      sim::cna::IscsiSession session;
      session.handle = 1;
      session.target_name = target.name;
      sim::cna::IscsiConnection connection;
      connection.handle = 10;
      connection.dest = sim::cna::IscsiAddress::V4(10, 0, 1, 1);
      connection.src = sim::cna::IscsiAddress::V4(10, 0, 0, 100);
      session.connections.push_back(connection);
      fw.sessions.push_back(session);
    }
    bench::UseAdapters(std::move(adapters));
    char service[MAL_VALUE_SIZE], hierarchy[MAL_VALUE_SIZE];
    uint32_t controller = 0;
    if (MAL_VORI_Init(service, hierarchy) != 0 || MAL_get_node_tag(0, "Vortigen0", &controller, MAL_NODE_GROUP) != 0)
      return;
    for (const uint32_t function : List(MAL_EnumerateHbas, controller, 2))
      for (const uint32_t logical : List(MAL_EnumerateHbas, function, 3)) {
        std::vector<uint32_t> targets(MAL_TAG_LIST_SIZE);
        uint32_t count = MAL_TAG_LIST_SIZE;
        if (MAL_EnumerateTargets(logical, &count, targets.data()) != 0) continue;
        for (uint32_t i = 0; i < count && target == 0; ++i)
          if (List(MAL_EnumerateTargetSubGroup, targets[i], 0).size() == kPortals) {
            target = targets[i];
            const std::vector<uint32_t> sessions = List(MAL_EnumerateTargetSubGroup, target, 1);
            if (!sessions.empty()) session = sessions[0];
          }
      }
  }
  ~Started() { MAL_VORI_Exit(); }
  uint32_t target = 0;
  uint32_t session = 0;
};

template <class Record, uint32_t (*Read)(uint32_t, Record*)>
void ReadRecord(benchmark::State& state, uint32_t Started::*which, double walk, bool standIns) {
  Started layer;
  const uint32_t tag = layer.*which;
  if (tag == 0) return state.SkipWithError("no target with 64 portals and a session");
  if (standIns) {
    VoriTreeWriter hold;
    StandInStoredValues(get_node(static_cast<node_tag_t>(layer.target)));
  }
  auto record = std::make_unique<Record>();
  sim::cna::Simulator& sim = sim::cna::TheSimulator();
  double calls = 0;
  uint32_t status = 0;
  {
    ModelTrace trace(true);
    sim.ClearJournal();
    status = Read(tag, record.get());
    calls = trace.Calls();
  }
  const double commands = static_cast<double>(sim.Journal().size());
  sim.SetJournaling(false);
  for (auto _ : state) benchmark::DoNotOptimize(Read(tag, record.get()));
  sim.SetJournaling(true);
  state.counters["status"] = status;
  state.counters["model_calls/record"] = calls;
  state.counters["walk_calls/record"] = walk;
  state.counters["adapter_commands/record"] = commands;
}

void BM_MalTargetProperties64Portals(benchmark::State& state) {
  ReadRecord<MAL_TARGET_PROPERTIES, MAL_GetTargetProperties>(state, &Started::target, kTargetWalk, false);
}
BENCHMARK(BM_MalTargetProperties64Portals)->Unit(benchmark::kMicrosecond);

void BM_MalTargetProperties64Portals_StoredStandIns(benchmark::State& state) {
  ReadRecord<MAL_TARGET_PROPERTIES, MAL_GetTargetProperties>(state, &Started::target, kTargetWalk, true);
}
BENCHMARK(BM_MalTargetProperties64Portals_StoredStandIns)->Unit(benchmark::kMicrosecond);

void BM_MalSessionProperties(benchmark::State& state) {
  ReadRecord<MAL_SESSION_PROPERTIES, MAL_GetSessionProperties>(state, &Started::session, kSessionWalk, false);
}
BENCHMARK(BM_MalSessionProperties)->Unit(benchmark::kMicrosecond);

void BM_MalSessionProperties_StoredStandIns(benchmark::State& state) {
  ReadRecord<MAL_SESSION_PROPERTIES, MAL_GetSessionProperties>(state, &Started::session, kSessionWalk, true);
}
BENCHMARK(BM_MalSessionProperties_StoredStandIns)->Unit(benchmark::kMicrosecond);

}  // namespace
