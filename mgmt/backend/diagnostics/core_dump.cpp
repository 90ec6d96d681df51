/* Core-dump collection: the template-driven segments of component 1, the
 * listed segments of the other components, the file's headers, data and
 * trailer, and the firmware command-line action. */
#include "backend/diagnostics/core_dump.h"

#include <strings.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <zlib.h>

#include "backend/diagnostics/core_dump_records.h"
#include "backend/diagnostics/core_dump_templates.h"
#include "backend/command/ioctl_builders.h"
#include "backend/command/ioctl_path.h"
#include "backend/linux/backend_linux.h"
#include "backend/command/node_context.h"
#include "backend/schema/handlers.h"
#include "backend/drivers/vori_glob.h"
#include "vori/core/debug.h"
#include "vori/core/status_texts.h"
#include "vori/vori_backend_status.h"

using vori_props::Allocate;
using vori_props::Buffer;
using vori_props::Group;
using vori_props::Le32;
using vori_props::PutLe32;
using vori_props::Read;

// Segment instances written since the last trailer. VORI_write_each_segment_data raises it,
// VORI_record_core_dump stores it, and do_RetrieveDuocrestCoreDump sets it back to 0 for the next
// dump.
int successful_segments = 0;
// Non-zero once a piece could not be read or function 0 was not found. The trailer then carries
// kCoreDumpFailed; the flag is cleared together with successful_segments.
std::uint8_t VORI_CORE_DUMP_STATUS = 0;

namespace {

/* Component ids the dump treats by name. */
constexpr std::uint32_t kTemplateComponent = 1;
constexpr std::uint32_t kCliComponent = 3;
constexpr std::uint32_t kCliSegment = 0xFFFFFFFF;
constexpr std::uint32_t kCliLength = 64000;
constexpr std::uint32_t kCliUnsupported = 0x30004;
constexpr std::uint32_t kCoreDumpFailed = 0xFFFFFFFF;
// Stored in the trailer of a Tessaly adapter, for which no properties command is sent.
// VORI_get_asic_type would read it as that same generation: the text is c0010a40 and its sixth
// digit is a.
constexpr std::uint32_t kTessalySliIntf = 0xC0010A40;
/* When the properties command fails outright, the chip is taken as dead
 * with this many components. */
constexpr std::uint32_t kDeadComponents = 7;
/* The most a listed component may ask for: as many segments as the
 * largest template has segment ids, as many instances as the most a
 * template reads (4,096), and segments no longer than the largest a
 * template reads (the DRAM of the sixth generation). A firmware that lists
 * more is not followed: its component or segment is skipped with the
 * status of a failed properties query. */
constexpr std::uint32_t kMostListedSegments = 338;
// The highest index, not a count: instances run from 0 to this value inclusive, so a segment that
// reports 4095 passes and one that reports 4096 is skipped.
constexpr std::uint32_t kMostSegmentInstance = 4095;
constexpr std::uint32_t kMostSegmentLength = 0x10000000;
constexpr std::size_t kSystemNameMax = 31;
// Put into the buffer before VORI_get_os_info is called, so this name reaches the trailer when
// that call leaves the buffer as it is.
constexpr const char* kOsName = "VMWare ESX Server";

// The outcomes are kept apart because the dump action treats them differently: kNoPci removes the
// new file, while kNone still yields a file with a trailer marked as failed.
enum class Function0 { kFound, kNoNic, kNoPci, kNone };

/* NIC function 0 of adapter `vg`: the NICPhysicalHBA whose PCI group's
 * FunctionNumber is "0x0" or "0". */
Function0 FindFunction0(node* vg, const char* caller, node** out) {
  node* nic = get_first_instance(vg, "NICPhysicalHBA");
  if (nic == nullptr) return Function0::kNoNic;
  // The walk stops at the first instance without a PCI group, even if function 0 would come later
  // in the ring. A FunctionNumber that cannot be read only passes that instance over.
  for (; nic != nullptr; nic = vori_next_instance(nic)) {
    node* pci = Group(nic, "PCI");
    if (pci == nullptr) {
      pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:Failed to get PCI Node.\n", caller);
      return Function0::kNoPci;
    }
    char number[VORI_VALUE_SIZE] = {};
    if (Read(pci, "FunctionNumber", number) && (strcasecmp(number, "0x0") == 0 || std::strcmp(number, "0") == 0)) {
      *out = nic;
      return Function0::kFound;
    }
  }
  return Function0::kNone;
}

// For callers that need no reason for the failure: each outcome but kFound becomes nullptr.
node* Function0Of(node* vg, const char* caller) {
  node* f0 = nullptr;
  return FindFunction0(vg, caller, &f0) == Function0::kFound ? f0 : nullptr;
}

/* A FunctionNumber text in C notation; -1 when it is not wholly a
 * non-negative number. */
long FunctionNumberOf(node* function) {
  char text[VORI_VALUE_SIZE] = {};
  if (!Read(Group(function, "PCI"), "FunctionNumber", text)) return -1;
  // strtol reports overflow only through errno and leaves it alone on success, so an old value
  // must be cleared first.
  errno = 0;
  char* end = nullptr;
  // Base 0 takes the notation from the prefix: 0x1 gives 1, 010 gives 8 and 10 gives ten. Empty
  // text and trailing characters are turned down by the test on `end` below.
  const long n = std::strtol(text, &end, 0);
  if (end == text || *end != '\0' || errno != 0 || n < 0) return -1;
  return n;
}

// One reading of the system time. The dump action takes one at its start and hands it to
// VORI_record_core_dump, which takes a second for the end time.
struct Clock {
  std::uint16_t month = 0, year = 0, hour = 0, day = 0, second = 0, minute = 0, milli = 0;
  std::int16_t utc_bias = 0;
  // This order (month, year, hour, day, second, minute) is not the parameter order of
  // VORI_record_core_dump. The fields share a type, so a swapped pair would still compile.
  void Take() { VORI_get_system_time(&month, &year, &hour, &day, &second, &minute, &milli, &utc_bias); }
};

bool Is(const char* text, const char* name) { return strcasecmp(text, name) == 0; }

/* The data of one segment instance on its way to the file: each piece is
 * appended as it arrives, raw or through one zlib stream (the same stream
 * one call over the whole segment makes), so that no more than a piece and
 * the stream's state is held whatever the segment's length. A write that
 * fails ends the writing; the reading goes on. */
class SegmentData {
 public:
  /* `placed` false: the header's place could not be written, nor can the
   * data then. */
  SegmentData(VoriOutputFile* file, bool placed, std::uint8_t compress_flag, std::uint32_t max_seg_len)
      : file_(file), ok_(placed) {
    // When no stream can be started, compressing_ stays false and the pieces go to the file raw,
    // without the trailing length.
    if (compress_flag != 0) compressing_ = StartStream(max_seg_len);
  }
  // Only a stream that deflateInit accepted is ended here. The output chunk is freed by its
  // Buffer.
  ~SegmentData() {
    if (compressing_) deflateEnd(&stream_);
  }
  // A copy would hold the same zlib state, and both destructors would end it.
  SegmentData(const SegmentData&) = delete;
  SegmentData& operator=(const SegmentData&) = delete;

  void Add(const std::uint8_t* data, std::uint32_t n) {
    // Counts uncompressed bytes, whether or not they reach the file; Finish stores this sum behind
    // the stream.
    total_ += n;
    if (!compressing_) return Append(data, n);
    Deflate(data, n, Z_NO_FLUSH);
  }
  /* Ends the stream and appends the uncompressed length after it. Return:
   * whether every byte of the data was written. */
  bool Finish() {
    // The four length bytes go through Append and so count in Written(). For 100,000 bytes read,
    // the compressed stream is followed by a0 86 01 00, and the header's length is the size of the
    // stream plus 4.
    if (compressing_) {
      Deflate(nullptr, 0, Z_FINISH);
      std::uint8_t length[4];
      PutLe32(length, total_);
      Append(length, sizeof length);
    }
    return ok_;
  }
  // Complete only after Finish, which still flushes what zlib holds back and adds the length.
  std::uint32_t Written() const { return static_cast<std::uint32_t>(written_); }

 private:
  static constexpr std::size_t kOutChunk = 64 * 1024;

  /* The stream for `max_seg_len` bytes at most; false (uncompressed) when
   * it cannot be had, as a segment too large for the bound or no memory
   * for the stream. */
  bool StartStream(std::uint32_t max_seg_len) {
    const char* caller = "VORI_write_each_segment_data";
    // GetMaxCompressedLen takes an int and is asked for one byte more than the segment, so the
    // largest length let through is INT32_MAX - 1, whose sum is just INT32_MAX.
    if (max_seg_len > static_cast<std::uint32_t>(INT32_MAX - 1)) return false;
    const int bound = GetMaxCompressedLen(static_cast<int>(max_seg_len) + 1);
    // The bound only decides whether to compress; no buffer of that size is allocated. The 4
    // leaves room for the length that Finish appends, so that the total still fits an int.
    if (bound <= 0 || bound > INT32_MAX - 4) {
      pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:dist_len is zero.\n", caller);
      return false;
    }
    out_ = Allocate(kOutChunk);
    // The chunk is allocated first, so a shortage of memory returns before there is a stream to
    // end. If deflateInit itself fails, compressing_ stays false and the destructor does not call
    // deflateEnd.
    if (out_ == nullptr || deflateInit(&stream_, Z_DEFAULT_COMPRESSION) != Z_OK) {
      pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:Memory allocation failed.\n", caller);
      return false;
    }
    return true;
  }

  void Deflate(const std::uint8_t* data, std::uint32_t n, int flush) {
    // The cast serves zlib's non-const input pointer; deflate only reads the input.
    stream_.next_in = const_cast<Bytef*>(data);
    stream_.avail_in = n;
    int rc = Z_OK;
    // A completely filled chunk may mean that zlib holds more output, so the loop goes on until a
    // call leaves room. By then the whole input has been taken in, and the caller may reuse its
    // buffer.
    do {
      stream_.next_out = out_.get();
      stream_.avail_out = kOutChunk;
      rc = deflate(&stream_, flush);
      // Z_BUF_ERROR is let through on purpose: it only says that a call had nothing to do, which
      // can happen right after a chunk was filled exactly. Append then gets 0 bytes and the loop
      // ends.
      if (rc == Z_STREAM_ERROR) break;
      Append(out_.get(), static_cast<std::uint32_t>(kOutChunk - stream_.avail_out));
    } while (stream_.avail_out == 0);
    // With Z_FINISH the stream is complete only at Z_STREAM_END; another result would leave a
    // stream that cannot be unpacked to its end, so the segment is marked as failed.
    if (rc == Z_STREAM_ERROR || (flush == Z_FINISH && rc != Z_STREAM_END)) {
      pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:Compression of Data failed.\n", "VORI_write_each_segment_data");
      ok_ = false;
    }
  }

  void Append(const std::uint8_t* data, std::uint32_t n) {
    // After the first failure ok_ stays false and later pieces are dropped, so the file gets no
    // data with a gap inside it.
    if (!ok_ || n == 0) return;
    ok_ = VORI_writing_segment_data(file_, data, n) == VORI_STATUS_SUCCESS;
    // Only bytes whose write succeeded are counted, and this count becomes the length in the
    // segment's header.
    if (ok_) written_ += n;
  }

  VoriOutputFile* file_;
  bool ok_;
  bool compressing_ = false;
  z_stream stream_{};
  Buffer out_;
  std::uint32_t total_ = 0;
  std::uint64_t written_ = 0;
};

/* The segment data of one instance, read piece by piece into `out`;
 * *seg_status the last piece's segment_status. */
void ReadPieces(std::uint32_t comp_id, std::uint32_t seg_id, std::uint32_t seg_inst, std::uint32_t offset,
                std::uint32_t max_seg_len, std::uint32_t bcode_len, const std::uint32_t* bcode,
                VoriOutputFile* file, node* adapter, SegmentData* out, std::uint32_t* seg_status) {
  std::uint32_t total = 0;
  // `position` is the place in the segment and `total` the amount read; they differ by the
  // starting offset, and only `total` is held against the segment's length.
  std::uint32_t position = offset;
  while (total < max_seg_len) {
    // The last piece is cut to what is left. With P for VORI_CD_PIECE, offset 0 and a length of 2P
    // + 10, full answers give requests of P, P and 10 bytes at 0, P and 2P.
    const std::uint32_t piece = std::min(max_seg_len - total, VORI_CD_PIECE);
    const Buffer reply =
        VORI_get_coredump_segment(comp_id, seg_id, seg_inst, position, piece, bcode_len, bcode, file, adapter, nullptr);
    if (reply == nullptr) {
      // Marks the whole dump as failed in its trailer. The pieces read before stay in the file,
      // and the caller still finishes this segment's header.
      VORI_CORE_DUMP_STATUS = 1;
      pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:Writing segid %d of instance %d is FAILED.\n",
             "VORI_write_each_segment_data", static_cast<int>(seg_id), static_cast<int>(seg_inst));
      break;
    }
    // The length comes from the firmware, so it is limited to what was asked for. Without this, a
    // larger number would make Add read past the piece and push `total` beyond max_seg_len.
    const std::uint32_t got = std::min(Le32(reply.get() + VORI_CD_SEG_REPLY_LENGTH), piece);
    *seg_status = Le32(reply.get() + VORI_CD_SEG_REPLY_STATUS);
    /* The next piece starts where this one's data ended, so a short answer
     * leaves no gap; an empty one ends the segment. */
    if (got == 0) break;
    out->Add(reply.get() + VORI_CD_SEG_REPLY_DATA, got);
    total += got;
    position += got;
  }
}

/* The 64-byte header of a segment. */
CORE_DUMP_HEADER SegmentHeader(std::uint32_t comp_id, std::uint32_t seg_id, std::uint16_t func_id,
                               std::uint32_t offset, std::uint32_t length, std::uint32_t status,
                               std::uint32_t instance, std::uint32_t duration, std::uint32_t flag,
                               std::uint8_t seg_lo_ver, std::uint8_t seg_hi_ver) {
  // Zeroed first, so that fields not set below go to the file as 0.
  CORE_DUMP_HEADER h{};
  std::memcpy(h.signature, VORI_SEGMENT_SIGNATURE, sizeof h.signature);
  h.component_id = comp_id;
  h.segment_id = seg_id;
  // Callers pass the template's compress value here; the file holds only 0 or 1.
  h.flag = flag != 0 ? 1 : 0;
  h.low_version = seg_lo_ver;
  h.high_version = seg_hi_ver;
  h.fun_id = func_id;
  h.offset = offset;
  h.length = length;
  h.status = status;
  h.duration = duration;
  // The data follows its header directly, so its offset counted from the header's start is the
  // header's own size.
  h.data_offset = sizeof h;
  h.instance = instance;
  return h;
}

/* Copies `text` into the 256-byte parameter `param`. */
void SetKind(char* param, const char* text) { std::snprintf(param, VORI_VALUE_SIZE, "%s", text); }

/* The dump kind of step 9: rewrites `kind` and answers the user request. */
int ChooseKind(char* kind, std::uint8_t* chip_state) {
  // The answer is 1 for a dead dump and 0 for a live one. Empty text on a running chip becomes
  // live with 0, on a stopped chip Dead with 1; Test becomes Test live or Test Dead in the same
  // way. Text that matches none of the known kinds counts as 1.
  int user_req = 0;
  if (kind[0] == '\0' || Is(kind, "Test")) {
    const bool test = kind[0] != '\0';
    if (*chip_state != 0) {
      SetKind(kind, test ? "Test Dead" : "Dead");
      user_req = 1;
    } else {
      SetKind(kind, test ? "Test live" : "live");
    }
  } else {
    user_req = Is(kind, "live") || Is(kind, "Test live") ? 0 : 1;
  }
  // Asking for Dead on a running chip marks it as dead from here on, which shows in the trailer's
  // asic_state and can lead to the reboot status. Test Dead leaves the state as the firmware gave
  // it.
  if (Is(kind, "Dead")) *chip_state = 1;
  return user_req;
}

/* The segments of component `c` that the adapter lists. */
void CollectComponent(std::uint32_t c, std::int32_t port, std::uint32_t domain, std::uint32_t phba_port,
                      VoriOutputFile* file, node* vg) {
  std::uint32_t num_segs = 0, comp_status = 0;
  // A failed command has already set the backend status. A component that answers with a status of
  // its own, or with no segments, is passed over without one.
  if (VORI_get_coredump_comp_props(c, port, domain, phba_port, vg, &num_segs, &comp_status) != 0 ||
      comp_status != 0 || num_segs == 0)
    return;
  if (num_segs > kMostListedSegments) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:component %u lists %u segments, more than %u\n", __func__,
           static_cast<unsigned>(c), static_cast<unsigned>(num_segs), static_cast<unsigned>(kMostListedSegments));
    vori_set_backend_status(VORI_STATUS_GET_COREDUMP_COMP_PROPS_FAILED);
    return;
  }
  // Segment ids are taken to be 0 to num_segs - 1. One that cannot be queried or reports a status
  // is left out, and the others are still collected.
  for (std::uint32_t j = 0; j < num_segs; ++j) {
    std::uint32_t max_instance = 0, seg_status = 0, max_length = 0;
    std::uint8_t lo = 0, hi = 0;
    if (VORI_get_coredump_seg_props(c, j, port, domain, phba_port, vg, &max_instance, &seg_status, &max_length, &lo,
                                    &hi) != 0 ||
        seg_status != 0)
      continue;
    if (max_instance > kMostSegmentInstance || max_length > kMostSegmentLength) {
      pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR,
             "%s:segment %u of component %u lists instances 0 to %u of %u bytes, more than %u of %u\n", __func__,
             static_cast<unsigned>(j), static_cast<unsigned>(c), static_cast<unsigned>(max_instance),
             static_cast<unsigned>(max_length), static_cast<unsigned>(kMostSegmentInstance),
             static_cast<unsigned>(kMostSegmentLength));
      vori_set_backend_status(VORI_STATUS_GET_COREDUMP_SEG_PROPS_FAILED);
      continue;
    }
    for (std::uint64_t inst = 0; inst <= max_instance; ++inst) {
      // The clock is started anew for each instance, because VORI_write_each_segment_data stops it
      // and puts the time into that instance's header.
      VORI_start_clock(vg);
      // Listed segments are read from offset 0, without byte code and uncompressed.
      VORI_write_each_segment_data(c, j, static_cast<std::uint32_t>(inst), 0, max_length, 0, nullptr, file, vg, 0,
                                   lo, hi, nullptr);
    }
  }
}

/* What the properties command told of the chip. */
struct DumpProps {
  // The defaults describe a chip that answered nothing usable: running, with 0 components. The
  // dump then consists of the trailer alone.
  std::uint8_t chip_state = 0;
  std::uint8_t low_version = 0;
  std::uint8_t high_version = 0;
  std::uint32_t sli_intf = 0;
  std::uint32_t asic_id = 0;
  std::uint32_t components = 0;
};

DumpProps ReadDumpProps(std::int32_t port, std::uint32_t domain, std::uint32_t phba_port) {
  std::uint8_t reply[VORI_CD_PROPS_SIZE] = {};
  const VORI_status_t rc = ioctl_get_coredump_props(port, reply, domain, phba_port, VORI_DRIVER_NIC);
  DumpProps p;
  // Only this status is read as a stopped chip. With kDeadComponents as the count, the component
  // loop runs from 1 to 6.
  if (rc == VORI_STATUS_FAILURE) {
    /* No answer at all: a chip whose firmware has stopped. */
    p.chip_state = 1;
    p.components = kDeadComponents;
    p.low_version = 1;
    return p;
  }
  // Another error means that the command was answered but refused; the defaults go back and no
  // component is collected.
  if (rc != VORI_STATUS_SUCCESS) return p;
  p.low_version = reply[VORI_CD_PROPS_LOW_VERSION];
  p.high_version = reply[VORI_CD_PROPS_HIGH_VERSION];
  p.chip_state = reply[VORI_CD_PROPS_CHIP_STATE];
  p.sli_intf = Le32(reply + VORI_CD_PROPS_SLI_INTF);
  p.asic_id = Le32(reply + VORI_CD_PROPS_ASIC_ID);
  p.components = Le32(reply + VORI_CD_PROPS_MAX_COMPONENTS);
  return p;
}

}  // namespace

// Works out the generation from the sixth hexadecimal digit of sli_intf, and from the ASIC id
// where that digit is shared. The result is 0 in each case, and *asic_type keeps its old value
// when no rule matches, so callers must set it beforehand.
int VORI_get_asic_type(std::uint32_t sli_intf, std::int32_t* asic_type, std::uint32_t asic_id) {
  if (asic_type == nullptr) return 0;
  if (sli_intf == 0) {
    *asic_type = VORI_VG_TYPE_UNKNOWN;
    return 0;
  }
  char hex[16] = {};
  // Printed without leading zeros and in lower case, so the digit is counted from the first
  // non-zero one, and comparing with lower-case letters is enough.
  std::snprintf(hex, sizeof hex, "%x", static_cast<unsigned>(sli_intf));
  // Fewer than six digits give no character; none of the rules below then applies.
  const char c = std::strlen(hex) >= 6 ? hex[5] : '\0';
  pdebug(VORI_AREA_BACKEND, VORI_LOG_DEBUG, "%s:asic_id = 0x%x, asic char = %c\n", __func__,
         static_cast<unsigned>(asic_id), c != '\0' ? c : '-');
  // Digit f alone does not settle the generation: with id 0x410 or 0x411 it is Wrenfold, with
  // 0x500 the sixth generation. Digit 2 counts only with the first two ids.
  const bool gen5_id = asic_id == 0x410 || asic_id == 0x411;
  if (c == '0')
    *asic_type = VORI_VG_TYPE_VG2;
  else if (c == '1')
    *asic_type = VORI_VG_TYPE_VG3;
  else if (c == 'a' || c == 'b')
    *asic_type = VORI_VG_TYPE_TESSALY;
  else if ((c == '2' || c == 'f') && gen5_id)
    *asic_type = VORI_VG_TYPE_WRENFOLD;
  else if (c == 'f' && asic_id == 0x500)
    *asic_type = VORI_VG_TYPE_6;
  return 0;
}

int vori_get_sli_intf(std::uint32_t*, std::uint32_t*, std::int32_t) { return 0; }

int VORI_get_coredump_comp_props(std::uint32_t comp_id, std::int32_t vg_port_number, std::uint32_t domainid,
                                 std::uint32_t phba_port, node*, std::uint32_t* num_segs,
                                 std::uint32_t* comp_status) {
  // The same record carries the request out and the answer back, so the component id has to be in
  // place before the command.
  std::uint8_t record[VORI_CD_COMP_SIZE] = {};
  PutLe32(record + VORI_CD_COMP_ID, comp_id);
  // The output pointers are tested before the command is sent. On failure both outputs keep their
  // old values.
  if (num_segs == nullptr || comp_status == nullptr ||
      ioctl_get_coredump_comp_props(vg_port_number, record, domainid, phba_port, VORI_DRIVER_NIC) !=
          VORI_STATUS_SUCCESS) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:Failed for comp_id %u\n", __func__, static_cast<unsigned>(comp_id));
    vori_set_backend_status(VORI_STATUS_GET_COREDUMP_COMP_PROPS_FAILED);
    return VORI_STATUS_FAILURE;
  }
  *num_segs = Le32(record + VORI_CD_COMP_NUM_SEGMENTS);
  *comp_status = Le32(record + VORI_CD_COMP_STATUS);
  return VORI_STATUS_SUCCESS;
}

// Asks for one segment's status, length, version and highest instance index. The outputs are
// written only when the command succeeds, so a caller's initial values survive a failure; a null
// output pointer counts as a failure too.
int VORI_get_coredump_seg_props(std::uint32_t comp_id, std::uint32_t seg_id, std::int32_t vg_port_number,
                                std::uint32_t domainid, std::uint32_t phba_port, node*,
                                std::uint32_t* max_seg_instance, std::uint32_t* seg_status,
                                std::uint32_t* max_seg_length, std::uint8_t* seg_lo_ver, std::uint8_t* seg_hi_ver) {
  std::uint8_t record[VORI_CD_SEGP_SIZE] = {};
  PutLe32(record + VORI_CD_SEGP_COMP_ID, comp_id);
  PutLe32(record + VORI_CD_SEGP_SEG_ID, seg_id);
  if (max_seg_instance == nullptr || seg_status == nullptr || max_seg_length == nullptr || seg_lo_ver == nullptr ||
      seg_hi_ver == nullptr ||
      ioctl_get_coredump_seg_props(vg_port_number, record, domainid, phba_port, VORI_DRIVER_NIC) !=
          VORI_STATUS_SUCCESS) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:Failed for comp_id %u seg_id %u\n", __func__,
           static_cast<unsigned>(comp_id), static_cast<unsigned>(seg_id));
    vori_set_backend_status(VORI_STATUS_GET_COREDUMP_SEG_PROPS_FAILED);
    return VORI_STATUS_FAILURE;
  }
  *seg_lo_ver = record[VORI_CD_SEGP_LOW_VERSION];
  *seg_hi_ver = record[VORI_CD_SEGP_HIGH_VERSION];
  *seg_status = Le32(record + VORI_CD_SEGP_STATUS);
  *max_seg_instance = Le32(record + VORI_CD_SEGP_MAX_INSTANCE);
  *max_seg_length = Le32(record + VORI_CD_SEGP_MAX_LENGTH);
  return VORI_STATUS_SUCCESS;
}

// Sends one segment request and returns the buffer that held it, now holding the reply, which the
// caller owns. A null result stands for a missing argument, no function 0, no memory or a failed
// command; only the last two set the backend status.
Buffer VORI_get_coredump_segment(std::uint32_t comp_id, std::uint32_t seg_id, std::uint32_t instance,
                                 std::uint32_t offset, std::uint32_t length, std::uint32_t bytecode_length,
                                 const std::uint32_t* byte_code, VoriOutputFile* file, node* adapter, void*) {
  if (file == nullptr || adapter == nullptr) return nullptr;
  // Looked up again for each piece, since the command's port, domain and physical port are all
  // taken from function 0's place in the tree.
  node* f0 = Function0Of(adapter, __func__);
  if (f0 == nullptr) return nullptr;
  Buffer buffer = Allocate(VORI_CD_SEG_DUMP_SIZE);
  if (buffer == nullptr) {
    vori_set_backend_status(VORI_STATUS_INSUFFICIENT_BUFFER);
    return nullptr;
  }
  std::uint8_t* p = buffer.get();
  PutLe32(p + VORI_CD_SEG_COMP_ID, comp_id);
  PutLe32(p + VORI_CD_SEG_SEG_ID, seg_id);
  PutLe32(p + VORI_CD_SEG_INSTANCE, instance);
  PutLe32(p + VORI_CD_SEG_OFFSET, offset);
  PutLe32(p + VORI_CD_SEG_LENGTH, length);
  PutLe32(p + VORI_CD_SEG_BYTECODE_LENGTH, bytecode_length);
  // Byte code goes only with component 1, whose segments are read by template. For other
  // components the area keeps the zeros from Allocate.
  if (comp_id == kTemplateComponent && byte_code != nullptr) {
    /* Byte code beyond the payload is cut; templates hold far less. */
    const std::size_t room = (VORI_CD_SEG_DUMP_SIZE - VORI_CD_SEG_BYTECODE) / 4;
    // bytecode_length counts 32-bit words, hence the factor 4: a length of 10 copies 40 bytes.
    std::memcpy(p + VORI_CD_SEG_BYTECODE, byte_code, 4 * std::min<std::size_t>(bytecode_length, room));
  }
  if (ioctl_get_coredump_seg(get_port_number(f0), p, VORI_CD_SEG_DUMP_SIZE, get_domain_id(f0),
                             get_phba_port_number(f0), VORI_DRIVER_NIC) != VORI_STATUS_SUCCESS) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:Failed for seg_id %d and instance %d\n", __func__,
           static_cast<int>(seg_id), static_cast<int>(instance));
    vori_set_backend_status(VORI_STATUS_GET_SEGMENT_FAILED);
    return nullptr;
  }
  return buffer;
}

// Writes one segment instance as header and data. Callers start the adapter's clock before the
// call, as it is stopped here to get the duration. The checks come before the first write, so a
// call they turn down leaves the file as it was.
int VORI_write_each_segment_data(std::uint32_t comp_id, std::uint32_t seg_id, std::uint32_t seg_inst,
                                 std::uint32_t offset, std::uint32_t max_seg_len, std::uint32_t bcode_len,
                                 const std::uint32_t* bcode, VoriOutputFile* file, node* adapter,
                                 std::uint8_t compress_flag, std::uint8_t seg_lo_ver, std::uint8_t seg_hi_ver,
                                 void*) {
  if (adapter == nullptr) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:Invalid VG NODE.\n", __func__);
    return VORI_STATUS_FAILURE;
  }
  node* f0 = nullptr;
  const Function0 found = FindFunction0(adapter, __func__, &f0);
  if (found != Function0::kFound) return VORI_STATUS_FAILURE;
  const long pf_num = FunctionNumberOf(f0);
  // The header stores the function number in 16 bits, so a larger number is turned down instead of
  // being cut.
  if (pf_num < 0 || pf_num > 0xFFFF) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s: pf_num is invalid\n", __func__);
    return VORI_STATUS_FAILURE;
  }
  if (file == nullptr) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:INVALID File.\n", "VORI_writing_segment_data");
    vori_set_backend_status(VORI_STATUS_CREATING_COREDUMP_FAILED);
    return VORI_STATUS_FAILURE;
  }
  /* The header goes before the data, whose length is known only once it
   * is written: its place is held by zeros (no segment signature, so a
   * dump cut short there shows no segment) and filled in at the end. */
  const std::uint64_t header_at = file->size();
  const CORE_DUMP_HEADER blank{};
  // If this write fails, SegmentData starts in the failed state and writes nothing, yet the
  // segment is still read to its end.
  const bool placed = file->Write(&blank, sizeof blank);
  if (!placed) vori_set_backend_status(VORI_STATUS_INVALID_FILE_PATH_NAME);
  std::uint32_t seg_status = 0;
  SegmentData out(file, placed, compress_flag, max_seg_len);
  ReadPieces(comp_id, seg_id, seg_inst, offset, max_seg_len, bcode_len, bcode, file, adapter, &out, &seg_status);
  // Must come before Written() is used for the header: a compressed segment gets its last bytes
  // and its length only here.
  const bool written = out.Finish();
  std::uint64_t duration = 0;
  // Stopped after the data is out, so the duration covers both reading from the firmware and
  // writing to the file.
  VORI_stop_clock(adapter, &duration);
  const CORE_DUMP_HEADER h =
      SegmentHeader(comp_id, seg_id, static_cast<std::uint16_t>(pf_num), offset, out.Written(), seg_status, seg_inst,
                    static_cast<std::uint32_t>(duration), compress_flag, seg_lo_ver, seg_hi_ver);
  // Without the reserved place header_at would not point at a header of this segment, so nothing
  // is filled in.
  if (placed && !file->WriteAt(header_at, &h, sizeof h)) vori_set_backend_status(VORI_STATUS_INVALID_FILE_PATH_NAME);
  // Decided by the writing of the data alone. A segment whose reading broke off counts as written
  // too; that break shows in VORI_CORE_DUMP_STATUS instead.
  const int rc = written ? VORI_STATUS_SUCCESS : VORI_STATUS_FAILURE;
  if (rc == VORI_STATUS_SUCCESS) {
    ++successful_segments;
    pdebug(VORI_AREA_BACKEND, VORI_LOG_INFO, "%s:Writing segment id %d of instance %d is SUCCESS.\n", __func__,
           static_cast<int>(seg_id), static_cast<int>(seg_inst));
  } else {
    vori_set_backend_status(VORI_STATUS_CREATING_COREDUMP_FAILED);
  }
  return rc;
}

// Appends a finished header at the end of the file, for a caller that knows the length beforehand.
// It shares SegmentHeader with VORI_write_each_segment_data, so both produce the same layout.
int VORI_core_dump_segment_header(VoriOutputFile* file, std::uint32_t comp_id, std::uint32_t seg_id,
                                  std::uint16_t func_id, std::uint32_t offset, std::uint32_t length,
                                  std::uint32_t status, std::uint32_t instance, std::uint32_t duration,
                                  std::uint32_t flag, std::uint8_t seg_lo_ver, std::uint8_t seg_hi_ver) {
  if (file == nullptr) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:INVALID File.\n", __func__);
    return VORI_STATUS_FAILURE;
  }
  const CORE_DUMP_HEADER h = SegmentHeader(comp_id, seg_id, func_id, offset, length, status, instance, duration, flag,
                                           seg_lo_ver, seg_hi_ver);
  if (!file->Write(&h, sizeof h)) {
    vori_set_backend_status(VORI_STATUS_INVALID_FILE_PATH_NAME);
    return VORI_STATUS_FAILURE;
  }
  return VORI_STATUS_SUCCESS;
}

int VORI_writing_segment_data(VoriOutputFile* file, const std::uint8_t* buffer, std::size_t length) {
  // A null buffer is accepted together with length 0, as nothing is read from it then.
  if (file == nullptr || (buffer == nullptr && length != 0)) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:INVALID File.\n", __func__);
    return VORI_STATUS_FAILURE;
  }
  if (!file->Write(buffer, length)) {
    vori_set_backend_status(VORI_STATUS_INVALID_FILE_PATH_NAME);
    return VORI_STATUS_FAILURE;
  }
  return VORI_STATUS_SUCCESS;
}

// Appends the dump's trailer. It has to come after the last segment, since it takes the segment
// count and the failure flag from the globals. The start time is handed in; the end time is taken
// here.
int VORI_record_core_dump(VoriOutputFile* file, std::uint8_t chip_state, std::uint32_t asic_id,
                          std::uint32_t sli_intf, std::uint8_t low_version, std::uint8_t high_version,
                          std::uint16_t month, std::uint16_t day, std::uint16_t year, std::uint16_t hour,
                          std::uint16_t minute, std::uint16_t second, std::int16_t utc_bias, char* coredump_str) {
  if (file == nullptr || coredump_str == nullptr) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:INVALID File or CoreDump String.\n", __func__);
    return VORI_STATUS_FAILURE;
  }
  // The record starts as zeros, so the names copied below without their terminators are followed
  // by zeros where the field has room left.
  RECORD_CORE_DUMP r{};
  std::memcpy(r.signature, VORI_CORE_DUMP_SIGNATURE, sizeof r.signature);
  r.high_version = 1;
  r.asic_state = chip_state;
  char name[VORI_VALUE_SIZE] = {};
  VORI_get_system_name(name);
  std::memcpy(r.system_name, name, std::min(std::strlen(name), kSystemNameMax));
  r.year = year;
  r.month = month;
  r.day = day;
  r.hour = hour;
  r.minute = minute;
  r.second = second;
  r.utc_bias = utc_bias;
  // Applies when the dump failed before ChooseKind could name a kind, as when function 0 is
  // missing. The text is written into the caller's parameter, not only into the record.
  if (VORI_CORE_DUMP_STATUS != 0 && coredump_str[0] == '\0') SetKind(coredump_str, "live");
  std::snprintf(r.commandline, sizeof r.commandline, "%s", coredump_str);
  r.total_segements = static_cast<std::uint32_t>(successful_segments);
  std::int32_t major = 0, minor = 0;
  char os_name[VORI_VALUE_SIZE] = {};
  std::snprintf(os_name, sizeof os_name, "%s", kOsName);
  VORI_get_os_info(&major, &minor, os_name);
  r.os_version_major = static_cast<std::uint32_t>(major);
  r.os_version_minor = static_cast<std::uint32_t>(minor);
  // One byte of the field is held back, so the name ends in a zero even when it is cut.
  std::memcpy(r.os_name, os_name, std::min(std::strlen(os_name), sizeof r.os_name - 1));
  Clock end;
  end.Take();
  r.end_year = end.year;
  r.end_month = end.month;
  r.end_day = end.day;
  r.end_hour = end.hour;
  r.end_minute = end.minute;
  r.end_second = end.second;
  r.end_utc_bias = end.utc_bias;
  r.sli_intf = sli_intf;
  r.sli_asic_id = asic_id;
  r.coredump_status = VORI_CORE_DUMP_STATUS != 0 ? kCoreDumpFailed : 0;
  r.ioctl_low_version = low_version;
  r.ioctl_high_version = high_version;
  if (!file->Write(&r, sizeof r)) {
    // EPERM gets a status of its own, so that a write which is not permitted can be told from a
    // bad path.
    vori_set_backend_status(file->error() == EPERM ? VORI_STATUS_FILE_WR_OP_NOT_SUPPORTED
                                                   : VORI_STATUS_INVALID_FILE_PATH_NAME);
    return VORI_STATUS_FAILURE;
  }
  return VORI_STATUS_SUCCESS;
}

// Writes the component 1 segments that the generation's template lists for the chosen mode.
// Success means that the template was gone through, not that each segment was written.
int VORI_get_byte_code_info(std::int32_t asic_type, const char* dump_type, VoriOutputFile* file, node* adapter,
                            int user_req_dump, std::uint8_t chip_state) {
  if (asic_type == VORI_VG_TYPE_FAILED || dump_type == nullptr || file == nullptr || adapter == nullptr) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:INVALID input parameters.\n", __func__);
    return VORI_STATUS_FAILURE;
  }
  // No template segments are collected for this generation, and that counts as success.
  if (asic_type == VORI_VG_TYPE_TESSALY) return VORI_STATUS_SUCCESS;
  const bool test = Is(dump_type, "Test live") || Is(dump_type, "Test Dead") || Is(dump_type, "Test");
  // A test kind takes the test template whatever the generation; otherwise the generation picks
  // it, and one without a template ends here.
  const DumpTemplate* table = test ? &vori_test_dump_template() : vori_dump_template(asic_type);
  if (table == nullptr) return VORI_STATUS_FAILURE;
  node* f0 = Function0Of(adapter, __func__);
  char bus[VORI_VALUE_SIZE] = {}, device[VORI_VALUE_SIZE] = {};
  // Bus and device number serve only the debug line below, but a function 0 where they cannot be
  // read ends the template's collection.
  if (f0 == nullptr || !Read(Group(f0, "PCI"), "BusNumber", bus) || !Read(Group(f0, "PCI"), "DeviceNumber", device))
    return VORI_STATUS_FAILURE;
  pdebug(VORI_AREA_BACKEND, VORI_LOG_DEBUG, "%s:bdf = 0000:%02lx:%02lx.0\n", __func__, std::strtoul(bus, nullptr, 0),
         std::strtoul(device, nullptr, 0));
  // Either sign is enough, so a chip found stopped is read by the dead rows even if a live dump
  // was asked for.
  const bool dead = user_req_dump == 1 || chip_state == 1;
  for (const DumpTemplateEntry& e : table->entries) {
    const DUMP_TEMPLATE& row = e.row;
    // A row needs byte code and the flag of the current mode; a row flagged for both modes is
    // taken in either.
    if (row.pbyte_code == nullptr || (dead ? row.dead_mode : row.live_mode) == 0) continue;
    // max_instance is inclusive: 0 gives one pass, 3 gives four. The 64-bit counter lets the loop
    // end even if the field held the largest 32-bit value, where a 32-bit counter would wrap to 0.
    for (std::uint64_t inst = 0; inst <= row.max_instance; ++inst) {
      VORI_start_clock(adapter);
      // The result is passed over, so that an instance that fails does not keep the remaining ones
      // out of the dump.
      VORI_write_each_segment_data(kTemplateComponent, e.segment_id, static_cast<std::uint32_t>(inst), row.offset,
                                   row.length, row.bc_length, row.pbyte_code, file, adapter, row.compress,
                                   row.ver_lo, row.ver_hi, nullptr);
    }
  }
  return VORI_STATUS_SUCCESS;
}

// The action behind a core dump: params[0] is the path of the file, params[1] the kind, which is
// rewritten in place. After the file is created, a run ends either in `finish`, which writes the
// trailer, or by removing the file.
VORI_status_t do_RetrieveDuocrestCoreDump(node* context, node* action, char params[][VORI_VALUE_SIZE]) {
  if (context == nullptr || params == nullptr) return VORI_STATUS_FAILURE;
  const std::uint32_t domain = get_domain_id(action);
  const std::uint32_t phba_port = get_phba_port_number(action);
  VoriOutputFile file = VoriOutputFile::Create(params[0]);
  if (!file.open()) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:Failed to create %s\n", __func__, params[0]);
    vori_set_backend_status(VORI_STATUS_INVALID_FILE_PATH_NAME);
    return VORI_STATUS_FAILURE;
  }
  Clock start;
  start.Take();
  char* kind = params[1];
  // Declared ahead of `finish`, which captures by reference and so records whatever these hold
  // when it is called.
  DumpProps props;
  std::int32_t asic_type = 0;
  // The common end of a dump: writes the trailer first, then resets the globals it was made from,
  // also when the write failed, so the next dump starts at 0.
  const auto finish = [&]() -> VORI_status_t {
    const int rc = VORI_record_core_dump(&file, props.chip_state, props.asic_id, props.sli_intf, props.low_version,
                                         props.high_version, start.month, start.day, start.year, start.hour,
                                         start.minute, start.second, start.utc_bias, kind);
    successful_segments = 0;
    VORI_CORE_DUMP_STATUS = 0;
    if (rc != VORI_STATUS_SUCCESS) return VORI_STATUS_FAILURE;
    // asic_type is still 0 on the ways out that come before VORI_get_asic_type, so the reboot
    // status is not set there even for a stopped chip.
    if (props.chip_state == 1 && (asic_type == VORI_VG_TYPE_VG2 || asic_type == VORI_VG_TYPE_VG3 ||
                                  asic_type == VORI_VG_TYPE_WRENFOLD))
      vori_set_backend_status(VORI_STATUS_IMMEDIATE_REBOOT_REQUIRED);
    return VORI_STATUS_SUCCESS;
  };
  // This generation gets a file with the trailer only, filled with fixed values because the
  // firmware is not asked.
  if (get_vg_type(context) == VORI_VG_TYPE_TESSALY) {
    props.low_version = 1;
    props.sli_intf = kTessalySliIntf;
    return finish();
  }
  node* nic = get_first_instance(context, "NICPhysicalHBA");
  if (nic == nullptr) {
    // Nothing could be collected, so the file created above is taken away again and no empty dump
    // is left behind.
    vori_remove_owned_file(params[0]);
    return VORI_STATUS_FAILURE;
  }
  node* f0 = nullptr;
  const Function0 found = FindFunction0(context, __func__, &f0);
  if (found == Function0::kNoPci) {
    vori_remove_owned_file(params[0]);
    return VORI_STATUS_FAILURE;
  }
  const std::int32_t port = get_port_number(nic);
  // Sent through the first NIC function, which need not be function 0, so the trailer can describe
  // the chip even when function 0 is missing.
  props = ReadDumpProps(port, domain, phba_port);
  if (found != Function0::kFound) {
    VORI_CORE_DUMP_STATUS = 1;
    return finish();
  }
  // Comes after the properties, which supply both inputs. With sli_intf 0, as for a chip that did
  // not answer, the type is VORI_VG_TYPE_UNKNOWN.
  VORI_get_asic_type(props.sli_intf, &asic_type, props.asic_id);
  if (props.components == 0) return finish();
  const int user_req = ChooseKind(kind, &props.chip_state);
  // Taken after ChooseKind, which turns empty text or Test into the full name; before that, an
  // automatic dead dump would not be recognised.
  const bool dead_kind = Is(kind, "Dead") || Is(kind, "Test Dead");
  // Component 0 is left out and the count is an exclusive end. A silent chip with empty kind has 7
  // components: 1 goes by template, 2 and 3 are skipped as the kind is now Dead, 4 is queried, 5
  // and 6 are skipped.
  for (std::uint32_t c = 1; c < props.components; ++c) {
    if (c == kTemplateComponent) {
      // Its result is not used: without a template the remaining components are still collected
      // and the trailer is still written.
      VORI_get_byte_code_info(asic_type, kind, &file, context, user_req, props.chip_state);
    } else if (c == 5 || c == 6 || ((c == 2 || c == 3) && dead_kind)) {
      continue;
    } else {
      CollectComponent(c, port, domain, phba_port, &file, context);
    }
  }
  return finish();
}

// Sends the command text in params[1] to the firmware and stores the answer in the file params[0].
// It uses the same segment command as the core dump, but with one request and without headers or
// trailer.
VORI_status_t do_RetrieveFwCliData(node* context, node* action, char params[][VORI_VALUE_SIZE]) {
  if (context == nullptr || params == nullptr) return VORI_STATUS_FAILURE;
  const std::uint32_t domain = get_domain_id(action);
  const std::uint32_t phba_port = get_phba_port_number(action);
  if (vm_flag.load() == 1) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR,
           "%s:Failed to Retrieve FWCli dump on SR-IOV related virtual function.\n", __func__);
    return VORI_STATUS_FAILURE;
  }
  if (get_vg_type(context) == VORI_VG_TYPE_TESSALY) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:On this adapter Retrieve FWCli dump is not supported.\n", __func__);
    return VORI_STATUS_FAILURE;
  }
  // An older file goes before the command is sent, so after a failure its content cannot be
  // mistaken for the new answer. The two refusals above leave it in place.
  vori_remove_owned_file(params[0]);
  // The iSCSI function is preferred and the NIC function is used only when there is none.
  node* function = get_first_instance(context, "iSCSIPhysicalHBA");
  if (function == nullptr) function = get_first_instance(context, "NICPhysicalHBA");
  if (function == nullptr) return VORI_STATUS_FAILURE;
  Buffer buffer = Allocate(VORI_CD_SEG_CLI_SIZE);
  if (buffer == nullptr) {
    vori_set_backend_status(VORI_STATUS_INSUFFICIENT_BUFFER);
    return VORI_STATUS_FAILURE;
  }
  std::uint8_t* p = buffer.get();
  const char* text = params[1];
  // At most 255 characters are taken, even if the parameter has no terminator. The terminator is
  // not sent, but the buffer is zeroed, so a zero follows the text where there is room.
  const std::size_t text_len = strnlen(text, VORI_VALUE_SIZE - 1);
  PutLe32(p + VORI_CD_SEG_COMP_ID, kCliComponent);
  PutLe32(p + VORI_CD_SEG_SEG_ID, kCliSegment);
  PutLe32(p + VORI_CD_SEG_LENGTH, kCliLength);
  // Here the length counts bytes, unlike the 32-bit words of template byte code: a text of three
  // characters stores 3 and copies 3 bytes.
  PutLe32(p + VORI_CD_SEG_BYTECODE_LENGTH, static_cast<std::uint32_t>(text_len));
  std::memcpy(p + VORI_CD_SEG_BYTECODE, text, text_len);
  if (ioctl_get_coredump_seg(get_port_number(function), p, VORI_CD_SEG_CLI_SIZE, domain, phba_port,
                             get_the_protocol(get_vg_instance(context))) != VORI_STATUS_SUCCESS) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:Failed to get CoreDump segment.\n", __func__);
    vori_set_backend_status(VORI_STATUS_GET_SEGMENT_FAILED);
    return VORI_STATUS_FAILURE;
  }
  const std::uint32_t seg_status = Le32(p + VORI_CD_SEG_REPLY_STATUS);
  if (seg_status == kCliUnsupported) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:Invalid FWCli String.\n", __func__);
    vori_set_backend_status(VORI_STATUS_INVALID_FWCLISTRING);
    // Returned as a value of its own, so the caller can tell a command text the firmware does not
    // accept from the general failure returned on the other ways out.
    return VORI_STATUS_INVALID_FWCLISTRING;
  }
  if (seg_status != 0) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:FWCli dump failed with segment_status = %d\n", __func__,
           static_cast<int>(seg_status));
    vori_set_backend_status(VORI_STATUS_GET_SEGMENT_FAILED);
    return VORI_STATUS_FAILURE;
  }
  // The firmware's length is limited to the bytes behind the reply header, which keeps the write
  // below inside the buffer.
  const std::uint32_t length =
      std::min<std::uint32_t>(Le32(p + VORI_CD_SEG_REPLY_LENGTH), VORI_CD_SEG_CLI_SIZE - VORI_CD_SEG_REPLY_DATA);
  // Created only once the answer is known to be good, so a refused or failed command leaves no
  // file.
  VoriOutputFile file = VoriOutputFile::Create(params[0]);
  if (!file.open() || !file.Write(p + VORI_CD_SEG_REPLY_DATA, length)) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:Failed to open a file in write mode\n", __func__);
    vori_set_backend_status(VORI_STATUS_INVALID_FILE_PATH_NAME);
    return VORI_STATUS_FAILURE;
  }
  return VORI_STATUS_SUCCESS;
}
