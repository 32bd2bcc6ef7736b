// The ID3v2 frame ID table and the renaming of older frame IDs.
#include "tags/id3v2_frame_ids.h"

#include <cstring>

#include "core/last_error.h"
#include "orva.h"
#include "tags/generic_names.h"

namespace orva::tags::id3v2 {

namespace {

// Entry 0 stands for "no such ID"; entries 93 and 94 are four blanks.
const char* const kFrameIds[ORVA_ID3V2_FRAME_IDS] = {
    "????",
    "AENC", "APIC", "ASPI", "COMM", "COMR", "ENCR", "EQU2", "EQUA",
    "ETCO", "GEOB", "GRID", "IPLS", "LINK", "MCDI", "MLLT", "OWNE",
    "PRIV", "PCNT", "POPM", "POSS", "RBUF", "RVA2", "RVAD", "RVRB",
    "SEEK", "SIGN", "SYLT", "SYTC", "TALB", "TBPM", "TCOM", "TCON",
    "TCOP", "TDAT", "TDEN", "TDLY", "TDOR", "TDRC", "TDRL", "TDTG",
    "TIPL", "TENC", "TEXT", "TFLT", "TIME", "TIT1", "TIT2", "TIT3",
    "TKEY", "TLAN", "TLEN", "TMCL", "TMED", "TMOO", "TOAL", "TOFN",
    "TOLY", "TOPE", "TORY", "TOWN", "TPE1", "TPE2", "TPE3", "TPE4",
    "TPOS", "TPRO", "TPUB", "TRCK", "TRDA", "TRSN", "TRSO", "TSIZ",
    "TSOA", "TSOP", "TSOT", "TSRC", "TSSE", "TSST", "TXXX", "TYER",
    "UFID", "USER", "USLT", "WCOM", "WCOP", "WOAF", "WOAR", "WOAS",
    "WORS", "WPAY", "WPUB", "WXXX",
    "    ", "    ", ">>>>",
};

// Pairs a version 2.2 three-character ID with the version 2.4 ID that replaces it.
struct Rename {
    const char* from;
    const char* to;
};

// Version 2.2 IDs with a version 2.4 counterpart.
const Rename kFromV22[] = {
    {"BUF", "RBUF"}, {"CNT", "PCNT"}, {"COM", "COMM"}, {"CRA", "AENC"}, {"ETC", "ETCO"}, {"GEO", "GEOB"},
    {"IPL", "TIPL"}, {"MCI", "MCDI"}, {"MLL", "MLLT"}, {"POP", "POPM"}, {"REV", "RVRB"}, {"SLT", "SYLT"},
    {"STC", "SYTC"}, {"TAL", "TALB"}, {"TBP", "TBPM"}, {"TCM", "TCOM"}, {"TCO", "TCON"}, {"TCR", "TCOP"},
    {"TDY", "TDLY"}, {"TEN", "TENC"}, {"TFT", "TFLT"}, {"TKE", "TKEY"}, {"TLA", "TLAN"}, {"TLE", "TLEN"},
    {"TMT", "TMED"}, {"TOA", "TOAL"}, {"TOF", "TOFN"}, {"TOL", "TOLY"}, {"TOR", "TDOR"}, {"TOT", "TOAL"},
    {"TP1", "TPE1"}, {"TP2", "TPE2"}, {"TP3", "TPE3"}, {"TP4", "TPE4"}, {"TPA", "TPOS"}, {"TPB", "TPUB"},
    {"TRC", "TSRC"}, {"TRD", "TDRC"}, {"TRK", "TRCK"}, {"TSS", "TSSE"}, {"TXT", "TOLY"}, {"TXX", "TXXX"},
    {"TYE", "TDRC"}, {"UFI", "UFID"}, {"ULT", "USLT"}, {"WAF", "WOAF"}, {"WAR", "WOAR"}, {"WAS", "WOAS"},
    {"WCM", "WCOM"}, {"WCP", "WCOP"}, {"WPB", "WPUB"}, {"WXX", "WXXX"}, {"TT1", "TIT1"}, {"TT2", "TIT2"},
    {"TT3", "TIT3"}, {"PIC", "APIC"},
};

// Version 2.2 IDs that rename_to_v24 rejects. This list is checked before the rename table.
const char* const kObsoleteV22[] = {"CRM", "EQU", "LNK", "RVA", "TIM", "TSI", "TDA"};
// Version 2.3 IDs rejected in the same way.
const char* const kObsoleteV23[] = {"EQUA", "RVAD", "TIME", "TRDA", "TSIZ", "TDAT"};

// Exact, case-sensitive linear search. Callers pass the count from sizeof, so it follows the
// list's length.
bool listed(const char* id, const char* const* list, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        if (std::strcmp(list[i], id) == 0) return true;
    }
    return false;
}

}  // namespace

uint32_t frame_table_index(const char* id) {
    if (!id) return 0;
    for (uint32_t i = 1; i < ORVA_ID3V2_FRAME_IDS; ++i) {
        if (std::strcmp(kFrameIds[i], id) == 0) return i;
    }
    return 0;
}

// Decides by the table's ID. For example, index 47 (TIT2) gives kSingleText here, where read_kind
// would make any T-frame a text list. Index 0 and indices past the table give kRaw.
FrameKind table_kind(uint32_t index) {
    if (index == 0 || index >= ORVA_ID3V2_FRAME_IDS) return FrameKind::kRaw;
    const char* id = kFrameIds[index];
    if (std::strcmp(id, "TXXX") == 0 || std::strcmp(id, "WXXX") == 0) return FrameKind::kTextList;
    if (std::strcmp(id, "COMM") == 0 || std::strcmp(id, "USLT") == 0) return FrameKind::kComment;
    if (std::strcmp(id, "APIC") == 0) return FrameKind::kPicture;
    return FrameKind::kSingleText;
}

// Order matters: the 'T' test runs first, so TXXX and every T-frame become text lists. W-frames
// other than WXXX hold one string. Anything else not listed, such as PRIV, is kept raw. id is read
// without a null check.
FrameKind read_kind(const char* id) {
    if (id[0] == 'T' || std::strcmp(id, "WXXX") == 0) return FrameKind::kTextList;
    if (std::strcmp(id, "COMM") == 0 || std::strcmp(id, "USLT") == 0) return FrameKind::kComment;
    if (std::strcmp(id, "APIC") == 0) return FrameKind::kPicture;
    if (id[0] == 'W') return FrameKind::kSingleText;
    return FrameKind::kRaw;
}

// Major 2 and below: obsolete IDs return false, and listed IDs become four characters. For
// example, TYE becomes TDRC, and both TOT and TOA become TOAL. That branch returns before the TRDC
// step. Major 3 rejects its own obsolete list, then renames TYER and TORY.
bool rename_to_v24(char id[5], uint32_t major) {
    if (major <= 2) {
        if (listed(id, kObsoleteV22, sizeof kObsoleteV22 / sizeof kObsoleteV22[0])) return false;
        for (const Rename& r : kFromV22) {
            if (std::strcmp(r.from, id) == 0) {
                std::memcpy(id, r.to, 5);
                return true;
            }
        }
        // An unlisted ID stays three characters long, so it can never equal a four-character table
        // entry.
        return true;  // unknown: keeps its three characters
    }
    if (major == 3) {
        if (listed(id, kObsoleteV23, sizeof kObsoleteV23 / sizeof kObsoleteV23[0])) return false;
        if (std::strcmp(id, "TYER") == 0) std::memcpy(id, "TDRC", 5);
        if (std::strcmp(id, "TORY") == 0) std::memcpy(id, "TDOR", 5);
    }
    // A misspelt recording time some writers use; taken for what it means in
    // every version, so that a tag reads back under the names it was saved
    // with.
    if (std::strcmp(id, "TRDC") == 0) std::memcpy(id, "TDRC", 5);
    return true;
}

// A generic name becomes its frame, for example ORVA_TITLE becomes TIT2. Any other name, including
// null, passes through unchanged.
const char* frame_id_of_name(const char* name) {
    const GenericName* generic = find_generic(name, &GenericName::generic);
    return generic ? generic->id3v2 : name;
}

// The inverse lookup: TIT2 reports as ORVA_TITLE. Together with frame_id_of_name, the seven
// generic items round-trip.
const char* reported_name(const char* id) {
    const GenericName* generic = find_generic(id, &GenericName::id3v2);
    return generic ? generic->generic : id;
}

// Reads exactly `length` bytes and needs no terminator. Lowercase letters fail. A length of 0
// returns true.
bool is_frame_id(const unsigned char* bytes, uint32_t length) {
    for (uint32_t i = 0; i < length; ++i) {
        const unsigned char c = bytes[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

}  // namespace orva::tags::id3v2

ORVA_EXPORT(const char*) ORVA_Tag_ID3V2_FrameIDToTagName(uint32_t index) {
    // The table has 96 entries; anything past it has no name.
    if (index >= ORVA_ID3V2_FRAME_IDS) return orva::fail_null<const char>(ORVA_ERROR_INVALID_ARGUMENT);
    return orva::tags::id3v2::kFrameIds[index];
}

// Exact table match only, so a generic name such as ORVA_TITLE is not translated here and gives 0,
// as null and unknown names do.
ORVA_EXPORT(uint32_t) ORVA_Tag_ID3V2_TagNameToFrameID(const char* name) {
    return orva::tags::id3v2::frame_table_index(name);
}
