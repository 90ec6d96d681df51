/* The initiator's name and alias, the Enabled switch and a target's alias
 * (name_params.h). */
#include "backend/iscsi/network/name_params.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "backend/command/ioctl_builders.h"
#include "backend/iscsi/nodes/iscsi_tree.h"
#include "backend/schema/handlers.h"
#include "backend/values/value_helpers.h"
#include "vori/core/backend.h"
#include "vori/core/debug.h"
#include "vori/core/status_texts.h"

using namespace vori_iscsi;

namespace {

constexpr std::uint16_t kNameFlagBit0 = 0x1;
constexpr std::size_t kEnabledChars = 256;

bool Valid(const node* property) { return property != nullptr && property->parent != nullptr; }

/* The fetch of one function's pair. Return: 0; the command's status. */
int Fetch(const Context& ctx, ISCSI_HBA_NAME_PARAMS* record) {
  std::memset(record, 0, sizeof *record);
  return ioctl_fetch_initiator_name_params(ctx.vg_port_number, record, ctx.domain, ctx.phba_port);
}

/* The save of `record` (bit 0 of its flags cleared). Return: 0; the
 * command's status. */
int Save(const Context& ctx, ISCSI_HBA_NAME_PARAMS record) {
  record.flags = static_cast<std::uint16_t>(record.flags & ~kNameFlagBit0);
  pdebug(VORI_AREA_BACKEND, VORI_LOG_INFO, "VORI_set_initatorIQN_alias:name %s alias %s\n",
         FieldText(record.iscsiname, sizeof record.iscsiname).c_str(),
         FieldText(record.iscsialias, sizeof record.iscsialias).c_str());
  return ioctl_save_initiator_name_params(ctx.vg_port_number, &record, ctx.domain, ctx.phba_port);
}

void PutField(char* field, std::size_t width, const char* text) { std::snprintf(field, width, "%s", text); }

/* The functions a name change writes: every iSCSIPhysicalHBA with a
 * handle whose first LogicalHBA is instance 0, adapter by adapter. */
std::vector<Context> NamedFunctions(node* root) {
  std::vector<Context> out;
  for (node* vg = get_first_instance(root, "Vortigen"); vg != nullptr; vg = vori_next_instance(vg))
    for (node* phba = get_first_instance(vg, "iSCSIPhysicalHBA"); phba != nullptr; phba = vori_next_instance(phba)) {
      const node_handle* h = HandleOf(phba);
      if (h == nullptr || InstanceOf(get_first_instance(phba, "LogicalHBA")) != 0) continue;
      out.push_back({h->vg_port_number, 0, get_phba_port_number(phba)});
    }
  return out;
}

/* Gives the functions already written their fetched pair back. */
void Restore(const std::vector<std::pair<Context, ISCSI_HBA_NAME_PARAMS>>& written) {
  for (const auto& [ctx, old] : written)
    if (Save(ctx, old) != 0)
      pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR,
             "VORI_set_initatorIQN_alias:function %d keeps the new name; its old one cannot be restored.\n",
             static_cast<int>(ctx.vg_port_number));
}

int Failed(VORI_status_t status, int rc) {
  vori_set_backend_status(status);
  return rc;
}

}  // namespace

int get_name_params(std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port, node* logical_hba,
                    int /*flag*/) {
  node* group = Child(logical_hba, "InitiatoriSCSIName");
  if (group == nullptr) return 1;
  ISCSI_HBA_NAME_PARAMS record;
  if (const int rc = Fetch({vg_port_number, domainid, phba_port}, &record); rc != 0)
    return Failed(VORI_STATUS_GET_INTR_NAME_FAILED, rc);
  int rc = Put(group, "InitiatorAlias", FieldText(record.iscsialias, sizeof record.iscsialias - 1));
  rc |= Put(group, "InitiatoriSCSIName", FieldText(record.iscsiname, sizeof record.iscsiname - 1));
  return rc != 0 ? 1 : 0;
}

int VORI_set_initatorIQN_alias(node* property, const char* value) {
  const char* fn = "VORI_set_initatorIQN_alias";
  node* root = hm_get_root(vori_current_hierarchy);
  if (property == nullptr || value == nullptr || get_first_instance(root, "Vortigen") == nullptr) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:Failed to get vortigen node.\n", fn);
    return 1;
  }
  const bool name = std::strcmp(property->node_name, "InitiatoriSCSIName") == 0;
  std::vector<std::pair<Context, ISCSI_HBA_NAME_PARAMS>> written;
  for (const Context& ctx : NamedFunctions(root)) {
    ISCSI_HBA_NAME_PARAMS old;
    if (const int rc = Fetch(ctx, &old); rc != 0) {
      Restore(written);
      return Failed(VORI_STATUS_GET_INTR_NAME_FAILED, rc);
    }
    /* Each text within its field, the other kept as fetched. */
    old.iscsiname[sizeof old.iscsiname - 1] = '\0';
    old.iscsialias[sizeof old.iscsialias - 1] = '\0';
    ISCSI_HBA_NAME_PARAMS next = old;
    if (name)
      PutField(next.iscsiname, sizeof next.iscsiname, value);
    else
      PutField(next.iscsialias, sizeof next.iscsialias, value);
    if (const int rc = Save(ctx, next); rc != 0) {
      Restore(written);
      return Failed(VORI_STATUS_SET_INTR_NAME_FAILED, rc);
    }
    written.emplace_back(ctx, old);
  }
  return 0;
}

VORI_status_t handle_name_params(node* property, char* value, int type) {
  if (!Valid(property) || value == nullptr) return 1;
  if (type == VORI_PROP_GET) {
    node* lhba = property->parent->parent;
    const Context ctx = ContextOf(lhba);
    if (get_name_params(ctx.vg_port_number, ctx.domain, ctx.phba_port, lhba, 0) != 0) return 1;
    return handle_internal_property(property, value, VORI_PROP_GET);
  }
  if (type != VORI_PROP_SET) return 0;
  if (std::strcmp(property->node_name, "InitiatoriSCSIName") != 0)
    return VORI_set_initatorIQN_alias(property, value) == 0 ? 0 : 1;
  char lowered[VORI_VALUE_SIZE] = {};
  if (validateISCSIName(value, lowered) != 0) return 1;
  return VORI_set_initatorIQN_alias(property, lowered) == 0 ? 0 : 1;
}

VORI_status_t handle_iSCSIPhysicalHBA_LogicalHBA_Enabled(node* prop, char* val, int type) {
  if (!Valid(prop) || val == nullptr) return 1;
  if (type != VORI_PROP_SET) return handle_internal_property(prop, val, type);
  if (strcasecmp(val, "False") == 0) return Failed(VORI_STATUS_CANNOT_DISABLE, 1);
  char kept[kEnabledChars + 1] = {};
  std::snprintf(kept, sizeof kept, "%s", val);
  return handle_internal_property(prop, kept, VORI_PROP_SET);
}

VORI_status_t handle_TargetAlias(node* property, char* value, int /*type*/) {
  if (!Valid(property) || value == nullptr) return 1;
  node* target = property->parent;
  std::string alias;
  if (node* session = get_first_instance(target, "Session")) {
    node* stats = Child(session, "iSCSISessionStatistics");
    if (stats == nullptr) return 1;
    char text[VORI_VALUE_SIZE] = {};
    if (const VORI_status_t st = internal_get_property(stats, "SessionTargetAlias", text); st != VORI_STATUS_SUCCESS)
      return st;
    alias = text;
  }
  if (Put(target, "TargetAlias", alias) != 0) return 1;
  return handle_internal_property(property, value, VORI_PROP_GET);
}

namespace {

bool RegisterNameHandlers() {
  const struct {
    const char* name;
    property_function f;
  } kProperties[] = {{"handle_name_params", handle_name_params},
                     {"handle_iSCSIPhysicalHBA_LogicalHBA_Enabled", handle_iSCSIPhysicalHBA_LogicalHBA_Enabled},
                     {"handle_TargetAlias", handle_TargetAlias}};
  bool all = true;
  for (const auto& p : kProperties) all &= vori_register_property_handler(p.name, p.f);
  return all;
}

[[maybe_unused]] const bool kRegisteredAtLoad = RegisterNameHandlers();

}  // namespace
