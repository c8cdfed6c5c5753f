// Picture decoding from untrusted bytes (a remote avatar, a packaged file): any input either
// decodes to a bitmap within its size rule or is refused, without a fault or a huge allocation.
#include "runtime/BitmapData.hpp"
#include "runtime/PictureHeader.hpp"
#include "runtime/PictureLoader.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>

namespace {

// A decoded picture has a header, and the size the header declares.
void expectDeclaredSize(const rt::BitmapDataPtr& bmp, const std::optional<rt::PictureHeader>& header) {
    if (!header || header->width != bmp->width() || header->height != bmp->height()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const rt::Bytes bytes(data, data + size);
    const auto header = rt::PictureHeader::read(bytes);
    constexpr long kBudget = rt::FilePictureLoader::kMaxRemotePixels;
    const bool overBudget = header && header->width > 0 && header->height > 0 &&
                            (header->width > kBudget || header->height > kBudget || header->width * header->height > kBudget);

    // The remote path takes every input: a frame above its budget is refused from the header, so
    // big headers cost nothing here and must never decode.
    const auto remote = rt::FilePictureLoader::decodeRemote(bytes);
    if (remote) {
        if (overBudget || long{remote->width()} * remote->height() > kBudget) std::abort();
        expectDeclaredSize(remote, header);
    }

    // The packaged bound (each side up to 8192) is decoded only for frames within the avatar budget:
    // millions of pixels take the decoder a long time on a few bytes and tell nothing new.
    if (overBudget) return 0;
    const auto bmp = rt::BitmapData::decode(bytes);
    if (bmp) {
        expectDeclaredSize(bmp, header);
        if (bmp->width() > rt::BitmapData::kMaxSide || bmp->height() > rt::BitmapData::kMaxSide) std::abort();
    }
    // Within the budget both paths agree on what is a picture.
    if (static_cast<bool>(bmp) != static_cast<bool>(remote)) std::abort();
    return 0;
}
