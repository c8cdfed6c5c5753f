#pragma once
#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

// The game's random source as the rules draw from it: uniform numbers in [0, 1) and what is made
// of them (ranges, coins, shuffles). A device's source is its Jux; tests and a model-only match
// give their own. Each draw of `random()` takes exactly one number from `next()`.
class DuelRandom {
public:
    virtual ~DuelRandom() = default;

    // Uniform in [0, 1); whatever `next()` answers is kept inside.
    double random();
    // floor(r * (1 + high - low)) + low: for whole bounds each value from low to high equally likely.
    double randRange(double low, double high);
    int randRange(int low, int high);
    // +1 or -1 by a fair coin (the comparator the sort-by-coin shuffle used; prefer shuffle()).
    int randomize();
    // Puts a list in random order; every order is possible.
    template <class T>
    void shuffle(std::vector<T>& v) {
        Bits bits{this};
        std::shuffle(v.begin(), v.end(), bits);
    }

protected:
    // The next number of the source, meant to lie in [0, 1).
    virtual double next() = 0;

private:
    // Adapter so std::shuffle draws from the same source.
    struct Bits {
        DuelRandom* r;
        using result_type = uint32_t;
        static constexpr result_type min() { return 0; }
        static constexpr result_type max() { return std::numeric_limits<uint32_t>::max(); }
        result_type operator()() { return static_cast<result_type>(r->random() * 4294967296.0); }
    };
};
