// What input and output kinds hold: objects they close unless the host
// keeps them (kind bit 20), and copies of paths.
#pragma once

#include "orva.h"

namespace orva::mixer {

void close_unless_kept(void* object);

// A copy of a NUL-terminated path in memory of the instance; none (last
// error 9) when memory runs out. Freed with free_path.
ORVA_WCHAR* copy_path(ORVA_INSTANCE* instance, const ORVA_WCHAR* path);
void free_path(ORVA_INSTANCE* instance, ORVA_WCHAR* path);

// The copy of a file parameter record's path that a kind keeps: null when
// the record names no path. False (last error 9) when memory runs out.
bool copy_file_path(ORVA_INSTANCE* instance, const ORVA_FILEPARAM& file, ORVA_WCHAR** path);

// The record as a kind keeps it: its path is the kind's own copy, and the
// path flag goes when there is none.
ORVA_FILEPARAM with_owned_path(const ORVA_FILEPARAM& file, ORVA_WCHAR* path);

// The song behind a path or a stream, parsed with the decoders of the list
// (every registered decoder when there is none): the first sound, the
// others closed. None, with last error 25, when no decoder describes it.
ORVA_SOUND* parse_first_sound(ORVA_INSTANCE* instance, ORVA_OBJECTLIST* decoders, const ORVA_WCHAR* path,
                              ORVA_STREAM* stream);

// A new decoder object of the module that described the sound; none, with
// last error 25, when that module is gone or makes no decoder.
ORVA_DECODER_OBJECT* create_decoder_for(ORVA_INSTANCE* instance, ORVA_SOUND* sound);

// Fields of the packed sound record, copied out.
ORVA_CINFO sound_cinfo(ORVA_SOUND* sound);
ORVA_TIME sound_duration(ORVA_SOUND* sound);

}  // namespace orva::mixer
