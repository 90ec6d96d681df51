#include "fc/features/feature_rules.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <list>
#include <string>

#include "base/board_kind.h"
#include "fc/inventory/adapter_identification.h"
#include "fc/features/feature_tag_names.h"
#include "mavrik/features.h"

namespace fc {
namespace {

constexpr std::string_view kEveryPort = "all";
constexpr std::string_view kComstarPorts = "comstar";

/* Leading part of the model name of the blade adapter built on family
 * 0xFE0D; a port of that family with subsystem id 0xFE00 is a blade when
 * its VPD model text holds it. */
constexpr std::string_view kFe0dBladeModelPrefix = "CVB-610";

/* Adapter family codes the rules name. */
constexpr uint32_t kFamilyFE05 = 0xFE05;
constexpr uint32_t kFamilyFED5 = 0xFED5;
constexpr uint32_t kFamilyFE0D = 0xFE0D;
constexpr uint32_t kFamilyFE00 = 0xFE00;
constexpr uint32_t kFamilyFD0D = 0xFD0D;
constexpr uint32_t kFamilyFD00 = 0xFD00;
constexpr uint32_t kFamilyFDA5 = 0xFDA5;
constexpr uint32_t kFamilyFE12 = 0xFE12;
constexpr uint32_t kFamilyF100 = 0xF100;
constexpr uint32_t kFamilyFC40 = 0xFC40;
constexpr uint32_t kFamilyE10A = 0xE10A;
constexpr uint32_t kFamilyE10C = 0xE10C;
constexpr uint32_t kFamilyE131 = 0xE131;

/* Families of adapters that report their temperature: the Holvick codes,
 * then the Ferrant codes. */
constexpr uint32_t kTemperatureFamilies[] = {
    0xF100, 0xF011, 0xF015, 0xF104, 0xF112, 0xF111, 0xFC40, 0xF10B, 0xF10A, 0xF180, 0x338F,
    0xE10A, 0xE10C, 0xFC50, 0xE100, 0xE131,
};

/* Subsystem vendor ids of the OEM blade variants. */
constexpr uint16_t kSubVendor103C = 0x103C;
constexpr uint16_t kSubVendor1734 = 0x1734;
constexpr uint16_t kSubVendor1137 = 0x1137;

/* Bit of the driver feature word: optimized access storage. */
constexpr uint64_t kDriverFeatureOas = 0x2000;

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

bool OneOf(uint32_t value, std::initializer_list<uint32_t> values) {
  return std::find(values.begin(), values.end(), value) != values.end();
}

bool IsConvergedFcoeFamily(uint32_t family) { return OneOf(family, {kFamilyFE05, kFamilyFED5}); }

/* The device id in lower-case hexadecimal without leading zeros. */
std::string DeviceText(uint16_t devId) {
  char text[8];
  std::snprintf(text, sizeof text, "%x", static_cast<unsigned>(devId));
  return text;
}

/* An item's answer: its last character as a decimal digit, 0 when that is
 * no digit. */
uint32_t ItemValue(std::string_view item) {
  if (item.empty()) return 0;
  const char last = item.back();
  return last >= '0' && last <= '9' ? static_cast<uint32_t>(last - '0') : 0;
}

using Items = std::list<std::string>;

/* The first item from `from` to the group's end that answers the tag. */
const std::string* FindTagItem(const Items& items, Items::const_iterator from, std::string_view tagText) {
  auto found = std::find_if(from, items.end(), [&](const std::string& item) { return Contains(item, tagText); });
  return found == items.end() ? nullptr : &*found;
}

/* The answer of a hard rule, when one turns the tag off. */
bool HardRuleTurnsOff(const FeaturePort& port, uint32_t tag) {
  switch (tag) {
    case FEATURE_TAG_CEEDOWNLOAD:
    case FEATURE_TAG_CEECONFIG:
      return !IsConvergedFcoeFamily(port.family);
    case FEATURE_TAG_INTLOOP:
      return OneOf(port.family, {kFamilyFE0D, kFamilyFE00}) && OneOf(port.subDeviceId, {0xFE22, 0xFE24});
    case FEATURE_TAG_PORTDISABLE:
      return OneOf(port.family, {kFamilyE10A, kFamilyE10C});
    case FEATURE_TAG_ENABLEBFS:
      return port.family == kFamilyE131;
    case FEATURE_TAG_POSTTEST:
    case FEATURE_TAG_FLASHLOADLIST:
    case FEATURE_TAG_WAKEUPS:
      return isTessalyFCBoard(port.devId) != 0;
    default:
      return false;
  }
}

/* The answer of the first "all" group of more than one item, if it answers
 * the tag. Only that one group is consulted. */
bool AnswerFromEveryPortGroup(ExceptionGroups groups, std::string_view tagText, uint32_t* answer) {
  for (const CSubFeatureList& group : groups) {
    const Items& items = group.Texts();
    if (items.size() <= 1) continue;
    auto opener = std::find_if(items.begin(), items.end(),
                               [](const std::string& item) { return Contains(item, kEveryPort); });
    if (opener == items.end()) continue;
    const std::string* item = FindTagItem(items, opener, tagText);
    if (item == nullptr) return false;
    *answer = ItemValue(*item);
    return true;
  }
  return false;
}

/* The answer of the first port group that names the port, if it answers
 * the tag; once a group names the port no later group is consulted. */
bool AnswerFromPortGroup(const FeaturePort& port, ExceptionGroups groups, std::string_view tagText,
                         uint32_t* answer) {
  const std::string device = DeviceText(port.devId);
  const bool comstar = port.drvType == kComstarDriverType;
  auto namesPort = [&](const std::string& item) {
    return (comstar && Contains(item, kComstarPorts)) || Contains(item, device);
  };
  for (const CSubFeatureList& group : groups) {
    const Items& items = group.Texts();
    if (items.empty() || Contains(items.front(), kEveryPort)) continue;
    auto opener = std::find_if(items.begin(), items.end(), namesPort);
    if (opener == items.end()) continue;
    const std::string* item = FindTagItem(items, opener, tagText);
    if (item == nullptr) return false;
    *answer = ItemValue(*item);
    return true;
  }
  return false;
}

bool IsBlade(const FeaturePort& port) {
  const uint32_t family = port.family;
  const uint16_t sub = port.subDeviceId;
  const uint16_t subVendor = port.subVendorId;
  if (port.chip.holvickBlade || port.chip.tessalyFcBlade) return true;
  if (family == kFamilyFD0D && OneOf(sub, {0xFD22, 0xFD23, 0xFD24})) return true;
  if (family == kFamilyFE0D && OneOf(sub, {0xFE22, 0xFE24, 0xFE25, 0xFE26})) return true;
  if (family == kFamilyFE0D && sub == 0xFE00 && !port.vpdModel.empty() &&
      Contains(port.vpdModel, kFe0dBladeModelPrefix))
    return true;
  if (family == kFamilyFE0D && subVendor == kSubVendor103C && sub == 0x1708) return true;
  if (family == kFamilyFDA5 && subVendor == kSubVendor103C && sub == 0x1702) return true;
  if (family == kFamilyFE0D && subVendor == kSubVendor1734 && sub == 0x10F4) return true;
  return family == kFamilyFE12 && subVendor == kSubVendor1137 && sub == 0x004B;
}

bool IdentityRuleHolds(const FeaturePort& port, uint32_t tag) {
  const uint32_t family = port.family;
  switch (tag) {
    case FEATURE_TAG_BLADE: return IsBlade(port);
    case FEATURE_TAG_NVLOG: return port.chip.holvickEnterprise;
    case FEATURE_TAG_TEMPERATURE:
      return std::find(std::begin(kTemperatureFamilies), std::end(kTemperatureFamilies), family) !=
             std::end(kTemperatureFamilies);
    case FEATURE_TAG_COMSTAR: return port.drvType == kComstarDriverType;
    case FEATURE_TAG_FCOE: return IsConvergedFcoeFamily(family);
    case FEATURE_TAG_IBM_PSERIES:
      return port.isIbm && OneOf(family, {kFamilyF100, kFamilyFE00, kFamilyFE0D, kFamilyFD00, kFamilyFD0D});
    case FEATURE_TAG_IS_BRAMWICK: return IsConvergedFcoeFamily(family);
    case FEATURE_TAG_IS_HOLVICK_ENTERPRISE: return OneOf(family, {kFamilyF100, kFamilyFC40});
    case FEATURE_TAG_IS_HOLVICK_BLADE: return port.chip.holvickBlade;
    case FEATURE_TAG_IS_FERRANT: return port.chip.ferrant;
    case FEATURE_TAG_IS_CASKETT: return port.chip.caskett;
    case FEATURE_TAG_IS_PYRRIN: return port.chip.pyrrin;
    case FEATURE_TAG_IS_TESSALY_FC: return port.portType == kPortTessalyFC;
    case FEATURE_TAG_IS_TESSALY_G6: return port.chip.tessalyG6;
    case FEATURE_TAG_FEC_ENABLE: return port.portType == kPortTessalyFC;
    case FEATURE_TAG_OAS_SUPPORTED: return (port.drvFeatureList & kDriverFeatureOas) != 0;
    default: return false;
  }
}

}  // namespace

ChipFacts ReadChipFacts(uint32_t board) {
  uint32_t ferrantFamily = 0;
  ChipFacts chip;
  chip.holvickBlade = isHolvickBlade(board) != 0;
  chip.tessalyFcBlade = isTessalyFCBlade(board) != 0;
  chip.holvickEnterprise = IsHolvickEnterprise(board) != 0;
  chip.ferrant = IsFerrant(board, &ferrantFamily) != 0;
  chip.caskett = isCaskett(board) != 0;
  chip.pyrrin = isPyrrin(board) != 0;
  chip.tessalyG6 = isTessalyG6(board) != 0;
  return chip;
}

uint32_t CommonFeatureAnswer(const FeaturePort& port, uint32_t tag, ExceptionGroups groups) {
  const std::string_view tagText = ConvertTagToString(tag);
  if (tagText == kTagNotFound) return kNoRule;
  if (HardRuleTurnsOff(port, tag)) return 0;
  uint32_t answer = 1;
  if (AnswerFromEveryPortGroup(groups, tagText, &answer)) return answer;
  AnswerFromPortGroup(port, groups, tagText, &answer);
  return answer;
}

uint32_t IdentityFeatureAnswer(const FeaturePort& port, uint32_t tag) {
  if (std::string_view(ConvertTagToString(tag)) == kTagNotFound) return kNoRule;
  return IdentityRuleHolds(port, tag) ? 1 : 0;
}

void ComputeFeatureAnswers(const FeaturePort& port, ExceptionGroups groups,
                           std::span<uint8_t> answers) {
  for (uint32_t tag = 0; tag < answers.size(); ++tag) {
    const uint32_t answer =
        tag < kFirstIdentityTag ? CommonFeatureAnswer(port, tag, groups) : IdentityFeatureAnswer(port, tag);
    answers[tag] = static_cast<uint8_t>(answer);
  }
}

}  // namespace fc
