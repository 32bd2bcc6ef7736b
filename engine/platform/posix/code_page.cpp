#include <iconv.h>

#include <cerrno>
#include <cstring>

#include "platform/platform.h"

namespace orva::platform {

namespace {

static_assert(sizeof(ORVA_WCHAR) == 2, "UTF-16 code units");

#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr char kUtf16[] = "UTF-16LE";
constexpr char kReplacement16[] = {'\xFD', '\xFF'};
#else
constexpr char kUtf16[] = "UTF-16BE";
constexpr char kReplacement16[] = {'\xFF', '\xFD'};
#endif

// glibc's names for the Windows code pages. The system's own code page (0)
// is taken as UTF-8 here: it is what POSIX systems run on today, and reading
// the locale's charset would make stored tags depend on the caller's
// environment variables.
const char* charset_of(uint32_t code_page) {
    switch (code_page) {
    case 936: return "CP936";
    case 950: return "CP950";
    case 65000: return "UTF-7";
    case 0:
    case 65001: return "UTF-8";
    default: return nullptr;
    }
}

constexpr size_t kFailed = static_cast<size_t>(-1);

// Where converted bytes go. With no data it only counts them, through a
// scratch buffer that iconv fills again and again.
struct Sink {
    char* data;
    size_t room;
    size_t total = 0;
    char scratch[256];

    char* next() { return data ? data + total : scratch; }
    size_t left() const { return data ? room - total : sizeof scratch; }
};

// One iconv call into the sink; false when it failed, errno telling why.
bool pass(iconv_t cd, char** in, size_t* in_left, Sink* sink) {
    char* out = sink->next();
    size_t out_left = sink->left();
    const size_t before = out_left;
    const size_t r = iconv(cd, in, in_left, &out, &out_left);
    sink->total += before - out_left;
    return r != kFailed;
}

bool put_raw(Sink* sink, const char* bytes, size_t count) {
    if (sink->data) {
        if (sink->left() < count) return false;
        std::memcpy(sink->data + sink->total, bytes, count);
    }
    sink->total += count;
    return true;
}

// Converts all of the input, then resets the shift state (UTF-7 closes its
// base64 run there). An input element that is invalid or that the target
// cannot express is stepped over and replaced: through the converter by
// `replacement` when the target can take it (which keeps a stateful target
// consistent), else by the raw `fallback` bytes.
size_t convert(const char* to, const char* from, const char* text, size_t bytes, size_t step,
               const char* replacement, size_t replacement_bytes, const char* fallback, size_t fallback_bytes,
               char* out, size_t room) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return kFailed;
    Sink sink{out, room};
    char* in = const_cast<char*>(text);
    size_t in_left = bytes;
    bool ok = true;
    while (ok) {
        if (in_left == 0) {
            if (pass(cd, nullptr, nullptr, &sink)) break;
            ok = errno == E2BIG && !out;
            continue;
        }
        if (pass(cd, &in, &in_left, &sink)) continue;
        if (errno == E2BIG) {
            ok = !out;
            continue;
        }
        if (errno != EILSEQ && errno != EINVAL) {
            ok = false;
            continue;
        }
        const size_t skip = step < in_left ? step : in_left;
        in += skip;
        in_left -= skip;
        char* r = const_cast<char*>(replacement);
        size_t r_left = replacement ? replacement_bytes : 0;
        if (!replacement || !pass(cd, &r, &r_left, &sink)) {
            if (replacement && errno == E2BIG && out) ok = false;
            else ok = put_raw(&sink, fallback, fallback_bytes);
        }
    }
    iconv_close(cd);
    return ok ? sink.total : kFailed;
}

uint32_t to_count(size_t bytes, size_t unit) {
    if (bytes == kFailed || bytes / unit > UINT32_MAX) return 0;
    return static_cast<uint32_t>(bytes / unit);
}

}  // namespace

uint32_t code_page_to_utf16(uint32_t code_page, const char* text, uint32_t bytes, ORVA_WCHAR* out, uint32_t room) {
    const char* charset = charset_of(code_page);
    if (!charset || !text || bytes == 0) return 0;
    if (!out) room = 0;
    // The output is stateless UTF-16, so a replacement goes in raw.
    const size_t done = convert(kUtf16, charset, text, bytes, 1, nullptr, 0, kReplacement16, sizeof kReplacement16,
                                room ? reinterpret_cast<char*>(out) : nullptr, size_t(room) * 2);
    return to_count(done, 2);
}

uint32_t utf16_to_code_page(uint32_t code_page, const ORVA_WCHAR* text, uint32_t units, char* out, uint32_t room) {
    const char* charset = charset_of(code_page);
    if (!charset || !text || units == 0) return 0;
    if (!out) room = 0;
    // U+FFFD where the target has it (UTF-8, UTF-7), '?' where it has not.
    const size_t done = convert(charset, kUtf16, reinterpret_cast<const char*>(text), size_t(units) * 2, 2,
                                kReplacement16, sizeof kReplacement16, "?", 1, room ? out : nullptr, room);
    return to_count(done, 1);
}

}  // namespace orva::platform
