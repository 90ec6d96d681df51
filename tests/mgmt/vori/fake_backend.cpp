/* The tests' stand-in for the backend (see fake_backend.h). */
#include "fake_backend.h"

#include "vori/core/backend.h"
#include "vori/core/schema.h"
#include "vori/core/status_texts.h"

// Gives the API tests a small model tree without any hardware. FakeInit builds the wanted number
// of Vortigen groups under ROOT from the constant schemas below and fills in the root's versions;
// the AddTarget actions later grow Target groups under an adapter. The globals here are the tests'
// way in: some steer the next call, others count calls or keep the last parameters. They keep
// their values from one test to the next, so a test that depends on one sets it first or puts it
// back.
int fake_adapter_count = 1;
bool fake_backend_fails = false;
int fake_backend_starts = 0;
int fake_backend_stops = 0;
int fake_refresh_status = 0;
int fake_erase_runs = 0;
std::string fake_last_params[VORI_MAX_PARAMS];

namespace {

// A get yields 255 characters, the most a value can hold with its terminator, which lets a test
// check cutting to a shorter buffer. A set succeeds without storing anything here.
VORI_status_t LongValue(node*, char* value, int op) {
  if (op == VORI_PROP_GET) {
    std::string text(VORI_VALUE_SIZE - 1, 'x');
    std::snprintf(value, VORI_VALUE_SIZE, "%s", text.c_str());
  }
  return VORI_STATUS_SUCCESS;
}

VORI_status_t RefreshAdapter(node*) { return fake_refresh_status; }

constexpr NodeSchema kTargetChildren[] = {
    {.kind = SchemaKind::kProperty, .name = "Name", .desc = "name", .prop = {.flag = VORI_FLAG_READWRITE, .maxval = 8}},
};
constexpr GroupSchema kTarget = {.name = "Target", .desc = "a target", .max_instance = 8, .children = kTargetChildren};

node* initialize_Target(node* parent, node* context, node* action, char params[][VORI_VALUE_SIZE]) {
  // Static because the instance numbers in use must be remembered from one call to the next: that
  // is how a second target becomes Target1. The 16 matches the greatest number of adapters, each
  // of which can be a parent of targets.
  static uint8_t bit_field[vori_bucket_bytes(kTarget, 16)];
  return vori_build_instance(kTarget, bit_field, parent, context, action, params);
}

VORI_status_t do_AddTarget(node* context, node* action, char params[][VORI_VALUE_SIZE]) {
  // Copied before the group is built, so a test can see what the function received even when the
  // building fails.
  for (int i = 0; i < VORI_MAX_PARAMS; ++i) fake_last_params[i] = params[i];
  // The adapter is both the parent of the new group and the context the action ran in; action and
  // parameters are passed along because the group's persistence record reports them.
  node* t = initialize_Target(context, context, action, params);
  if (t == nullptr) return VORI_STATUS_FAILURE;
  // The name goes through a %s format so that a percent sign in it is not taken as a conversion.
  set_prop_val(t, "Name", "%s", params[0]);
  return VORI_STATUS_SUCCESS;
}

// The bounds are quoted in the error text, as in "from 1 to 8" for a name of 13 characters, so
// changing them changes what the tests expect. They match the 8 characters of the Name property
// the value ends up in.
constexpr VORI_param kTargetName = {.mandatory = 1,
                                    .param_name = "TargetName",
                                    .param_desc = "name of the target",
                                    .datatype = VORI_DATATYPE_STRING,
                                    .list = "",
                                    .minval = 1,
                                    .maxval = 8};
// Optional, so when it is absent the action still runs and receives an empty string in this place.
constexpr VORI_param kTargetAddress = {.mandatory = 0,
                                       .param_name = "TargetAddress",
                                       .param_desc = "address of the target",
                                       .datatype = VORI_DATATYPE_IPADDRESS,
                                       .list = "",
                                       .minval = 0,
                                       .maxval = 0};
// Its place in an action's list matters: secret_params has one bit per parameter index, so as the
// second parameter it is marked by 1u << 1.
constexpr VORI_param kTargetSecret = {.mandatory = 0,
                                      .param_name = "TargetSecret",
                                      .param_desc = "the target's secret",
                                      .datatype = VORI_DATATYPE_STRING,
                                      .list = "",
                                      .minval = 0,
                                      .maxval = 32};

// The order of the list fixes the index of a value in the params array: the name is params[0],
// which do_AddTarget relies on, and the address params[1].
const action ROOT_Vortigen_AddTarget_action = {.func = do_AddTarget,
                                               .scope = 0,
                                               .p = {.param_count = 2, .params = {kTargetName, kTargetAddress}},
                                               .builds_groups = 1,
                                               .secret_params = 0};

/* AddTarget with a secret between the name and the address. */
const action ROOT_Vortigen_AddSecureTarget_action = {
    .func = do_AddTarget,
    .scope = 0,
    .p = {.param_count = 3, .params = {kTargetName, kTargetSecret, kTargetAddress}},
    .builds_groups = 1,
    .secret_params = 1u << 1};

// All fields are empty, so the function pointer is null; this is the case of an action that can be
// found but not run.
const action ROOT_Vortigen_NoFunction_action = {};

// Builds nothing and leaves just a count behind, so a test can tell whether the action really ran.
VORI_status_t do_Erase(node*, node*, char[][VORI_VALUE_SIZE]) {
  ++fake_erase_runs;
  return VORI_STATUS_SUCCESS;
}

/* An action that builds no group. */
const action ROOT_Vortigen_Erase_action = {
    .func = do_Erase, .scope = 0, .p = {}, .builds_groups = 0, .secret_params = 0};

// The tests count these entries: SerialNumber and ReadOnly have no flag and are the two read-only
// properties, and there are four actions. Adding one of either kind changes the numbers expected
// in api_test.cpp.
constexpr NodeSchema kVortigenChildren[] = {
    {.kind = SchemaKind::kProperty, .name = "SerialNumber", .desc = "serial", .prop = {.maxval = 32}},
    {.kind = SchemaKind::kProperty, .name = "ReadOnly", .desc = "fixed", .prop = {.maxval = 32, .value = "fixed"}},
    {.kind = SchemaKind::kProperty,
     .name = "Mode",
     .desc = "mode",
     .prop = {.datatype = VORI_DATATYPE_LIST,
              .flag = VORI_FLAG_READWRITE,
              .list = "Enabled,Disabled",
              .value = "Enabled"}},
    {.kind = SchemaKind::kProperty,
     .name = "Alias",
     .desc = "alias",
     .prop = {.flag = VORI_FLAG_READWRITE, .minval = 1, .maxval = 32, .value = "a"}},
    {.kind = SchemaKind::kProperty,
     .name = "Count",
     .desc = "count",
     .prop = {.datatype = VORI_DATATYPE_INTEGER, .flag = VORI_FLAG_READWRITE, .maxval = 32, .value = "0"}},
    {.kind = SchemaKind::kProperty,
     .name = "Address",
     .desc = "address",
     .prop = {.datatype = VORI_DATATYPE_IPADDRESS, .flag = VORI_FLAG_READWRITE}},
    {.kind = SchemaKind::kProperty,
     .name = "Long",
     .desc = "long",
     .prop = {.flag = VORI_FLAG_READWRITE, .maxval = 255, .func = LongValue}},
    {.kind = SchemaKind::kAction, .name = "AddTarget", .desc = "adds a target", .act = &ROOT_Vortigen_AddTarget_action},
    {.kind = SchemaKind::kAction,
     .name = "AddSecureTarget",
     .desc = "adds a target with a secret",
     .act = &ROOT_Vortigen_AddSecureTarget_action},
    {.kind = SchemaKind::kAction, .name = "NoFunction", .desc = "none", .act = &ROOT_Vortigen_NoFunction_action},
    {.kind = SchemaKind::kAction, .name = "Erase", .desc = "erases", .act = &ROOT_Vortigen_Erase_action},
    {.kind = SchemaKind::kProperty,
     .name = "Secret",
     .desc = "a secret",
     .prop = {.flag = VORI_FLAG_READWRITE, .maxval = 32, .secret = true}},
};
constexpr GroupSchema kVortigen = {
    .name = "Vortigen", .desc = "an adapter", .max_instance = 16, .refresh = RefreshAdapter, .children = kVortigenChildren};

node* initialize_Vortigen(node* parent, node* context, node* action, char params[][VORI_VALUE_SIZE]) {
  // One bucket is enough because adapters have a single parent, ROOT.
  static uint8_t bit_field[vori_bucket_bytes(kVortigen, 1)];
  return vori_build_instance(kVortigen, bit_field, parent, context, action, params);
}

VORI_status_t FakeInit() {
  // Counted before the failure below, so refused starts show up in the number as well.
  ++fake_backend_starts;
  if (fake_backend_fails) return VORI_STATUS_FAILURE;
  if (fake_adapter_count == 0) {
    // An empty host is no failure of the backend: the status is recorded and success returned, so
    // that the root remains available to the client.
    vori_set_backend_status(VORI_STATUS_DUOCREST_ADAPTER_NOT_FOUND);
    return VORI_STATUS_SUCCESS;
  }
  for (int i = 0; i < fake_adapter_count; ++i) {
    // Made by discovery and not by an action, hence no context, action or parameters; asking for
    // the persistence record of an adapter therefore fails.
    node* v = initialize_Vortigen(&ROOT, nullptr, nullptr, nullptr);
    if (v == nullptr) return VORI_STATUS_FAILURE;
    // Gives SN0, SN1 and so on. The busy-adapter test takes its lock under the name SN0, so the
    // two must stay in step.
    set_prop_val(v, "SerialNumber", "SN%d", i);
  }
  // Reached only with at least one adapter built; without adapters the root's versions keep their
  // initial values.
  SET_CACHE_PROP_VAL(&ROOT_VORIServiceVersion, "%d.%d.%d.%d", 11, 2, 154, 0);
  SET_CACHE_PROP_VAL(&ROOT_VORIHierarchyVersion, "%d.%d", 10, 6);
  return VORI_STATUS_SUCCESS;
}

void FakeExit() { ++fake_backend_stops; }

constexpr VoriBackend kFakeBackend = {.init = FakeInit, .exit = FakeExit};

}  // namespace

// The table has static storage, so the reference stays valid for the whole program.
const VoriBackend& fake_backend() { return kFakeBackend; }
