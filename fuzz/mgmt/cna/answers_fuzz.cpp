/* The converged model's attribute and feature answers over cached values
 * from the input (mgmt/cna/model/attribute_answers.cpp, feature_answers.cpp):
 * a model that did not start holds one adapter, port and function of a
 * kind the input picks, whose texts and numbers come from the input; every
 * text and 32-bit id is answered into a heap buffer of exactly the length
 * given, so that a write past it is caught, and the port speed texts must
 * end inside their 255 bytes. The multi-channel type list is read as the
 * HPFLEX test reads it. */
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "cna/model/attribute_answers.h"
#include "cna/model/cna_mgmt.h"
#include "cna/model/feature_answers.h"
#include "fuzz_support.h"

namespace {

CCvnCNAMgmt* gModel = nullptr;

std::string Text(FuzzedDataProvider& in) { return in.ConsumeRandomLengthString(300); }
/* A speed text as the model's records hold it (31 characters at most). */
std::string SpeedText(FuzzedDataProvider& in) { return in.ConsumeRandomLengthString(31); }

void Fill(FuzzedDataProvider& in, CnaAdapter& a, CnaPort& p, CnaFunction& f) {
  for (std::string* t : {&a.Manufacturer, &a.m_Name, &a.Model, &a.Description, &a.Generation, &a.m_PortNames,
                         &a.PCIeLinkSpeed, &a.PHYFirmwareVersion})
    *t = Text(in);
  for (std::string* t : {&p.ANSpeeds, &p.ForceSpeeds, &p.ConfiguredSpeed, &p.InterfaceType}) *t = Text(in);
  p.FCoELinkSpeed = SpeedText(in);
  for (std::string* t : {&f.DriverName, &f.CurrentMacText, &f.NameMacText, &f.VnicName}) *t = Text(in);
  a.Tessaly = in.ConsumeBool();
  a.TemperatureWord = in.ConsumeIntegral<uint32_t>();
  p.PortState = in.ConsumeIntegral<uint32_t>();
  p.PhysicalLinkState = in.ConsumeIntegralInRange<uint32_t>(0, 7);
  p.FCoEPortState = in.ConsumeIntegralInRange<uint32_t>(0, 7);
  p.DACCableLength = in.ConsumeIntegral<uint32_t>();
  p.BaseT.DiagStatus = in.ConsumeIntegral<uint32_t>();
  f.Revision = in.ConsumeIntegral<uint8_t>();
  f.MinBandwidth = in.ConsumeIntegral<uint32_t>();
  f.MaxBandwidth = in.ConsumeIntegral<uint32_t>();
  f.LogicalLinkState = in.ConsumeIntegralInRange<uint32_t>(0, 7);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::EnterSandbox();
  gModel = new CCvnCNAMgmt(nullptr, nullptr);  // no backend: a model that did not start
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  HBA_NAME name{};
  name.wwn[0] = 0x42;
  CnaAdapter adapter(1, nullptr, gModel, gModel->FeatureListOf());
  CnaPort port(2, nullptr);
  std::unique_ptr<CnaFunction> f;
  switch (in.ConsumeIntegralInRange<int>(0, 2)) {
    case 0: {
      auto nic = std::make_unique<NIC>(3, nullptr);
      nic->IfName = Text(in);
      nic->PortSpeed = SpeedText(in);
      nic->MinBitsPerSecond = in.ConsumeIntegral<uint32_t>();
      nic->MaxBitsPerSecond = in.ConsumeIntegral<uint32_t>();
      f = std::move(nic);
      break;
    }
    case 1: {
      auto iscsi = std::make_unique<iSCSI>(3, nullptr);
      iscsi->PortSpeed = SpeedText(in);
      f = std::move(iscsi);
      break;
    }
    default:
      f = std::make_unique<FCoE>(name, nullptr);
      break;
  }
  f->HbaName = name;
  f->Adapter = &adapter;
  f->Port = &port;
  port.Adapter = &adapter;
  Fill(in, adapter, port, *f);
  gModel->CnaHbaNameMap[NameAsKey(name)] = f.get();

  const uint32_t length = in.ConsumeIntegralInRange<uint32_t>(0, 257);
  for (const uint32_t id : TextAttributeIds()) {
    auto buffer = std::make_unique<uint8_t[]>(length == 0 ? 1 : length);
    GetCNAAttrString(*gModel, name, id, buffer.get(), length);
  }
  for (const uint32_t id : Int32AttributeIds()) {
    if (id == 802) continue;  // asks the siblings through the property model
    uint32_t value = 0;
    GetCNAAttrInt32(*gModel, name, id, &value);
  }
  for (const uint32_t id : {815u, 816u, 856u}) {
    if (id == 815 && f->GetCNAType() == kCnaTypeFCoE) continue;  // refreshes through the model
    char text[255];
    std::memset(text, 'x', sizeof text);
    if (GetPortSpeed(*gModel, name, text, id, nullptr) == 0 && strnlen(text, sizeof text) == sizeof text)
      fuzz_support::Fail("speed text of id %u fills its buffer", id);
  }
  ListsHpflexType(in.ConsumeRemainingBytesAsString());
  gModel->CnaHbaNameMap.clear();
  return 0;
}
