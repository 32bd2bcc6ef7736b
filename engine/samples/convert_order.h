// Helpers shared by the converters: the order in which they visit samples
// when source and destination may overlap, and the valid bits they work with.
#pragma once

#include <cstddef>
#include <cstdint>

#include "samples/clip_table.h"

namespace orva::samples {

// A destination below the source is filled upward and one above it
// downward; at the same address, narrower samples upward and wider ones
// downward. Every sample is then read before its bytes are overwritten, so
// widening and narrowing in place both work.
inline bool convert_upward(const void* src, const void* dst, size_t in_width, size_t out_width) {
    const uintptr_t from = reinterpret_cast<uintptr_t>(src), to = reinterpret_cast<uintptr_t>(dst);
    return to < from || (to == from && out_width <= in_width);
}

// Calls step(i) for every sample index in that order.
template <typename Step>
inline void visit_samples(const void* src, const void* dst, uint32_t count, size_t in_width, size_t out_width,
                          Step step) {
    if (convert_upward(src, dst, in_width, out_width)) {
        for (size_t i = 0; i < count; ++i) step(i);
    } else {
        for (size_t i = count; i-- > 0;) step(i);
    }
}

// The low byte of a bits argument, kept within 1..max so that the shifts
// built from it stay defined whatever a caller passes.
inline unsigned valid_bits(uint32_t bits_argument, unsigned max) {
    const unsigned bits = bits_argument & 0xFFu;
    return bits == 0 || bits > max ? max : bits;
}

// 2^d - 1 from the clip table of the destination's width.
inline uint32_t value_mask(unsigned bits) {
    if (bits <= 8) return kSigned8[bits].mask;
    if (bits <= 16) return kSigned16[bits].mask;
    return kSigned32[bits].mask;
}

}  // namespace orva::samples
