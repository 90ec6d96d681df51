/* Fuzz target: the profile replies and the configured-profile file's
 * records. The first byte chooses: even, the input after it is a profile
 * configuration reply walked with every view; odd, a capacities reply, and
 * its text is also split as a configured-profile record line. The reply is
 * exactly the input's size, so a read past it shows. */
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "backend/port/profiles/config_prof_file.h"
#include "backend/port/profiles/profile_descriptors.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::vector<std::uint8_t> reply(data + 1, data + size);
  unsigned sum = 0;
  if (data[0] % 2 == 0) {
    profile_desc::WalkResources(reply, [&](const profile_desc::Descriptor& d) {
      if (auto pf = profile_desc::PfNumber(d)) sum += *pf;
      if (auto p = profile_desc::AsPcie(d)) sum += p->pf_state + p->mission_roles;
      if (auto f = profile_desc::AsProtocol(d)) sum += f->link_number + profile_desc::MacText(f->mac).size();
      if (auto r = profile_desc::AsRdma(d)) sum += r->pf_number;
      if (auto p = profile_desc::AsPort(d)) sum += p->max_pf_count + p->mc_type;
      return true;
    });
    return static_cast<int>(sum & 0);
  }
  profile_desc::WalkCapabilities(reply, [&](const profile_desc::Descriptor& d) {
    sum += d.type + d.U16(2);
    return true;
  });
  std::string line(reply.begin(), reply.end());
  line = line.c_str();
  const cprof::Record r = cprof::Record::Parse(line);
  cprofile_slots slots = {};
  VORI_compare_cprofile_data(line.c_str(), r.field[0].c_str(), r.field[1].c_str(), r.field[4].c_str(), slots, 1);
  sum += static_cast<unsigned>(r.Line().size());
  return static_cast<int>(sum & 0);
}
