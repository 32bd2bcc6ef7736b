// The command line of horavox-say.
#pragma once

#include <string>

#include "lingpak.h"

namespace horavox_say {

struct Options {
    bool time_given = false;
    int hour = 0;
    int minute = 0;
    int second = 0;
    SpeakOrder order = {{ZPL_FIELD_HOUR, ZPL_FIELD_MINUTE, ZPL_FIELD_SECOND, 0xFF, 0xFF, 0xFF, 0xFF}, 0xFF, 1, 0};
    float volume = 1.0f;
    std::string out_path;  // empty: the sound card
    bool help = false;
};

// False with a message in *error for a command line it cannot use.
bool ParseOptions(int argc, char** argv, Options* options, std::string* error);

const char* Usage();

}  // namespace horavox_say
