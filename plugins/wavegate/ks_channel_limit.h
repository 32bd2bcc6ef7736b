// The largest channel count a wave device's kernel-streaming driver reports
// for its streaming pins: WinMME's capability record only ever counts two.
#ifndef WAVEGATE_KS_CHANNEL_LIMIT_H
#define WAVEGATE_KS_CHANNEL_LIMIT_H

#include "mme.h"

namespace wavegate {

// direction: 1 playback, 0 capture. 0 when the driver cannot tell: any
// failure on the way (no interface path, the driver not opening, a query
// failing or answering in the wrong size) means no answer.
UINT ks_channel_limit(const MmeApi& mme, UINT id, UINT direction);

}  // namespace wavegate

#endif  // WAVEGATE_KS_CHANNEL_LIMIT_H
