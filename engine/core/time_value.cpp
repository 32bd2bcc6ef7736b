// Time values: conversion between units through frames, arithmetic, clamps
// and comparison. All arithmetic is in f64, in the order the formulas below
// are written: callers compare converted positions exactly, so the order of
// the operations is part of the result.
#include <cstddef>

#include "orva.h"

static_assert(sizeof(ORVA_TIME) == 16 && offsetof(ORVA_TIME, value) == 8, "a time value is 16 bytes, value at 8");
static_assert(sizeof(ORVA_CINFO) == 12, "channel info is 12 bytes");

namespace {

double rate_of(const ORVA_CINFO* cinfo) { return double(cinfo->rate); }
double channels_of(const ORVA_CINFO* cinfo) { return double(ORVA_CHANNEL_COUNT(cinfo->mode)); }

// A rate or channel count of 0 would turn a position into an infinity or
// NaN; such a conversion gives the null value like an invalid unit does.
double to_frames(const ORVA_CINFO* cinfo, uint32_t unit, double v) {
    const double r = rate_of(cinfo);
    switch (unit) {
    case ORVA_TIME_HOURS: return r * (v * 3600.0);
    case ORVA_TIME_MINUTES: return r * (v * 60.0);
    case ORVA_TIME_SECONDS: return r * v;
    case ORVA_TIME_MILLISECONDS: return r * (v / 1000.0);
    case ORVA_TIME_FRAMES: return v;
    case ORVA_TIME_SAMPLES: {
        const double c = channels_of(cinfo);
        return c != 0.0 ? v / c : ORVA_TIMEDATANULL;
    }
    default: return ORVA_TIMEDATANULL;
    }
}

double from_frames(const ORVA_CINFO* cinfo, uint32_t unit, double f) {
    const double r = rate_of(cinfo);
    const bool timed = unit >= ORVA_TIME_HOURS && unit <= ORVA_TIME_MILLISECONDS;
    if (timed && r == 0.0) return ORVA_TIMEDATANULL;
    switch (unit) {
    case ORVA_TIME_HOURS: return f / (r * 3600.0);
    case ORVA_TIME_MINUTES: return f / (r * 60.0);
    case ORVA_TIME_SECONDS: return f / r;
    case ORVA_TIME_MILLISECONDS: return (f / r) * 1000.0;
    case ORVA_TIME_FRAMES: return f;
    case ORVA_TIME_SAMPLES: return channels_of(cinfo) * f;
    default: return ORVA_TIMEDATANULL;
    }
}

double convert(const ORVA_CINFO* cinfo, uint32_t from, double v, uint32_t to) {
    if (from == to) return v;  // also when both units are invalid
    return from_frames(cinfo, to, to_frames(cinfo, from, v));
}

double not_negative(double v) { return v < 0.0 ? 0.0 : v; }

enum class Op { kAdd, kMul, kDiv };

double apply(Op op, double a, double b) {
    switch (op) {
    case Op::kAdd: return a + b;
    case Op::kMul: return a * b;
    case Op::kDiv: return a / b;
    }
    return 0.0;
}

// With equal units the operation runs in a's unit and the result is
// converted to out's unit once; otherwise both operands are converted to
// out's unit first (b before a).
uint32_t combine(Op op, const ORVA_CINFO* cinfo, ORVA_TIME* out, const ORVA_TIME* a, const ORVA_TIME* b) {
    if (!cinfo || !out || !a || !b) return 0;
    double result;
    if (a->unit == b->unit) {
        result = apply(op, a->value, b->value);
        if (out->unit != a->unit) result = convert(cinfo, a->unit, result, out->unit);
    } else {
        const double bv = convert(cinfo, b->unit, b->value, out->unit);
        const double av = convert(cinfo, a->unit, a->value, out->unit);
        result = apply(op, av, bv);
    }
    out->value = not_negative(result);
    return 1;
}

// Below 0 becomes 0, above the limit becomes the limit; NaN stays.
double clamp(double v, double limit) {
    if (v < 0.0) return 0.0;
    if (v > limit) return limit;
    return v;
}

}  // namespace

ORVA_EXPORT(uint32_t) ORVA_Time_Cvt(const ORVA_CINFO* cinfo, const ORVA_TIME* src, uint32_t unit, ORVA_TIME* dst) {
    if (!cinfo || !src || !dst) return 0;
    const double value = convert(cinfo, src->unit, src->value, unit);
    dst->unit = unit;
    dst->value = value;
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_Time_Cvt2(const ORVA_CINFO* cinfo, uint32_t from, double value, uint32_t to, double* out) {
    if (!cinfo || !out) return 0;
    *out = convert(cinfo, from, value, to);
    return *out != 0.0 ? 1 : 0;
}

ORVA_EXPORT(int32_t) ORVA_Time_Compare(const ORVA_CINFO* cinfo, const ORVA_TIME* a, const ORVA_TIME* b) {
    if (!cinfo || !a || !b) return 0;
    const double av = a->unit != b->unit ? convert(cinfo, a->unit, a->value, b->unit) : a->value;
    if (av > b->value) return 1;
    if (av == b->value) return 0;
    return -1;  // smaller, or NaN on either side
}

ORVA_EXPORT(uint32_t) ORVA_Time_Range(const ORVA_CINFO* cinfo, const ORVA_TIME* limit, ORVA_TIME* t) {
    if (!cinfo || !limit || !t) return 0;
    t->value = clamp(t->value, convert(cinfo, limit->unit, limit->value, t->unit));
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_Time_RangeAndCvt(const ORVA_CINFO* cinfo, const ORVA_TIME* limit, ORVA_TIME* t) {
    if (!cinfo || !limit || !t) return 0;
    t->value = clamp(convert(cinfo, t->unit, t->value, limit->unit), limit->value);
    t->unit = limit->unit;
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_Time_Add(const ORVA_CINFO* cinfo, ORVA_TIME* out, const ORVA_TIME* a, const ORVA_TIME* b) {
    return combine(Op::kAdd, cinfo, out, a, b);
}

ORVA_EXPORT(uint32_t) ORVA_Time_Sub(const ORVA_CINFO* cinfo, ORVA_TIME* out, const ORVA_TIME* a, const ORVA_TIME* b) {
    if (!b) return 0;
    ORVA_TIME negated = *b;
    negated.value = -b->value;
    return combine(Op::kAdd, cinfo, out, a, &negated);
}

ORVA_EXPORT(uint32_t) ORVA_Time_AddFrameNums(const ORVA_CINFO* cinfo, ORVA_TIME* t, uint32_t frames) {
    const ORVA_TIME added = {ORVA_TIME_FRAMES, 0, double(frames)};  // unsigned: 0xFFFFFFFF adds 4294967295
    return combine(Op::kAdd, cinfo, t, t, &added);
}

ORVA_EXPORT(uint32_t) ORVA_Time_Mul(const ORVA_CINFO* cinfo, ORVA_TIME* out, const ORVA_TIME* a, const ORVA_TIME* b) {
    return combine(Op::kMul, cinfo, out, a, b);
}

ORVA_EXPORT(uint32_t) ORVA_Time_Div(const ORVA_CINFO* cinfo, ORVA_TIME* out, const ORVA_TIME* a, const ORVA_TIME* b) {
    return combine(Op::kDiv, cinfo, out, a, b);
}
