/* The walks of profile descriptor lists over replies whose counts and
 * lengths lie: they end inside the buffer and step over what a reader does
 * not take. */
#include <gtest/gtest.h>

#include <vector>

#include "profile_lists.h"
#include "backend/port/profiles/profile_descriptors.h"

namespace {

using profile_desc::Descriptor;
using sim::cna::DescriptorList;

/* The reply as the firmware's buffer of exactly `size` bytes. */
std::vector<std::uint8_t> Reply(const std::vector<std::uint8_t>& bytes, std::size_t size) {
  // The copy takes at most `size` bytes and the resize pads with zeros, so a reply can be cut in
  // the middle of a descriptor or extended past its last one.
  std::vector<std::uint8_t> out(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(size, bytes.size())));
  out.resize(size);
  return out;
}

// The types handed to the visitor, in walk order. The visitor returns true each time, which lets
// the walk go on.
std::vector<std::uint8_t> Types(std::span<const std::uint8_t> reply) {
  std::vector<std::uint8_t> types;
  profile_desc::WalkResources(reply, [&](const Descriptor& d) {
    types.push_back(d.type);
    return true;
  });
  return types;
}

TEST(DescriptorWalk, CountZeroReadsNothingPastWordZero) {
  /* Only the count word exists: any read past it is outside the vector. */
  const std::vector<std::uint8_t> reply = Reply(DescriptorList().Port(0, 5, 4).Bytes(0), 4);
  EXPECT_TRUE(Types(reply).empty());
}

TEST(DescriptorWalk, StepsOverUnknownTypesByTheirLength) {
  const auto bytes = DescriptorList().Port(0, 2, 4).Raw(0x77, 20).Port(1, 3, 4).Bytes();
  // The walk does visit type 0x77, whose 20 bytes are stepped over by its own length. It is AsPort
  // that turns the type down, which is why the links below hold only 0 and 1.
  EXPECT_EQ(Types(bytes), (std::vector<std::uint8_t>{0x55, 0x77, 0x55}));
  std::vector<unsigned> links;
  profile_desc::WalkResources(bytes, [&](const Descriptor& d) {
    if (auto p = profile_desc::AsPort(d)) links.push_back(p->link_number);
    return true;
  });
  EXPECT_EQ(links, (std::vector<unsigned>{0, 1}));
}

TEST(DescriptorWalk, EndsAtAShortLengthOrADescriptorPastTheBuffer) {
  // A length of 0 or 3 ends the walk, since no next descriptor can be found from it. The sizes are
  // summed as 4 for the count word, 88 for a port descriptor, then the rest. With 40 zero bytes
  // after the port, a count of 9 meets a length of 0 at the second descriptor. With 87, the second
  // port is one byte short and is not visited.
  struct Case {
    const char* name;
    std::vector<std::uint8_t> reply;
    std::size_t visited;
  } cases[] = {
      {"length 0 in descriptor 2 of 5",
       DescriptorList().Port(0, 0, 1).Raw(0x55, 0).Port(1, 0, 1).Port(2, 0, 1).Port(3, 0, 1).Bytes(), 1},
      {"length 3", DescriptorList().Port(0, 0, 1).Raw(0x50, 3).Port(1, 0, 1).Bytes(), 1},
      {"count beyond the descriptors", Reply(DescriptorList().Port(0, 0, 1).Bytes(9), 4 + 88 + 40), 1},
      {"last descriptor cut by the buffer", Reply(DescriptorList().Port(0, 0, 1).Port(1, 0, 1).Bytes(), 4 + 88 + 87),
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The walk returns how many descriptors it visited, so each case expects just the first one.
    EXPECT_EQ(profile_desc::WalkResources(c.reply, [](const Descriptor&) { return true; }), c.visited);
  }
}

TEST(DescriptorWalk, CountOfThreeHundredStopsAtTheBuffersEnd) {
  DescriptorList list;
  for (int i = 0; i < 300; ++i) list.Port(i % 4, 0, 1);
  const std::vector<std::uint8_t> reply = Reply(list.Bytes(), profile_layout::kConfigReplySize);
  // The count word and 257 ports of 88 bytes take 22620 bytes; the 258th would end at 22708, past
  // the reply. The buffer's size ends the walk here, not the count of 300.
  EXPECT_EQ(profile_desc::WalkResources(reply, [](const Descriptor&) { return true; }), 257u);
}

TEST(DescriptorWalk, CapabilitiesCountAndLengthsBounded) {
  // The count claims 1000, but the buffer holds the count word, descriptors of 40, 4 and 4 bytes,
  // and two bytes left over. The walk has to end at those two.
  const auto caps = Reply(DescriptorList().Capability(0x90).Capability(0x91).Capability(0x94).Bytes(1000),
                          4 + 40 + 4 + 4 + 2);
  std::vector<std::uint8_t> types;
  profile_desc::WalkCapabilities(caps, [&](const Descriptor& d) {
    types.push_back(d.type);
    return true;
  });
  EXPECT_EQ(types, (std::vector<std::uint8_t>{0x90, 0x91, 0x94}));
}

// A view such as AsPcie yields a value only when both the type and the length fit, so the two
// descriptors of type 0x50 give one empty and one filled result.
TEST(DescriptorViews, ShortOrOtherDescriptorsAreNotTheRecord) {
  const auto bytes = DescriptorList()
                         .Raw(0x50, 16)
                         .Pcie(0x3FF, 1, 1, 0x9, 1, true, true)
                         .Protocol(0x51, 2, 1, {1, 2, 3, 4, 5, 6}, true)
                         .Raw(0x54, 8)
                         .Bytes();
  std::vector<std::optional<profile_desc::PcieFunction>> pcie;
  std::optional<profile_desc::ProtocolFunction> nic;
  std::optional<std::uint16_t> short_rdma_pf;
  bool short_rdma_taken = false;
  profile_desc::WalkResources(bytes, [&](const Descriptor& d) {
    if (d.type == 0x50) pcie.push_back(profile_desc::AsPcie(d));
    if (d.type == 0x51) nic = profile_desc::AsProtocol(d);
    // Two assignments joined by a comma, both under the if: the function number and whether the
    // RDMA view took the descriptor.
    if (d.type == 0x54) short_rdma_pf = profile_desc::PfNumber(d), short_rdma_taken = profile_desc::AsRdma(d).has_value();
    return true;
  });
  ASSERT_EQ(pcie.size(), 2u);
  EXPECT_FALSE(pcie[0].has_value());
  ASSERT_TRUE(pcie[1].has_value());
  EXPECT_EQ(pcie[1]->pf_number, 0x3FF);
  EXPECT_EQ(pcie[1]->mission_roles, 0x9);
  EXPECT_TRUE(pcie[1]->presentation_chg && pcie[1]->sriov_state_chg);
  ASSERT_TRUE(nic.has_value());
  EXPECT_TRUE(nic->vf_template);
  EXPECT_EQ(nic->link_number, 1);
  EXPECT_EQ(profile_desc::MacText(nic->mac), "01-02-03-04-05-06");
  // An empty optional does not equal 0, so this also proves that the 8-byte descriptor was
  // visited. Its number can be read although AsRdma refuses it.
  EXPECT_EQ(short_rdma_pf, 0);
  EXPECT_FALSE(short_rdma_taken);
}

}  // namespace
