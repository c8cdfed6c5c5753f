/*
 * Loads the whole file into memory, then walks its chunks until the first data chunk, which ends
 * the parse. The format chunk has to come before the data, since it supplies the channel count and
 * sample width. Failures return an empty optional and fill `error` when the caller passed one.
 */
#include "WavReader.hpp"

#include <cstdint>
#include <fstream>
#include <iterator>

namespace {

std::uint32_t get32(const std::string& b, std::size_t at) {
    std::uint32_t v = 0;
    // Bytes are little-endian, so the loop starts at the highest one; the unsigned cast stops
    // bytes above 127 from sign-extending.
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}
std::uint16_t get16(const std::string& b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8));
}

}  // namespace

std::optional<Wave> WavReader::read(const std::filesystem::path& file, std::string* error) {
    std::ifstream f(file, std::ios::binary);
    if (!f) {
        if (error) *error = "cannot read " + file.string();
        return std::nullopt;
    }
    std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    return parse(bytes, error);
}

std::optional<Wave> WavReader::parse(const std::string& b, std::string* error) {
    auto fail = [&](const char* why) -> std::optional<Wave> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) return fail("not a WAV file");
    std::size_t pos = 12;
    int channels = 0, bits = 0;
    Wave w;
    while (pos + 8 <= b.size()) {
        std::string id = b.substr(pos, 4);
        std::uint32_t len = get32(b, pos + 4);
        std::size_t body = pos + 8;
        if (id == "fmt " && body + 16 <= b.size()) {
            if (get16(b, body) != 1) return fail("WAV is not PCM");
            channels = get16(b, body + 2);
            w.rate = static_cast<int>(get32(b, body + 4));
            bits = get16(b, body + 14);
        } else if (id == "data") {
            if (channels < 1 || bits != 16) return fail("WAV is not 16-bit PCM");
            // A length of 0, all ones or past the end of the buffer means reading to the end.
            std::size_t end = (len == 0 || len == 0xFFFFFFFFu || body + len > b.size()) ? b.size() : body + len;
            std::size_t frame = static_cast<std::size_t>(channels) * 2;
            // Steps by whole frames, 4 bytes for stereo, and drops a partial one at the end.
            for (std::size_t p = body; p + frame <= end; p += frame)
                w.samples.push_back(static_cast<std::int16_t>(get16(b, p)) / 32768.0f);
            return w;
        }
        // Chunks are padded to an even size: a 5-byte body at 20 puts the next header at 26.
        pos = body + len + (len & 1);
    }
    return fail("WAV has no data");
}
