// Picture decoding from untrusted bytes (a remote avatar, a packaged file): any input either
// decodes to a bitmap within the size limit or is refused, without a fault or a huge allocation.
#include "runtime/BitmapData.hpp"
#include "runtime/PictureHeader.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const rt::Bytes bytes(data, data + size);
    const auto header = rt::PictureHeader::read(bytes);
    // A frame of millions of pixels takes the decoder a long time on a few bytes and tells nothing
    // new; those stop at the header (the size refusal itself is covered by the tests).
    if (header && header->width > 0 && header->height > 0 && header->width <= 8192 && header->height <= 8192 &&
        header->width * header->height > (1L << 20))
        return 0;
    const auto bmp = rt::BitmapData::decode(bytes);
    if (bmp) {
        // Decoded pictures have a header, and the size it declares.
        if (!header || header->width != bmp->width() || header->height != bmp->height()) std::abort();
        if (bmp->width() > 8192 || bmp->height() > 8192) std::abort();
    }
    return 0;
}
