// Asks a wave device's kernel-streaming driver for the largest channel count
// its streaming pins take: WinMME's capability record only ever counts two.
#include "mme.h"

namespace wavegate {

UINT WINAPI ks_channel_limit(UINT id, UINT direction) {
    return 0;
}

}  // namespace wavegate
