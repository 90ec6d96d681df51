/*
 * Running a host tool without a command interpreter: the program is found on
 * PATH, every argument is passed as it is, the tool's standard output comes
 * back through a pipe and its error output goes to /dev/null.
 */
#ifndef VG_VORI_BACKEND_LINUX_HOST_TOOL_H
#define VG_VORI_BACKEND_LINUX_HOST_TOOL_H

#include <string>
#include <string_view>
#include <vector>

/* Runs argv[0] with `argv` and collects at most `max_output` bytes of its
 * standard output into `*output`. Returns the tool's exit status, or -1 when
 * it could not be started or did not exit normally. */
int vori_run_host_tool(const std::vector<std::string>& argv, std::string* output, std::size_t max_output = 65536);
/* The same with the tool's error output collected instead (its standard
 * output going to /dev/null). */
int vori_run_host_tool_errors(const std::vector<std::string>& argv, std::string* errors,
                              std::size_t max_errors = 65536);

/* The value of the "bus-info:" line of `ethtool -i` output, without the
 * blanks around it; empty when there is no such line. */
std::string vori_ethtool_bus_info(std::string_view text);
/* The first line of `lspci -x` output that starts with "00:" (the first 16
 * bytes of the configuration header), without its line feed; empty when
 * there is none. */
std::string vori_lspci_header_line(std::string_view text);

#endif
