#include "runtime/BitmapData.hpp"
#include "runtime/PictureHeader.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <cairo.h>
#include <png.h>

#include <bit>
#include <climits>
#include <csetjmp>
#include <cstring>
#include <memory>
#include <vector>

namespace rt {

namespace {

bool fits(long w, long h, long maxPixels) {
    return w > 0 && h > 0 && w <= BitmapData::kMaxSide && h <= BitmapData::kMaxSide && w * h <= maxPixels;
}

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

// Cairo keeps colour premultiplied by alpha (rounded).
inline uint32_t premultiplied(uint32_t p) {
    const uint32_t a = p >> 24;
    if (a == 255) return p;
    auto mul = [a](uint32_t c) { return (c * a + 127) / 255; };
    return (a << 24) | (mul((p >> 16) & 0xFF) << 16) | (mul((p >> 8) & 0xFF) << 8) | mul(p & 0xFF);
}

void premultiplyRow(uint32_t* row, int w) {
    for (int x = 0; x < w; ++x) row[x] = premultiplied(row[x]);
}

struct PngInput {
    const unsigned char* data;
    size_t size, pos;
};

void readPng(png_structp png, png_bytep out, size_t n) {
    auto* in = static_cast<PngInput*>(png_get_io_ptr(png));
    if (n > in->size - in->pos) png_error(png, "cut short");
    std::memcpy(out, in->data + in->pos, n);
    in->pos += n;
}

// A broken file is a failed decode, said nowhere else.
void pngFailed(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void pngWarned(png_structp, png_const_charp) {}

// Decodes a PNG of the size its header declared straight into a cairo ARGB32 surface of that
// size: any colour type and depth as 8-bit premultiplied ARGB, in one pass over the rows (no
// intermediate pictures). False when the data is no readable PNG of that size.
bool decodePngInto(const Bytes& bytes, cairo_surface_t* cs, int width, int height) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFailed, pngWarned);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    // Everything libpng may jump over is plain data: the rows are the surface's own.
    unsigned char* dst = cairo_image_surface_get_data(cs);
    const int stride = cairo_image_surface_get_stride(cs);
    PngInput in{bytes.data(), bytes.size(), 0};
    png_bytep* volatile rows = nullptr;  // set after the jump point and freed there
    if (setjmp(png_jmpbuf(png))) {
        png_free(png, rows);
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &in, readPng);
    png_read_info(png, info);
    png_uint_32 w = 0, h = 0;
    int depth = 0, colour = 0, interlace = 0;
    png_get_IHDR(png, info, &w, &h, &depth, &colour, &interlace, nullptr, nullptr);
    if (w != png_uint_32(width) || h != png_uint_32(height)) png_error(png, "size unlike the header's");
    if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colour == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (depth == 16) png_set_strip_16(png);
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    // the bytes of a native 0xAARRGGBB word
    if constexpr (std::endian::native == std::endian::little) {
        png_set_bgr(png);
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    } else {
        png_set_swap_alpha(png);
        png_set_filler(png, 0xFF, PNG_FILLER_BEFORE);
    }
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != size_t(width) * 4) png_error(png, "unexpected row size");
    if (passes == 1) {
        // each row made premultiplied while it is still in the cache
        for (int y = 0; y < height; ++y) {
            auto* row = dst + static_cast<std::ptrdiff_t>(y) * stride;
            png_read_row(png, row, nullptr);
            premultiplyRow(reinterpret_cast<uint32_t*>(row), width);
        }
    } else {
        rows = static_cast<png_bytep*>(png_malloc(png, sizeof(png_bytep) * size_t(height)));
        for (int y = 0; y < height; ++y) rows[y] = dst + static_cast<std::ptrdiff_t>(y) * stride;
        png_read_image(png, rows);
        for (int y = 0; y < height; ++y) premultiplyRow(reinterpret_cast<uint32_t*>(rows[y]), width);
        png_free(png, rows);
        rows = nullptr;
    }
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

}  // namespace

std::shared_ptr<BitmapData> BitmapData::decode(const Bytes& bytes, long maxPixels) {
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX)) return nullptr;
    // The type is found from the content, whatever the file is called; only PNG and JPEG. The size
    // the header declares is checked before the decoder allocates anything for it.
    const auto header = PictureHeader::read(bytes);
    if (!header || !fits(header->width, header->height, maxPixels)) return nullptr;
    if (header->format == PictureHeader::Format::Png) {
        auto bmp = std::make_shared<BitmapData>(static_cast<int>(header->width), static_cast<int>(header->height));
        cairo_surface_t* cs = bmp->surface();
        if (!cs || cairo_surface_status(cs) != CAIRO_STATUS_SUCCESS) return nullptr;
        cairo_surface_flush(cs);
        if (!decodePngInto(bytes, cs, bmp->width(), bmp->height())) return nullptr;
        cairo_surface_mark_dirty(cs);
        bmp->markDirty();
        return bmp;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return nullptr;
    SurfacePtr raw(IMG_LoadJPG_RW(rw));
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
        for (int x = 0; x < argb->w; ++x) out[x] = premultiplied(in[x]);
    }
    if (SDL_MUSTLOCK(argb.get())) SDL_UnlockSurface(argb.get());
    cairo_surface_mark_dirty(cs);
    bmp->markDirty();
    return bmp;
}

} // namespace rt
