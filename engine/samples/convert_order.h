// The order in which converters visit samples when source and destination
// may overlap.
#pragma once

#include <cstddef>
#include <cstdint>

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

}  // namespace orva::samples
