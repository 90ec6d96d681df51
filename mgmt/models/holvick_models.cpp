/*
 * Model table of the Holvick Fibre Channel family: entries of vendor id
 * 0x10DF, then the fallback, chosen by the record's dualPort.
 *
 * The product line lists 44 entries, naming devices 0xF100, 0xF015,
 * 0xF011, 0xF104, 0xF111, 0xF112, 0xFC40 and 0xF180 with the subsystem
 * vendor ids 0x1014, 0x103C, 0x1054, 0x10DF and 0x1734. Their rows (which
 * subsystem ids, in which order, with which texts) are the product line's
 * data and are not known here, so none stands below; each drops in as one
 * row in the product line's order, the array's size growing with them:
 *   {0x10DF, <device>, <subsystem vendor>, <subsystem device>,
 *    {{"<model>", "<short>", "<long>", "<base model>"}, nullptr}},
 * with the model code (at most 16 characters), the short description
 * ("<ASIC code name>: Brightmere Fibre Channel Host Adapter", the code
 * name mostly with the suffix "-X"), the long description (the full
 * product name) and the base model (the model code without its variant
 * suffix). The two entries of the vendor's own boards for devices 0xF100
 * and 0xF015 (subsystem vendor 0x10DF, subsystem device equal to the
 * device) carry a second set for dual-port adapters in place of the
 * nullptr, a pointer to a ModelTexts of this file.
 *
 * The series model and the ASIC code name are product data not known
 * here: the family's name stands in for both in the fallback.
 */
#include <array>

#include "base/board_kind.h"
#include "models/family_table.h"

namespace models {
namespace {

constexpr const char* kSeriesModel = "Holvick";  // stands in for the series model and the ASIC code name

constexpr std::array<ModelEntry, 0> kEntries{};

constexpr ModelTexts kDualPortFallback{kSeriesModel, "Holvick: Brightmere Fibre Channel Host Adapter",
                                       "Corvane Brightmere Holvick Dual-Port Fibre Channel Host Adapter",
                                       kSeriesModel};

constexpr Fallback kFallbacks[] = {
    {kAnyOtherDevice,
     {{kSeriesModel, "Holvick: Brightmere Fibre Channel Host Adapter",
       "Corvane Brightmere Holvick Single-Port Fibre Channel Host Adapter", kSeriesModel},
      &kDualPortFallback}},
};

}  // namespace

const FamilyTable kHolvickTable{"Holvick", 0x10DF, isHolvickBoard, nullptr, kEntries, kFallbacks};

}  // namespace models
