/* The flash file system of Tessaly boards: its objects and the SLI_CONFIG
 * object commands (read, write, list, delete). */
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

#include "adapter_state.h"
#include "config_regions.h"
#include "flash_object_state.h"
#include "flash_object_wire.h"
#include "mailbox.h"
#include "state_files.h"

namespace sim::fc {
namespace {

// Keeps a board's flash objects as a map from full path name to bytes, backed by one file per
// object in the state directory. FlashObjects fills the map on first use, so the command handlers
// reach it through that call and not through the state directly. Written chunks gather in a
// separate pending map and replace the object only with the last chunk, while read, list and
// delete work on the finished objects. Directories are not stored with the objects: Listing
// derives them from the path names and the state's extra set.
constexpr std::uint8_t kHeaderFill = 0x48, kTrailerFill = 0x54;

/* The room the simulated flash has for one object: a write whose chunk
 * would end past it is refused rather than grown into. */
constexpr std::size_t kObjectRoom = std::size_t{16} << 20;

// The two device tests choose which default VPD object FlashObjects creates; a device in neither
// set starts with none.
bool TessalyFibreChannel(std::uint16_t device) { return device == 0xE200 || device == 0xE208 || device == 0xE300; }
bool TessalyFcoe(std::uint16_t device) { return device == 0xE260 || device == 0xE268; }

std::string NameIn(std::span<const std::uint8_t> image) {
  auto field = image.subspan(read_object::kName, read_object::kNameBytes);
  // The name ends at the first zero byte; a field without one gives all 104 bytes.
  return std::string(field.begin(), std::find(field.begin(), field.end(), std::uint8_t{0}));
}

// Puts the failure in the command's own response. The handlers call it after SliConfigRespond and
// still return kMbxSuccess, as the mailbox itself did complete.
void Fail(MailboxCall& m, std::uint8_t status, std::uint8_t additional) {
  PutU8(m.image, sli_config_common::kPayload + sli_config_common::kStatus, status);
  PutU8(m.image, sli_config_common::kPayload + sli_config_common::kAdditionalStatus, additional);
}

std::string FlashDir(const Board& board) { return BoardStateDir(board) + "/flash"; }

/* An object name as a file name of its own: letters, digits, '.', '_' and
 * '-' as they are, every other byte as %XX. */
std::string Encoded(const std::string& name) {
  std::string out;
  // Unsigned, because isalnum is undefined for negative values, which bytes from 0x80 up would be
  // as a signed char.
  for (unsigned char c : name) {
    if (std::isalnum(c) || c == '.' || c == '_' || c == '-') {
      out += static_cast<char>(c);
    } else {
      char hex[4];
      // The slash is encoded too, so a whole path becomes one flat file name: "/vpd/fc_pf.vpd"
      // turns into "%2Fvpd%2Ffc_pf.vpd". A '%' becomes "%25", which lets Decoded tell it from an
      // escape.
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  // These two would name directories, so their first dot is escaped: "%2E" and "%2E.".
  return out == "." || out == ".." ? "%2E" + out.substr(1) : out;
}

std::string Decoded(const std::string& file) {
  std::string out;
  for (std::size_t i = 0; i < file.size(); ++i) {
    // Both digits must be there; a '%' with fewer than two characters after it is copied as it
    // stands.
    if (file[i] == '%' && i + 2 < file.size()) {
      out += static_cast<char>(std::stoi(file.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += file[i];
    }
  }
  return out;
}

/* The objects an earlier process wrote. */
void LoadWritten(Board& board, std::map<std::string, std::vector<std::uint8_t>>& objects) {
  std::error_code ec;
  // With ec given, a directory that does not exist yields an empty loop and no exception, which is
  // the normal case before the first write.
  for (const auto& e : std::filesystem::directory_iterator(FlashDir(board), ec)) {
    const std::string file = e.path().filename().string();
    if (file.find(".%") != std::string::npos) continue;  // a rewrite's work file
    if (auto bytes = state::ReadWhole(e.path().string())) objects[Decoded(file)] = std::move(*bytes);
  }
}

void KeepWritten(Board& board, const std::string& name, const std::vector<std::uint8_t>& bytes) {
  if (!state::WriteWhole(FlashObjectFile(board, name), bytes))
    std::fprintf(stderr, "simulated FC driver: cannot keep flash object %s of instance %u\n", name.c_str(),
                 static_cast<unsigned>(board.instance));
}

/* Read object: the size query (length 0) or the bytes from the offset,
 * into the data after the image. */
std::uint16_t ReadObject(MailboxCall& m) {
  using namespace read_object;
  auto& objects = FlashObjects(m.board);
  const auto it = objects.find(NameIn(m.image));
  if (!SliConfigRespond(m, kResponseBytes)) return kMbxSuccess;
  if (it == objects.end()) {
    Fail(m, kStatusFailed, kAdditionalNoObject);
    return kMbxSuccess;
  }
  const std::vector<std::uint8_t>& object = it->second;
  // Length and offset share their places with the reply's actual length and end word, so both must
  // be read before the reply is put.
  const std::uint32_t wanted = GetU32LE(m.image, kReadLength) & kReadLengthMask;
  if (wanted == 0) {
    PutU32LE(m.image, kActualLength, static_cast<std::uint32_t>(object.size()));
    return kMbxSuccess;
  }
  // An offset past the end is pulled back to it, which gives 0 bytes with the end bit set and
  // keeps the subtraction below from wrapping.
  const std::size_t offset = std::min<std::size_t>(GetU32LE(m.image, kReadOffset), object.size());
  std::size_t n = std::min({std::size_t{wanted}, object.size() - offset, m.data.size()});
  // A shortened read simply leaves the end bit clear. Of a 150-byte object, 100 bytes asked at
  // offset 100 give 50 and the end; with a limit of 20 they give 20 and no end.
  if (const auto limit = m.board.Area<FlashObjectState>().chunk_limit) n = std::min<std::size_t>(n, *limit);
  PutBytes(m.data, 0, std::span<const std::uint8_t>(object).subspan(offset, n));
  PutU32LE(m.image, kActualLength, static_cast<std::uint32_t>(n));
  PutU32LE(m.image, kEofWord, offset + n >= object.size() ? kEof : 0);
  return kMbxSuccess;
}

/* Write object: the chunk at its offset; the last one (eof) keeps the
 * object. */
std::uint16_t WriteObject(MailboxCall& m) {
  using namespace write_object;
  FlashObjectState& state = m.board.Area<FlashObjectState>();
  const std::string name = NameIn(m.image);
  const std::uint32_t word = GetU32LE(m.image, kWriteLength);
  const std::uint32_t length = word & kLengthMask;
  const std::uint32_t offset = GetU32LE(m.image, kWriteOffset);
  // Recorded before anything can fail, so the log also holds chunks that are refused below. The
  // no-commit bit has no effect beyond this record.
  state.writes.push_back({name, offset, length, (word & kEof) != 0, (word & kNoc) != 0});
  if (!SliConfigRespond(m, kResponseBytes)) return kMbxSuccess;
  if (state.write_failure) {
    Fail(m, state.write_failure->first, state.write_failure->second);
    return kMbxSuccess;
  }
  // No more than the host's data buffer holds is taken, whatever length the request names.
  const std::size_t n = std::min<std::size_t>(length, m.data.size());
  // Checked before the resize, so that a large offset cannot make the object grow: 0x20 bytes at
  // 0xFFFFF0 would end at 0x1000010, past the 0x1000000 there is.
  if (std::size_t{offset} + n > kObjectRoom) {
    Fail(m, kStatusFailed, kAdditionalNoRoom);
    return kMbxSuccess;
  }
  // Starts empty for a new name, not from the finished object, so a rewrite has to bring all its
  // bytes. Readers see the old object until the last chunk.
  std::vector<std::uint8_t>& object = state.pending[name];
  // Gaps are filled with zeros: 16 bytes at offset 32 of a new object make 48, the first 32 of
  // them zero.
  if (object.size() < std::size_t{offset} + n) object.resize(std::size_t{offset} + n);
  std::copy_n(m.data.begin(), n, object.begin() + offset);
  // The setting alters only the reported count; the chunk has been stored in full.
  PutU32LE(m.image, kActualLength, state.actual_write_length.value_or(static_cast<std::uint32_t>(n)));
  PutU8(m.image, kChangeStatus, state.change_status);
  if ((word & kEof) != 0) {
    FlashObjects(m.board)[name] = object;
    KeepWritten(m.board, name, object);
    state.written.push_back(name);
    // Last, because object refers to the element that this removes.
    state.pending.erase(name);
  }
  return kMbxSuccess;
}

/* One entry of a directory's listing. */
struct Listed {
  std::string name;
  std::uint8_t type;
  std::uint32_t word;
};

/* The directory's objects and directories one level down, or nullopt when
 * it does not exist. */
std::optional<std::vector<Listed>> Listing(Board& board, const std::string& directory) {
  FlashObjectState& state = board.Area<FlashObjectState>();
  // The closing slash keeps "/vpd" from matching "/vpdx/a"; the root already ends in one.
  const std::string prefix = directory == "/" ? "/" : directory + "/";
  // Keyed by name, so each name is listed once and in sorted order, and an index means the same
  // entry from one request to the next as long as the objects stay the same.
  std::map<std::string, Listed> found;
  bool exists = directory == "/" || state.directories.count(directory) != 0;
  auto below = [&](const std::string& path, std::uint32_t size, bool object) {
    // Only paths longer than the prefix lie below the directory. One such path is enough to make
    // the directory exist.
    if (path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0) return;
    exists = true;
    const std::string rest = path.substr(prefix.size());
    const std::size_t slash = rest.find('/');
    if (slash == std::string::npos && object) {
      found[rest] = {rest, list_objects::kTypeFile, size};
    } else {
      const std::string sub = rest.substr(0, slash);
      // A deeper path counts towards the directory that leads to it: for "/", the object
      // "/dbg/dump.bin" gives the directory "dbg" with word 1. A directory named only in the
      // state's set gets 0, and an entry that is already a file keeps its size.
      Listed& d = found.try_emplace(sub, Listed{sub, list_objects::kTypeDirectory, 0}).first->second;
      if (d.type == list_objects::kTypeDirectory && slash != std::string::npos) ++d.word;
    }
  };
  for (const auto& [path, bytes] : FlashObjects(board)) below(path, static_cast<std::uint32_t>(bytes.size()), true);
  for (const std::string& path : state.directories) below(path, 0, false);
  if (!exists) return std::nullopt;
  std::vector<Listed> out;
  for (auto& [key, entry] : found) out.push_back(entry);
  return out;
}

/* List objects: the count query (0 wanted) or the entries from an index. */
std::uint16_t ListObjects(MailboxCall& m) {
  using namespace list_objects;
  FlashObjectState& state = m.board.Area<FlashObjectState>();
  const std::string directory = NameIn(m.image);
  if (!SliConfigRespond(m, kResponseBytes)) return kMbxSuccess;
  const auto listing = Listing(m.board, directory);
  if (!listing) {
    Fail(m, read_object::kStatusFailed, read_object::kAdditionalNoObject);
    return kMbxSuccess;
  }
  // Read before the reply, whose count goes to the same place as the wanted one.
  const std::uint16_t wanted = GetU16LE(m.image, kWanted);
  const std::uint16_t first = GetU16LE(m.image, kFirstIndex);
  if (wanted == 0) {
    PutU16LE(m.image, kReturned, state.list_returned.value_or(static_cast<std::uint16_t>(listing->size())));
    return kMbxSuccess;
  }
  std::size_t n = 0;
  // Stops at the listing's end, at the count wanted or when the next whole entry no longer fits: a
  // 500-byte buffer takes 3 entries of 160. A first index past the end gives none.
  for (std::size_t i = first; i < listing->size() && n < wanted && (n + 1) * kEntryBytes <= m.data.size(); ++i, ++n) {
    const Listed& e = (*listing)[i];
    auto entry = m.data.subspan(n * kEntryBytes, kEntryBytes);
    std::fill(entry.begin(), entry.end(), std::uint8_t{0});
    PutU8(entry, kEntryType, static_cast<std::uint8_t>(e.type << kEntryTypeShift));
    PutU32LE(entry, kEntryWord, e.word);
    // Revisions are stored by full path, so the name is joined again here, without a double slash
    // below the root.
    const std::string& full = directory == "/" ? "/" + e.name : directory + "/" + e.name;
    const std::string revision = state.revisions.count(full) != 0 ? state.revisions.at(full) : "";
    // Cut to 23 bytes, and the revision to 127, so that the zero fill above always leaves a
    // terminator.
    PutBytes(entry, kEntryName, std::span(reinterpret_cast<const std::uint8_t*>(e.name.data()),
                                          std::min(e.name.size(), kEntryNameBytes - 1)));
    PutBytes(entry, kEntryRevision, std::span(reinterpret_cast<const std::uint8_t*>(revision.data()),
                                              std::min(revision.size(), kEntryRevisionBytes - 1)));
  }
  PutU16LE(m.image, kReturned, state.list_returned.value_or(static_cast<std::uint16_t>(n)));
  return kMbxSuccess;
}

/* Delete object. */
std::uint16_t DeleteObject(MailboxCall& m) {
  auto& objects = FlashObjects(m.board);
  const std::string name = NameIn(m.image);
  // Comes before the erase, so a command that cannot be answered removes nothing.
  if (!SliConfigRespond(m, delete_object::kResponseBytes)) return kMbxSuccess;
  if (objects.erase(name) == 0) {
    Fail(m, read_object::kStatusFailed, read_object::kAdditionalNoObject);
    return kMbxSuccess;
  }
  std::error_code ec;
  // The file has to go as well, or LoadWritten would bring the object back in a later process.
  std::filesystem::remove(FlashObjectFile(m.board, name), ec);
  return kMbxSuccess;
}

const SliConfigRegistration kReadObject(sli_config_common::kCommonSubsystem, read_object::kOpcode, ReadObject);
const SliConfigRegistration kWriteObject(sli_config_common::kCommonSubsystem, write_object::kOpcode, WriteObject);
const SliConfigRegistration kListObjects(sli_config_common::kCommonSubsystem, list_objects::kOpcode, ListObjects);
const SliConfigRegistration kDeleteObject(sli_config_common::kCommonSubsystem, delete_object::kOpcode, DeleteObject);

}  // namespace

std::vector<std::uint8_t> VpdObject(const std::vector<std::uint8_t>& vpd) {
  // The VPD begins at offset 140: 256 bytes of it make an object of 400.
  std::vector<std::uint8_t> object(kVpdObjectHeader, kHeaderFill);
  object.insert(object.end(), vpd.begin(), vpd.end());
  object.insert(object.end(), kVpdObjectTrailer, kTrailerFill);
  return object;
}

std::map<std::string, std::vector<std::uint8_t>>& FlashObjects(Board& board) {
  FlashObjectState& state = board.Area<FlashObjectState>();
  if (!state.seeded) {
    state.seeded = true;
    if (TessalyFibreChannel(board.device_id)) state.objects["/vpd/fc_pf.vpd"] = VpdObject(FactoryVpd(board));
    if (TessalyFcoe(board.device_id)) state.objects["/vpd/fcoe_pf.vpd"] = VpdObject(FactoryVpd(board));
    // After the defaults, so that a kept file of the same name replaces the factory object.
    LoadWritten(board, state.objects);
  }
  return state.objects;
}

std::string FlashObjectFile(const Board& board, const std::string& name) {
  return FlashDir(board) + "/" + Encoded(name);
}

void ResetFlashObjects(Board& board) {
  std::error_code ec;
  // Both steps are needed. The fresh state clears seeded, so the next FlashObjects call seeds and
  // loads again, and files left behind would return as objects.
  std::filesystem::remove_all(FlashDir(board), ec);
  board.Area<FlashObjectState>() = FlashObjectState{};
}

}  // namespace sim::fc
