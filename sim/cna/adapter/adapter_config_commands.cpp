/* Firmware commands of the common subsystem on the adapter's configuration:
 * its configuration signature (get, opcode 78; set, opcode 79), kept in
 * flash, and the MAC address list of a PF (opcode 147). */
#include <algorithm>

#include "cna_sim.h"
#include "host_view.h"
#include "firmware_codes.h"

namespace sim::cna {
namespace {

/* The configuration signature record, written out on its own: the change
 * source (u32 at 0) and a 128-byte platform signature. */
constexpr std::uint32_t kSignatureSize = 132;
constexpr const char* kSignatureObject = "config-signature";

/* The MAC list record: the factory and the addressed MAC as
 * MAC_ADDRESS_FORMAT (size u16, six bytes), counts, then 64 entries. */
constexpr std::uint32_t kMacListSize = 532;
constexpr std::size_t kFactoryMac = 0;
constexpr std::size_t kMacIdMac = 8;
constexpr std::size_t kNumTpoMac = 16;
constexpr std::size_t kNumPpoMac = 17;
constexpr std::size_t kMaxSizeMacList = 18;
constexpr std::size_t kPoMacList = 20;
constexpr std::size_t kMacFormatSize = 8;
constexpr std::size_t kMacInFormat = 2;
constexpr std::uint8_t kPoMacEntries = 64;

void GetSignature(Command& cmd) {
  auto p = cmd.Payload();
  cmd.SetActualLength(kSignatureSize);
  if (p.size() < kSignatureSize) return cmd.Fail(MB_STATUS_INSUFFICIENT_BUFFER, MB_ADDL_NONE);
  const std::vector<std::uint8_t> stored = ReadFlashObject(cmd.adapter->serial, kSignatureObject);
  for (std::size_t i = 0; i < kSignatureSize; ++i) fc::PutU8(p, i, i < stored.size() ? stored[i] : 0);
}

void SetSignature(Command& cmd) {
  const auto p = cmd.Payload();
  if (p.size() < kSignatureSize) return cmd.Fail(MB_STATUS_ILLEGAL_FIELD, MB_ADDL_NONE);
  WriteFlashObject(cmd.adapter->serial, kSignatureObject, p.first(kSignatureSize));
}

void PutMac(std::span<std::uint8_t> p, std::size_t at, const std::array<std::uint8_t, 6>& mac) {
  fc::PutU16LE(p, at, static_cast<std::uint16_t>(kMacFormatSize));
  fc::PutBytes(p, at + kMacInFormat, mac);
}

/* The function a MAC list names: the addressed one without a PF number in
 * the header, else PCI function PF number - 1 of the adapter (its NIC
 * function first). */
const Function* MacListFunction(const Command& cmd) {
  const std::uint16_t pf = cmd.PfNumber();
  if (pf == 0) return cmd.function;
  const Function* found = nullptr;
  for (const Function& f : cmd.adapter->functions)
    if (f.function == pf - 1 && (found == nullptr || f.kind == Kind::kNic)) found = &f;
  return found;
}

void GetMacList(Command& cmd) {
  auto p = cmd.Payload();
  cmd.SetActualLength(kMacListSize);
  if (p.size() < kMacListSize) return cmd.Fail(MB_STATUS_INSUFFICIENT_BUFFER, MB_ADDL_NONE);
  const Function* f = MacListFunction(cmd);
  if (f == nullptr) return cmd.Fail(MB_STATUS_ILLEGAL_FIELD, MB_ADDL_NONE);
  std::fill(p.begin(), p.begin() + kMacListSize, std::uint8_t{0});
  PutMac(p, kFactoryMac, f->FactoryMac());
  PutMac(p, kMacIdMac, f->mac);
  const auto vfs = static_cast<std::uint8_t>(std::min<unsigned>(f->vf_count, kPoMacEntries));
  fc::PutU8(p, kNumTpoMac, 0);
  fc::PutU8(p, kNumPpoMac, vfs);
  fc::PutU8(p, kMaxSizeMacList, kPoMacEntries);
  for (unsigned v = 0; v < vfs; ++v) PutMac(p, kPoMacList + v * kMacFormatSize, f->VfMac(v));
}

const CommandRegistration kGetSignature(MB_SUBSYSTEM_COMMON, MB_OPCODE_GET_CONFIG_SIGNATURE, 0, GetSignature);
const CommandRegistration kSetSignature(MB_SUBSYSTEM_COMMON, MB_OPCODE_SET_CONFIG_SIGNATURE, 0, SetSignature);
const CommandRegistration kGetMacList(MB_SUBSYSTEM_COMMON, MB_OPCODE_GET_MAC_LIST, 0, GetMacList);

}  // namespace
}  // namespace sim::cna
