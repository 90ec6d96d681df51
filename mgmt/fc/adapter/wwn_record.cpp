#include "fc/adapter/wwn_record.h"

#include <cstdio>
#include <cstring>

#include "fc/adapter/adapter_wwn.h"
#include "fc/inventory/board_map.h"
#include "mavrik/status.h"

namespace {

constexpr int kNameWidth = 8;
constexpr int kWordWidth = 4;
constexpr unsigned int kFillAll = 99;
constexpr uint32_t kWwnStatusDuplicate = 10;
constexpr int kStoredNames = 10, kStoredWordsAfterNames = 3;
static_assert(sizeof(HBA_NAME) == kNameWidth && sizeof(unsigned int) == kWordWidth && sizeof(int) == kWordWidth);
static_assert(kWordWidth + kStoredNames * kNameWidth + kStoredWordsAfterNames * kWordWidth == fc::kWwnRecordBytes);
static_assert(1 + kStoredNames + kStoredWordsAfterNames == fc::kWwnRecordFields);  // the WWN manager's "name exists"

bool SameName(const HBA_NAME& a, const HBA_NAME& b) { return std::memcmp(a.wwn, b.wwn, kNameWidth) == 0; }

bool Filled(const HBA_NAME& n, uint8_t byte) {
  for (uint8_t b : n.wwn)
    if (b != byte) return false;
  return true;
}

bool IsFerrantFamily(uint32_t family) {
  return family == 0xE10A || family == 0xE10C || family == 0xFC50 || family == 0xE100 || family == 0xE131;
}

}  // namespace

uint32_t fc::MapWwnAdapterFailure(uint32_t status) {
  switch (status) {
    case 250: return RM_STATUS_ERROR_ADAPTER_STOPPED;
    case 252: return RM_STATUS_ERROR_MAILBOX_FAILED;
    case 253:
    case 255: return RM_STATUS_ERROR_MAILBOX_BUSY_RETRY;
    case 254: return RM_STATUS_ERROR_MAILBOX_TIMEOUT;
    default: return RM_STATUS_ERROR;
  }
}

IOBuffer::IOBuffer(int maxFields, int maxBytes)
    : capacity_(maxBytes < 0 ? 0 : maxBytes),
      data_(static_cast<size_t>(capacity_)),
      widths_(static_cast<size_t>(maxFields < 0 ? 0 : maxFields)) {}

IOBuffer::~IOBuffer() = default;

bool IOBuffer::addField(int width) {
  if (width < 0 || bufferSize_ + width >= capacity_) return false;
  if (static_cast<size_t>(numFields_) >= widths_.size()) return false;
  widths_[static_cast<size_t>(numFields_++)] = width;
  bufferSize_ += width;
  return true;
}

void IOBuffer::clearBuffer() {
  nextByte_ = 0;
  nextField_ = 0;
}

bool IOBuffer::put(const void* bytes, int width) {
  if (nextByte_ > capacity_ || nextField_ >= numFields_) return false;
  const int field = widths_[static_cast<size_t>(nextField_)];
  if (field != width && width != 0) return false;
  if (nextByte_ + field > capacity_) return false;
  std::memcpy(data_.data() + nextByte_, bytes, static_cast<size_t>(field));
  nextByte_ += field;
  ++nextField_;
  return true;
}

bool IOBuffer::take(void* bytes, int width) {
  if (nextByte_ > capacity_ || nextField_ >= numFields_) return false;
  const int field = widths_[static_cast<size_t>(nextField_)];
  if (field != width && width != 0) return false;
  if (nextByte_ + field > capacity_) return false;
  std::memcpy(bytes, data_.data() + nextByte_, static_cast<size_t>(field));
  nextByte_ += field;
  ++nextField_;
  return true;
}

/* A run of bytes fills the next field whatever its width, at most a name. */
bool IOBuffer::add(const unsigned char* bytes) {
  if (nextField_ >= numFields_ || widths_[static_cast<size_t>(nextField_)] > kNameWidth) return false;
  return put(bytes, 0);
}
bool IOBuffer::add(unsigned int value) { return put(&value, sizeof value); }
bool IOBuffer::add(int value) { return put(&value, sizeof value); }
bool IOBuffer::remove(unsigned char* bytes) {
  if (nextField_ >= numFields_ || widths_[static_cast<size_t>(nextField_)] > kNameWidth) return false;
  return take(bytes, 0);
}
bool IOBuffer::remove(unsigned int& value) { return take(&value, sizeof value); }
bool IOBuffer::remove(int& value) { return take(&value, sizeof value); }

bool IOBuffer::write(std::ostream& out) const {
  out.write(reinterpret_cast<const char*>(data_.data()), bufferSize_);
  return out.good();
}

bool IOBuffer::read(std::istream& in) {
  clearBuffer();
  in.read(reinterpret_cast<char*>(data_.data()), bufferSize_);
  return in.good();
}

CCvnWWN& CCvnWWN::operator=(const CCvnWWN& o) {
  if (this == &o) return *this;
  const uint32_t sli = sliMode_;
  CCvnWWN copy(o);
  copy.sliMode_ = sli;
  board_ = copy.board_;
  wwpn_ = copy.wwpn_; wwnn_ = copy.wwnn_; vwwpn_ = copy.vwwpn_; vwwnn_ = copy.vwwnn_;
  nvwwpn_ = copy.nvwwpn_; nvwwnn_ = copy.nvwwnn_; owwpn_ = copy.owwpn_; owwnn_ = copy.owwnn_;
  cwwpn_ = copy.cwwpn_; cwwnn_ = copy.cwwnn_; pending_ = copy.pending_;
  volSupported_ = copy.volSupported_; runningVol_ = copy.runningVol_; volValid_ = copy.volValid_;
  nvValid_ = copy.nvValid_; origValid_ = copy.origValid_; reboot_ = copy.reboot_; restart_ = copy.restart_;
  initialised_ = copy.initialised_; mgmtAvail_ = copy.mgmtAvail_;
  cbPending_ = copy.cbPending_; cbDone_ = copy.cbDone_; cbRmStatus_ = copy.cbRmStatus_;
  cbWwnStatus_ = copy.cbWwnStatus_; cbWwpn_ = copy.cbWwpn_; cbWwnn_ = copy.cbWwnn_; cbKind_ = copy.cbKind_;
  return *this;
}

bool CCvnWWN::operator==(const CCvnWWN& o) const { return board_ == o.board_ && SameName(wwpn_, o.wwpn_); }

uint32_t CCvnWWN::FillObject(unsigned int mode) {
  const uint32_t board = static_cast<uint32_t>(board_);
  uint32_t status = RM_STATUS_OK;
  bool anyFailed = false;
  HBA_NAME p{}, n{};
  if (mode == CVN_READ_WWN_DEFAULT || mode == kFillAll) {
    status = ReadAdapterWWN(board, CVN_READ_WWN_DEFAULT, p.wwn, n.wwn);
    if (status == RM_STATUS_OK) {
      owwpn_ = p; owwnn_ = n; origValid_ = 1;
    } else {
      anyFailed = true; origValid_ = 0; initialised_ = 0;
    }
  }
  if (mode == CVN_READ_WWN_NON_VOLATILE || mode == kFillAll) {
    status = ReadAdapterWWN(board, CVN_READ_WWN_NON_VOLATILE, p.wwn, n.wwn);
    if (status == RM_STATUS_OK) {
      nvwwpn_ = p; nvwwnn_ = n; nvValid_ = 1;
    } else if (origValid_ != 0) {
      nvwwpn_ = owwpn_; nvwwnn_ = owwnn_; nvValid_ = 1; status = RM_STATUS_OK;
    } else {
      anyFailed = true; nvValid_ = 0; initialised_ = 0;
    }
  }
  if (mode == CVN_READ_WWN_VOLATILE || mode == kFillAll) {
    status = ReadAdapterWWN(board, CVN_READ_WWN_VOLATILE, p.wwn, n.wwn);
    if (status != RM_STATUS_OK) {
      anyFailed = true; volValid_ = 0; initialised_ = 0;
    } else if (volSupported_ != 0 ||
               IsPCIExpressUsingBoardNum(board_) > 2 || IsFerrantFamily(AdapterFamily(board))) {
      volSupported_ = 1; vwwpn_ = p; vwwnn_ = n; volValid_ = 1;
    }
  }
  if (status != RM_STATUS_OK) return fc::MapWwnAdapterFailure(status);
  if (mode == kFillAll && !anyFailed) initialised_ = 1;
  return RM_STATUS_OK;
}

uint32_t CCvnWWN::VolatileTraining() {
  if (SameName(wwpn_, nvwwpn_) && SameName(wwnn_, nvwwnn_)) {
    if (ChangeAdapterWWN(static_cast<uint32_t>(board_), HBA_NAME{}, HBA_NAME{}, CVN_WRITE_WWN_VOLATILE) ==
        RM_STATUS_OK)
      volSupported_ = 1;
  } else {
    vwwpn_ = wwpn_; vwwnn_ = wwnn_; volValid_ = 1; volSupported_ = 1;
  }
  return RM_STATUS_OK;
}

uint32_t CCvnWWN::CheckExisting(HBA_NAME newWwpn, HBA_NAME, uint32_t* status) const {
  if (SameName(newWwpn, wwpn_) || SameName(newWwpn, nvwwpn_) || SameName(newWwpn, vwwpn_) ||
      SameName(newWwpn, owwpn_)) {
    if (status != nullptr) *status = kWwnStatusDuplicate;
    return RM_STATUS_ERROR_WWN_DUPLICATE;
  }
  return RM_STATUS_OK;
}

int CCvnWWN::CheckFormat(HBA_NAME wwpn, HBA_NAME wwnn) {
  const bool bad = Filled(wwpn, 0) || Filled(wwnn, 0) || Filled(wwpn, 0xFF) || Filled(wwnn, 0xFF);
  return bad ? 0 : 1;
}

bool CCvnWWN::initBuffer(IOBuffer* buffer) {
  if (buffer == nullptr) return false;
  buffer->setBufferSize(0);
  buffer->setNumFields(0);
  if (!buffer->addField(kWordWidth)) return false;
  for (int i = 0; i < kStoredNames; ++i)
    if (!buffer->addField(kNameWidth)) return false;
  for (int i = 0; i < kStoredWordsAfterNames; ++i)
    if (!buffer->addField(kWordWidth)) return false;
  return true;
}

bool CCvnWWN::pack(IOBuffer* b) const {
  if (b == nullptr) return false;
  b->clearBuffer();
  const HBA_NAME* names[] = {&wwpn_, &wwnn_, &vwwpn_, &vwwnn_, &nvwwpn_, &nvwwnn_, &owwpn_, &owwnn_, &cwwpn_, &cwwnn_};
  if (!b->add(static_cast<unsigned int>(board_))) return false;
  for (const HBA_NAME* n : names)
    if (!b->add(n->wwn)) return false;
  return b->add(static_cast<unsigned int>(pending_)) && b->add(static_cast<int>(volSupported_)) &&
         b->add(static_cast<int>(runningVol_));
}

bool CCvnWWN::unpack(IOBuffer* b) {
  if (b == nullptr) return false;
  unsigned int board = 0;
  if (!b->remove(board)) return false;
  SetBoardNumber(static_cast<int32_t>(board));
  void (CCvnWWN::*setters[])(HBA_NAME) = {
      &CCvnWWN::SetWWPN,        &CCvnWWN::SetWWNN,           &CCvnWWN::SetVWWPN,          &CCvnWWN::SetVWWNN,
      &CCvnWWN::SetNVWWPN,      &CCvnWWN::SetNVWWNN,         &CCvnWWN::SetOriginalWWPN,   &CCvnWWN::SetOriginalWWNN,
      &CCvnWWN::SetConfiguredWWPN, &CCvnWWN::SetConfiguredWWNN};
  for (auto setter : setters) {
    HBA_NAME n{};
    if (!b->remove(n.wwn)) return false;
    (this->*setter)(n);
  }
  unsigned int pending = 0;
  int volSupported = 0, running = 0;
  if (!b->remove(pending)) return false;
  SetPendingConfigFlag(pending);
  if (!b->remove(volSupported)) return false;
  SetVolatileSupportFlag(volSupported);
  if (!b->remove(running)) return false;
  SetRunningVolatileFlag(running);
  return true;
}

std::string CCvnWWN::toString(const HBA_NAME* name) {
  if (name == nullptr) return {};
  const uint8_t* n = name->wwn;
  char text[24];
  std::snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x:%02x:%02x", n[0], n[1], n[2], n[3], n[4], n[5], n[6],
                n[7]);
  return text;
}

std::ostream& operator<<(std::ostream& out, CCvnWWN& w) {
  auto flag = [](int32_t v) { return v != 0 ? "true" : "false"; };
  out << "Board:         " << static_cast<uint32_t>(w.board_) << std::endl;
  out << "Current WWPN:  " << CCvnWWN::toString(&w.wwpn_) << std::endl;
  out << "Current WWNN:  " << CCvnWWN::toString(&w.wwnn_) << std::endl;
  out << "Config. Type:  " << w.pending_ << std::endl;
  out << "Config. WWPN:  " << CCvnWWN::toString(&w.cwwpn_) << std::endl;
  out << "Config. WWNN:  " << CCvnWWN::toString(&w.cwwnn_) << std::endl;
  out << "Non-vol.WWPN:  " << CCvnWWN::toString(&w.nvwwpn_) << std::endl;
  out << "Non-vol.WWNN:  " << CCvnWWN::toString(&w.nvwwnn_) << std::endl;
  out << "Manufac.WWPN:  " << CCvnWWN::toString(&w.owwpn_) << std::endl;
  out << "Manufac.WWNN:  " << CCvnWWN::toString(&w.owwnn_) << std::endl;
  out << "Vol. Support:  " << flag(w.volSupported_) << std::endl;
  out << "Vol. Running:  " << flag(w.runningVol_) << std::endl;
  out << "Volat.  WWPN:  " << CCvnWWN::toString(&w.vwwpn_) << std::endl;
  out << "Volat.  WWNN:  " << CCvnWWN::toString(&w.vwwnn_) << std::endl;
  return out;
}
