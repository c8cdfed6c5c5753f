#pragma once
// How many write transactions a store file has taken: SQLite counts them in its header (the file
// change counter, 4 bytes big-endian at offset 24), whoever wrote them.
#include <cstdint>
#include <fstream>
#include <string>

namespace kvtest {

inline uint32_t storeWrites(const std::string& file) {
    std::ifstream f(file, std::ios::binary);
    unsigned char b[4] = {0, 0, 0, 0};
    if (!f.seekg(24) || !f.read(reinterpret_cast<char*>(b), 4)) return 0;
    return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | uint32_t(b[3]);
}

}  // namespace kvtest
