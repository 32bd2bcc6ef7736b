// The 44-byte header of a PCM WAV file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace horavox_say {

std::vector<unsigned char> WavHeader(uint32_t rate, uint16_t channels, uint16_t bits, uint32_t data_bytes);

// Rewrites the header of a file whose data follows a 44-byte header, with
// the data size the file has now. An odd trailing byte is cut off first so
// the data holds whole frames. False when the file cannot be updated.
bool FinishWavFile(const std::string& path, uint32_t rate, uint16_t channels, uint16_t bits);

}  // namespace horavox_say
