/*
 * The configured-profile file, /scratch/Corvane/config_prof.txt: the
 * pending profile values a user set on an adapter's ConfiguredProfile tree
 * until they are saved. One record of 7 fields per line, joined by ","
 * without quoting:
 *
 *   serial,bus,profile id,MC type,function number,protocol,SR-IOV state
 *
 * Fields 0 and 1 name the adapter, with field 4 the function; keys compare
 * without case. A NIC function that also carries RoCE has a "NIC" record
 * and a later "NIC+RoCE" one.
 *
 * Writers (the setters, the delete and the tree build) hold one mutex of
 * the process and an exclusive lock of /scratch/Corvane/temp_cprof.txt
 * (opened without following a link) from their read of the file to its
 * replacement, which writes a fresh file beside it and renames it over
 * config_prof.txt (mode 0644): a reader finds the old file or the new one,
 * never none. A value holding ",", CR or LF would shift its record and is
 * refused.
 */
#ifndef VG_VORI_BACKEND_PORT_CONFIG_PROF_FILE_H
#define VG_VORI_BACKEND_PORT_CONFIG_PROF_FILE_H

#include <sys/types.h>

#include <array>
#include <cstddef>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "backend/linux/line_file.h"
#include "vori/core/hm.h"

namespace cprof {

inline constexpr const char* kPath = "/scratch/Corvane/config_prof.txt";
inline constexpr const char* kLockPath = "/scratch/Corvane/temp_cprof.txt";
inline constexpr mode_t kMode = 0644;
inline constexpr std::size_t kFieldCount = 7;
/* Each field is taken back at most this long. */
inline constexpr std::size_t kFieldWidth = 34;
/* Longest line that is a record (the newline not counted). */
inline constexpr std::size_t kLineLimit = 510;
/* Longest record prefix (fields 0 to 3) a tree build writes. */
inline constexpr std::size_t kPrefixLimit = 1023;

/* Field numbers (the `prop_num` of VORI_set_config_prof_prop). */
enum Field : int { kSerial = 0, kBus = 1, kProfileId = 2, kMcType = 3, kFunction = 4, kProtocol = 5, kSriovState = 6 };

/* One record. */
struct Record {
  std::array<std::string, kFieldCount> field;

  /* The fields of `line` (without its newline): missing ones empty, extra
   * ones dropped, each cut at kFieldWidth. */
  static Record Parse(std::string_view line);
  /* The 7 fields joined by ",". */
  std::string Line() const;
  /* Whether the record belongs to the adapter (`function` null) or to its
   * function `function`. */
  bool Matches(std::string_view serial, std::string_view bus, const char* function) const;
};

/* Whether `text` may be stored as a field: it holds no ",", CR or LF. */
bool Storable(std::string_view text);

/* The adapter's SerialNumber and the PCI BusNumber of its first iSCSI
 * function, else its first NIC function; false when any is missing. */
struct AdapterKeys {
  std::string serial;
  std::string bus;
};
bool ReadAdapterKeys(node* vg, AdapterKeys* keys);

/* Bytes of the file read at most: far more than the records of every
 * function of the adapters a host holds. */
inline constexpr std::size_t kFileLimit = 1u << 20;

/* The lines of the file, each without its newline, from its first
 * kFileLimit bytes; none when it is absent (`present` false). `whole`, when
 * given, says whether the file ended within the bound. */
std::vector<std::string> ReadLines(bool* present, bool* whole = nullptr);

/* One writer's hold of the file, from its read to its replacement. */
class Rewrite {
 public:
  /* Takes the mutex and the lock (waiting), then reads the file. */
  Rewrite();
  Rewrite(const Rewrite&) = delete;
  Rewrite& operator=(const Rewrite&) = delete;

  /* False when the lock file could not be opened or locked. */
  bool Locked() const { return lock_.Held(); }
  /* Whether config_prof.txt existed when it was read. */
  bool Existed() const { return existed_; }
  std::vector<std::string>& Lines() { return lines_; }
  /* Replaces config_prof.txt by the lines. False when not locked, when
   * the file was larger than kFileLimit (what lay beyond would be lost), or
   * the replacement failed; the file is then unchanged. */
  bool Commit();

 private:
  VoriWritersLock lock_;
  bool existed_ = false;
  bool whole_ = true;
  std::vector<std::string> lines_;
};

/* What a setter's rewrite came to. */
enum class SetResult {
  kDone,   /* rewritten (matching records changed, if any) */
  kNoFile, /* no file yet: nothing to change */
  kFailed  /* the keys, the lock or the replacement failed, or the value is not storable */
};
/* Replaces field `prop_num` by `value` in every record of adapter `vg`
 * (`flag` 0) or of its function `fun_num` (`flag` 1). */
SetResult SetField(node* vg, const char* fun_num, const char* value, int flag, int prop_num);
/* As SetField with a function number, for the records of every function
 * of `functions` in one rewrite: all of them change or none. */
SetResult SetFieldOfFunctions(node* vg, const std::vector<std::string>& functions, const char* value, int prop_num);

}  // namespace cprof

/* 256-byte slots of the 7 fields of a record. */
using cprofile_slots = char[cprof::kFieldCount][VORI_VALUE_SIZE];

/* Splits `str` into its 7 fields, copying field i into slot i (at most 34
 * characters; a missing field leaves its slot as it was). Return: 0 when
 * the record belongs to `serial_num` and `bus_num` and, with `comp_flag`
 * non-zero, to function `fun_num`; else 1. */
int VORI_compare_cprofile_data(const char* str, const char* serial_num, const char* bus_num, const char* fun_num,
                               cprofile_slots cprofile_props, int comp_flag);
/* The record of adapter `vg` (`flag` 0) or of its function `fun_num` (`flag`
 * 1; of a NIC function its "NIC+RoCE" record when it has one) into
 * `cprofile_props`. Return: 0 found; 1 no file, no keys or no record. */
int VORI_get_config_prof_prop(node* vg, const char* fun_num, cprofile_slots cprofile_props, int flag);
/* Field `prop_num` of every matching record becomes `value`. Return: 0; 1
 * when the file is absent, the keys, lock or replacement fail, or `value`
 * holds ",", CR or LF. */
int VORI_set_config_prof_prop(node* vg, const char* fun_num, const char* value, int flag, int prop_num);
/* The set of a pending property kept in the file (`property` of adapter
 * `vg`; function `fun_num` with `flag` 1, the adapter with `flag` 0):
 * field `field` of the matching records becomes `value`, and so does the
 * property's stored value. Return: 0, also with no file yet (the node
 *   still changes); 6 (VORI_STATUS_INVALID_VALUE, "Invalid Value.") for a
 *   value holding ",", CR or LF, nothing changed; 1 with status 48
 *   (VORI_STATUS_CANNOT_SET) when the records cannot be rewritten, the node
 *   unchanged. */
VORI_status_t vori_set_pending_profile_field(node* property, node* vg, const char* fun_num, const char* value,
                                             int flag, int field);
/* Removes every record of the adapter. Return: 0; 1 when the file is absent
 * or cannot be rewritten. */
int VORI_delete_cfg_prof_from_file(const char* serial_num, const char* bus_num);

#endif
