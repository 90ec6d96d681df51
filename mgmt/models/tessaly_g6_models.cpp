/*
 * Model table of the TessalyG6 Fibre Channel family: entries of vendor id
 * 0x10DF, then the fallback.
 *
 * The product line lists 27 entries, all for device 0xE300, with the
 * subsystem vendor ids 0x10DF and 0x1590. Their rows (which subsystem ids,
 * in which order, with which texts) are the product line's data and are
 * not known here, so none stands below; each drops in as one row in the
 * product line's order, the array's size growing with them:
 *   {0x10DF, 0xE300, <subsystem vendor>, <subsystem device>,
 *    {{"<model>", "<short>", "<long>", "<base model>"}, nullptr}},
 * with the model code (at most 16 characters), the short description
 * ("Corvane Brightmere <series> Fibre Channel Adapter"), the long
 * description (the full product name) and the base model (the model code
 * without its variant suffix).
 *
 * The series model is product data not known here: the family's name
 * stands in for it in the fallback.
 */
#include <array>

#include "base/board_kind.h"
#include "models/family_table.h"

namespace models {
namespace {

constexpr const char* kSeriesModel = "TessalyG6";  // stands in for the series model

constexpr std::array<ModelEntry, 0> kEntries{};

constexpr Fallback kFallbacks[] = {
    {kAnyOtherDevice,
     {{kSeriesModel, "Corvane Brightmere TessalyG6 Fibre Channel Adapter",
       "Corvane Brightmere TessalyG6 Fibre Channel Adapter", kSeriesModel},
      nullptr}},
};

}  // namespace

const FamilyTable kTessalyG6Table{"TessalyG6", 0x10DF, isTessalyG6Board, nullptr, kEntries, kFallbacks};

}  // namespace models
