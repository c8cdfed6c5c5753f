#pragma once
#include <cstdint>
#include <string_view>

// Small deterministic random source (splitmix64), seeded from text so that every
// picture and sound comes out the same on every build.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : state_(seed) {}
    explicit Rng(std::string_view text, std::uint64_t salt = 0) : state_(hash(text) ^ salt) {}

    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1).
    double unit() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
    double range(double lo, double hi) { return lo + (hi - lo) * unit(); }
    // Whole number in [lo, hi], both included.
    int between(int lo, int hi) { return lo + static_cast<int>(next() % static_cast<std::uint64_t>(hi - lo + 1)); }
    bool chance(double p) { return unit() < p; }

    static std::uint64_t hash(std::string_view text) {
        std::uint64_t h = 1469598103934665603ull;
        for (unsigned char c : text) {
            h ^= c;
            h *= 1099511628211ull;
        }
        return h;
    }

private:
    std::uint64_t state_;
};
