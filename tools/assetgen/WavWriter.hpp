#pragma once
#include "Wave.hpp"

#include <filesystem>
#include <string>

// Writes a wave as a RIFF/WAVE file: 16-bit PCM, mono. Samples beyond [-1, 1] are clipped.
class WavWriter {
public:
    static bool write(const Wave& wave, const std::filesystem::path& file, std::string* error = nullptr);
};
