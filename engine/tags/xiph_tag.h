// The comment-block functions of the service table: a Xiph tag's Load, Save
// and Erase for codecs, refusing any tag that is not a Xiph tag.
#pragma once

#include "orva.h"

namespace orva::tags {

uint32_t ORVA_CALL xiph_read_block(ORVA_TAG* tag, ORVA_STREAM* stream);
uint32_t ORVA_CALL xiph_write_block(ORVA_TAG* tag, ORVA_STREAM* stream);
uint32_t ORVA_CALL xiph_locate_block(ORVA_TAG* tag, ORVA_STREAM* stream, uint32_t cut, uint64_t* position,
                                     uint64_t* length);

}  // namespace orva::tags
