// The byte buffer record, shared by the buffer and its white-box tests.
#pragma once

#include "orva.h"
#include "platform/platform.h"

// The meaning of the position fields depends on the type:
//   0/1 linear:       capacity, read_pos, write_pos
//   2/3/5 rings:      capacity, used, read_pos, write_pos
//   4 growing block:  capacity is the size held, write_pos the one cursor
//   6 blocks:         capacity is the block size, used the block count,
//                     data the table of blocks
struct ORVA_BUFFER {
    ORVA_HANDLE_HEADER header;
    uint16_t type;
    uint32_t capacity;
    uint32_t used;
    uint32_t read_pos;
    uint32_t write_pos;
    unsigned char* data;
    orva::platform::Lock lock;  // types 1 and 3
};
