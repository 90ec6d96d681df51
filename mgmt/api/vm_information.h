/*
 * Virtual machine information: the host's name, version and uptime, its
 * virtual machines and the NPIV port names they use. On this platform no
 * host command is run: each step writes the command it stands for to the
 * library log as an attempted invocation and reports that the information
 * is not available. Also a small list of virtual-machine records and two
 * converters of WWN texts.
 */
#ifndef MGMT_API_VM_INFORMATION_H
#define MGMT_API_VM_INFORMATION_H

#include <cstdint>
#include <memory>

#include "mavrik/vm_information.h"

/* Entry points' operations. */
/* 7 for a null record, else 2 (record untouched). */
uint32_t VMGetHostInfo(RM_VM_HOST_INFO* hostInfo);
/* 2, the caller's list untouched. */
uint32_t ListVM(RM_VM_LIST* list);
/* 111: the machine's data cannot be had. */
uint32_t GetVMInfo(const char* vmName, RM_VM_INFO* vmInfo);
/* 2. */
uint32_t GetVMFromVPort(const char* portName, char* vmName);
/* 2. */
uint32_t GetVPortFromVM(const char* vmName, void* ports);

/* Kinds of data file and keys of a value request. */
enum class VMDataFile : uint32_t { kConfiguration = 0, kSummary = 1 };
inline constexpr uint32_t kVMKeyName = 0;
inline constexpr uint32_t kVMKeyHostName = 6;
inline constexpr uint32_t kVMKeyCount = 9;  // keys 0 to 8

/* The command steps: each logs its command and returns 2; an unknown kind
 * or key gives 113. GetVMSystemInfo empties `value` first. */
uint32_t CreateDataFile(uint32_t kind, const char* vmName);
uint32_t BuildVMInfoList();
uint32_t DeleteDataFile();
uint32_t GetVMSystemInfo(const char* vmName, char* value, uint32_t key);
/* kind 0 port names, 1 node names. */
uint32_t GetVMVPList(const char* vmName, void* ports, uint32_t kind);

/* A record of the list: three texts; the first and the third must not be
 * empty. */
struct VMDataRecord {
  char text[3][RM_VM_TEXT_SIZE];
};

struct VMNode {
  VMDataRecord record;
  std::unique_ptr<VMNode> next;
};

struct VMRecordList {
  uint32_t count = 0;
  std::unique_ptr<VMNode> head;
};

void InitList(VMRecordList* list);
/* 113 when the first or third text is empty, 193 when no node can be had,
 * else 0 with the record appended (each text kept terminated within its
 * field). */
uint32_t AddNode(VMRecordList* list, const VMDataRecord* record);
/* 113 when the list is empty or has no record `index` (from 0), else 0
 * with the record copied. */
uint32_t GetVMDataFromIndex(const VMRecordList* list, VMDataRecord* record, uint32_t index);
/* Releases every node; the count is left as it was. */
void DestroyList(VMRecordList* list);
/* 110 for an empty list, 113 when its first record cannot be read, else
 * the port-name command is logged and 2. */
uint32_t GetVMFromVPList(const VMRecordList* list);

/* 16 hexadecimal digits to 8 bytes: 0, or 1 for a null, short, long or
 * non-hexadecimal text. */
uint32_t str2vwwn(uint8_t wwn[8], const char* text);
/* An unsigned 64-bit number (decimal, 0x hexadecimal, 0 octal) to 8 bytes,
 * most significant first: 0, or 112 when no number can be read. A value
 * that overflows reads as all ones. */
uint32_t longStr2HexWwn(uint8_t wwn[8], const char* text);

#endif
