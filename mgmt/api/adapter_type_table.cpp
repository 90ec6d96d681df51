/*
 * The adapter model table of RM_GetAdapterType: one row per PCI device id,
 * the texts those of the adapter families where the ids agree. Rows in the
 * order of their keys.
 */
#include <cstring>
#include <iterator>

#include "mavrik/local_adapter_info.h"

namespace {

struct ModelRow {
  uint32_t deviceId;
  const char* text;  // at most 14 characters; a trailing blank is part of it
};

constexpr ModelRow kModels[] = {
    {0x1AE5, "CVF-2150"},   {0x338F, "CVF-7100N"},  {0xE100, "CVF-8100"},   {0xE10A, "CVF-8100H"},
    {0xE10C, "CVF-8100HC"}, {0xE131, "CVF-8131"},   {0xF011, "CVF-7110"},   {0xF015, "CVF-7150"},
    {0xF085, "CVF-2350"},   {0xF095, "CVF-2450"},   {0xF098, "CVF-3150"},   {0xF0A1, "CVF-4110"},
    {0xF0A5, "CVF-4150"},   {0xF0D1, "CVF-5110"},   {0xF0D5, "CVF-5150"},   {0xF0E1, "CVF-6110"},
    {0xF0E5, "CVF-6150"},   {0xF0F5, "CVF-6155"},   {0xF0F6, "CVF-6156"},   {0xF0F7, "CVF-6157"},
    {0xF100, "CVF-7100 "},  {0xF104, "CVF-7100 "},  {0xF10A, "CVF-7100H"},  {0xF10B, "CVF-7100M"},
    {0xF111, "CVF-7111"},   {0xF112, "CVF-7112"},   {0xF180, "CVF-7180"},   {0xF185, "CVF-2360"},
    {0xF295, "CVF-2460"},   {0xF300, "CVF-2100"},   {0xF700, "CVF-2200"},   {0xF800, "CVF-2300"},
    {0xF802, "CVF-2300 "},  {0xF900, "CVF-2400"},   {0xF902, "CVF-2400 "},  {0xF912, "CVF-2410"},
    {0xF980, "CVF-3100"},   {0xF98D, "CVF-3100D"},  {0xFA00, "CVF-4100"},   {0xFA0D, "CVF-4100D"},
    {0xFC00, "CVF-4100B"},  {0xFC10, "CVF-5100B"},  {0xFC1D, "CVF-5100BD"}, {0xFC20, "CVF-6100B"},
    {0xFC2D, "CVF-6100BD"}, {0xFC40, "CVF-7100B"},  {0xFC50, "CVF-8100B"},  {0xFD00, "CVF-5100"},
    {0xFD0D, "CVF-5100D"},  {0xFD11, "CVF-5111"},   {0xFD12, "CVF-5112"},   {0xFDA5, "CVF-4150D"},
    {0xFE00, "CVF-6100"},   {0xFE04, "CVF-6104"},   {0xFE05, "CVF-6105"},   {0xFE0D, "CVF-6100D"},
    {0xFE11, "CVF-6111"},   {0xFE12, "CVF-6112"},   {0xFED5, "CVF-6105D"},
};
static_assert(std::size(kModels) == 59);

constexpr bool TextsFit() {
  for (const ModelRow& row : kModels) {
    size_t n = 0;
    while (row.text[n] != '\0') ++n;
    if (n > 14) return false;
  }
  return true;
}
static_assert(TextsFit(), "a model text with its NUL takes at most 15 bytes");

}  // namespace

extern "C" uint32_t RM_GetAdapterType(uint32_t hbaType, char* text) {
  if (text == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  const uint32_t id = hbaType & 0x00FFFFFFu;
  for (const ModelRow& row : kModels) {
    if (row.deviceId == id) {
      std::memcpy(text, row.text, std::strlen(row.text) + 1);
      return RM_STATUS_OK;
    }
  }
  text[0] = '\0';
  return RM_STATUS_ERROR_INVALID_ARGUMENT;
}
