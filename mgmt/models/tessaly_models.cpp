/*
 * Model table of the Tessaly family (Fibre Channel, NIC and FCoE
 * functions): entries of vendor id 0x10DF, then the fallbacks.
 *
 * The product line lists 122 entries, naming devices 0xE200, 0xE220 and
 * 0xE260 with the subsystem vendor ids 0x1014, 0x103C, 0x1054, 0x10DF,
 * 0x1590, 0x1734, 0x17AA, 0x19E5 and 0x1BD4. Their rows (which subsystem
 * ids, in which order, with which texts) are the product line's data and
 * are not known here, so none stands below; each drops in as one row in
 * the product line's order, the array's size growing with them:
 *   {0x10DF, <device>, <subsystem vendor>, <subsystem device>,
 *    {{"<model>", "<short>", "<long>", "<base model>"}, nullptr}},
 * with the model code (at most 16 characters), the short description
 * ("Corvane <family> <series> <kind>, Port x": the family Brightmere, or
 * Duocrest for Ethernet and FCoE functions; the kind "Fibre Channel
 * Adapter", "Ethernet Adapter" or "FCoE Adapter"), the long description
 * (the full product name) and the base model (the model code without its
 * variant suffix).
 *
 * The series model is product data not known here: the family's name
 * stands in for it in the fallbacks.
 */
#include <array>

#include "base/board_kind.h"
#include "models/family_table.h"

namespace models {
namespace {

constexpr const char* kSeriesModel = "Tessaly";  // stands in for the series model

constexpr std::array<ModelEntry, 0> kEntries{};

constexpr Fallback kFallbacks[] = {
    {0xE220,
     {{kSeriesModel, "Corvane Duocrest Tessaly Ethernet Adapter, Port x",
       "Corvane Duocrest Tessaly Ethernet Adapter, Port x", kSeriesModel},
      nullptr}},
    {0xE200,
     {{kSeriesModel, "Corvane Brightmere Tessaly Fibre Channel Adapter, Port x",
       "Corvane Brightmere Tessaly Fibre Channel Adapter, Port x", kSeriesModel},
      nullptr}},
    {kAnyOtherDevice,
     {{kSeriesModel, "Corvane Tessaly Adapter, Port x", "Corvane Tessaly Adapter, Port x", kSeriesModel}, nullptr}},
};

}  // namespace

const FamilyTable kTessalyTable{"Tessaly", 0x10DF, isTessalyBoard, nullptr, kEntries, kFallbacks};

}  // namespace models
