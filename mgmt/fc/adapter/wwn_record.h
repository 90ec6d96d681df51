/*
 * What the WWN manager knows of one Fibre Channel port's names (CCvnWWN),
 * and the fixed-width field buffer (IOBuffer) through which it is stored as
 * a 96-byte record of wwnmgmt.dat. No locking inside.
 */
#ifndef MGMT_FC_WWN_RECORD_H
#define MGMT_FC_WWN_RECORD_H

#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "mavrik/types.h"

namespace fc {
/* The stored record: board (4), ten names (8 each), three words (4 each). */
inline constexpr int kWwnRecordBytes = 96;
inline constexpr int kWwnRecordFields = 14;
inline constexpr int kIoBufferFields = 25;
inline constexpr int kIoBufferBytes = 4096;
/* A failed adapter-level WWN read or change as the WWN manager reports it:
 * 250 to 231, 252 to 148, 253 and 255 to 150, 254 to 149, others to 1. */
uint32_t MapWwnAdapterFailure(uint32_t status);
}  // namespace fc

class IOBuffer {
 public:
  IOBuffer(int maxFields, int maxBytes);
  virtual ~IOBuffer();
  IOBuffer(const IOBuffer&) = delete;
  IOBuffer& operator=(const IOBuffer&) = delete;

  /* false when the record would reach the capacity or the width table is
   * full; nothing is defined then. */
  bool addField(int width);
  void clearBuffer();
  bool add(const unsigned char* bytes);
  bool add(unsigned int value);
  bool add(int value);
  bool remove(unsigned char* bytes);
  bool remove(unsigned int& value);
  bool remove(int& value);
  bool write(std::ostream& out) const;
  bool read(std::istream& in);

  void setBufferSize(int v) { bufferSize_ = v < 0 ? 0 : v; }
  void setNextByte(int v) { nextByte_ = v < 0 ? 0 : v; }
  void setNumFields(int v) { numFields_ = v < 0 ? 0 : v; }
  void setNextField(int v) { nextField_ = v < 0 ? 0 : v; }
  int bufferSize() const { return bufferSize_; }
  const unsigned char* data() const { return data_.data(); }
  unsigned char* data() { return data_.data(); }

 private:
  bool put(const void* bytes, int width);
  bool take(void* bytes, int width);

  int bufferSize_ = 0;
  int capacity_;
  int nextByte_ = 0;
  int numFields_ = 0;
  int nextField_ = 0;
  std::vector<unsigned char> data_;
  std::vector<int> widths_;
};

class CCvnWWN {
 public:
  CCvnWWN() = default;
  explicit CCvnWWN(const CCvnWWN* other) : CCvnWWN(*other) {}
  CCvnWWN(const CCvnWWN&) = default;
  virtual ~CCvnWWN() = default;
  /* Every field but the SLI mode. */
  CCvnWWN& operator=(const CCvnWWN& other);
  bool operator==(const CCvnWWN& other) const;
  /* Board numbers only. */
  bool operator!=(const CCvnWWN& other) const { return board_ != other.board_; }

  /* Fills pairs from the adapter: mode 2 factory, 1 non-volatile, 0
   * volatile, 99 all three. Return: RM_STATUS_OK, or the last failed read
   * mapped (RM_STATUS_ERROR_ADAPTER_STOPPED, RM_STATUS_ERROR_MAILBOX_FAILED,
   * RM_STATUS_ERROR_MAILBOX_BUSY_RETRY, RM_STATUS_ERROR_MAILBOX_TIMEOUT,
   * RM_STATUS_ERROR). */
  uint32_t FillObject(unsigned int mode);
  /* Return: RM_STATUS_OK always. */
  uint32_t VolatileTraining();
  /* Return: RM_STATUS_OK, or RM_STATUS_ERROR_WWN_DUPLICATE (status 10) when
   * newWwpn is one of this port's names. */
  uint32_t CheckExisting(HBA_NAME newWwpn, HBA_NAME newWwnn, uint32_t* status) const;
  static int CheckFormat(HBA_NAME wwpn, HBA_NAME wwnn);
  static bool initBuffer(IOBuffer* buffer);
  bool pack(IOBuffer* buffer) const;
  bool unpack(IOBuffer* buffer);
  static std::string toString(const HBA_NAME* name);
  friend std::ostream& operator<<(std::ostream& out, CCvnWWN& w);

#define CVN_WWN_NAME(Get, Set, field) \
  const HBA_NAME* Get() const { return &field; } \
  void Set(HBA_NAME v) { field = v; }
  CVN_WWN_NAME(GetWWPN, SetWWPN, wwpn_)
  CVN_WWN_NAME(GetWWNN, SetWWNN, wwnn_)
  CVN_WWN_NAME(GetVWWPN, SetVWWPN, vwwpn_)
  CVN_WWN_NAME(GetVWWNN, SetVWWNN, vwwnn_)
  CVN_WWN_NAME(GetNVWWPN, SetNVWWPN, nvwwpn_)
  CVN_WWN_NAME(GetNVWWNN, SetNVWWNN, nvwwnn_)
  CVN_WWN_NAME(GetOriginalWWPN, SetOriginalWWPN, owwpn_)
  CVN_WWN_NAME(GetOriginalWWNN, SetOriginalWWNN, owwnn_)
  CVN_WWN_NAME(GetConfiguredWWPN, SetConfiguredWWPN, cwwpn_)
  CVN_WWN_NAME(GetConfiguredWWNN, SetConfiguredWWNN, cwwnn_)
  CVN_WWN_NAME(GetWWPNCallBack, SetWWPNCallBack, cbWwpn_)
  CVN_WWN_NAME(GetWWNNCallBack, SetWWNNCallBack, cbWwnn_)
#undef CVN_WWN_NAME

  int32_t GetBoardNumber() const { return board_; }
  void SetBoardNumber(int32_t v) { board_ = v; }
  void SetAdapterAddress(int32_t board, HBA_NAME wwpn) { board_ = board; wwpn_ = wwpn; }
  uint32_t GetPendingConfigFlag() const { return pending_; }
  void SetPendingConfigFlag(uint32_t v) { pending_ = v; }
  int32_t IsVolatileSupported() const { return volSupported_; }
  void SetVolatileSupportFlag(int32_t v) { volSupported_ = v; }
  int32_t IsRunningVolatileWWNs() const { return runningVol_; }
  void SetRunningVolatileFlag(int32_t v) { runningVol_ = v; }
  int32_t IsVolatileValid() const { return volValid_; }
  void SetVolatileValid(int32_t v) { volValid_ = v; }
  int32_t IsNonVolatileValid() const { return nvValid_; }
  void SetNonVolatileValid(int32_t v) { nvValid_ = v; }
  int32_t IsOriginalValid() const { return origValid_; }
  void SetOriginalValid(int32_t v) { origValid_ = v; }
  int32_t IsRebootNeeded() const { return reboot_; }
  void SetRebootFlag(int32_t v) { reboot_ = v; }
  int32_t IsRestartNeeded() const { return restart_; }
  void SetRestartFlag(int32_t v) { restart_ = v; }
  int32_t IsInitialized() const { return initialised_; }
  void SetInitialized(int32_t v) { initialised_ = v; }
  int32_t IsWWNMgmtAvail() const { return mgmtAvail_; }
  void SetMgmtAvail(int32_t v) { mgmtAvail_ = v; }
  void SetSliMode(uint32_t v) { sliMode_ = v; }
  int32_t IsCallBackPending() const { return cbPending_; }
  void SetCallBackPending(int32_t v) { cbPending_ = v; }
  int32_t IsCallBackDone() const { return cbDone_; }
  void SetCallBackDone(int32_t v) { cbDone_ = v; }
  uint32_t GetRmStatusCallBack() const { return cbRmStatus_; }
  void SetRmStatusCallBack(uint32_t v) { cbRmStatus_ = v; }
  uint32_t GetWWNStatusCallBack() const { return cbWwnStatus_; }
  void SetWWNStatusCallBack(uint32_t v) { cbWwnStatus_ = v; }
  uint32_t GetChangeTypeCallBack() const { return cbKind_; }
  void SetChangeTypeCallBack(uint32_t v) { cbKind_ = v; }

 private:
  int32_t board_ = -1;
  HBA_NAME wwpn_{}, wwnn_{}, vwwpn_{}, vwwnn_{}, nvwwpn_{}, nvwwnn_{}, owwpn_{}, owwnn_{}, cwwpn_{}, cwwnn_{};
  uint32_t pending_ = 0;
  int32_t volSupported_ = 0, runningVol_ = 0, volValid_ = 0, nvValid_ = 0, origValid_ = 0;
  int32_t reboot_ = 1, restart_ = 0, initialised_ = 0, mgmtAvail_ = 1;
  uint32_t sliMode_ = 3;
  int32_t cbPending_ = 0, cbDone_ = 0;
  uint32_t cbRmStatus_ = 0, cbWwnStatus_ = 0;
  HBA_NAME cbWwpn_{}, cbWwnn_{};
  uint32_t cbKind_ = 1;
};

#endif
