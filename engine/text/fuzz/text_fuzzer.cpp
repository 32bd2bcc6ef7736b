// Any bytes as text of any coder type (and one type past the table), through
// every converting export, the static-buffer conversions and the marks.
#include <cstdint>
#include <cstring>
#include <vector>

#include "orva.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ORVA_INSTANCE* instance = ORVA_Initialize(0);
    if (!instance || size < 2 || size > 1u << 20) return 0;
    const uint32_t from = data[0] % (ORVA_TEXT_CODER_TYPES + 1);
    const uint32_t to = data[1] % (ORVA_TEXT_CODER_TYPES + 1);
    const uint8_t* text = data + 2;
    const uint32_t bytes = static_cast<uint32_t>(size - 2);
    uint32_t out = 0;

    ORVA_Text_Release(ORVA_Text_Encoding3(text, bytes, from, to, &out));
    ORVA_Text_Release(ORVA_Text_EncodingUseBOM(text, bytes, from, to, &out));

    // Eight zero bytes hold a whole terminator of every element size,
    // wherever the text ends.
    std::vector<uint8_t> terminated(text, text + bytes);
    terminated.resize(terminated.size() + 8, 0);
    ORVA_Text_Release(ORVA_Text_EncodingEx(terminated.data(), from, to, &out));
    ORVA_Text_ToSystemS(ORVA_Text_ToUnicodeS(terminated.data(), from), to);

    uint32_t block_size = bytes;
    void* block = ORVA_Malloc(bytes ? bytes : 1);
    if (!block) return 0;
    std::memcpy(block, text, bytes);
    void* marked = ORVA_Text_WriteBOM(block, &block_size, to);
    if (marked) block = ORVA_Text_EraseBOM(marked, &block_size);
    ORVA_Free(block);
    return 0;
}
