/*
 * The report of the whole property model tree that a converged dump puts
 * into its .txt file: each group's path line, its properties with their
 * values (wrapped at 79 columns) and its child groups below it. Every
 * call into the model is made under the model access layer's lock, one
 * call at a time, so a tree that changes while it is reported is shown as
 * each call finds it. The report never fails: what cannot be read is
 * left out or shown as an error text.
 */
#ifndef MGMT_DIAG_MODEL_REPORT_H
#define MGMT_DIAG_MODEL_REPORT_H

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "vori/vori_api.h"

/* The texts of the model's core statuses 0 to 14 the report names. */
inline constexpr const char* vori_error_strings[] = {
    "Success",
    "Failed",
    "Version mismatch",
    "Not Implemented",
    "Resource Busy",
    "Unknown Error",
    "Invalid Value",
    "Value out of range",
    "Invalid number of characters",
    "Parameter Missing",
    "Read only property",
    "Array length small",
    "Hierarchy Not initialised",
    "The IPAddress for the \"lo\" interface should be \"127.0.0.1\" for VORI daemon to start.",
    "Failed to execute command because adapter is in busy state.",
};

/* Tags of one kind a node's list holds; more children are left out. */
inline constexpr uint32_t kReportChildTags = 4300;
/* Columns a property line is wrapped at. */
inline constexpr uint32_t kReportColumns = 79;

/* The line of one property: "  name=" and the value, wrapped so that no
 * line passes 79 columns, continuations indented by the name's length
 * plus 3; a name too long to leave room is not wrapped. */
std::string ReportPropertyLine(std::string_view name, std::string_view value);

/* The value shown for a property whose value read failed with `status`,
 * from the model's last status (`code`, `message`). */
std::string ReportValueError(VORI_status_t status, int32_t code, const char* message);

/* Counters of the report's calls into the model, for the benchmark. */
struct ModelReportCounters {
  std::atomic<uint64_t> modelCalls{0};
  std::atomic<uint64_t> lockTakes{0};
};
ModelReportCounters& TheModelReportCounters();

/* Reports the tree from the root ("/", depth 0) into `stream` (standard
 * output when null for Dmp_VoriReport), down to `depthLimit` (0: no
 * limit): a node at the limit shows its path line only.
 * Return: the number of nodes and properties reported. */
uint32_t Dmp_VoriReport(uint32_t depthLimit, FILE* stream);
uint32_t Dump_VoriReport(uint32_t depthLimit, FILE* stream);

/* One node at `depth` under `path`: its line, properties and groups.
 * Return: 1 plus the properties and the child groups' counts. */
uint32_t _LocalDmp_ReportVoriNode(uint32_t tag, const char* path, uint32_t depth, uint32_t depthLimit, FILE* stream);
/* Return: the properties written. */
uint32_t _LocalDmp_ReportVoriProperties(uint32_t tag, FILE* stream);
/* Return: the child groups' counts added up. */
uint32_t _LocalDmp_ReportVoriGroups(uint32_t tag, const char* path, uint32_t depth, uint32_t depthLimit, FILE* stream);

#endif
