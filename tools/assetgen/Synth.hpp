#pragma once
#include "Rng.hpp"
#include "Wave.hpp"

#include <cstdint>
#include <vector>

// Sound building blocks: oscillators, envelopes, noise, filters and a few instruments.
// Each Synth carries its own random source, so a sound made from the same seed is the same.
class Synth {
public:
    enum class Shape { Sine, Triangle, Saw, Square };

    explicit Synth(std::uint64_t seed) : rng_(seed) {}

    static double noteHz(int midi);
    // A tone with an attack and an exponential decay (decay = time to fall to about 4%).
    Wave tone(double hz, double seconds, Shape shape = Shape::Sine, double attack = 0.005, double decay = -1) const;
    // A tone whose pitch glides from hz0 to hz1 (exponentially).
    Wave sweep(double hz0, double hz1, double seconds, Shape shape = Shape::Sine, double decay = -1) const;
    Wave noise(double seconds);
    // Two-operator FM bell.
    Wave bell(double hz, double seconds, double ratio = 3.5, double index = 4.0) const;
    // Plucked string (Karplus-Strong).
    Wave pluck(double hz, double seconds, double brightness = 0.5);
    // Soft pad: detuned saws through a low-pass, slow attack and release.
    Wave pad(const std::vector<int>& midiNotes, double seconds) const;
    Wave bass(double hz, double seconds) const;
    Wave kick(double seconds = 0.35) const;
    Wave snare(double seconds = 0.2);
    Wave hat(double seconds = 0.05);
    Wave clap();

    // Filters (in place).
    static void lowpass(Wave& w, double cutoffHz, double q = 0.707);
    static void highpass(Wave& w, double cutoffHz, double q = 0.707);
    static void bandpass(Wave& w, double centreHz, double q = 1.0);
    static void drive(Wave& w, double amount);
    static void echo(Wave& w, double delaySec, double feedback, int repeats);
    static void reverb(Wave& w, double mix = 0.25, double size = 1.0);
    // Multiplies by an exponential decay over the whole wave.
    static void decayEnvelope(Wave& w, double seconds);

    Rng& rng() { return rng_; }

private:
    static double osc(Shape s, double phase);
    Rng rng_;
};
