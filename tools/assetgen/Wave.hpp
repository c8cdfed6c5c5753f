/*
 * Holds a mono sound and the edits made on it in place: mixing, scaling, fading and trimming.
 * Times in seconds become sample indexes through `at`, using the wave's own rate. Mixing and gain
 * do not clamp, so samples can leave [-1, 1] until `normalize` scales them back.
 */
#pragma once
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

// A mono sound as floating-point samples in [-1, 1].
struct Wave {
    static constexpr int kRate = 22050;

    int rate = kRate;
    std::vector<float> samples;

    static Wave silence(double seconds, int rate = kRate) {
        Wave w;
        w.rate = rate;
        w.samples.assign(static_cast<std::size_t>(std::max(0.0, seconds) * rate), 0.0f);
        return w;
    }
    double duration() const { return rate > 0 ? static_cast<double>(samples.size()) / rate : 0.0; }
    // Negative times map to 0, but the index may lie past the end, so callers bound it or grow the
    // wave.
    std::size_t at(double seconds) const { return static_cast<std::size_t>(std::max(0.0, seconds) * rate); }

    // Adds `other` (same rate) starting at `seconds`, growing this wave as needed.
    void mixIn(const Wave& other, double seconds, float gain = 1.0f) {
        std::size_t start = at(seconds);
        // Adding 100 samples at index 50 to a wave of 120 grows it to 150.
        if (samples.size() < start + other.samples.size()) samples.resize(start + other.samples.size(), 0.0f);
        for (std::size_t i = 0; i < other.samples.size(); ++i) samples[start + i] += gain * other.samples[i];
    }
    float peak() const {
        float p = 0;
        for (float s : samples) p = std::max(p, std::fabs(s));
        return p;
    }
    // Scales so that the loudest sample reaches `level`.
    void normalize(float level = 0.9f) {
        float p = peak();
        // A nearly silent wave stays as it is, which also avoids dividing by zero.
        if (p > 1e-6f) for (float& s : samples) s *= level / p;
    }
    void gain(float g) { for (float& s : samples) s *= g; }
    // Short fades against clicks at the ends.
    void fadeEdges(double inSec = 0.004, double outSec = 0.01) {
        std::size_t n = samples.size();
        // Capped at the wave's length; in a very short sound the two fades overlap and multiply.
        std::size_t a = std::min(n, at(inSec)), b = std::min(n, at(outSec));
        for (std::size_t i = 0; i < a; ++i) samples[i] *= static_cast<float>(i) / a;
        for (std::size_t i = 0; i < b; ++i) samples[n - 1 - i] *= static_cast<float>(i) / b;
    }
    void trimTail(float threshold = 0.0005f) {
        auto last = std::find_if(samples.rbegin(), samples.rend(), [&](float s) { return std::fabs(s) > threshold; });
        // `base()` points just past the last loud sample, or to the start when there is none,
        // which empties the wave.
        samples.erase(last.base(), samples.end());
    }
    void trimSilence(float threshold = 0.004f) {
        auto loud = [&](float s) { return std::fabs(s) > threshold; };
        auto first = std::find_if(samples.begin(), samples.end(), loud);
        auto last = std::find_if(samples.rbegin(), samples.rend(), loud).base();
        // With no loud sample `first` is the end and `last` the start, a reversed range that must
        // not reach the constructor.
        if (first >= last) { samples.clear(); return; }
        samples = std::vector<float>(first, last);
    }
};
