/* The command context of nodes of a real schema tree (function index,
 * domain, port, adapter instance and generation), the protocol and port
 * bits, and the tree helpers; the controller attributes against the
 * simulated firmware. */
#include <cstring>
#include <string>
#include <vector>

#include "backend_fixture.h"
#include "backend/command/ioctl_path.h"
#include "backend/command/mailbox_status.h"
#include "backend/command/node_context.h"
#include "backend/schema/builders.h"
#include "vori/core/backend.h"
#include "vori/core/debug.h"
#include "vori/core/hm.h"
#include "vori/core/schema.h"
#include "vori/vori_backend_status.h"

namespace backend_test {
namespace {

using sim::cna::Fault;

// Most tests here build a small tree by hand under root_ with the schema's initialize_ functions,
// and only the last one runs discovery. Handles are allocated apart from the groups that carry
// them, so whatever a test leaves attached has to be freed by this class.
class NodeContextTest : public TreeTest {
 protected:
  // The walk reads the groups under root_, so it has to run before the base class ends the test.
  void TearDown() override {
    FreeHandles(root_);
    TreeTest::TearDown();
  }

  /* A handle naming function `vg_port_number`, attached to `g`. */
  static node_handle* Attach(node* g, std::int32_t vg_port_number) {
    // The handle comes from vori_dcalloc because FreeHandles gives it to vori_dfree, and because
    // the purge tests compare vori_counter before and after.
    auto* h = static_cast<node_handle*>(vori_dcalloc(sizeof(node_handle)));
    h->vg_port_number = vg_port_number;
    // A handle already on the group would be overwritten without being freed, so attach one to a
    // group only once. `g` must be a group with its u.grp set.
    g->u.grp->handle = h;
    return h;
  }
  /* A function group of `kind` under `vg` with its index and "PortNumber". */
  static node* Function(node* vg, bool iscsi, std::int32_t vg_port_number, const char* port) {
    node* f = iscsi ? initialize_iSCSIPhysicalHBA(vg, nullptr, nullptr, nullptr)
                    : initialize_NICPhysicalHBA(vg, nullptr, nullptr, nullptr);
    // Null goes back to the caller before Attach would follow it, and the callers assert on it
    // where they need the node itself.
    if (f == nullptr) return nullptr;
    Attach(f, vg_port_number);
    set_prop_val(f, "PortNumber", "%s", port);
    return f;
  }
  static void SetDeviceId(node* function, const char* text) {
    // An ASSERT in this void helper ends the helper alone. The calling test goes on with the old
    // DeviceID.
    ASSERT_EQ(set_prop_val(internal_get_node(function, "PCI", VORI_NODE_GROUP), "DeviceID", "%s", text), 0);
  }
  static VORI_status_t LastCode() {
    // Starting at -1 keeps a call that writes nothing from looking like status 0.
    VORI_status_t code = -1;
    vori_get_last_status(&code, nullptr);
    return code;
  }
  /* What the back end's stop does: every handle left in the tree freed. */
  static void FreeHandles(node* n) {
    // Properties, actions and links end the recursion here, since only groups have a u.grp to
    // follow.
    if (n == nullptr || n->node_type != VORI_NODE_GROUP || n->u.grp == nullptr) return;
    vori_dfree(n->u.grp->handle);
    // Cleared so that no later walk or delete of the tree finds a freed handle.
    n->u.grp->handle = nullptr;
    // The children form a ring that closes on their parent: the last child's next_sibling is `n`
    // itself, and so is next_child of an empty group. A test for null would never end the loop.
    for (node* c = n->u.grp->next_child; c != n; c = c->next_sibling) FreeHandles(c);
  }
  // Each call adds one more adapter group, numbered from 0, so a second call gives Vortigen1.
  node* Adapter() { return initialize_Vortigen(root_, nullptr, nullptr, nullptr); }
};

// The getters are asked from a property at the bottom of adapter, function, LogicalHBA, target and
// session. Each has to climb to the level that holds its value, and the levels hold different
// numbers (1, 2, 3 and 5), so a value taken from the wrong one shows.
TEST_F(NodeContextTest, ANodeBelowTheFunctionsFindsItsWholeContext) {
  ASSERT_NE(Adapter(), nullptr);
  node* vg = Adapter(); /* Vortigen1 */
  ASSERT_NE(vg, nullptr);
  node* phba = Function(vg, true, 3, "2");
  ASSERT_NE(phba, nullptr);
  node* lhba = initialize_LogicalHBA(phba, nullptr, nullptr, nullptr);
  node* target = initialize_Target(lhba, nullptr, nullptr, nullptr);
  node* session = initialize_Session(target, nullptr, nullptr, nullptr);
  ASSERT_NE(session, nullptr);
  /* A session's handle holds firmware handles, no function index. */
  Attach(session, 0)->session_handle = 0x77;
  /* The LogicalHBA of a second domain. */
  multi_instance* mi = lhba->u.grp->multi_instance;
  const std::int32_t instance = mi->instance;
  // The domain is the instance number of the LogicalHBA. Writing 5 into it gives a value that no
  // other level has, without building more LogicalHBA groups.
  mi->instance = 5;
  node* property = internal_get_node(session, "SessionStatus", VORI_NODE_PROPERTY);
  ASSERT_NE(property, nullptr);
  // The session's own handle has vg_port_number 0, so a search that stopped at the nearest handle
  // would answer 0. The 3 comes from the handle of the function group further up.
  EXPECT_EQ(get_port_number(property), 3);
  EXPECT_EQ(get_domain_id(property), 5u);
  EXPECT_EQ(get_vg_instance(property), 1);
  EXPECT_EQ(get_phba_port_number(property), 2u);
  // The number the tree gave is put back before the tree is used again.
  mi->instance = instance;

  /* Above the functions: no function index, domain 0, port 0. */
  node* serial = internal_get_node(vg, "SerialNumber", VORI_NODE_PROPERTY);
  EXPECT_EQ(get_port_number(serial), -1);
  EXPECT_EQ(get_port_number(vg), -1);
  EXPECT_EQ(get_port_number(root_), -1);
  EXPECT_EQ(get_domain_id(serial), 0u);
  EXPECT_EQ(get_phba_port_number(serial), 0u);
  // The root is answered with 0, which is also the number of the first adapter, so the value alone
  // does not tell the two apart.
  EXPECT_EQ(get_vg_instance(root_), 0);
  /* A function group is its own context; a port group too. */
  EXPECT_EQ(get_port_number(phba), 3);
  // This group hangs directly under the adapter, beside the functions, and has its own
  // "PortNumber". The search for a port must accept it as well as a function group.
  node* port = initialize_PortDiscoveryAndConfiguration(vg, nullptr, nullptr, nullptr);
  ASSERT_NE(port, nullptr);
  set_prop_val(port, "PortNumber", "%s", "1");
  EXPECT_EQ(get_phba_port_number(internal_get_node(port, "PortNumber", VORI_NODE_PROPERTY)), 1u);
}

TEST_F(NodeContextTest, GenerationFromTheDeviceIdOfTheFirstFunction) {
  // 1 means that the text is not a number, and it comes with a status. 65535 means a number that
  // is no known id, and it sets none. Digits are hexadecimal with or without the prefix, so "712"
  // is 0x0712. Long numbers are not cut down: the low 16 bits of 0x10712 are 0x0712, which would
  // wrongly give 3.
  const struct {
    const char* device_id;
    std::int32_t generation;
  } cases[] = {
      {"0x0712", 3},     {"0x0711", 65535},  {"712x", 1},          {"0x0210", 2},  {"0x0217", 2},
      {"0x0703", 2},     {"0x0227", 3},      {"0x0710", 3},        {"0x0714", 3},  {"0xE220", 4},
      {"0xe228", 4},     {"0x0720", 5},      {"0x0723", 5},        {"0x0728", 5},  {"0x0730", 6},
      {"0x0731", 65535}, {"0x10712", 65535}, {"0x100000000", 65535}, {"", 1},      {"-0x0712", 1},
      {"0x", 1},
      /* The whole text is the number: no blank, sign or second prefix. */
      {" 0x0712", 1},    {"+712", 1},        {"0x+712", 1},        {"0x 712", 1},  {"0x0712 ", 1},
      {"0x-712", 1},     {"0x0x712", 1},     {"712", 3},           {"0X0712", 3},
  };
  node* vg = Adapter();
  node* iscsi = Function(vg, true, 1, "0");
  node* nic = Function(vg, false, 1, "0");
  ASSERT_NE(nic, nullptr);
  /* The NIC function's id counts only without an iSCSI function. */
  SetDeviceId(nic, "0x0720");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.device_id);
    SetDeviceId(iscsi, c.device_id);
    // A status left by the row before would otherwise show in a row that sets none.
    vori_reset_last_status();
    // For an empty iSCSI id the answer is 1, not the 5 that the NIC function's 0x0720 would give:
    // an unreadable id does not send the search on to the next function.
    EXPECT_EQ(get_vg_type(vg), c.generation);
    const VORI_status_t expected = c.generation == 1 ? VORI_STATUS_FAILED_GET_VGTYPE : 0;
    EXPECT_EQ(LastCode(), expected);
  }
  // A new adapter is needed, because `vg` has an iSCSI function whose id would be taken first.
  node* nic_only = Adapter();
  SetDeviceId(Function(nic_only, false, 2, "0"), "0x0720");
  EXPECT_EQ(get_vg_type(nic_only), 5);
  /* No function at all. */
  vori_reset_last_status();
  EXPECT_EQ(get_vg_type(Adapter()), 1);
  EXPECT_EQ(LastCode(), VORI_STATUS_FAILED_GET_VGTYPE);
}

TEST_F(NodeContextTest, PortBitsChooseTheChannelOfEachPort) {
  node* vg = Adapter();
  node* vg1 = Adapter();
  // Port 0 gets its NIC function before its iSCSI function, so the order of creation cannot be
  // what makes iSCSI win below.
  node* nic0 = Function(vg, false, 1, "0");
  node* iscsi0 = Function(vg, true, 1, "0");
  Function(vg, false, 2, "1");
  Function(vg1, true, 2, "3");
  ASSERT_NE(nic0, nullptr);
  ASSERT_NE(iscsi0, nullptr);
  EXPECT_EQ(get_valid_phba(vg, "0"), iscsi0) << "the iSCSI function wins";
  EXPECT_EQ(get_valid_phba(vg, "2"), nullptr);
  // The table is filled from the tree as it stands, so this call comes after the functions are
  // made and before get_port_bitmap is asked.
  set_port_bitmap();
  EXPECT_EQ(vori_glob.port_bitmap[0][0], VORI_PROTOCOL_ISCSI) << "only the iSCSI bit";
  EXPECT_EQ(get_port_bitmap(0, 0), VORI_DRIVER_ISCSI);
  EXPECT_EQ(get_port_bitmap(0, 1), VORI_DRIVER_NIC);
  EXPECT_EQ(get_port_bitmap(0, 2), VORI_DRIVER_NONE);
  EXPECT_EQ(get_port_bitmap(1, 3), VORI_DRIVER_ISCSI);
  // Adapter 16, port 4 and adapter -1 get the same answer as a port without a function, so a
  // caller needs no range check of its own.
  EXPECT_EQ(get_port_bitmap(16, 0), VORI_DRIVER_NONE);
  EXPECT_EQ(get_port_bitmap(0, 4), VORI_DRIVER_NONE);
  EXPECT_EQ(get_port_bitmap(-1, 0), VORI_DRIVER_NONE);

  /* Adapter protocols, and the channel of adapter-wide commands. */
  set_protocol(2, VORI_PROTO_FCOE);
  EXPECT_EQ(get_the_protocol(2), VORI_DRIVER_FCOE);
  set_protocol(2, VORI_PROTO_NIC);
  // The bits add up, and the getter chooses among them: NIC goes before FCoE although the FCoE bit
  // is still set, and iSCSI goes before both. After the three calls the entry is 7, three bits
  // together.
  EXPECT_EQ(get_the_protocol(2), VORI_DRIVER_NIC);
  set_protocol(2, VORI_PROTO_ISCSI);
  EXPECT_EQ(get_the_protocol(2), VORI_DRIVER_ISCSI);
  EXPECT_EQ(vori_glob.protocols_bitmap[2], 7);
  set_protocol(3, 4);
  set_protocol(16, VORI_PROTO_NIC);
  EXPECT_EQ(get_the_protocol(3), VORI_DRIVER_NONE);
}

TEST_F(NodeContextTest, SelectedGroupIsNameAndInstanceAsPlainText) {
  node* vg = Adapter();
  node* target = initialize_Target(initialize_LogicalHBA(Function(vg, true, 1, "0"), nullptr, nullptr, nullptr),
                                   nullptr, nullptr, nullptr);
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(get_selected_group_node(target->parent, "Target", "0"), target);
  // The name is compared without regard to case, while the instance must match as text.
  EXPECT_EQ(get_selected_group_node(target->parent, "target", "0"), target);
  EXPECT_EQ(get_selected_group_node(target->parent, "Target", "3"), nullptr);
  // Used as a printf format, this name would read and write through arguments that are not there.
  // It is only compared, and matches nothing.
  EXPECT_EQ(get_selected_group_node(target->parent, "%s%n", "0"), nullptr);
  EXPECT_EQ(get_selected_group_node(target->parent, "Target", nullptr), nullptr);
}

TEST_F(NodeContextTest, PurgeFreesHandlesOnlyOfGroupsItDeleted) {
  node* vg = Adapter();
  node* lhba = initialize_LogicalHBA(Function(vg, true, 1, "0"), nullptr, nullptr, nullptr);
  node* target = initialize_Target(lhba, nullptr, nullptr, nullptr);
  ASSERT_NE(target, nullptr);
  // The count is taken after the target exists and before the first session, so a return to it
  // means that everything made below the target was given back.
  const std::int32_t live = vori_counter.load();
  std::vector<node*> sessions;
  for (int i = 0; i < 3; ++i) {
    node* s = initialize_Session(target, nullptr, nullptr, nullptr);
    ASSERT_NE(s, nullptr);
    // Handle numbers tell the sessions apart: 100 to 102 for the sessions, 200 to 202 for their
    // connections.
    Attach(s, 0)->session_handle = 100 + i;
    Attach(initialize_Connection(s, nullptr, nullptr, nullptr), 0)->connection_handle = 200 + i;
    sessions.push_back(s);
  }
  /* A link holds the first session's connection, and one the second
   * session itself. */
  node* conn_link = create_link(vg, "HeldConnection", get_first_instance(sessions[0], "Connection"), nullptr,
                                nullptr, nullptr);
  node* session_link = create_link(vg, "HeldSession", sessions[1], nullptr, nullptr, nullptr);
  ASSERT_NE(conn_link, nullptr);
  ASSERT_NE(session_link, nullptr);

  // The two links act differently. The one to a connection below a session does not stop the
  // purge, while the one to the session itself makes its delete fail with VORI_STATUS_IN_USE and
  // ends the purge there. After this call sessions[0] points to a deleted node and must not be
  // used.
  EXPECT_EQ(purge_nodes_within(target, "Session"), VORI_STATUS_IN_USE);
  /* The first went, with its linked connection; the refused one keeps its
   * handle (its connection went first), the third is not reached. */
  EXPECT_EQ(get_first_instance(target, "Session"), sessions[1]);
  // The handle may be freed only once the delete has succeeded. A session that stays in the tree
  // still needs its firmware handle, here 100 + 1.
  const auto* kept = static_cast<const node_handle*>(sessions[1]->u.grp->handle);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->session_handle, 101);
  EXPECT_EQ(get_first_instance(sessions[1], "Connection"), nullptr);
  EXPECT_NE(get_first_instance(sessions[2], "Connection"), nullptr);
  EXPECT_EQ(internal_get_node(vg, "HeldConnection", 0), nullptr) << "the link went with its target";

  // With the link gone nothing holds the second session, so the same purge now runs to the end.
  ASSERT_EQ(delete_node(session_link), VORI_STATUS_SUCCESS);
  EXPECT_EQ(purge_nodes_within(target, "Session"), VORI_STATUS_SUCCESS);
  EXPECT_EQ(get_first_instance(target, "Session"), nullptr);
  EXPECT_EQ(purge_nodes_within(target, "Session"), VORI_STATUS_SUCCESS) << "nothing left";
  /* Every session, connection and handle is gone. */
  EXPECT_EQ(vori_counter.load(), live);
}

// The purged targets carry no handles themselves. Those hang one and two levels below, on
// sessions, LUNs and connections, so a purge that looked only at the groups it was asked for would
// leave the count above `live`.
TEST_F(NodeContextTest, PurgeOfGroupsFreesTheHandlesBelowThem) {
  node* vg = Adapter();
  node* lhba = initialize_LogicalHBA(Function(vg, true, 1, "0"), nullptr, nullptr, nullptr);
  const std::int32_t live = vori_counter.load();
  for (int t = 0; t < 2; ++t) {
    node* target = initialize_Target(lhba, nullptr, nullptr, nullptr);
    node* s = initialize_Session(target, nullptr, nullptr, nullptr);
    Attach(s, 0);
    Attach(initialize_Connection(s, nullptr, nullptr, nullptr), 0);
    Attach(initialize_LUN(target, nullptr, nullptr, nullptr), 0)->lun[7] = 1;
  }
  EXPECT_EQ(purge_nodes_within(lhba, "Target"), VORI_STATUS_SUCCESS);
  EXPECT_EQ(get_first_instance(lhba, "Target"), nullptr);
  EXPECT_EQ(vori_counter.load(), live);
}

TEST_F(NodeContextTest, PersistenceTakesThePriorityOnce) {
  node* vg = Adapter();
  node* target = initialize_Target(initialize_LogicalHBA(Function(vg, true, 1, "0"), nullptr, nullptr, nullptr),
                                   nullptr, nullptr, nullptr);
  ASSERT_NE(target, nullptr);
  node* action = internal_get_node(target->parent, "AddTarget", VORI_NODE_ACTION);
  char params[VORI_MAX_PARAMS][VORI_VALUE_SIZE] = {{"iqn.test"}, {"10.0.0.1"}};
  // The next free priority is read before the first call, which takes it and raises the counter by
  // one.
  const std::uint32_t next = persistency_priority;
  ASSERT_EQ(backend_make_persistent(target, target->parent, action, params), 0);
  // A reference, so the checks after the second call see what that call left in the node.
  const persistency& p = target->u.grp->persistency_info;
  EXPECT_EQ(p.priority, next);
  EXPECT_EQ(p.action, action);
  EXPECT_STREQ(p.params[1], "10.0.0.1");
  // The second call for the same node must neither take a new priority nor raise the counter.
  ASSERT_EQ(backend_make_persistent(target, target->parent, action, nullptr), 0);
  EXPECT_EQ(p.priority, next) << "a priority is taken once";
  EXPECT_EQ(persistency_priority, next + 1);
  EXPECT_STREQ(p.params[0], "iqn.test") << "no parameters given: the old ones stay";
  EXPECT_EQ(backend_make_persistent(internal_get_node(target, "ETO", 0), target->parent, action, nullptr), 1);
}

TEST_F(NodeContextTest, ControllerAttributesOfAnIscsiFunction) {
  Discover();
  // Each buffer starts with a text that is no valid answer, so one left unwritten fails its check.
  char bus[VORI_VALUE_SIZE] = "x", device[VORI_VALUE_SIZE] = "x", function[VORI_VALUE_SIZE] = "x",
       port[VORI_VALUE_SIZE] = "x";
  /* The default adapter: bus 6, iSCSI functions 2 and 3 on ports 0 and 1,
   * one domain each. */
  EXPECT_EQ(get_lhba_count(2, bus, device, function, port), 1);
  // The function index counts from 1: index 2 is the second iSCSI function, which is PCI function
  // 3 on port 1.
  EXPECT_STREQ(bus, "6");
  EXPECT_STREQ(device, "0");
  EXPECT_STREQ(function, "3");
  EXPECT_STREQ(port, "1");
  const auto sent = Mailboxes();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].route, sim::cna::Route::kIscsiCallback);
  EXPECT_EQ(sent[0].MailboxHeader()[0], MB_OPCODE_CONTROLLER_ATTRIBUTES);
  EXPECT_EQ(sent[0].MailboxHeader()[1], MB_SUBSYSTEM_COMMON);

  Sim().InjectFault(Fault::CommandStatus(0, MB_STATUS_FAILED, 0));
  std::strcpy(bus, "kept");
  // A failed command still gives a count of 1 and leaves the caller's buffer as it was. Null
  // stands for a part that the caller does not want.
  EXPECT_EQ(get_lhba_count(1, bus, nullptr, nullptr, nullptr), 1);
  EXPECT_STREQ(bus, "kept");
}

}  // namespace
}  // namespace backend_test
