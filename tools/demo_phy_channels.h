/* A converged port's 10GBASE-T PHY and channels, and an adapter's
 * profiles, read through the model access layer's records. */
#ifndef TOOLS_DEMO_PHY_CHANNELS_H
#define TOOLS_DEMO_PHY_CHANNELS_H

#include <cstdint>

/* The port's PHY attributes and cable test results, and its channels; the
 * layer is started. */
void ShowPortPhyAndChannels(uint32_t portTag);

/* The controller's profiles, active and configured profile. */
void ShowControllerProfiles(uint32_t controllerTag);

/* Changes the pending protocol of the controller's first configured
 * function to iSCSI, saves the profile and shows the model's notice, the
 * rebuilt configured profile and the link configurations. Nothing is done
 * on a controller without a profile manager. */
void SaveChangedProfile(uint32_t controllerTag);

#endif
