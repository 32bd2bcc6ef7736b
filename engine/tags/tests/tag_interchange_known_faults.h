// Engine faults the interchange test knows of and that are being repaired.
// While a fault is listed in listed_known_faults(), the differences it
// explains are reported as notes instead of failures; every other
// difference of the same case still fails. Remove a fault from the list
// once its fix is in. ORVA_TAG_DIFF_STRICT=1 ignores the list.
#pragma once

#include <cstdlib>
#include <cstring>
#include <vector>

namespace tag_diff {

enum class KnownFault {
    // An APE value larger than 1 MiB is not read, nor any item after it.
    kApeValueOver1MiB,
    // An ID3v2 frame larger than 1 MiB is not read, nor any frame after it.
    kId3v2FrameOver1MiB,
    // An ID3v2 UTF-8 value that begins with U+FEFF loses that character.
    kId3v2Utf8LeadingBom,
    // The same for UTF-16BE values, and for picture descriptions in any
    // encoding.
    kId3v2Utf16LeadingBom,
    // ID3v1's track number read as text is the raw byte, not its digits.
    kId3v1TrackAsText,
    // ID3v1's track number set as text writes the first character's code.
    kId3v1TrackSetAsText,
    // ID3v1's year set as a number writes the number's bytes, not digits.
    kId3v1YearSetAsInt,
    // An APE item with an empty binary (or locator) value is not read.
    kApeEmptyBinaryValue,
    // A Xiph block with an empty vendor string makes Load pass a null
    // pointer to memcpy (undefined behaviour; the sanitiser stops the test).
    kXiphEmptyVendor,
};

inline const char* fault_name(KnownFault fault) {
    switch (fault) {
        case KnownFault::kApeValueOver1MiB: return "APE value over 1 MiB";
        case KnownFault::kId3v2FrameOver1MiB: return "ID3v2 frame over 1 MiB";
        case KnownFault::kId3v2Utf8LeadingBom: return "ID3v2 UTF-8 value opening with U+FEFF";
        case KnownFault::kId3v2Utf16LeadingBom: return "ID3v2 UTF-16BE value or picture description opening with U+FEFF";
        case KnownFault::kId3v1TrackAsText: return "ID3v1 track read as text";
        case KnownFault::kId3v1TrackSetAsText: return "ID3v1 track set as text";
        case KnownFault::kId3v1YearSetAsInt: return "ID3v1 year set as a number";
        case KnownFault::kApeEmptyBinaryValue: return "APE empty binary value";
        case KnownFault::kXiphEmptyVendor: return "Xiph block with an empty vendor";
    }
    return "?";
}

inline std::vector<KnownFault> listed_known_faults() {
    return {
        KnownFault::kXiphEmptyVendor,
    };
}

inline bool strict() {
    const char* value = std::getenv("ORVA_TAG_DIFF_STRICT");
    return value && *value && std::strcmp(value, "0") != 0;
}

// True while the fault is listed and the run is not strict.
inline bool tolerated(KnownFault fault) {
    if (strict()) return false;
    for (KnownFault listed : listed_known_faults()) {
        if (listed == fault) return true;
    }
    return false;
}

}  // namespace tag_diff
