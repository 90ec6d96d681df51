/*
 * The adapter families: every code GetAdapterFamily produces, whether the
 * family has an expansion ROM, and its model text (null where the family has
 * none). Rows in the order of the chip groups.
 */
#include <cstring>
#include <iterator>

#include "fc/inventory/adapter_identification.h"
#include "mavrik/status.h"

namespace {

struct FamilyRow {
  uint32_t family;
  bool expansionRom;
  const char* model;  // at most 14 characters; a trailing blank is part of it
};

constexpr FamilyRow kFamilies[] = {
    // Lumbrae
    {0xF300, false, "CVF-2100"},
    {0x1AE5, false, "CVF-2150"},
    {0xF700, false, "CVF-2200"},
    {0xF800, false, "CVF-2300"},
    {0xF802, false, "CVF-2300 "},
    {0xF085, false, "CVF-2350"},
    {0xF185, false, "CVF-2360"},
    {0xF900, false, "CVF-2400"},
    {0xF902, false, "CVF-2400 "},
    {0xF912, false, "CVF-2410"},
    {0xF095, false, "CVF-2450"},
    {0xF295, false, "CVF-2460"},
    // Windrel
    {0xF980, true, "CVF-3100"},
    {0xF98D, true, "CVF-3100D"},
    {0xF098, true, "CVF-3150"},
    // Gundo
    {0xFA00, true, "CVF-4100"},
    {0xFA0D, true, "CVF-4100D"},
    {0xF0A5, true, "CVF-4150"},
    {0xFDA5, true, "CVF-4150D"},
    {0xF0A1, true, "CVF-4110"},
    {0xFC00, true, "CVF-4100B"},
    // Glastor
    {0xFD00, true, "CVF-5100"},
    {0xFD0D, true, "CVF-5100D"},
    {0xF0D5, true, "CVF-5150"},
    {0xF0D1, true, "CVF-5110"},
    {0xFC10, true, "CVF-5100B"},
    {0xFC1D, true, "CVF-5100BD"},
    {0xFD11, true, "CVF-5111"},
    {0xFD12, true, "CVF-5112"},
    // Auvrel
    {0xFE00, true, "CVF-6100"},
    {0xFE0D, true, "CVF-6100D"},
    {0xF0E5, true, "CVF-6150"},
    {0xF0E1, true, "CVF-6110"},
    {0xFC20, true, "CVF-6100B"},
    {0xFC2D, true, "CVF-6100BD"},
    {0xFE11, true, "CVF-6111"},
    {0xFE12, true, "CVF-6112"},
    {0xFE04, true, "CVF-6104"},
    {0xF0F5, true, "CVF-6155"},
    {0xF0F6, true, "CVF-6156"},
    {0xF0F7, true, "CVF-6157"},
    {0xFE05, true, "CVF-6105"},
    {0xFED5, true, "CVF-6105D"},
    // Holvick
    {0xF100, true, "CVF-7100 "},
    {0xF015, true, "CVF-7150"},
    {0xF011, true, "CVF-7110"},
    {0xF104, true, "CVF-7100 "},
    {0xF111, true, "CVF-7111"},
    {0xF112, true, "CVF-7112"},
    {0xFC40, true, "CVF-7100B"},
    {0xF10B, true, "CVF-7100M"},
    {0x338F, true, "CVF-7100N"},
    {0xF10A, true, "CVF-7100H"},
    {0xF180, true, "CVF-7180"},
    // Ferrant
    {0xE10A, true, "CVF-8100H"},
    {0xE10C, true, "CVF-8100HC"},
    {0xFC50, true, "CVF-8100B"},
    {0xE100, true, "CVF-8100"},
    {0xE131, true, "CVF-8131"},
    // no chip group
    {0xFB00, true, "CVF-9100"},
    // Tessaly (FC, FCoE) and TessalyG6
    {0xE200, false, nullptr},
    {0xE260, false, nullptr},
    {0xE300, false, nullptr},
    // Marlowen, Pellix, Wrenfold FCoE functions
    {0x0214, false, nullptr},
    {0x0704, false, nullptr},
    {0x0714, false, nullptr},
    {0x0724, false, nullptr},
};

constexpr bool ModelTextsFit() {
  for (const FamilyRow& row : kFamilies) {
    if (row.model == nullptr) continue;
    size_t n = 0;
    while (row.model[n] != '\0') ++n;
    if (n > 14) return false;
  }
  return true;
}
static_assert(ModelTextsFit(), "a model text with its NUL takes at most 15 bytes");
static_assert(std::size(kFamilies) == 67);

const FamilyRow* FindFamily(uint32_t family) {
  for (const FamilyRow& row : kFamilies)
    if (row.family == family) return &row;
  return nullptr;
}

}  // namespace

uint32_t GetAdapterType(uint32_t family, char* text) {
  if (text == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  const FamilyRow* row = FindFamily(family & 0x00FFFFFF);
  if (row == nullptr || row->model == nullptr) {
    text[0] = '\0';
    return RM_STATUS_ERROR_INVALID_ARGUMENT;
  }
  std::memcpy(text, row->model, std::strlen(row->model) + 1);
  return RM_STATUS_OK;
}

int32_t HasExpansionRom(uint32_t family) {
  const FamilyRow* row = FindFamily(family);
  if (row != nullptr && row->expansionRom) return RM_STATUS_OK;
  return static_cast<int32_t>(RM_STATUS_FAILED);
}
