/* The back end's process-wide record and the lock of its function tables. */
#include "backend/drivers/vori_glob.h"

#include <algorithm>
#include <cstring>

namespace {

/* The record at load: all zero, but no descriptor slot names descriptor 0
 * (closing the "open" slots of a fresh table must not close the process's
 * standard input). */
vori_global Initial() {
  vori_global g{};
  std::fill(std::begin(g.nic.os_handles), std::end(g.nic.os_handles), -1);
  std::fill(std::begin(g.iscsi.os_handles), std::end(g.iscsi.os_handles), -1);
  return g;
}

}  // namespace

vori_global vori_glob = Initial();

std::atomic<std::int32_t> vm_flag{0};

std::recursive_mutex& vori_tables_mutex() {
  static std::recursive_mutex mu;
  return mu;
}

void vori_copy_field(char* field, std::size_t size, const char* text, std::size_t max_chars) {
  if (size == 0) return;
  const std::size_t n = text == nullptr ? 0 : strnlen(text, std::min(max_chars, size - 1));
  if (n > 0) std::memcpy(field, text, n);
  std::memset(field + n, 0, size - n);
}
