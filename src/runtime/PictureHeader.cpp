#include "runtime/PictureHeader.hpp"

#include <cstring>

namespace rt {

namespace {

long be16(const Bytes& b, size_t i) { return (static_cast<long>(b[i]) << 8) | b[i + 1]; }
long be32(const Bytes& b, size_t i) { return (be16(b, i) << 16) | be16(b, i + 2); }

// PNG: the signature, then IHDR as the first chunk (13 bytes: width, height, ...), and every chunk
// within the data up to IEND. The decoder reads on past the end of cut data (a chunk claiming more
// bytes than there are) and can spin there for a very long time, so such a file is not a picture.
std::optional<PictureHeader> readPng(const Bytes& b) {
    static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (b.size() < 24 || std::memcmp(b.data(), sig, 8) != 0) return std::nullopt;
    if (be32(b, 8) != 13 || std::memcmp(b.data() + 12, "IHDR", 4) != 0) return std::nullopt;
    for (size_t i = 8;;) {
        if (b.size() - i < 12) return std::nullopt;  // length, type and CRC
        const auto len = static_cast<size_t>(be32(b, i));
        if (len > b.size() - i - 12) return std::nullopt;
        if (std::memcmp(b.data() + i + 4, "IEND", 4) == 0) break;
        i += 12 + len;
    }
    return PictureHeader{PictureHeader::Format::Png, be32(b, 16), be32(b, 20)};
}

bool isFrameStart(unsigned char m) {  // SOF0..SOF15 without DHT (C4), JPG (C8) and DAC (CC)
    return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
}

// JPEG: the markers after SOI are walked as the decoder walks them (bytes before a marker and fill
// bytes skipped) up to the first frame header; scan data or the end before it gives nothing.
std::optional<PictureHeader> readJpeg(const Bytes& b) {
    if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8) return std::nullopt;
    size_t i = 2;
    for (;;) {
        while (i < b.size() && b[i] != 0xFF) ++i;
        while (i < b.size() && b[i] == 0xFF) ++i;
        if (i >= b.size()) return std::nullopt;
        const unsigned char m = b[i++];
        if (m == 0x00 || m == 0x01 || (m >= 0xD0 && m <= 0xD7)) continue;  // no segment
        if (m == 0xD8 || m == 0xD9 || m == 0xDA) return std::nullopt;        // SOI again, EOI, SOS
        if (i + 2 > b.size()) return std::nullopt;
        const long len = be16(b, i);
        if (len < 2) return std::nullopt;
        if (isFrameStart(m)) {
            if (len < 7 || i + 7 > b.size()) return std::nullopt;
            return PictureHeader{PictureHeader::Format::Jpeg, be16(b, i + 5), be16(b, i + 3)};
        }
        i += static_cast<size_t>(len);
    }
}

} // namespace

std::optional<PictureHeader> PictureHeader::read(const Bytes& bytes) {
    if (auto png = readPng(bytes)) return png;
    return readJpeg(bytes);
}

} // namespace rt
