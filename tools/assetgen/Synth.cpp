/*
 * Generates and shapes waves sample by sample. Oscillators, noise and plucked strings are the raw
 * sources; the drum, bass and pad sounds combine them with filters and envelopes. The filters and
 * effects are applied in place, so the order of calls matters. Sources that use random numbers
 * advance the shared rng_, so a repeated call gives different samples.
 */
#include "Synth.hpp"

#include <cmath>
#include <numbers>

namespace {

constexpr double kTau = 2.0 * std::numbers::pi;

// One RBJ biquad section run over the wave.
struct Biquad {
    double b0, b1, b2, a1, a2;
    // Keeps the last two inputs and outputs in double and starts from silence, so each call is
    // independent of the one before.
    void run(Wave& w) const {
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        for (float& s : w.samples) {
            double x = s;
            double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1; x1 = x; y2 = y1; y1 = y;
            s = static_cast<float>(y);
        }
    }
};

// Computes the coefficients, divided by a0 so that run needs no division. For low-pass and
// high-pass, q is also the gain at the cutoff; the band-pass peaks at 1 whatever q is.
Biquad design(int kind, double f, double q, int rate) {
    // Keeps the frequency below half the sample rate, beyond which alpha would turn negative and
    // the filter unstable. At 44100 Hz the limit is 19845 Hz.
    f = std::clamp(f, 10.0, rate * 0.45);
    double w0 = kTau * f / rate, cw = std::cos(w0), alpha = std::sin(w0) / (2 * q);
    double b0, b1, b2, a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
    if (kind == 0) { b0 = (1 - cw) / 2; b1 = 1 - cw; b2 = (1 - cw) / 2; }        // low-pass
    else if (kind == 1) { b0 = (1 + cw) / 2; b1 = -(1 + cw); b2 = (1 + cw) / 2; } // high-pass
    else { b0 = alpha; b1 = 0; b2 = -alpha; }                                     // band-pass
    return {b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0};
}

}  // namespace

// Twelve notes double the frequency: 69 gives 440 Hz, 81 gives 880 Hz.
double Synth::noteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

double Synth::osc(Shape s, double phase) {
    // Phase is in cycles, not radians. Using floor also wraps negative values correctly: -0.25
    // becomes 0.75.
    double p = phase - std::floor(phase);
    switch (s) {
        case Shape::Sine: return std::sin(kTau * p);
        case Shape::Triangle: return 4.0 * std::fabs(p - 0.5) - 1.0;
        case Shape::Saw: return 2.0 * p - 1.0;
        case Shape::Square: return p < 0.5 ? 1.0 : -1.0;
    }
    return 0;
}

Wave Synth::tone(double hz, double seconds, Shape shape, double attack, double decay) const {
    Wave w = Wave::silence(seconds);
    const double n = static_cast<double>(w.samples.size());
    // exp(-3.2) is about 0.04, so the decay time is when the level has dropped to 4 percent. A
    // decay of 0 or less holds the tone steady. The other envelopes here use the same constant.
    const double k = decay > 0 ? 3.2 / decay : 0;
    for (std::size_t i = 0; i < w.samples.size(); ++i) {
        double t = i / static_cast<double>(w.rate);
        double env = std::min(1.0, t / std::max(attack, 1e-4));
        env *= decay > 0 ? std::exp(-k * t) : 1.0;
        env *= std::min(1.0, (n - i) / (0.01 * w.rate));  // release against a click
        w.samples[i] = static_cast<float>(env * osc(shape, hz * t));
    }
    // Saw and square waves have strong upper harmonics, so they are softened above eight times the
    // pitch: 110 Hz is cut at 880 Hz, and the cutoff never exceeds 8000 Hz.
    if (shape == Shape::Saw || shape == Shape::Square) lowpass(w, std::min(8000.0, hz * 8));
    return w;
}

Wave Synth::sweep(double hz0, double hz1, double seconds, Shape shape, double decay) const {
    Wave w = Wave::silence(seconds);
    double phase = 0;
    const double n = static_cast<double>(w.samples.size());
    const double k = decay > 0 ? 3.2 / decay : 0;
    for (std::size_t i = 0; i < w.samples.size(); ++i) {
        double t = i / static_cast<double>(w.rate);
        // Glides by equal ratios, which sounds even to the ear, so both frequencies must be above
        // zero. From 150 to 42 Hz the midpoint is about 79 Hz, not 96.
        double hz = hz0 * std::pow(hz1 / hz0, i / std::max(1.0, n));
        // The phase is summed step by step because the pitch changes; hz * t would give the wrong
        // frequency during a glide.
        phase += hz / w.rate;
        double env = std::min(1.0, t / 0.004) * (decay > 0 ? std::exp(-k * t) : 1.0);
        env *= std::min(1.0, (n - i) / (0.01 * w.rate));
        w.samples[i] = static_cast<float>(env * osc(shape, phase));
    }
    return w;
}

Wave Synth::noise(double seconds) {
    Wave w = Wave::silence(seconds);
    for (float& s : w.samples) s = static_cast<float>(rng_.range(-1.0, 1.0));
    return w;
}

Wave Synth::bell(double hz, double seconds, double ratio, double index) const {
    Wave w = Wave::silence(seconds);
    const double k = 3.2 / seconds;
    for (std::size_t i = 0; i < w.samples.size(); ++i) {
        double t = i / static_cast<double>(w.rate);
        double env = std::exp(-k * t) * std::min(1.0, t / 0.002);
        // Frequency modulation whose depth fades 1.5 times as fast as the loudness, so the bell
        // starts bright and ends close to a pure sine.
        double mod = index * std::exp(-k * 1.5 * t) * std::sin(kTau * hz * ratio * t);
        w.samples[i] = static_cast<float>(env * std::sin(kTau * hz * t + mod));
    }
    return w;
}

// Karplus-Strong string: a loop of noise one period long is replayed and smoothed a little on each
// pass, so the high partials die first.
Wave Synth::pluck(double hz, double seconds, double brightness) {
    Wave w = Wave::silence(seconds);
    // The period is cut to whole samples, so high notes are tuned more coarsely. At 44100 Hz, 440
    // Hz gives 100 samples. The minimum of 2 keeps a neighbour to average with.
    std::size_t period = std::max<std::size_t>(2, static_cast<std::size_t>(w.rate / hz));
    std::vector<double> line(period);
    for (double& v : line) v = rng_.range(-1.0, 1.0);
    // Ranges from 0.5, an even average that dulls quickly, to 0.99, which hardly smooths at all.
    const double keep = 0.5 + 0.5 * std::clamp(brightness, 0.0, 1.0) * 0.98;
    std::size_t idx = 0;
    for (float& s : w.samples) {
        double cur = line[idx];
        double next = line[(idx + 1) % period];
        line[idx] = 0.996 * (keep * cur + (1 - keep) * next);
        s = static_cast<float>(cur);
        idx = (idx + 1) % period;
    }
    w.fadeEdges(0.001, 0.02);
    return w;
}

Wave Synth::pad(const std::vector<int>& midiNotes, double seconds) const {
    Wave w = Wave::silence(seconds);
    const double n = static_cast<double>(w.samples.size());
    for (int m : midiNotes) {
        // Three saws per note, slightly out of tune in semitones, beat against each other: for 440
        // Hz they lie near 437, 440 and 442.8 Hz.
        for (double det : {-0.12, 0.0, 0.11}) {
            double hz = noteHz(m) * std::pow(2.0, det / 12.0);
            double phase = (det + 0.2) * 0.37;
            for (std::size_t i = 0; i < w.samples.size(); ++i) {
                phase += hz / w.rate;
                // Dividing by the number of notes keeps the sum within 0.6 before filtering,
                // whatever the size of the chord.
                w.samples[i] += static_cast<float>(osc(Shape::Saw, phase) * 0.2 / midiNotes.size());
            }
        }
    }
    lowpass(w, 1400, 0.8);
    for (std::size_t i = 0; i < w.samples.size(); ++i) {
        double t = i / static_cast<double>(w.rate);
        double env = std::min(1.0, t / 0.4) * std::min(1.0, (n - i) / (0.5 * w.rate));
        w.samples[i] *= static_cast<float>(env);
    }
    return w;
}

Wave Synth::bass(double hz, double seconds) const {
    // A decay longer than the note leaves about 14 percent of the level at the end, where the 10
    // ms release in tone closes it.
    Wave w = tone(hz, seconds, Shape::Saw, 0.004, seconds * 1.6);
    Wave sub = tone(hz / 2, seconds, Shape::Sine, 0.004, seconds * 1.6);
    w.mixIn(sub, 0, 0.6f);
    lowpass(w, 700, 1.2);
    return w;
}

Wave Synth::kick(double seconds) const {
    Wave w = sweep(150, 42, seconds, Shape::Sine, seconds * 0.8);
    // The click is as long as the release in tone, so that ramp fades it over its whole length.
    Wave click = tone(1800, 0.01, Shape::Sine, 0.0005, 0.006);
    w.mixIn(click, 0, 0.3f);
    return w;
}

Wave Synth::snare(double seconds) {
    Wave n = noise(seconds);
    bandpass(n, 3200, 0.7);
    decayEnvelope(n, seconds * 0.7);
    Wave body = sweep(240, 170, seconds * 0.6, Shape::Triangle, seconds * 0.4);
    n.mixIn(body, 0, 0.6f);
    return n;
}

Wave Synth::hat(double seconds) {
    Wave n = noise(seconds);
    highpass(n, 7000, 0.8);
    decayEnvelope(n, seconds);
    return n;
}

Wave Synth::clap() {
    Wave out = Wave::silence(0.25);
    for (int i = 0; i < 3; ++i) {
        Wave n = noise(0.2);
        bandpass(n, 1500, 1.2);
        // Three bursts start 12 ms apart. The first two die quickly and the last rings on; it ends
        // at 0.224 s, inside the 0.25 s buffer.
        decayEnvelope(n, i == 2 ? 0.18 : 0.03);
        out.mixIn(n, i * 0.012, 0.8f);
    }
    return out;
}

void Synth::lowpass(Wave& w, double cutoffHz, double q) { design(0, cutoffHz, q, w.rate).run(w); }
void Synth::highpass(Wave& w, double cutoffHz, double q) { design(1, cutoffHz, q, w.rate).run(w); }
void Synth::bandpass(Wave& w, double centreHz, double q) { design(2, centreHz, q, w.rate).run(w); }

void Synth::drive(Wave& w, double amount) {
    // Dividing by this keeps full scale at full scale while quieter samples are raised, so the
    // amount must not be 0. With 2.2, a sample of 0.5 becomes about 0.82.
    const double norm = std::tanh(amount);
    for (float& s : w.samples) s = static_cast<float>(std::tanh(amount * s) / norm);
}

void Synth::echo(Wave& w, double delaySec, double feedback, int repeats) {
    // Repeats are taken from this untouched copy, so echoes are not echoed again. With feedback
    // 0.5 the gains are 0.5, 0.25 and 0.125.
    Wave dry = w;
    double g = 1.0;
    for (int r = 1; r <= repeats; ++r) {
        g *= feedback;
        w.mixIn(dry, delaySec * r, static_cast<float>(g));
    }
}

void Synth::reverb(Wave& w, double mix, double size) {
    // Schroeder: four parallel combs, then two all-passes.
    const double combsMs[4] = {29.7, 37.1, 41.1, 43.7};
    // The shorter the comb, the higher its feedback, so the four die away at similar rates. At
    // size 1 each has fallen by 60 dB within about 0.95 s, inside the 1.2 s tail.
    const double fb[4] = {0.78, 0.76, 0.74, 0.72};
    std::size_t tail = static_cast<std::size_t>(w.rate * 1.2 * size);
    std::vector<float> in(w.samples);
    in.resize(in.size() + tail, 0.0f);
    std::vector<float> wet(in.size(), 0.0f);
    for (int c = 0; c < 4; ++c) {
        // The unequal lengths keep the echoes from lining up. The size must leave at least one
        // sample here, as the index below wraps by d.
        std::size_t d = static_cast<std::size_t>(combsMs[c] * size * w.rate / 1000.0);
        std::vector<float> buf(d, 0.0f);
        std::size_t p = 0;
        for (std::size_t i = 0; i < in.size(); ++i) {
            float y = buf[p];
            buf[p] = in[i] + static_cast<float>(fb[c]) * y;
            p = (p + 1) % d;
            wet[i] += y * 0.25f;
        }
    }
    // The all-passes blur the separate echoes without favouring any frequency. Their delays are
    // fixed and don't scale with size.
    for (double ms : {5.0, 1.7}) {
        std::size_t d = static_cast<std::size_t>(ms * w.rate / 1000.0);
        std::vector<float> buf(d, 0.0f);
        std::size_t p = 0;
        for (float& s : wet) {
            float b = buf[p];
            float y = -0.7f * s + b;
            buf[p] = s + 0.7f * y;
            p = (p + 1) % d;
            s = y;
        }
    }
    // The dry signal is padded to the wet length, so the added part holds reverb alone.
    w.samples.resize(in.size(), 0.0f);
    for (std::size_t i = 0; i < w.samples.size(); ++i)
        w.samples[i] = static_cast<float>((1 - mix) * w.samples[i] + mix * wet[i]);
    w.trimTail();
}

// Starts at full level with no attack. The lower bound of 1 ms avoids a division by zero.
void Synth::decayEnvelope(Wave& w, double seconds) {
    const double k = 3.2 / std::max(seconds, 1e-3);
    for (std::size_t i = 0; i < w.samples.size(); ++i)
        w.samples[i] *= static_cast<float>(std::exp(-k * i / w.rate));
}
