/* Login options (login_options.h) and the property handlers of the three
 * login options groups, the CHAP properties and the target type. */
#include "backend/iscsi/targets/login_options.h"

#include <arpa/inet.h>
#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "backend/command/ioctl_builders.h"
#include "backend/iscsi/nodes/iscsi_tree.h"
#include "backend/iscsi/targets/chap.h"
#include "backend/iscsi/saved/saved_files.h"
#include "backend/iscsi/saved/saved_options.h"
#include "backend/schema/handlers.h"
#include "vori/core/debug.h"
#include "vori/core/secret_mask.h"
#include "vori/core/status_texts.h"

using namespace vori_iscsi;

namespace {

// Fills the firmware's login options from the property tree, keeps the tree in step with the saved
// option files, and builds the request that makes a login persistent. The fill functions start
// from a record the caller supplies, usually a copy of the defaults, and overwrite the CHAP,
// digest and flag fields they are asked for. Property reads go through the handlers at the end of
// the file, which refresh the group from its saved file before they answer. The one piece of state
// kept here is a map of boot flags behind its own mutex.
constexpr std::size_t kSecretBytes = 16;

// Starts from an all-zero record, so whatever is not assigned here (digests, CHAP method, name and
// secret lengths) means off or empty. Later fills depend on that, because FillChap sets CHAP
// fields but does not clear them.
MGMT_LOGIN_OPTIONS MakeDefault() {
  MGMT_LOGIN_OPTIONS o{};
  auto& s = o.sess_login_opts;
  // Only the first two of these bits follow properties later, in FillSessionFlags. The two
  // ordering bits keep the value given here.
  s.flags = VORI_SESSION_OPT_INITIAL_R2T | VORI_SESSION_OPT_IMMEDIATE_DATA | VORI_SESSION_OPT_DATA_PDU_IN_ORDER |
            VORI_SESSION_OPT_DATA_SEQUENCE_IN_ORDER;
  s.first_burst_length = 8192;
  s.max_burst_length = 0x40000;
  s.max_connections = 1;
  s.max_outstanding_r2t = 1;
  s.default_time2wait = 2;
  s.default_time2retain = 20;
  auto& c = o.conn_login_opts;
  c.max_recv_datasegment_len_ini = 0x10000;
  c.max_recv_datasegment_len_tgt = 0x10000;
  c.tcp_window_size = 16000;
  // Both secrets hold one blank while their lengths stay 0. PutSecret replaces text and length
  // together when a secret is stored.
  c.intr_secret[0] = ' ';
  c.target_secret[0] = ' ';
  return o;
}

/* The cached value of `name` of `group` read through its handler.
 * Return: 0 with `out` set; the read's status. */
int ReadThrough(node* group, const char* name, char* out) {
  // A missing group gives 1, the same as a failed read, so callers can pass the result of Child
  // without testing it first.
  if (group == nullptr) return 1;
  return internal_get_property(group, name, out);
}

bool Is(const char* value, const char* text) { return strcasecmp(value, text) == 0; }

/* A CHAP name into its 256-byte field and its length. */
void PutName(node* auth, const char* name, char* field, std::uint16_t* length) {
  char value[VORI_VALUE_SIZE] = {};
  // A name that cannot be read is no error: the field and its length keep what the record already
  // held.
  if (ReadThrough(auth, name, value) != 0) return;
  // The whole buffer is copied, not just the text, so the tail of a longer name already in the
  // field does not survive behind the new one.
  std::memcpy(field, value, VORI_VALUE_SIZE);
  *length = static_cast<std::uint16_t>(std::strlen(value));
}

/* A secret into its field from the property's stored value. */
bool PutSecret(node* auth, const char* name, std::uint8_t* field, std::uint16_t* length) {
  char value[VORI_VALUE_SIZE] = {};
  // The stored value is taken directly because the property's handler answers a get of a secret
  // with its mask, and the mask would end up in the login request. A secret that is not stored
  // counts as success and leaves the field alone.
  if (!Stored(auth, name, value)) return true;
  if (vori_secret_to_field(value, field, length)) return true;
  pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:%s does not fit the login options.\n", "FillChap", name);
  return false;
}

/* The CHAP part from the Authentication group of `login`. Return: 0; 1 a
 * secret that does not fit. */
int FillChap(node* login, MGMT_LOGIN_OPTIONS* o) {
  // The method, the names and the secrets are handled separately: names and secrets are filled in
  // even when the method asks for no CHAP. Only a secret that does not fit makes the whole fill
  // fail.
  node* auth = Child(login, "Authentication");
  auto& c = o->conn_login_opts;
  char method[VORI_VALUE_SIZE] = {};
  if (ReadThrough(auth, "AuthenticationMethod", method) == 0) {
    // Mutual CHAP sets both the method type and the flag, One-Way CHAP the method type alone. Any
    // other method leaves both fields as they came in, so a caller that wants CHAP off must pass a
    // record in which they are zero.
    if (Is(method, "One-Way CHAP") || Is(method, "Mutual CHAP")) c.auth_method_type = 1;
    if (Is(method, "Mutual CHAP")) c.chap_flags = 1;
  }
  PutName(auth, "InitiatorCHAPName", c.intr_chap_name, &c.intr_chap_name_length);
  PutName(auth, "TargetCHAPName", c.target_chap_name, &c.target_chap_name_length);
  if (!PutSecret(auth, "InitiatorSecret", c.intr_secret, &c.intr_secret_length) ||
      !PutSecret(auth, "TargetSecret", c.target_secret, &c.target_secret_length))
    return 1;
  return 0;
}

/* One digest: 1 when `level` is 1 and the property reads "CRC32C". */
int FillDigest(node* login, const char* name, int level, std::uint8_t* digest) {
  *digest = 0;
  // The digest is already 0 here, so a level other than 1 switches it off without reading the
  // property. This is how a caller tries a login without a digest that the properties ask for.
  if (level != 1) return 0;
  char value[VORI_VALUE_SIZE] = {};
  if (const int rc = ReadThrough(login, name, value); rc != 0) return rc;
  *digest = Is(value, "CRC32C") ? 1 : 0;
  return 0;
}

/* Flags bits 0 and 1 from InitialR2T and ImmediateData. */
int FillSessionFlags(node* login, MGMT_LOGIN_OPTIONS* o) {
  static constexpr struct {
    const char* name;
    std::uint8_t bit;
  } kBits[] = {{"InitialR2T", VORI_SESSION_OPT_INITIAL_R2T}, {"ImmediateData", VORI_SESSION_OPT_IMMEDIATE_DATA}};
  // The bits are changed one at a time in the caller's record. If the second read fails, the first
  // bit has already been updated.
  for (const auto& b : kBits) {
    char value[VORI_VALUE_SIZE] = {};
    if (const int rc = ReadThrough(login, b.name, value); rc != 0) return rc;
    auto& flags = o->sess_login_opts.flags;
    // Anything but "Yes" clears the bit, and the other bits are kept. From the defaults,
    // InitialR2T "No" and ImmediateData "Yes" clear bit 0 and leave bit 1 and the two ordering
    // bits set.
    flags = static_cast<std::uint8_t>(Is(value, "Yes") ? flags | b.bit : flags & ~b.bit);
  }
  return 0;
}

// The Authentication child is required even by callers that only fill a digest, so an incomplete
// group is refused before the record is touched.
bool Usable(node* login, const MGMT_LOGIN_OPTIONS* o) {
  return login != nullptr && o != nullptr && Child(login, "Authentication") != nullptr;
}

/* A text into a fixed field of `width` bytes, cut to width - 1. */
void PutText(char* field, std::size_t width, const char* text) { std::snprintf(field, width, "%s", text); }

/* The address of `text` into `a`: IPv6 when it has a colon, else IPv4. */
bool ParseAddress(const char* text, IP_ADDRESS_FORMAT* a) {
  a->SizeOfStructure = sizeof *a;
  const bool v6 = std::strchr(text, ':') != nullptr;
  a->IPType = v6 ? 16 : 1;
  return ::inet_pton(v6 ? AF_INET6 : AF_INET, text, a->IPAddress) == 1;
}

bool ParsePort(const char* text, std::uint16_t* port) {
  char* end = nullptr;
  const unsigned long v = std::strtoul(text, &end, 10);
  // The first character must be a digit because strtoul would otherwise accept leading blanks, a
  // sign or an empty text. "3260" passes; "-1", "3260x" and "65536" are refused, and a number too
  // large for strtoul comes back as its maximum and fails the range test. The output is written
  // only on success.
  if (*text < '0' || *text > '9' || *end != '\0' || v > 0xFFFF) return false;
  *port = static_cast<std::uint16_t>(v);
  return true;
}

/* The boot flags of the persistent logins this process made. */
struct PersistentBoots {
  std::mutex mu;
  std::map<std::string, bool> flags; /* guarded by mu */
};
// Built on first use, so it does not depend on the order in which static objects of different
// files are initialised.
PersistentBoots& Boots() {
  static PersistentBoots boots;
  return boots;
}

std::string BootKey(const vori_persistent_login& l) {
  std::string name = l.target_name;
  // The cast to unsigned char is needed because tolower is undefined for negative values, which a
  // plain char above 127 can have.
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return std::to_string(l.vg_port_number) + '/' + std::to_string(l.phba_port) + '/' + name + '/' + l.ipaddress +
         '/' + l.port + '/' + std::to_string(l.isid_qualifier);
}

}  // namespace

// An empty result means nothing was noted for this login, which is different from a noted false.
// Callers must keep the two apart.
std::optional<bool> vori_persistent_login_boot(const vori_persistent_login& login) {
  PersistentBoots& b = Boots();
  const std::lock_guard<std::mutex> hold(b.mu);
  const auto it = b.flags.find(BootKey(login));
  if (it == b.flags.end()) return std::nullopt;
  return it->second;
}

// A value adds or replaces the entry; an empty optional forgets it, and forgetting an unknown
// login does nothing.
void vori_note_persistent_login_boot(const vori_persistent_login& login, std::optional<bool> boot) {
  PersistentBoots& b = Boots();
  const std::lock_guard<std::mutex> hold(b.mu);
  if (boot)
    b.flags[BootKey(login)] = *boot;
  else
    b.flags.erase(BootKey(login));
}

// Callers share one constant record, so they must copy it before filling anything in, as
// make_session_persistent does.
const MGMT_LOGIN_OPTIONS* get_default_login_options() {
  static const MGMT_LOGIN_OPTIONS kDefault = MakeDefault();
  return &kDefault;
}

// Accepts plain text of up to 16 characters, or "0x" followed by hexadecimal digits for up to 16
// bytes. "abc" gives 61 62 63, thirteen zero bytes and length 3; "0x0aff" gives 0A FF, fourteen
// zero bytes and length 2. The result is built in a local array, so a refused text leaves field
// and length unchanged.
bool vori_secret_to_field(std::string_view text, std::uint8_t field[16], std::uint16_t* length) {
  std::uint8_t out[kSecretBytes] = {};
  std::size_t n = 0;
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    const std::string_view digits = text.substr(2);
    n = digits.size() / 2;
    if (n > kSecretBytes) return false;
    // All digits are checked before any conversion, because stoi throws on a pair that does not
    // start with a digit and silently stops at a bad second character.
    for (const char d : digits)
      if (!std::isxdigit(static_cast<unsigned char>(d))) return false;
    for (std::size_t i = 0; i < n; ++i)
      out[i] = static_cast<std::uint8_t>(std::stoi(std::string(digits.substr(2 * i, 2)), nullptr, 16));
  } else {
    n = text.size();
    if (n > kSecretBytes) return false;
    std::memcpy(out, text.data(), n);
  }
  std::memcpy(field, out, kSecretBytes);
  *length = static_cast<std::uint16_t>(n);
  return true;
}

// All three levels are 1, so the digests and CHAP follow the properties with nothing held back.
int get_login_options(node* loginparam_node, MGMT_LOGIN_OPTIONS* ploginoptions, int loginopt_type) {
  return conditional_get_login_options(loginparam_node, ploginoptions, loginopt_type, 1, 1, 1);
}

int conditional_get_login_options(node* loginparam_node, MGMT_LOGIN_OPTIONS* ploginoptions, int loginopt_type,
                                  int header_level, int data_level, int chap_level) {
  // Fields are written straight into the caller's record as each step succeeds. After a nonzero
  // return the record may be half filled and should not be sent.
  if (!Usable(loginparam_node, ploginoptions)) return 1;
  // Asking for nothing succeeds and leaves the record as it was, so a caller's defaults stand.
  if (loginopt_type == VORI_LOGINOPT_NONE) return 0;
  if (loginopt_type != VORI_LOGINOPT_ALL && loginopt_type != VORI_LOGINOPT_LOGIN && loginopt_type != VORI_LOGINOPT_CHAP)
    return 1;
  // CHAP is filled for the LOGIN and ALL types as well as for CHAP; those two types take the same
  // path here. With chap_level other than 1 the CHAP fields keep their incoming values, unlike a
  // digest, which is then set to 0.
  if (chap_level == 1 && FillChap(loginparam_node, ploginoptions) != 0) return 1;
  if (loginopt_type == VORI_LOGINOPT_CHAP) return 0;
  auto& c = ploginoptions->conn_login_opts;
  if (const int rc = FillDigest(loginparam_node, "DataDigest", data_level, &c.data_digest); rc != 0) return rc;
  if (const int rc = FillDigest(loginparam_node, "HeaderDigest", header_level, &c.header_digest); rc != 0) return rc;
  return FillSessionFlags(loginparam_node, ploginoptions);
}

// Changes CHAP and the session flags but no digest. With chap_param other than 1 the CHAP fields
// already in the record stay, so dropping CHAP for another attempt means starting from a record
// without it.
int update_chap_details(node* loginparam_node, MGMT_LOGIN_OPTIONS* ploginoptions, int chap_param) {
  if (!Usable(loginparam_node, ploginoptions)) return 1;
  if (chap_param == 1 && FillChap(loginparam_node, ploginoptions) != 0) return 1;
  return FillSessionFlags(loginparam_node, ploginoptions);
}

// Any header_param other than 1 turns the header digest off; the rest of the record, the data
// digest included, is untouched.
int update_header_digest_details(node* loginparam_node, MGMT_LOGIN_OPTIONS* ploginoptions, int header_param) {
  if (!Usable(loginparam_node, ploginoptions)) return 1;
  return FillDigest(loginparam_node, "HeaderDigest", header_param, &ploginoptions->conn_login_opts.header_digest);
}

int update_data_digest_details(node* loginparam_node, MGMT_LOGIN_OPTIONS* ploginoptions, int data_param) {
  if (!Usable(loginparam_node, ploginoptions)) return 1;
  return FillDigest(loginparam_node, "DataDigest", data_param, &ploginoptions->conn_login_opts.data_digest);
}

// Returns 1 when the qualifier is taken and 0 when it is free. Missing names and a session whose
// properties cannot be read also give 1, so doubt counts as taken. The search covers every adapter
// in the tree, since the same target can appear below several logical HBAs.
int check_for_isid_existence(int isid_qualifier, const char* target_name, const char* intr_name) {
  if (target_name == nullptr || intr_name == nullptr) return 1;
  // Only the low 16 bits are compared, so 0x80000007 and 7 ask for the same qualifier.
  const unsigned wanted = static_cast<unsigned>(isid_qualifier) & 0xFFFF;
  node* root = hm_get_root(vori_current_hierarchy);
  for (node* vg = get_first_instance(root, "Vortigen"); vg != nullptr; vg = vori_next_instance(vg))
    for (node* f = get_first_instance(vg, "iSCSIPhysicalHBA"); f != nullptr; f = vori_next_instance(f))
      for (node* l = get_first_instance(f, "LogicalHBA"); l != nullptr; l = vori_next_instance(l))
        for (node* t = get_first_instance(l, "Target"); t != nullptr; t = vori_next_instance(t)) {
          if (strcasecmp(StoredText(t, "TargetISCSIName").c_str(), target_name) != 0) continue;
          for (node* s = get_first_instance(t, "Session"); s != nullptr; s = vori_next_instance(s)) {
            char qualifier[VORI_VALUE_SIZE] = {}, initiator[VORI_VALUE_SIZE] = {};
            if (!Stored(s, "ISIDQualifier", qualifier) || !Stored(s, "SessionInitiatorName", initiator)) return 1;
            if (strcasecmp(initiator, intr_name) != 0) continue;
            /* The session's qualifier is kept as four hexadecimal digits. */
            if ((std::strtoul(qualifier, nullptr, 16) & 0xFFFF) == wanted) return 1;
          }
        }
  return 0;
}

// Fills everything in the request except the login options, which the caller adds. Fields are
// written before the later checks run, so a request for which this returns 1 is incomplete and
// must be dropped.
int VORI_update_target_params(LOGIN_TARGET_PARAMS_IN* p, node* lhba_node, node* target_node, std::uint16_t isid,
                              const char* ipaddress, const char* port, const char* iscsi_boot,
                              const char* sess_initr_name, std::uint32_t eto) {
  if (p == nullptr || lhba_node == nullptr || target_node == nullptr || ipaddress == nullptr || port == nullptr ||
      sess_initr_name == nullptr)
    return 1;
  char alias[VORI_VALUE_SIZE] = {}, name[VORI_VALUE_SIZE] = {};
  if (!vori_props::Read(Child(lhba_node, "InitiatoriSCSIName"), "InitiatorAlias", alias) ||
      !vori_props::Read(target_node, "TargetISCSIName", name))
    return 1;
  PutText(p->initiator_name, sizeof p->initiator_name, sess_initr_name);
  PutText(p->initiator_alias, sizeof p->initiator_alias, alias);
  PutText(p->tgt_iscsi_name, sizeof p->tgt_iscsi_name, name);
  // The qualifier has to be unique for this pair of target and initiator name. This failure sets a
  // status; the other ways to get 1 here set none, so the caller sees just the return value.
  if (check_for_isid_existence(isid, name, sess_initr_name) != 0) {
    vori_set_backend_status(VORI_STATUS_ISID_ALREADY_IN_USE);
    return 1;
  }
  p->isid_qualifier = isid;
  p->session_flags = VORI_SESSION_FLAG_PERSISTENT;
  // A null boot text is accepted and means no boot, as does anything other than "True".
  if (iscsi_boot != nullptr && Is(iscsi_boot, "True")) p->session_flags |= VORI_SESSION_FLAG_BOOT;
  p->extended_timeout = eto == 0 ? VORI_ETO_NONE : eto;
  p->btl_mapping.os_bus = 0xFFFF;
  p->btl_mapping.os_target = 0xFFFF;
  // Both parsers report failure the same way, and the port is not parsed once the address has
  // failed.
  return ParseAddress(ipaddress, &p->ip_address) && ParsePort(port, &p->tcp_port) ? 0 : 1;
}

// Returns 0 on success; 1 for bad arguments, a request that cannot be built, or an authentication
// or digest refusal, for which the status is set as well; otherwise the command's own status,
// which the caller has to report.
int make_session_persistent(node* target_node, const char* ipaddress, const char* port, std::uint16_t isid_qualifier,
                            const MGMT_LOGIN_OPTIONS* voriLoginOptions, const char* iscsi_boot,
                            const char* sess_initr_name, std::uint32_t eto) {
  const char* fn = "make_session_persistent";
  node* login = Child(target_node, "TargetLoginOptions");
  if (target_node == nullptr || target_node->parent == nullptr || ipaddress == nullptr || port == nullptr ||
      iscsi_boot == nullptr || sess_initr_name == nullptr || login == nullptr)
    return 1;
  // The context supplies the port number, domain and physical port that address the command and
  // that later form part of the boot flag's key.
  const Context ctx = ContextOf(target_node);
  LOGIN_TARGET_PARAMS_IN request{};
  if (const int rc = VORI_update_target_params(&request, target_node->parent, target_node, isid_qualifier, ipaddress,
                                               port, iscsi_boot, sess_initr_name, eto);
      rc != 0) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_DEBUG, "%s:the request cannot be built (%d)\n", fn, rc);
    return 1;
  }
  // Options handed in are used exactly as they are. Without them the defaults are copied and then
  // overlaid with the target's own properties, CHAP and digests included.
  MGMT_LOGIN_OPTIONS options = voriLoginOptions != nullptr ? *voriLoginOptions : *get_default_login_options();
  if (voriLoginOptions == nullptr && get_login_options(login, &options, VORI_LOGINOPT_LOGIN) != 0) return 1;
  request.tgt_login_options = options;
  /* The reply is written over the request. */
  const std::string name = FieldText(request.tgt_iscsi_name, sizeof request.tgt_iscsi_name);
  const VORI_status_t st =
      ioctl_add_persistent_target(ctx.vg_port_number, &request, ctx.domain, ctx.phba_port);
  std::memset(&request, 0, sizeof request);
  std::memset(&options, 0, sizeof options);
  if (st == VORI_STATUS_SUCCESS) {
    // The boot flag is noted only after the firmware has accepted the login, so the map never
    // gains an entry from a refused command. The values must match those used in a later lookup,
    // because they make up its key.
    vori_note_persistent_login_boot({ctx.vg_port_number, ctx.phba_port, name, ipaddress, port, isid_qualifier},
                                    Is(iscsi_boot, "True"));
    VORI_update_tgt_entry(target_node->parent, target_node, ipaddress, port, isid_qualifier, "True");
    return 0;
  }
  pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:add persistent target failed (%d)\n", fn, st);
  // These two refusals are reported through the backend status and a plain 1, while other failures
  // hand the raw status back.
  if (st == VORI_STATUS_AUTHENTICATION_FAILURE || st == VORI_STATUS_LOGIN_DIGEST_ERROR) {
    vori_set_backend_status(st);
    return 1;
  }
  return st;
}

/* ---- the property handlers ---- */

namespace {

/* The field read and field update of one kind of login options group. */
struct GroupFile {
  // Both functions take the owner (the node above the login options group), the group and its
  // Authentication child, so the same handler code can serve an initiator, a target or a portal.
  int (*read)(node* owner, node* login, node* auth, const char* prop_name);
  int (*write)(node* owner, node* login, node* auth, const char* prop_name, const char* value);
  bool is_target;
};
constexpr GroupFile kInitiator{VORI_get_initiator_loginoptions, VORI_set_initiator_loginoptions, false};
constexpr GroupFile kTarget{VORI_get_target_loginoptions, VORI_set_target_loginoptions, true};
constexpr GroupFile kStp{VORI_get_stploginoptions, VORI_set_stploginoptions, false};

// The grandparent is needed because it is the owner passed to the group's file functions.
// ChapOption checks one level more, as its properties sit one level deeper, below Authentication.
bool Valid(const node* property) {
  return property != nullptr && property->parent != nullptr && property->parent->parent != nullptr &&
         property->node_name != nullptr;
}

/* The group afresh from its saved file. */
int Refresh(const GroupFile& file, node* login, node* auth, const char* name) {
  if (auth == nullptr) return 1;
  // Every read error becomes 1, so the file layer's own codes do not reach the property's caller.
  return file.read(login->parent, login, auth, name) != 0 ? 1 : 0;
}

/* A get's answer: the stored value, a secret's mask. */
VORI_status_t AnswerStored(node* property, char* value) {
  const SavedOption* option = nullptr;
  for (const SavedOption& o : kSavedOptions)
    if (strcasecmp(o.name, property->node_name) == 0) option = &o;
  // Only properties listed as secret are masked. The rest, including names missing from the table,
  // go to the ordinary get.
  if (option == nullptr || !option->secret) return handle_internal_property(property, value, VORI_PROP_GET);
  if (value != nullptr) PutText(value, VORI_VALUE_SIZE, vori_secret_shown(property->u.prop->val));
  return 0;
}

/* The digest rule of a set: a level of "Preferred" needs its digest, and
 * a digest of "None" a level that is not "Preferred". */
int DigestRule(node* login, const char* name, const char* value) {
  // Each digest appears twice, once from either side, so the forbidden pair cannot be reached by
  // changing either property. With HeaderDigest "None", setting HeaderParam to "Preferred" is
  // refused; set HeaderDigest to "CRC32C" first and it passes. Going back, the level must leave
  // "Preferred" before the digest can become "None".
  static constexpr struct {
    const char* set;
    const char* set_value;
    const char* sibling;
    const char* sibling_value;
    VORI_status_t status;
  } kRules[] = {
      {"HeaderParam", "Preferred", "HeaderDigest", "None", VORI_STATUS_CANNOT_SET_PREFFERED},
      {"DataParam", "Preferred", "DataDigest", "None", VORI_STATUS_CANNOT_SET_PREFFERED},
      {"HeaderDigest", "None", "HeaderParam", "Preferred", VORI_STATUS_CANNOT_SET_NONE},
      {"DataDigest", "None", "DataParam", "Preferred", VORI_STATUS_CANNOT_SET_NONE},
  };
  for (const auto& r : kRules) {
    if (!Is(name, r.set) || !Is(value, r.set_value)) continue;
    char sibling[VORI_VALUE_SIZE] = {};
    // The sibling is read through its handler, so the rule is tested against the saved file's
    // current value. If it cannot be read, the set is refused without a status.
    if (ReadThrough(login, r.sibling, sibling) != 0) return 1;
    if (!Is(sibling, r.sibling_value)) continue;
    vori_set_backend_status(r.status);
    return 1;
  }
  return 0;
}

// Every operation other than a set is answered as a get.
VORI_status_t LoginOption(const GroupFile& file, node* property, char* value, int op) {
  if (!Valid(property) || value == nullptr) return 1;
  node* login = property->parent;
  node* auth = Child(login, "Authentication");
  if (op != VORI_PROP_SET) {
    if (Refresh(file, login, auth, property->node_name) != 0) return 1;
    return AnswerStored(property, value);
  }
  // The order matters: the rule is checked before anything is written, the file is written before
  // the tree, and a failed write returns at once. The tree therefore does not show a value that
  // the file did not take.
  if (auth == nullptr || DigestRule(login, property->node_name, value) != 0) return 1;
  if (file.write(login->parent, login, auth, property->node_name, value) != 0) return 1;
  if (file.is_target) vori_target_options_changed(login->parent);
  return handle_internal_property(property, value, VORI_PROP_SET);
}

VORI_status_t ChapOption(const GroupFile& file, node* property, char* value, int op, bool set_stores) {
  if (!Valid(property) || property->parent->parent->parent == nullptr) return 1;
  // Only the portal group passes set_stores as true; its set goes into the property node without a
  // file write here. For the other two groups a set is treated like a get, so `value` comes back
  // holding the current value, or the mask of a secret.
  if (op == VORI_PROP_SET && set_stores) return handle_internal_property(property, value, VORI_PROP_SET);
  node* auth = property->parent;
  // The group is the parent of Authentication, hence auth->parent here where LoginOption passes
  // the property's own parent.
  if (Refresh(file, auth->parent, auth, property->node_name) != 0) return 1;
  return AnswerStored(property, value);
}

}  // namespace

VORI_status_t handle_initiator_loginoptions(node* property, char* value, int op) {
  return LoginOption(kInitiator, property, value, op);
}
VORI_status_t handle_target_loginoptions(node* property, char* value, int op) {
  return LoginOption(kTarget, property, value, op);
}
VORI_status_t handle_stploginoptions(node* property, char* value, int op) {
  return LoginOption(kStp, property, value, op);
}
VORI_status_t handle_authentication_initiator_loginoptions(node* property, char* value, int op) {
  return ChapOption(kInitiator, property, value, op, false);
}
VORI_status_t handle_authentication_target_loginopts(node* property, char* value, int op) {
  return ChapOption(kTarget, property, value, op, false);
}
VORI_status_t handle_authentication_stploginoptions(node* property, char* value, int op) {
  return ChapOption(kStp, property, value, op, true);
}

namespace {

bool RegisterLoginOptionHandlers() {
  // The names are the keys under which the handlers are registered, so renaming a function does
  // not mean its text may change too.
  const struct {
    const char* name;
    property_function f;
  } kProperties[] = {
      {"handle_initiator_loginoptions", handle_initiator_loginoptions},
      {"handle_target_loginoptions", handle_target_loginoptions},
      {"handle_stploginoptions", handle_stploginoptions},
      {"handle_authentication_initiator_loginoptions", handle_authentication_initiator_loginoptions},
      {"handle_authentication_target_loginopts", handle_authentication_target_loginopts},
      {"handle_authentication_stploginoptions", handle_authentication_stploginoptions},
  };
  bool all = true;
  for (const auto& p : kProperties)
    all &= vori_register_property_handler(p.name, p.f) || vori_property_handler_name(p.f) != nullptr;
  return all;
}

// The variable exists for its initialiser, which registers the handlers while the module is
// loading, before a property can be looked up by handler name.
[[maybe_unused]] const bool kRegisteredAtLoad = RegisterLoginOptionHandlers();
}  // namespace
