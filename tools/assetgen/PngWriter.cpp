/*
 * Encodes a cairo surface as PNG in two passes: cairo writes a PNG to memory, which is decoded to
 * raw rows and written again with no row filter at the highest compression. A large picture that
 * barely shrinks is written once more without compression. The pixel format stays as cairo chose
 * it, because the rows are copied without transformation. An empty result from encode() means
 * failure, and save() relies on that.
 */
#include "PngWriter.hpp"

#include <png.h>

#include <cstring>
#include <fstream>

namespace {

using Bytes = std::vector<unsigned char>;

// The rows of a PNG as stored, without any transformation.
struct Rows {
    png_uint_32 width = 0, height = 0;
    int depth = 0, colourType = 0;
    size_t rowBytes = 0;
    Bytes pixels;
};

struct Reader {
    const Bytes* in;
    size_t at = 0;
};

// The test subtracts instead of adding so that it cannot overflow; at never passes the size.
// png_error does not return: it jumps to the setjmp in decode().
void readFrom(png_structp p, png_bytep out, png_size_t n) {
    auto* r = static_cast<Reader*>(png_get_io_ptr(p));
    if (n > r->in->size() - r->at) png_error(p, "truncated");
    std::memcpy(out, r->in->data() + r->at, n);
    r->at += n;
}

void writeTo(png_structp p, png_bytep data, png_size_t n) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(p));
    out->insert(out->end(), data, data + n);
}

// Output goes to memory, so there is nothing to flush. A null callback would make libpng use its
// default, which expects a FILE.
void flushNothing(png_structp) {}

cairo_status_t appendTo(void* closure, const unsigned char* data, unsigned int n) {
    auto* out = static_cast<Bytes*>(closure);
    out->insert(out->end(), data, data + n);
    return CAIRO_STATUS_SUCCESS;
}

bool decode(const Bytes& png, Rows& rows) {
    png_structp p = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = p ? png_create_info_struct(p) : nullptr;
    if (!info) {
        png_destroy_read_struct(&p, nullptr, nullptr);
        return false;
    }
    Reader r{&png};
    // libpng reports errors by jumping back here, so this branch releases its structures for any
    // failure below. The caller owns rows, which may be partly filled by then.
    if (setjmp(png_jmpbuf(p))) {
        png_destroy_read_struct(&p, &info, nullptr);
        return false;
    }
    png_set_read_fn(p, &r, readFrom);
    png_read_info(p, info);
    // The loop below reads each row once, while an interlaced image needs several passes.
    if (png_get_interlace_type(p, info) != PNG_INTERLACE_NONE) png_error(p, "interlaced");
    rows.width = png_get_image_width(p, info);
    rows.height = png_get_image_height(p, info);
    rows.depth = png_get_bit_depth(p, info);
    rows.colourType = png_get_color_type(p, info);
    rows.rowBytes = png_get_rowbytes(p, info);
    rows.pixels.resize(rows.rowBytes * rows.height);
    for (png_uint_32 y = 0; y < rows.height; ++y) png_read_row(p, rows.pixels.data() + y * rows.rowBytes, nullptr);
    png_read_end(p, nullptr);
    png_destroy_read_struct(&p, &info, nullptr);
    return true;
}

bool encodeRows(const Rows& rows, int level, Bytes& out) {
    // encode() may call this twice with the same buffer; without clearing, the second PNG would
    // follow the first.
    out.clear();
    png_structp p = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = p ? png_create_info_struct(p) : nullptr;
    if (!info) {
        png_destroy_write_struct(&p, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(p))) {
        png_destroy_write_struct(&p, &info);
        return false;
    }
    png_set_write_fn(p, &out, writeTo, flushNothing);
    png_set_IHDR(p, info, rows.width, rows.height, rows.depth, rows.colourType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Unfiltered rows reach the compressor exactly as they are in memory.
    png_set_filter(p, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(p, level);
    png_write_info(p, info);
    for (png_uint_32 y = 0; y < rows.height; ++y)
        png_write_row(p, const_cast<png_bytep>(rows.pixels.data() + y * rows.rowBytes));
    png_write_end(p, info);
    png_destroy_write_struct(&p, &info);
    return true;
}

}  // namespace

std::vector<unsigned char> PngWriter::encode(cairo_surface_t* surface, std::string* error) {
    auto fail = [error](const char* why) {
        if (error) *error = why;
        return Bytes{};
    };
    // cairo may hold back drawing, so it is finished before the pixels are read.
    cairo_surface_flush(surface);
    Bytes plain;
    const cairo_status_t st = cairo_surface_write_to_png_stream(surface, appendTo, &plain);
    if (st != CAIRO_STATUS_SUCCESS) return fail(cairo_status_to_string(st));
    Rows rows;
    if (!decode(plain, rows)) return fail("cairo's PNG could not be read back");
    Bytes out;
    if (!encodeRows(rows, 9, out)) return fail("the PNG could not be written");
    // Compares the compressed size with the raw rows: 3,800,000 bytes from 4,000,000 is a ratio of
    // 0.95, stored uncompressed if that exceeds kStoreAbove. Pictures under kStoreFrom raw bytes
    // stay compressed whatever the ratio.
    const bool store = rows.pixels.size() >= kStoreFrom && double(out.size()) > kStoreAbove * double(rows.pixels.size());
    if (store && !encodeRows(rows, 0, out))
        return fail("the PNG could not be written");
    return out;
}

bool PngWriter::save(cairo_surface_t* surface, const std::filesystem::path& file, std::string* error) {
    std::string why;
    const Bytes png = encode(surface, &why);
    if (png.empty()) {
        if (error) *error = file.string() + ": " + why;
        return false;
    }
    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // Closing before the check brings out errors from the last buffered bytes. A file that could
    // not be opened is caught by the same test.
    f.close();
    if (!f) {
        if (error) *error = file.string() + ": could not be written";
        return false;
    }
    return true;
}
