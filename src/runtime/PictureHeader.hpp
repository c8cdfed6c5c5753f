#pragma once
#include "runtime/FileLoader.hpp"

#include <optional>

namespace rt {

// The format and size a picture file declares, read from its header without decoding anything.
// Only PNG and JPEG are recognised; anything else, a header cut short, or a PNG whose chunks run
// past the end of the data gives nothing.
struct PictureHeader {
    enum class Format { Png, Jpeg };
    Format format;
    long width;
    long height;

    static std::optional<PictureHeader> read(const Bytes& bytes);
};

} // namespace rt
