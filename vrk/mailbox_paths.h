/* The three mailbox roads under the retrying entry points (not exported). */
#ifndef VRK_MAILBOX_PATHS_H
#define VRK_MAILBOX_PATHS_H

#include <cstdint>

#include "vrk/mailbox.h"

namespace vrk {

/* One plain mailbox command under the limits of `sliMode` (4: 64 words and
 * 2048 reply bytes, else 32 words and 128 bytes). `data` null is the
 * raw-address form: a data descriptor with a nonzero address is refused. */
int IssuePlainMbox(int board, VRK_MAILBOX* mbox, std::uint32_t words, std::uint32_t length,
                   std::uint32_t sliMode, const VRK_MBOX_DATA* data);

/* One SLI_CONFIG command through the extended callback: words × 4 bytes of
 * image and payload (at most 4096), transfer code 1 or 2. VRK_SUCCESS;
 * VRK_ERR_FAILED driver failure, SLI mode unreadable or over 4096 bytes;
 * VRK_ERR_NOT_SUPPORTED board below SLI-4; VRK_ERR_NO_MEMORY. */
int IssueExtendedSLIConfig(int board, VRK_MAILBOX* mbox, std::uint32_t code, std::uint32_t words);

/* One 32-word command with an extension block (wordsIn and wordsOut at most
 * 512). */
int IssueMboxEx(int board, VRK_MAILBOX* mbox, void* ext, std::uint8_t flag, std::uint32_t wordsIn,
                std::uint32_t wordsOut);

}  // namespace vrk

#endif
