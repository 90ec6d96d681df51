/*
 * The text logs of the feature module (featuremgmt.log of the feature
 * list, cnaboardmgmt.log of the converged model): each construction starts
 * the file afresh, every call writes whole lines and flushes them.
 *
 * The file is made owner-only (0600) and never reached through a link: a
 * link, or a file of another owner or with a second name, planted where the
 * log goes leaves the log invalid and nothing is written. The owner drops a
 * log that is not valid at once.
 *
 * Thread contract: any thread may write; each call holds the log's mutex
 * for its whole output.
 */
#ifndef MGMT_FC_FEATURE_LOG_H
#define MGMT_FC_FEATURE_LOG_H

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

class HBAFeatureLogFile {
 public:
  explicit HBAFeatureLogFile(const char* path);
  explicit HBAFeatureLogFile(const std::string& path);
  ~HBAFeatureLogFile();
  HBAFeatureLogFile(const HBAFeatureLogFile&) = delete;
  HBAFeatureLogFile& operator=(const HBAFeatureLogFile&) = delete;

  /* True when the file opened. */
  bool isLogValid() const { return m_bValid != 0; }

  /* A rule of 51 '~', " <title> ", " Run date: " with todayDate() and an
   * empty line, and the rule again. */
  void writeHeader(const std::string& title);
  /* The line and a line break. */
  void entry(const std::string& line);
  /* A rule of 53 '*'; then '*', the line and 53 '*' on one line. */
  void comment(const std::string& line);
  /* Writes nothing. */
  void writerTerminator() {}

  /* The local date and time as ctime gives it, with its line break. */
  static std::string todayDate();

 private:
  struct CloseFile {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };

  void Write(const std::string& text);

  std::mutex m_Lock;
  std::unique_ptr<std::FILE, CloseFile> m_File;  // guarded by m_Lock
  uint8_t m_bValid = 0;
};

#endif
