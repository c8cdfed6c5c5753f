#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Splitting and joining of the separated texts that travel between the game and its server.
struct ServerText {
    static constexpr size_t kMaxBootstrap = 64 * 1024;  // the bootstrap body, enciphered

    // Every piece between separators, empty ones included ("" gives one empty piece).
    static std::vector<std::string> split(std::string_view text, std::string_view sep);
    static std::string join(const std::vector<std::string>& parts, std::string_view sep, size_t from = 0);
    // A server text fit to be shown to the player: not empty, at most maxBytes, UTF-8, and no
    // control character but the line break.
    static bool isShowable(std::string_view text, size_t maxBytes);
};
