#include "runtime/BitmapData.hpp"
#include "runtime/PictureHeader.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <cairo.h>

#include <climits>
#include <memory>

namespace rt {

namespace {

bool fits(long w, long h, long maxPixels) {
    return w > 0 && h > 0 && w <= BitmapData::kMaxSide && h <= BitmapData::kMaxSide && w * h <= maxPixels;
}

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;
}  // namespace

std::shared_ptr<BitmapData> BitmapData::decode(const Bytes& bytes, long maxPixels) {
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX)) return nullptr;
    // The type is found from the content, whatever the file is called; only PNG and JPEG. The size
    // the header declares is checked before the decoder allocates anything for it.
    const auto header = PictureHeader::read(bytes);
    if (!header || !fits(header->width, header->height, maxPixels)) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return nullptr;
    SurfacePtr raw(header->format == PictureHeader::Format::Png ? IMG_LoadPNG_RW(rw) : IMG_LoadJPG_RW(rw));
    SDL_RWclose(rw);
    if (!raw) return nullptr;
    if (!fits(raw->w, raw->h, maxPixels)) return nullptr;
    SurfacePtr argb(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    if (!argb) return nullptr;

    auto bmp = std::make_shared<BitmapData>(argb->w, argb->h);
    cairo_surface_t* cs = bmp->surface();
    if (!cs || cairo_surface_status(cs) != CAIRO_STATUS_SUCCESS) return nullptr;
    cairo_surface_flush(cs);
    unsigned char* dst = cairo_image_surface_get_data(cs);
    const int dstStride = cairo_image_surface_get_stride(cs);
    if (SDL_MUSTLOCK(argb.get())) SDL_LockSurface(argb.get());
    const auto* src = static_cast<const unsigned char*>(argb->pixels);
    for (int y = 0; y < argb->h; ++y) {
        const auto* in = reinterpret_cast<const uint32_t*>(src + static_cast<size_t>(y) * argb->pitch);
        auto* out = reinterpret_cast<uint32_t*>(dst + static_cast<size_t>(y) * dstStride);
        for (int x = 0; x < argb->w; ++x) {
            const uint32_t p = in[x];
            const uint32_t a = p >> 24;
            if (a == 255) {
                out[x] = p;
            } else {
                // Cairo keeps colour premultiplied by alpha (rounded).
                auto mul = [a](uint32_t c) { return (c * a + 127) / 255; };
                out[x] = (a << 24) | (mul((p >> 16) & 0xFF) << 16) | (mul((p >> 8) & 0xFF) << 8) | mul(p & 0xFF);
            }
        }
    }
    if (SDL_MUSTLOCK(argb.get())) SDL_UnlockSurface(argb.get());
    cairo_surface_mark_dirty(cs);
    bmp->markDirty();
    return bmp;
}

} // namespace rt
