/*
 * Model table of the Wrenfold converged family: entries of vendor id
 * 0x10DF, then the fallbacks.
 *
 * The product line lists 340 entries, naming devices 0x720, 0x722 and
 * 0x724 with the subsystem vendor ids 0x1028, 0x103C, 0x1054, 0x10DF,
 * 0x1120, 0x152D, 0x1590, 0x1734, 0x17AA and 0x19E5. Their rows (which
 * subsystem ids, in which order, with which texts) are the product line's
 * data and are not known here, so none stands below; each drops in as one
 * row in the product line's order, the array's size growing with them:
 *   {0x10DF, <device>, <subsystem vendor>, <subsystem device>,
 *    {{"<model>", "<short>", "<long>", nullptr}, nullptr}},
 * with the model code (at most 16 characters), the short description
 * ("Corvane Duocrest <series>, <function>, Port x", the function "NIC",
 * "iSCSI Initiator" or "FCoE Initiator") and the long description (the
 * full product name).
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

constexpr const char* kSeriesModel = "Wrenfold";  // stands in for the series model

constexpr std::array<ModelEntry, 0> kEntries{};

constexpr Fallback kFallbacks[] = {
    ConvergedFallback(0x724, kSeriesModel, "Corvane Duocrest Wrenfold, FCoE Initiator, Port x"),
    ConvergedFallback(0x722, kSeriesModel, "Corvane Duocrest Wrenfold, iSCSI Initiator, Port x"),
    ConvergedFallback(0x720, kSeriesModel, "Corvane Duocrest Wrenfold, NIC, Port x"),
    ConvergedFallback(kAnyOtherDevice, kSeriesModel, "Corvane Duocrest Wrenfold, Port x"),
};

}  // namespace

const FamilyTable kWrenfoldTable{"Wrenfold", 0x10DF, isWrenfoldBoard, kSeriesModel, kEntries, kFallbacks};

}  // namespace models
