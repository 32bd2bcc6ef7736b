// Helpers shared by the converters: the order in which they visit samples
// when source and destination may overlap, and the valid bits they work with.
#pragma once

#include <cstddef>
#include <cstdint>

#include "samples/clip_table.h"

namespace orva::samples {

// The order in which a converter visits samples so that every source
// sample is read before a write lands on its bytes, for any placement of
// source and destination (apart, at the same address, or overlapping in
// part). Samples [0, pivot) are visited first, upward when lower_upward is
// set and downward otherwise; then [pivot, count) in the other direction.
//
// With delta = dst - src in bytes and grow = out_width - in_width, writing
// sample i upward is safe while the samples above it are still in place:
// delta + grow x (i + 1) <= 0; writing it downward is safe while those below
// are: delta + grow x i >= 0. Equal widths need one direction (memmove's
// rule). A wider destination below the source is safe upward for the first
// (src - dst) / grow samples and downward for the rest; a narrower one above
// the source downward for the first ceil((dst - src) / -grow) and upward for
// the rest. Samples are visited in blocks of any size, each read whole
// before it is written, and the rule holds for them as for single samples.
struct VisitOrder {
    size_t pivot;
    bool lower_upward;
};

inline VisitOrder visit_order(const void* src, const void* dst, size_t count, size_t in_width, size_t out_width) {
    // Buffers that do not overlap: one upward run, the order the converters'
    // fused loops work in (a destination anywhere above the source would
    // otherwise be visited downward).
    const uintptr_t src_begin = reinterpret_cast<uintptr_t>(src), dst_begin = reinterpret_cast<uintptr_t>(dst);
    if (src_begin + count * in_width <= dst_begin || dst_begin + count * out_width <= src_begin)
        return VisitOrder{count, true};
    const int64_t delta = int64_t(uint64_t(dst_begin)) - int64_t(uint64_t(src_begin));
    auto clamped = [count](int64_t pivot) { return pivot <= 0 ? size_t(0) : uint64_t(pivot) >= count ? count : size_t(pivot); };
    if (out_width == in_width) return VisitOrder{count, delta <= 0};
    if (out_width > in_width) {
        const int64_t grow = int64_t(out_width - in_width);
        return VisitOrder{delta < 0 ? clamped(-delta / grow) : 0, true};
    }
    const int64_t shrink = int64_t(in_width - out_width);
    return VisitOrder{delta > 0 ? clamped((delta + shrink - 1) / shrink) : 0, false};
}

// Calls visit(first, end, upward) for the two runs of samples in that order.
template <typename VisitRun>
inline void visit_runs(const void* src, const void* dst, size_t count, size_t in_width, size_t out_width,
                       VisitRun visit) {
    const VisitOrder order = visit_order(src, dst, count, in_width, out_width);
    if (order.pivot > 0) visit(size_t(0), order.pivot, order.lower_upward);
    if (order.pivot < count) visit(order.pivot, count, !order.lower_upward);
}

// Calls step(i) for every sample index in a safe order.
template <typename Step>
inline void visit_samples(const void* src, const void* dst, uint32_t count, size_t in_width, size_t out_width,
                          Step step) {
    visit_runs(src, dst, count, in_width, out_width, [&](size_t first, size_t end, bool upward) {
        if (upward) {
            for (size_t i = first; i < end; ++i) step(i);
        } else {
            for (size_t i = end; i-- > first;) step(i);
        }
    });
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
