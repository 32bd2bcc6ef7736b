// Converters that move bits without arithmetic: identity copies, the sign
// flips of 1-byte samples, and the byte shuffles between 4-byte words and
// packed 24-bit samples of the same valid bits.
#include <cstddef>
#include <cstring>

#include "samples/clip_table.h"
#include "samples/convert.h"
#include "samples/convert_order.h"

namespace orva::samples {

namespace {

// Uses memmove, so source and destination may overlap in any way. A null buffer returns without
// writing anything. The byte count is computed in size_t, so count times width cannot wrap at 32
// bits.
void copy_samples(const void* src, void* dst, uint32_t count, size_t width) {
    if (!src || !dst) return;
    std::memmove(dst, src, size_t(count) * width);
}

// memcpy lets the word be read at any address. The bytes are taken in the host's byte order.
uint32_t load_word(const unsigned char* p) {
    uint32_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

void store_word(unsigned char* p, uint32_t word) { std::memcpy(p, &word, sizeof word); }

}  // namespace

// The bit-count arguments are ignored, because a copy is the same whatever the valid bits.
void ORVA_CALLBACK copy_1_byte(const void* src, uint32_t, void* dst, uint32_t, uint32_t count) {
    copy_samples(src, dst, count, 1);
}

void ORVA_CALLBACK copy_2_bytes(const void* src, uint32_t, void* dst, uint32_t, uint32_t count) {
    copy_samples(src, dst, count, 2);
}

void ORVA_CALLBACK copy_3_bytes(const void* src, uint32_t, void* dst, uint32_t, uint32_t count) {
    copy_samples(src, dst, count, 3);
}

void ORVA_CALLBACK copy_4_bytes(const void* src, uint32_t, void* dst, uint32_t, uint32_t count) {
    copy_samples(src, dst, count, 4);
}

// u = (s + 2^(b-1)) & (2^b - 1), b taken from the source.
void ORVA_CALLBACK signed_to_unsigned(const void* src, uint32_t src_bits, void* dst, uint32_t, uint32_t count) {
    if (!src || !dst) return;
    // valid_bits caps the source bits at 8 and picks the row of limits. With b = 8, s = 0x80
    // (-128) gives (0x80 + 0x80) & 0xFF = 0, and s = 0x7F gives 0xFF.
    const ClipLimits<uint8_t>& limits = kUnsigned8[valid_bits(src_bits, 8)];
    const unsigned char* in = static_cast<const unsigned char*>(src);
    unsigned char* out = static_cast<unsigned char*>(dst);
    // Each output byte depends only on the input byte at the same index, so converting in place
    // gives the same result.
    visit_samples(src, dst, count, 1, 1, [&](size_t i) { out[i] = uint8_t((in[i] + limits.zero) & limits.mask); });
}

// s = (u - 2^(b-1)) & (2^b - 1), b taken from the source.
void ORVA_CALLBACK unsigned_to_signed(const void* src, uint32_t src_bits, void* dst, uint32_t, uint32_t count) {
    if (!src || !dst) return;
    const ClipLimits<uint8_t>& limits = kUnsigned8[valid_bits(src_bits, 8)];
    const unsigned char* in = static_cast<const unsigned char*>(src);
    unsigned char* out = static_cast<unsigned char*>(dst);
    // The subtraction wraps in int, and the mask keeps the low b bits. With b = 8, u = 0 gives (0
    // - 0x80) & 0xFF = 0x80 (-128).
    visit_samples(src, dst, count, 1, 1, [&](size_t i) { out[i] = uint8_t((in[i] - limits.zero) & limits.mask); });
}

namespace {

// The three low bytes of each 4-byte word.
template <bool BigEndian>
void word_to_packed(const void* src, void* dst, uint32_t count) {
    if (!src || !dst) return;
    const unsigned char* in = static_cast<const unsigned char*>(src);
    unsigned char* out = static_cast<unsigned char*>(dst);
    visit_samples(src, dst, count, 4, 3, [&](size_t i) {
        // The value comes from integer shifts of the loaded word, so the top byte is simply
        // dropped.
        const uint32_t word = load_word(in + i * 4);
        unsigned char* p = out + i * 3;
        // Word 0x00123456 gives the bytes 56 34 12 low byte first, or 12 34 56 high byte first.
        p[BigEndian ? 2 : 0] = uint8_t(word);
        p[1] = uint8_t(word >> 8);
        p[BigEndian ? 0 : 2] = uint8_t(word >> 16);
    });
}

// Three bytes into a 4-byte word whose top byte is zero.
template <bool BigEndian>
void packed_to_word(const void* src, void* dst, uint32_t count) {
    if (!src || !dst) return;
    const unsigned char* in = static_cast<const unsigned char*>(src);
    unsigned char* out = static_cast<unsigned char*>(dst);
    // Each 3-byte sample grows to 4 bytes, so the output is wider than the input. The visiting
    // order comes from visit_samples.
    visit_samples(src, dst, count, 3, 4, [&](size_t i) {
        const unsigned char* p = in + i * 3;
        const uint32_t low = p[BigEndian ? 2 : 0], high = p[BigEndian ? 0 : 2];
        // The three bytes 56 34 12 read low byte first give the word 0x00123456. The top byte is
        // always zero.
        store_word(out + i * 4, (high << 16) | (uint32_t(p[1]) << 8) | low);
    });
}

}  // namespace

void ORVA_CALLBACK word_to_packed_le(const void* src, uint32_t, void* dst, uint32_t, uint32_t count) {
    word_to_packed<false>(src, dst, count);
}

void ORVA_CALLBACK word_to_packed_be(const void* src, uint32_t, void* dst, uint32_t, uint32_t count) {
    word_to_packed<true>(src, dst, count);
}

void ORVA_CALLBACK packed_le_to_word(const void* src, uint32_t, void* dst, uint32_t, uint32_t count) {
    packed_to_word<false>(src, dst, count);
}

void ORVA_CALLBACK packed_be_to_word(const void* src, uint32_t, void* dst, uint32_t, uint32_t count) {
    packed_to_word<true>(src, dst, count);
}

// Reverses the three bytes of each sample, which turns low-byte-first packing into high-byte-first
// and back.
void ORVA_CALLBACK reverse_packed(const void* src, uint32_t, void* dst, uint32_t, uint32_t count) {
    if (!src || !dst) return;
    const unsigned char* in = static_cast<const unsigned char*>(src);
    unsigned char* out = static_cast<unsigned char*>(dst);
    visit_samples(src, dst, count, 3, 3, [&](size_t i) {
        // All three bytes are read before any is written, so in and out may be the same buffer.
        const unsigned char b0 = in[i * 3], b1 = in[i * 3 + 1], b2 = in[i * 3 + 2];
        out[i * 3] = b2;
        out[i * 3 + 1] = b1;
        out[i * 3 + 2] = b0;
    });
}

}  // namespace orva::samples
