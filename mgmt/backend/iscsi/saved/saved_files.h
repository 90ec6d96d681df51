/*
 * The three saved iSCSI files of "/scratch/Corvane/": the targets and
 * their persistent logins (savetgt.txt), the send-target portals
 * (savestp.txt) and the initiator's login options (intr_logopts.txt).
 * One record per line, fields separated by commas, no quoting; fields 1
 * to 3 are the function key "Vortigen%d,iSCSIPhysicalHBA%d,LogicalHBA%d".
 *
 * Every writer of the three files (append, field update, removal, a whole
 * rewrite) reads, edits and replaces its file under one process mutex and
 * the write lock of one lock file ("/scratch/Corvane/.saved.lock"), and
 * replaces it through safe_file::Rewrite, so writers of any thread or
 * process never lose each other's lines and a reader sees the old file or
 * the new one. Files are created owner-only (0600). Readers take no lock.
 *
 * Results are 0 for success and 1 for failure; nothing here sets a status
 * text. Log lines never hold a line of a file or a secret.
 */
#ifndef VG_VORI_BACKEND_ISCSI_SAVED_FILES_H
#define VG_VORI_BACKEND_ISCSI_SAVED_FILES_H

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "vori/core/hm.h"

inline constexpr const char* VORI_SAVED_TARGETS = "/scratch/Corvane/savetgt.txt";
inline constexpr const char* VORI_SAVED_SEND_TARGETS = "/scratch/Corvane/savestp.txt";
inline constexpr const char* VORI_SAVED_INITIATOR = "/scratch/Corvane/intr_logopts.txt";
inline constexpr const char* VORI_SAVED_LOCK = "/scratch/Corvane/.saved.lock";

/* Fields per record of each file. */
inline constexpr int VORI_TARGET_FIELDS = 22;
inline constexpr int VORI_STP_FIELDS = 18;
inline constexpr int VORI_INITIATOR_FIELDS = 15;
/* Characters of a line without its line feed. */
inline constexpr std::size_t VORI_SAVED_LINE_MAX = 1022;
/* The ISID of VORI_remove_entry_from_file that selects any ISID. */
inline constexpr unsigned VORI_ANY_ISID = 0xFFFFF;

/* Which lines VORI_remove_entry_from_file drops. */
enum : int { VORI_REMOVE_TARGET = 0, VORI_REMOVE_STP = 1, VORI_REMOVE_FUNCTION = 2 };

/* The whole open file `fp` from its start, NUL-terminated, in a buffer of
 * vori_dmalloc (free with vori_dfree); *size gets its bytes, *line_count
 * its line feeds. Null, the out-parameters untouched, for a null stream,
 * an empty file or short memory. */
char* VORI_get_file_data(FILE* fp, int* size, int* line_count);

/* Splits `str` at commas; 1 at the first of fields 1..count that differs
 * from key[i-1] in any letter case; else fields 1..line_token_count into
 * fields[] (each cut to 255 characters; a field past the line's end
 * leaves its entry as it was) and 0. */
int VORI_get_iscsi_data_from_file(char* str, char key[][256], char fields[][256], int line_token_count, int count);

/* Appends the configuration line of a new target portal (none when the
 * portal's line exists: 0) and copies the initiator's twelve options into
 * the target's groups. 1 when a property cannot be read, a value cannot be
 * stored in the format, or the target lacks an option group. */
int VORI_add_target_into_file(node* lhba_node, node* target_node, const char* target_name, const char* ipaddress,
                              const char* port_num, node* stp, const char* tgt_persistent);
/* Appends the line of the persistent login isid_qualifier of the portal
 * (none when it exists). 1 when a property cannot be read or a value
 * cannot be stored. */
int VORI_update_tgt_entry(node* lhba_node, node* target_node, const char* ipaddress, const char* port,
                          unsigned isid_qualifier, const char* tgt_persistent);

/* Rewrite option `prop_name` of the selected lines with `value`. 1 when
 * the node's keys cannot be read, the file is missing, unreadable or
 * holds an empty line, the lock fails, or the value has a comma or a line
 * break or makes a line too long (nothing written). */
int VORI_set_target_loginoptions(node* target, node* target_loginoptions, node* auth_node, const char* prop_name,
                                 const char* value);
int VORI_set_initiator_loginoptions(node* logical_hba, node* intr_loginoptions, node* auth_node,
                                    const char* prop_name, const char* value);
int VORI_set_stploginoptions(node* send_target_portal, node* sendtarget_loginoptions, node* auth_node,
                             const char* prop_name, const char* value);

namespace vori_saved {
/* One option of a login options group and its new text. */
using OptionValue = std::pair<std::string, std::string>;
}  // namespace vori_saved

/* Rewrite the options `values` names (names of saved_options.h; others are
 * ignored) of the saved line of `owner`, a LogicalHBA, Target or
 * SendTargetPortal, in one rewrite: every field or none; for a Target with
 * `with_logins` its persistent-login lines too. 1 as the single field
 * updates above, or for another kind of owner. */
int VORI_set_login_option_fields(node* owner, const std::vector<vori_saved::OptionValue>& values,
                                 bool with_logins = false);
/* Rewrite the twelve option fields of the line of persistent login
 * `isid_qualifier` of `target` to `ipaddress`:`port` with the target's
 * current options (its TargetLoginOptions group, read as
 * VORI_update_tgt_entry reads them). 1 when a key or an option cannot be
 * read, or as the field updates above. */
int VORI_set_persistent_login_fields(node* target, const char* ipaddress, const char* port,
                                     unsigned isid_qualifier);

/* Drops the lines of file_type (VORI_REMOVE_*). 1 when the file cannot be
 * read or the lock fails. */
int VORI_remove_entry_from_file(node* lhba_node, const char* target_name, const char* ipaddress,
                                const char* port_num, unsigned isid, int file_type);

/* Set the twelve option properties of both groups from the node's line.
 * Target: 0 also without file or line; initiator: 1 without file or with
 * an unreadable one; send-target portal: 1 without file. */
int VORI_get_target_loginoptions(node* target, node* target_loginoptions, node* auth_node, const char* prop_name);
int VORI_get_initiator_loginoptions(node* logical_hba, node* intr_loginoptions, node* auth_node,
                                    const char* prop_name);
int VORI_get_stploginoptions(node* send_target_portal, node* sendtarget_loginoptions, node* auth_node,
                             const char* prop_name);
/* TargetType from the target's first line; 1 when its name cannot be read. */
int get_target_type(node* target);

/* Deletes each saved file that holds a line of the wrong field count or
 * without the function key's words. Always 0. */
int VORI_check_for_corrupted_database();

namespace vori_saved {

/* Rewrites `path` under the writers' lock: `edit` gets its lines (without
 * line feeds; a missing file gives none when `create` is true, else the
 * call fails) and answers whether to write them back. 1 when the file
 * cannot be read or holds an empty line, the lock fails, `edit` answers
 * kFail, or the replacement fails; `path` is then unchanged. */
enum class Edit { kWrite, kKeep, kFail };
int RewriteLines(const char* path, bool create, const std::function<Edit(std::vector<std::string>&)>& edit);

/* The fields of a line, split at every comma. */
std::vector<std::string> SplitFields(const std::string& line);
/* The line of `fields`, or false when a field holds a comma, CR or LF or
 * the line would pass VORI_SAVED_LINE_MAX. */
bool JoinFields(const std::vector<std::string>& fields, std::string* line);

/* The twelve options of group `login` and its Authentication group, in
 * the order of saved_options.h, read through their handlers (the secrets
 * from their stored values after that); false when a group or a read is
 * missing. */
bool ReadOptions(node* login, std::vector<std::string>* out);

/* Sets the option properties of `login` and its Authentication group
 * `auth` from record `fields` of saved file `path` (CHAPParam, HeaderParam
 * and DataParam "Prohibited" when empty); without `with_levels` those
 * three are left as they are. */
void ApplyOptions(node* login, node* auth, const std::vector<std::string>& fields, const char* path,
                  bool with_levels = true);

/* Whether every option of record `fields` of saved file `path` whose
 * property (in group `login` or its Authentication group) takes a list
 * is one of that list's texts (CHAPParam, HeaderParam and DataParam may
 * be empty); false also when a group is missing. */
bool OptionTextsFit(node* login, const std::vector<std::string>& fields, const char* path);

/* A login options group of an owner and its Authentication group. */
struct OptionGroups {
  node* login = nullptr;
  node* auth = nullptr;
};
/* The login options group `group` of `owner` (a Target's
 * "TargetLoginOptions", a portal's "SendTargetPortalLoginOptions") and its
 * Authentication group; false when either is missing. */
bool FindOptionGroups(node* owner, const char* group, OptionGroups* g);

/* The lines of saved file `path`; nullopt when it cannot be opened or
 * read, or holds an empty line. */
std::optional<std::vector<std::string>> SavedLines(const char* path);

/* The function key fields of the LogicalHBA at or above `n`; false when a
 * group is missing. */
bool FunctionKey(node* n, std::vector<std::string>* key);

}  // namespace vori_saved

#endif
