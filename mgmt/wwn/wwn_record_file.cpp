/* wwnmgmt.dat: one 96-byte record per board, written whole through the
 * atomic rewrite, read back and merged into the WWN objects. */
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/lock_files.h"
#include "base/safe_file.h"
#include "port/shared_files.h"
#include "wwn/wwn_mgmt.h"
#include "wwn/wwn_record_file.h"

namespace {

constexpr mode_t kDataDirMode = 0700;
constexpr mode_t kDataFileMode = 0600;
/* The named lock of every process's rewrite of the record file. */
constexpr char kRecordLockName[] = "wwnmgmt_lock";
/* The board number of a record not read from the file. */
constexpr int32_t kUnreadBoard = -1;

/* Called with the work file written and flushed, before the rename. */
void (*g_afterRecordsWritten)() = nullptr;

/* A merge state: the object's configured names cleared, no change pending. */
void ClearConfigured(CCvnWWN& object) {
  object.SetPendingConfigFlag(0);
  object.SetConfiguredWWPN(HBA_NAME{});
  object.SetConfiguredWWNN(HBA_NAME{});
}

/* The merge of one object O with its stored record R. */
void Merge(CCvnWWN& o, const CCvnWWN& r, std::string* message) {
  using wwn::SameName;
  if (o.IsVolatileSupported() != 0 && SameName(*o.GetVWWPN(), *o.GetNVWWPN()) &&
      SameName(*o.GetVWWNN(), *o.GetNVWWNN()) && o.GetPendingConfigFlag() == 0 && r.GetPendingConfigFlag() == 1) {
    ClearConfigured(o);
    *message = "[Resync] Non-Volalatile = Running WWNs (cold reboot detected. Configured Volatile WWN lost!). Board " +
               std::to_string(o.GetBoardNumber());
    return;
  }
  if (SameName(*o.GetWWPN(), *r.GetConfiguredWWPN()) && SameName(*o.GetWWNN(), *r.GetConfiguredWWNN())) {
    ClearConfigured(o);
    *message = "[Resync] Configured = Running WWNs (activation detected). Board " + std::to_string(o.GetBoardNumber());
    return;
  }
  if (r.GetPendingConfigFlag() != 0) {
    o.SetConfiguredWWPN(*r.GetConfiguredWWPN());
    o.SetConfiguredWWNN(*r.GetConfiguredWWNN());
    o.SetPendingConfigFlag(r.GetPendingConfigFlag());
  }
  if (!(SameName(*o.GetConfiguredWWPN(), *r.GetNVWWPN()) && SameName(*o.GetConfiguredWWNN(), *r.GetNVWWNN()))) {
    o.SetNVWWPN(*r.GetNVWWPN());
    o.SetNVWWNN(*r.GetNVWWNN());
  }
}

/* The directory part of a path ("" when it has none). */
std::string DirectoryOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

namespace wwn {
void SetAfterRecordsWrittenHook(void (*hook)()) { g_afterRecordsWritten = hook; }
}  // namespace wwn

void CCvnWWNMgmt::Resync(CCvnWWN* objects, unsigned int mode, int onePort, HBA_NAME* portName) {
  m_Lock.GetLock();
  if (ThreadsTerminated() || objects == nullptr) {
    m_Lock.ReleaseLock();
    return;
  }
  const int count = static_cast<int>(m_nBoardCount);
  if (mode == 1) {
    std::vector<CCvnWWN> stored(static_cast<size_t>(count));
    {
      IOBuffer buffer(fc::kIoBufferFields, fc::kIoBufferBytes);
      CCvnWWN::initBuffer(&buffer);
      ReadExecute(stored.data(), &buffer, count);
    }
    for (int i = 0; i < count && !ThreadsTerminated(); ++i) {
      CCvnWWN& o = objects[i];
      if (onePort != 0 && (portName == nullptr || !wwn::SameName(*o.GetWWPN(), *portName))) continue;
      if (!(o == stored[static_cast<size_t>(i)])) continue;
      std::string message;
      Merge(o, stored[static_cast<size_t>(i)], &message);
      if (!message.empty()) Log(message);
    }
  } else if (mode == 2) {
    WriteObjects(objects);
  }
  m_Lock.ReleaseLock();
}

void CCvnWWNMgmt::WriteObjects(CCvnWWN* objects) {
  const int count = static_cast<int>(m_nBoardCount);
  {
    IOBuffer buffer(fc::kIoBufferFields, fc::kIoBufferBytes);
    CCvnWWN::initBuffer(&buffer);
    WriteExecute(objects, &buffer, count);
  }
  if (!Logging()) return;
  LogComment("Write objects to file. (after a name change or restore). Time: " + LogFile::todayDate());
  for (int i = 0; i < count; ++i) {
    std::ostringstream dump;
    dump << objects[i];
    Log(dump.str());
  }
}

/* Several management processes keep WWN objects of the same boards, each
 * only as current as its last read: under the lock they all share, the
 * file is read afresh and only the changed board's record is replaced, so
 * that a pending change another process recorded meanwhile stays. Boards
 * the file has no record of get this process's objects. Without that lock
 * the file is left as it is (a rewrite could drop another process's
 * record), as when it cannot be written: the change keeps its own result
 * and this process's object its pending state. */
void CCvnWWNMgmt::RecordChange(const CCvnWWN& changed) {
  m_Lock.GetLock();
  if (const lock_files::NamedLock shared(kRecordLockName); !shared.Held()) {
    Log("[RecordChange] Cannot take the lock " + std::string(kRecordLockName) + ": the record file is not written");
  } else {
    const size_t count = m_nBoardCount;
    std::vector<CCvnWWN> records(m_pWWNArray.get(), m_pWWNArray.get() + count);
    std::vector<CCvnWWN> stored(count);
    {
      IOBuffer buffer(fc::kIoBufferFields, fc::kIoBufferBytes);
      CCvnWWN::initBuffer(&buffer);
      ReadExecute(stored.data(), &buffer, static_cast<int>(count));
    }
    for (size_t i = 0; i < count; ++i)
      if (&m_pWWNArray[i] != &changed && stored[i].GetBoardNumber() != kUnreadBoard) records[i] = stored[i];
    WriteObjects(records.data());
  }
  m_Lock.ReleaseLock();
}

/* The records go to a work file beside wwnmgmt.dat that is renamed over it,
 * so a crash mid-write leaves the old file whole. The directory is made
 * owner-only when missing. */
void CCvnWWNMgmt::WriteExecute(const CCvnWWN* objects, IOBuffer* buffer, int count) {
  const std::string directory = DirectoryOf(m_szDataFile);
  if (!directory.empty() && !port::MakePrivateDirectory(directory.c_str(), kDataDirMode)) {
    Log("[WriteExecute] Cannot create the directory " + directory);
    return;
  }
  std::ostringstream records;
  for (int i = 0; i < count; ++i) {
    if (!objects[i].pack(buffer)) {
      Log("[WriteExecute] Failed to do CvnWwnArray[i].pack(buff)");
      break;
    }
    if (!buffer->write(records)) {
      Log("[WriteExecute] Failed to do buff->write(outFile)");
      break;
    }
  }
  const std::string bytes = records.str();
  const bool written = safe_file::Rewrite(m_szDataFile, kDataFileMode, [&bytes](std::FILE* out) {
    if (std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() || std::fflush(out) != 0) return false;
    if (g_afterRecordsWritten != nullptr) g_afterRecordsWritten();
    return true;
  });
  if (!written) Log("[WriteExecute] Failed to do buff->write(outFile)");
}

void CCvnWWNMgmt::ReadExecute(CCvnWWN* objects, IOBuffer* buffer, int count) {
  std::ifstream in(m_szDataFile, std::ios::binary);
  for (int j = 0; j < count; ++j) {
    if (!in.is_open() || !buffer->read(in)) {
      Log("[ReadExecute] Failed to do buff->read(inFile)");
      break;
    }
    if (!objects[j].unpack(buffer)) {
      Log("[ReadExecute] Failed to do CvnWwnArray[j].unpack(buff)");
      break;
    }
  }
}
