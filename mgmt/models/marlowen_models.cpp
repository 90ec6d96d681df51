/*
 * Model table of the Marlowen converged family: entries of vendor id
 * 0x19A2, then the fallbacks.
 *
 * The product line lists 183 entries, naming devices 0x700, 0x702 and
 * 0x704 with the subsystem vendor ids 0x103C, 0x10DF, 0x1137 and 0x1734.
 * Their rows (which subsystem ids, in which order, with which texts) are
 * the product line's data and are not known here, so none stands below;
 * each drops in as one row in the product line's order, the array's size
 * growing with them:
 *   {0x19A2, <device>, <subsystem vendor>, <subsystem device>,
 *    {{"<model>", "<short>", "<long>", nullptr}, nullptr}},
 * with the model code (at most 16 characters), the short description
 * ("Corvane Duocrest <series>, <function>, Port x", the function
 * "NIC/TOE", "iSCSI Initiator" or "FCoE Initiator") and the long
 * description (the full product name).
 *
 * The series model is product data not known here either: the family's
 * name stands in for it, as the base model of every answer and as the
 * model of the fallbacks.
 */
#include <array>

#include "base/board_kind.h"
#include "models/family_table.h"

namespace models {
namespace {

constexpr const char* kSeriesModel = "Marlowen";  // stands in for the series model

constexpr std::array<ModelEntry, 0> kEntries{};

constexpr Fallback kFallbacks[] = {
    ConvergedFallback(0x704, kSeriesModel, "Corvane Duocrest Marlowen, FCoE Initiator, Port x"),
    ConvergedFallback(0x702, kSeriesModel, "Corvane Duocrest Marlowen, iSCSI Initiator, Port x"),
    ConvergedFallback(0x700, kSeriesModel, "Corvane Duocrest Marlowen, NIC, Port x"),
    ConvergedFallback(kAnyOtherDevice, kSeriesModel, "Corvane Duocrest Marlowen, Port x"),
};

}  // namespace

const FamilyTable kMarlowenTable{"Marlowen", 0x19A2, isMarlowenBoard, kSeriesModel, kEntries, kFallbacks};

}  // namespace models
