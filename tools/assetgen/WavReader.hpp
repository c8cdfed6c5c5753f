#pragma once
#include "Wave.hpp"

#include <filesystem>
#include <optional>
#include <string>

// Reads a 16-bit PCM WAV file (mono, or the first channel of several). Tolerates the
// unknown data length that a streaming writer leaves in the header.
class WavReader {
public:
    static std::optional<Wave> read(const std::filesystem::path& file, std::string* error = nullptr);
    static std::optional<Wave> parse(const std::string& bytes, std::string* error = nullptr);
};
