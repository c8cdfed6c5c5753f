/*
 * Builds the complete file in memory, a 44-byte header followed by the samples, then creates the
 * target folder and writes everything in one call. The sizes in the header come from the sample
 * count, so they are known before any sample is converted.
 */
#include "WavWriter.hpp"

#include <algorithm>
#include <cstdint>
#include <fstream>

namespace {

void put16(std::string& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}
void put32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

}  // namespace

bool WavWriter::write(const Wave& wave, const std::filesystem::path& file, std::string* error) {
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(wave.samples.size() * 2);
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    // The RIFF size leaves out its own 8-byte header: 44 - 8 = 36.
    put32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, static_cast<std::uint32_t>(wave.rate));
    // Bytes per second, so 22050 Hz gives 44100.
    put32(out, static_cast<std::uint32_t>(wave.rate) * 2);
    put16(out, 2);
    put16(out, 16);
    out += "data";
    put32(out, dataBytes);
    for (float s : wave.samples) {
        float c = std::clamp(s, -1.0f, 1.0f);
        // The clamp above keeps the product inside the 16-bit range; 1.0 becomes 32767 and -0.5
        // becomes -16383.
        put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(c * 32767.0f)));
    }
    std::filesystem::create_directories(file.parent_path());
    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    f.write(out.data(), static_cast<std::streamsize>(out.size()));
    if (!f) {
        if (error) *error = "cannot write " + file.string();
        return false;
    }
    return true;
}
