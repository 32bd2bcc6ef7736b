// The genre table: the 80 genres of ID3v1 and the customary extension up to
// "Synthpop" (147); any index beyond answers "Other".
#include <cstring>

#include "orva.h"

#if defined(_WIN32)
// The literal prefix must match the character type of ORVA_WCHAR, or the table below will not
// compile: wide literals on Windows, 16-bit literals elsewhere.
#  define WIDE(text) L##text
#else
#  define WIDE(text) u##text
#endif

namespace {

// Indexed by the genre number an ID3v1 tag stores. Each row is zero-padded to
// ORVA_TAG_GENRE_CHARS, so a name must fit within that width. Order matters: index 12 is "Other",
// and IndexOfW returns the first row that matches.
const ORVA_WCHAR kGenres[ORVA_TAG_GENRE_COUNT][ORVA_TAG_GENRE_CHARS] = {
    // 0..79: ID3v1
    WIDE("Blues"), WIDE("Classic Rock"), WIDE("Country"), WIDE("Dance"), WIDE("Disco"), WIDE("Funk"),
    WIDE("Grunge"), WIDE("Hip-Hop"), WIDE("Jazz"), WIDE("Metal"), WIDE("New Age"), WIDE("Oldies"),
    WIDE("Other"), WIDE("Pop"), WIDE("R&B"), WIDE("Rap"), WIDE("Reggae"), WIDE("Rock"),
    WIDE("Techno"), WIDE("Industrial"), WIDE("Alternative"), WIDE("Ska"), WIDE("Death Metal"), WIDE("Pranks"),
    WIDE("Soundtrack"), WIDE("Euro-Techno"), WIDE("Ambient"), WIDE("Trip-Hop"), WIDE("Vocal"), WIDE("Jazz+Funk"),
    WIDE("Fusion"), WIDE("Trance"), WIDE("Classical"), WIDE("Instrumental"), WIDE("Acid"), WIDE("House"),
    WIDE("Game"), WIDE("Sound Clip"), WIDE("Gospel"), WIDE("Noise"), WIDE("AlternRock"), WIDE("Bass"),
    WIDE("Soul"), WIDE("Punk"), WIDE("Space"), WIDE("Meditative"), WIDE("Instrumental Pop"),
    WIDE("Instrumental Rock"), WIDE("Ethnic"), WIDE("Gothic"), WIDE("Darkwave"), WIDE("Techno-Industrial"),
    WIDE("Electronic"), WIDE("Pop-Folk"), WIDE("Eurodance"), WIDE("Dream"), WIDE("Southern Rock"), WIDE("Comedy"),
    WIDE("Cult"), WIDE("Gangsta"), WIDE("Top 40"), WIDE("Christian Rap"), WIDE("Pop/Funk"), WIDE("Jungle"),
    WIDE("Native American"), WIDE("Cabaret"), WIDE("New Wave"), WIDE("Psychadelic"), WIDE("Rave"),
    WIDE("Showtunes"), WIDE("Trailer"), WIDE("Lo-Fi"), WIDE("Tribal"), WIDE("Acid Punk"), WIDE("Acid Jazz"),
    WIDE("Polka"), WIDE("Retro"), WIDE("Musical"), WIDE("Rock & Roll"), WIDE("Hard Rock"),
    // 80..147: the extension
    WIDE("Folk"), WIDE("Folk-Rock"), WIDE("National Folk"), WIDE("Swing"), WIDE("Fast Fusion"), WIDE("Bebob"),
    WIDE("Latin"), WIDE("Revival"), WIDE("Celtic"), WIDE("Bluegrass"), WIDE("Avantgarde"), WIDE("Gothic Rock"),
    WIDE("Progressive Rock"), WIDE("Psychedelic Rock"), WIDE("Symphonic Rock"), WIDE("Slow Rock"), WIDE("Big Band"),
    WIDE("Chorus"), WIDE("Easy Listening"), WIDE("Acoustic"), WIDE("Humour"), WIDE("Speech"), WIDE("Chanson"),
    WIDE("Opera"), WIDE("Chamber Music"), WIDE("Sonata"), WIDE("Symphony"), WIDE("Booty Bass"), WIDE("Primus"),
    WIDE("Porn Groove"), WIDE("Satire"), WIDE("Slow Jam"), WIDE("Club"), WIDE("Tango"), WIDE("Samba"),
    WIDE("Folklore"), WIDE("Ballad"), WIDE("Power Ballad"), WIDE("Rhythmic Soul"), WIDE("Freestyle"), WIDE("Duet"),
    WIDE("Punk Rock"), WIDE("Drum Solo"), WIDE("A capella"), WIDE("Euro-House"), WIDE("Dance Hall"), WIDE("Goa"),
    WIDE("Drum & Bass"), WIDE("Club-House"), WIDE("Hardcore"), WIDE("Terror"), WIDE("Indie"), WIDE("BritPop"),
    WIDE("Afro-Punk"), WIDE("Polsk Punk"), WIDE("Beat"), WIDE("Christian Gangsta Rap"), WIDE("Heavy Metal"),
    WIDE("Black Metal"), WIDE("Crossover"), WIDE("Contemporary Christian"), WIDE("Christian Rock"), WIDE("Merengue"),
    WIDE("Salsa"), WIDE("Thrash Metal"), WIDE("Anime"), WIDE("JPop"), WIDE("Synthpop"),
};

// Returned for any index past the table, so GetW never hands back null. IndexOfW of this text
// finds row 12, not the out-of-range index.
const ORVA_WCHAR kOther[] = WIDE("Other");

// Compares at most ORVA_TAG_GENRE_CHARS characters. It stops at the first difference, or at a
// terminator both strings share. A caller string that only starts with a row's name fails where
// the row ends. A row filling the whole width with no terminator never matches.
bool same(const ORVA_WCHAR* a, const ORVA_WCHAR* b) {
    for (uint32_t i = 0; i < ORVA_TAG_GENRE_CHARS; ++i) {
        if (a[i] != b[i]) return false;
        if (a[i] == 0) return true;
    }
    return false;
}

}  // namespace

// Valid indices run from 0 to this count minus one.
ORVA_EXPORT(uint32_t) ORVA_TagGenre_Size(void) { return ORVA_TAG_GENRE_COUNT; }

// No error for a bad index: the caller gets "Other" instead.
ORVA_EXPORT(const ORVA_WCHAR*) ORVA_TagGenre_GetW(uint32_t index) {
    return index < ORVA_TAG_GENRE_COUNT ? kGenres[index] : kOther;
}

// The pointer comes from ORVA_Text_ToSystemS and is not released here.
ORVA_EXPORT(const char*) ORVA_TagGenre_GetA(uint32_t index) {
    return ORVA_Text_ToSystemS(ORVA_TagGenre_GetW(index), ORVA_TEXT_OS_DEFAULT2);
}

// Linear search. ORVA_TAG_GENRE_COUNT, one past the last index, means not found; a null name gets
// the same answer. The ID3v1 genre setter stores whatever this returns, and GetW later reads that
// value back as "Other".
ORVA_EXPORT(uint32_t) ORVA_TagGenre_IndexOfW(const ORVA_WCHAR* name) {
    if (!name) return ORVA_TAG_GENRE_COUNT;
    for (uint32_t i = 0; i < ORVA_TAG_GENRE_COUNT; ++i) {
        if (same(kGenres[i], name)) return i;
    }
    return ORVA_TAG_GENRE_COUNT;
}

// Converts the system-encoded name to UTF-16LE, searches, then releases the converted copy. A
// failed conversion reports not found, just like an unknown name.
ORVA_EXPORT(uint32_t) ORVA_TagGenre_IndexOfA(const char* name) {
    if (!name) return ORVA_TAG_GENRE_COUNT;
    auto* wide = static_cast<ORVA_WCHAR*>(ORVA_Text_Encoding(name, ORVA_TEXT_OS_DEFAULT2, ORVA_TEXT_UTF16LE));
    if (!wide) return ORVA_TAG_GENRE_COUNT;
    const uint32_t index = ORVA_TagGenre_IndexOfW(wide);
    ORVA_Text_Release(wide);
    return index;
}
