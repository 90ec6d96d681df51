/*
 * Model table of the Pellix converged family: entries of vendor id 0x19A2,
 * then the fallbacks.
 *
 * The product line lists 307 entries, naming devices 0x710, 0x712 and
 * 0x714 with the subsystem vendor ids 0x1014, 0x103C, 0x1054, 0x10DF,
 * 0x1137, 0x1734 and 0x19E5. Their rows (which subsystem ids, in which
 * order, with which texts) are the product line's data and are not known
 * here, so none stands below; each drops in as one row in the product
 * line's order, the array's size growing with them:
 *   {0x19A2, <device>, <subsystem vendor>, <subsystem device>,
 *    {{"<model>", "<short>", "<long>", nullptr}, nullptr}},
 * with the model code (at most 16 characters), the short description
 * ("Corvane Duocrest <series>, <function>", the function "NIC/TOE",
 * "iSCSI Initiator" or "FCoE Initiator", with no port) and the long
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

constexpr const char* kSeriesModel = "Pellix";  // stands in for the series model

constexpr std::array<ModelEntry, 0> kEntries{};

constexpr Fallback kFallbacks[] = {
    ConvergedFallback(0x714, kSeriesModel, "Corvane Duocrest Pellix, FCoE Initiator, Port x"),
    ConvergedFallback(0x712, kSeriesModel, "Corvane Duocrest Pellix, iSCSI Initiator, Port x"),
    ConvergedFallback(0x710, kSeriesModel, "Corvane Duocrest Pellix, NIC, Port x"),
    ConvergedFallback(kAnyOtherDevice, kSeriesModel, "Corvane Duocrest Pellix, Port x"),
};

}  // namespace

const FamilyTable kPellixTable{"Pellix", 0x19A2, isPellixBoard, kSeriesModel, kEntries, kFallbacks};

}  // namespace models
