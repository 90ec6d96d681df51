#include "oob/frame.h"

#include <cstring>

namespace {
constexpr char kMarker[kCvnOBMarkerSize + 1] = "!!!CVNOBSTART!!!";
static_assert(sizeof(kMarker) - 1 == kCvnOBMarkerSize);
}  // namespace

extern "C" {
const char* const cvnOB_msg_start = kMarker;
const uint32_t cvnOB_msg_ver = 0x100;
}

void CvnOBEncodeHeader(uint8_t* out, uint32_t length, uint32_t tag) {
  CvnOBMsgHeader header;
  std::memcpy(header.start, cvnOB_msg_start, kCvnOBMarkerSize);
  std::memcpy(header.version, &cvnOB_msg_ver, sizeof(header.version));
  CvnOBStoreBigEndian(header.length, length);
  CvnOBStoreBigEndian(header.tag, tag);
  std::memcpy(out, &header, sizeof(header));
}
