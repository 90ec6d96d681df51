/*
 * The twelve login options of the saved iSCSI files: their property
 * names, the group that holds each, their field numbers (1-based) in each
 * file's record, and their default texts.
 */
#ifndef VG_VORI_BACKEND_ISCSI_SAVED_OPTIONS_H
#define VG_VORI_BACKEND_ISCSI_SAVED_OPTIONS_H

#include <array>
#include <string>
#include <vector>

struct SavedOption {
  const char* name;
  bool in_authentication; /* in the login options' Authentication group */
  bool secret;            /* shown masked; taken from its stored value */
  bool empty_is_prohibited;
  int target_field;    /* savetgt.txt */
  int stp_field;       /* savestp.txt */
  int initiator_field; /* intr_logopts.txt */
  const char* default_text;
};

inline constexpr std::array<SavedOption, 12> kSavedOptions{{
    {"InitialR2T", false, false, false, 9, 7, 4, "Yes"},
    {"ImmediateData", false, false, false, 10, 8, 5, "Yes"},
    {"HeaderDigest", false, false, false, 11, 9, 6, "None"},
    {"DataDigest", false, false, false, 12, 10, 7, "None"},
    {"AuthenticationMethod", true, false, false, 13, 11, 8, "None"},
    {"InitiatorCHAPName", true, false, false, 14, 12, 9, ""},
    {"InitiatorSecret", true, true, false, 15, 13, 10, ""},
    {"TargetCHAPName", true, false, false, 16, 14, 11, ""},
    {"TargetSecret", true, true, false, 17, 15, 12, ""},
    {"CHAPParam", true, false, true, 19, 16, 13, "Prohibited"},
    {"HeaderParam", false, false, true, 20, 17, 14, "Prohibited"},
    {"DataParam", false, false, true, 21, 18, 15, "Prohibited"},
}};

namespace vori_saved {
/* The default InitiatorLoginOptionsRecord of function key `key`. */
std::vector<std::string> DefaultInitiatorRecord(const std::vector<std::string>& key);
}  // namespace vori_saved

#endif
