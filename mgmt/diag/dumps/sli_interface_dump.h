/*
 * The SLI interface dump: the Fibre Channel driver's eight host-side
 * regions of a board (registers, SLIM, PCB, mailbox, host and port
 * pointers, command and response rings, driver internals), each read from
 * the driver and written as a host record into the .dmp file.
 */
#ifndef MGMT_DIAG_SLI_INTERFACE_DUMP_H
#define MGMT_DIAG_SLI_INTERFACE_DUMP_H

#include <cstdint>
#include <cstdio>
#include <vector>

#include "diag/dumps/dump_records.h"

/* Section text of every driver region's record. */
inline constexpr char kSliInterfaceSection[] = "SLI Interface Structures";

/* One driver region: its id, item text, record and section id. */
struct DriverDumpRegion {
  uint32_t id;
  const char* item;
  DumpRecordKind kind;
  DumpSectionId sid;
  const char* operation;  // as its entry trace names it
};
inline constexpr DriverDumpRegion kDriverDumpRegions[] = {
    {0, "SLI Registers", DumpRecordKind::kHostBlock, kSidSliRegisters, "Dump_SliRegisters"},
    {1, "SLIM", DumpRecordKind::kHostBlock, kSidSlim, "Dump_Slim"},
    {2, "PCB", DumpRecordKind::kHostBlock, kSidPcb, "Dump_Pcb"},
    {3, "Mailbox", DumpRecordKind::kHostBlock, kSidMailbox, "Dump_Mbx"},
    {4, "Host Pointers", DumpRecordKind::kHostBlock, kSidHostPointers, "Dump_Host_Pointers"},
    {5, "Port Pointers", DumpRecordKind::kHostBlock, kSidPortPointers, "Dump_Port_Pointers"},
    {6, "Cmd/Rsp Rings", DumpRecordKind::kHostStruct, kSidRings, "Dump_Rings"},
    {7, "Driver-Specific Internal Structures", DumpRecordKind::kHostBlock, kSidDriverInternals,
     "Dump_Driver_Internal"},
};
/* Bytes of a first read that asks the driver for a region's size. */
inline constexpr uint32_t kDriverRegionProbeBytes = 8;
/* Bytes of a driver region the dump takes at most: a length past it from
 * the driver is refused as memory not to be had, rather than zero-filling
 * whatever a wrong answer names. */
inline constexpr uint32_t kMaxDriverRegionBytes = 16u << 20;
/* Words of SLIM a driver-initiated dump also writes as text, at most. */
inline constexpr uint32_t kSlimTextWords = 64;

/* Reads driver region `regionId` of `board` into `buffer` (sized to the
 * region; empty on failure) and its length into `length`.
 * Return: 0 RM_STATUS_OK; 1 RM_STATUS_ERROR (the driver refused either
 * read); 4 RM_STATUS_ERROR_INVALID_ARGUMENT (null buffer or length); 35
 * RM_STATUS_ERROR_NO_MEMORY (no buffer, or a length past
 * kMaxDriverRegionBytes). */
uint32_t Dump_DriverRegion(uint32_t board, uint32_t regionId, std::vector<uint32_t>* buffer, uint32_t* length);

/* The eight regions in id order into `dmp`; a failed one is left out.
 * Nothing with DBG_MODE bit 0x40. Return: 0 RM_STATUS_OK always. */
uint32_t Dump_SliInterfaceDump(uint32_t board, FILE* txt, FILE* dmp);

/* One region each: the read's status, else the record writer's. Dump_Slim
 * in a driver-initiated dump also writes at most 64 words of it as text
 * into `txt`. */
uint32_t Dump_SliRegisters(uint32_t board, FILE* dmp);
uint32_t Dump_Slim(uint32_t board, FILE* txt, FILE* dmp);
uint32_t Dump_Pcb(uint32_t board, FILE* dmp);
uint32_t Dump_Mbx(uint32_t board, FILE* dmp);
uint32_t Dump_Host_Pointers(uint32_t board, FILE* dmp);
uint32_t Dump_Port_Pointers(uint32_t board, FILE* dmp);
uint32_t Dump_Rings(uint32_t board, FILE* dmp);
uint32_t Dump_Driver_Internal(uint32_t board, FILE* dmp);

#endif
