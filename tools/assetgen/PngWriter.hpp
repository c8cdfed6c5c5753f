#pragma once
#include <cairo.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

// Writes a cairo picture as a PNG that is cheap to decode, with the very pixels cairo's own PNG
// writer gives (its rows, its colour type): no row filters (unfiltering costs about as much as
// inflating), deflate at its smallest; a large picture that deflate hardly shrinks (a full-screen
// noise-like texture, whose inflating costs several times a copy of its pixels) is stored
// uncompressed, so the screens it is part of load fast.
class PngWriter {
public:
    // A picture of at least this many bytes of rows whose deflated rows keep more than this
    // share of them is stored instead.
    static constexpr size_t kStoreFrom = size_t{2} << 20;
    static constexpr double kStoreAbove = 0.25;

    // The PNG of `surface`, or empty (with `error` set) when it cannot be made.
    static std::vector<unsigned char> encode(cairo_surface_t* surface, std::string* error = nullptr);
    static bool save(cairo_surface_t* surface, const std::filesystem::path& file, std::string* error = nullptr);
};
