/* The port queries of the firmware verification and local download
 * (firmware/verification.h), registered when the library is loaded. */
#include "base/feature_query.h"
#include "firmware/verification.h"
#include "mavrik/fc_queries.h"
#include "mavrik/local_adapter_info.h"

namespace {

constexpr firmware::VerificationQueries kLibraryQueries = {
    .feature = AskHbaFeature, .attributes = LRM_GetHBAAttributes, .isLocal = RM_IsLocalHBA};
const bool kRegistered = (firmware::RegisterVerificationQueries(&kLibraryQueries), true);

}  // namespace
