#include "api/vm_information.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "base/log.h"
#include "mavrik/status.h"

namespace {

constexpr const char* kDataFile = "/tmp/config.summary";

/* What each value request would ask the host, by key. */
constexpr const char* kValueRequests[kVMKeyCount] = {
    "value of \"name\" in /tmp/config.summary",
    "value of \"powerState\" in /tmp/config.summary",
    "value of \"memorySizeMB\" in /tmp/config.summary",
    "value of \"guestFullName\" in the config section of /tmp/config.summary",
    "value of \"vmPathName\" in /tmp/config.summary",
    "value of \"overallCpuUsage\" in the host service's summary",
    "hostname",
    "first line of /proc/vmware/version up to its first comma",
    "first field of /proc/uptime",
};

/* Copies at most one field's worth of `source`, keeping it terminated
 * within the field. */
void CopyField(char (&field)[RM_VM_TEXT_SIZE], const char* source) {
  std::snprintf(field, sizeof field, "%.*s", RM_VM_TEXT_SIZE - 1, source);
}

bool IsEmptyField(const char (&field)[RM_VM_TEXT_SIZE]) { return field[0] == '\0'; }

}  // namespace

uint32_t CreateDataFile(uint32_t kind, const char* vmName) {
  const char* what = nullptr;
  if (kind == static_cast<uint32_t>(VMDataFile::kSummary)) what = "summary";
  if (kind == static_cast<uint32_t>(VMDataFile::kConfiguration)) what = "configuration";
  if (what == nullptr) return RM_STATUS_ERROR_VM_SERVER_DATA;
  LogMessage2(LogFp, "CreateDataFile() - system(%s of virtual machine \"%s\" > %s) invocation attempted.", what,
              vmName != nullptr ? vmName : "", kDataFile);
  return RM_STATUS_ERROR_NOT_SUPPORTED;
}

uint32_t BuildVMInfoList() {
  LogMessage(LogFp, "BuildVMInfoList() - popen() invocation attempted.");
  return RM_STATUS_ERROR_NOT_SUPPORTED;
}

uint32_t DeleteDataFile() {
  LogMessage(LogFp, "DeleteDataFile() - system() invocation attempted.");
  return RM_STATUS_ERROR_NOT_SUPPORTED;
}

uint32_t GetVMSystemInfo(const char*, char* value, uint32_t key) {
  if (value != nullptr) value[0] = '\0';
  if (key >= kVMKeyCount) return RM_STATUS_ERROR_VM_SERVER_DATA;
  LogMessage2(LogFp, "GetVMSystemInfo() - popen(%s) invocation attempted.", kValueRequests[key]);
  return RM_STATUS_ERROR_NOT_SUPPORTED;
}

uint32_t GetVMVPList(const char*, void*, uint32_t kind) {
  LogMessage2(LogFp, "GetVMVPList() - popen(NPIV %s names in %s) invocation attempted.", kind == 1 ? "node" : "port",
              kDataFile);
  return RM_STATUS_ERROR_NOT_SUPPORTED;
}

uint32_t VMGetHostInfo(RM_VM_HOST_INFO* hostInfo) {
  if (hostInfo == nullptr) return RM_STATUS_ERROR_MORE_DATA;
  char value[RM_VM_TEXT_SIZE];
  return GetVMSystemInfo(nullptr, value, kVMKeyHostName);
}

uint32_t ListVM(RM_VM_LIST*) {
  VMRecordList machines;
  InitList(&machines);
  const uint32_t status = BuildVMInfoList();
  DestroyList(&machines);
  return status;
}

uint32_t GetVMInfo(const char* vmName, RM_VM_INFO*) {
  CreateDataFile(static_cast<uint32_t>(VMDataFile::kSummary), vmName);
  char value[RM_VM_TEXT_SIZE];
  GetVMSystemInfo(vmName, value, kVMKeyName);
  if (value[0] == '\0') {
    DeleteDataFile();
    return RM_STATUS_ERROR_VM_ID_NOT_FOUND;
  }
  return RM_STATUS_ERROR_NOT_SUPPORTED;
}

uint32_t GetVMFromVPort(const char*, char*) { return ListVM(nullptr); }

uint32_t GetVPortFromVM(const char* vmName, void* ports) {
  CreateDataFile(static_cast<uint32_t>(VMDataFile::kConfiguration), vmName);
  const uint32_t status = GetVMVPList(vmName, ports, 0);
  DeleteDataFile();
  return status;
}

void InitList(VMRecordList* list) {
  list->count = 0;
  list->head.reset();
}

uint32_t AddNode(VMRecordList* list, const VMDataRecord* record) {
  if (IsEmptyField(record->text[0]) || IsEmptyField(record->text[2])) return RM_STATUS_ERROR_VM_SERVER_DATA;
  std::unique_ptr<VMNode> node(new (std::nothrow) VMNode);
  if (!node) return RM_STATUS_ERROR_BUFFER_ALLOCATION;
  for (int i = 0; i < 3; ++i) CopyField(node->record.text[i], record->text[i]);
  std::unique_ptr<VMNode>* tail = &list->head;
  while (*tail) tail = &(*tail)->next;
  *tail = std::move(node);
  ++list->count;
  return RM_STATUS_OK;
}

uint32_t GetVMDataFromIndex(const VMRecordList* list, VMDataRecord* record, uint32_t index) {
  const VMNode* node = list->head.get();
  for (uint32_t i = 0; node != nullptr && i < index; ++i) node = node->next.get();
  if (node == nullptr) return RM_STATUS_ERROR_VM_SERVER_DATA;
  for (int i = 0; i < 3; ++i) CopyField(record->text[i], node->record.text[i]);
  return RM_STATUS_OK;
}

void DestroyList(VMRecordList* list) {
  /* One node at a time, so that a long chain is not released recursively. */
  while (list->head) list->head = std::move(list->head->next);
}

uint32_t GetVMFromVPList(const VMRecordList* list) {
  if (!list->head) return RM_STATUS_ERROR_VPORT_WWPN_NOT_FOUND;
  VMDataRecord first;
  if (GetVMDataFromIndex(list, &first, 0) != RM_STATUS_OK) return RM_STATUS_ERROR_VM_SERVER_DATA;
  LogMessage2(LogFp, "GetVMVPList() - popen(wwn.port values of %s) invocation attempted.", first.text[2]);
  return RM_STATUS_ERROR_NOT_SUPPORTED;
}

uint32_t str2vwwn(uint8_t wwn[8], const char* text) {
  constexpr size_t kDigits = 16;
  if (text == nullptr || std::strlen(text) != kDigits) return RM_STATUS_ERROR;
  for (size_t i = 0; i < kDigits; ++i)
    if (std::strchr("0123456789ABCDEFabcdef", text[i]) == nullptr) return RM_STATUS_ERROR;
  for (size_t i = 0; i < 8; ++i) {
    unsigned byte = 0;
    std::sscanf(text + 2 * i, "%02x", &byte);
    wwn[i] = static_cast<uint8_t>(byte);
  }
  return RM_STATUS_OK;
}

uint32_t longStr2HexWwn(uint8_t wwn[8], const char* text) {
  if (text == nullptr) return RM_STATUS_ERROR_WWN_FORMATTING;
  char* end = nullptr;
  errno = 0;
  const unsigned long long value = std::strtoull(text, &end, 0);
  if (end == text) return RM_STATUS_ERROR_WWN_FORMATTING;
  if (errno != 0 && value == 0) return RM_STATUS_ERROR_WWN_FORMATTING;
  for (int i = 0; i < 8; ++i) wwn[i] = static_cast<uint8_t>(value >> (8 * (7 - i)));
  return RM_STATUS_OK;
}
