/* The priority-tagging registration as the rest of libvrk sees it. */
#ifndef VRK_PRIORITY_TAGGING_INTERNAL_H
#define VRK_PRIORITY_TAGGING_INTERNAL_H

namespace vrk {

/* Releases the registration of the priority-tagging callbacks, if made:
 * the last VRK_FreeDiagEnv does, with the main one. */
void ReleaseTaggingChannel();

}  // namespace vrk

#endif
