/*
 * A field of a fixed-layout record read or written at byte offsets (the
 * mailbox images, PCI configuration space): its offset and length, and the
 * check that a record's fields follow one another without gaps.
 */
#ifndef MGMT_FC_RECORD_FIELD_H
#define MGMT_FC_RECORD_FIELD_H

#include <cstddef>

namespace fc {

/* `bytes` bytes from byte `offset` of a record. */
struct Field {
  std::size_t offset;
  std::size_t bytes;
  constexpr std::size_t End() const { return offset + bytes; }
};

/* True when each field starts where the one before it ends. */
template <std::size_t N>
constexpr bool Adjoining(const Field (&fields)[N]) {
  for (std::size_t i = 1; i < N; ++i)
    if (fields[i].offset != fields[i - 1].End()) return false;
  return true;
}

}  // namespace fc

#endif
