/*
 * Builds the game's sounds from synthesised tones and filtered noise. Small helpers make building
 * blocks such as swishes, brass notes, thuds and metal hits; the public methods layer them at set
 * times with mixIn and pass the mix to finish for edge fades and level. Each sound starts its own
 * Synth from a fixed number or a hash of the request, so the same request gives the same sound.
 * Random values come from that Synth in sequence, so adding or moving a draw alters what follows
 * it.
 */
#include "EffectBank.hpp"

#include "Rng.hpp"
#include "Synth.hpp"

#include <cmath>
#include <functional>
#include <map>
#include <numbers>

namespace {

using Shape = Synth::Shape;
constexpr double kTau = 2.0 * std::numbers::pi;

// Fades the ends first, so that a filter's start-up spike does not set the level.
Wave finish(Wave w, float level = 0.85f) {
    w.fadeEdges(0.003, 0.015);
    w.normalize(level);
    return w;
}

// A short noise burst through a band-pass: the base of swishes, hits and crackles.
Wave burst(Synth& s, double seconds, double centre, double q, double decay) {
    Wave n = s.noise(seconds);
    Synth::bandpass(n, centre, q);
    Synth::decayEnvelope(n, decay);
    return n;
}

// Noise whose band-pass centre sweeps (a swish or a whoosh), with a swelling envelope. A
// state-variable filter follows the moving centre sample by sample.
Wave swish(Synth& s, double seconds, double f0, double f1, double q = 1.4) {
    Wave w = s.noise(seconds);
    const double n = static_cast<double>(w.samples.size());
    double low = 0, band = 0;
    for (std::size_t i = 0; i < w.samples.size(); ++i) {
        double t = i / n;
        // The centre moves by equal ratios: 500 to 2000 Hz passes 1000 halfway. The cap matters
        // because this kind of filter turns unstable when its centre comes too near the sample
        // rate; a sweep from 3000 to 7000 stays at 5000 from about 60% onwards.
        double fc = std::min(5000.0, f0 * std::pow(f1 / f0, t));
        double f = 2 * std::sin(std::numbers::pi * fc / w.rate);
        // high is taken from the previous low and band, then band and low are updated in turn.
        // This order is the filter itself, so the three lines cannot be swapped.
        double high = w.samples[i] - low - band / q;
        band += f * high;
        low += f * band;
        double env = std::sin(std::numbers::pi * t);
        // The squared half sine is 0 at the start, 1 in the middle and near 0 at the end, so the
        // envelope peaks halfway through the sweep.
        w.samples[i] = static_cast<float>(band * env * env);
    }
    return w;
}

// A brass-like note: saw with a filter that opens with the attack.
Wave brass(const Synth& s, double hz, double seconds) {
    Wave w = s.tone(hz, seconds, Shape::Saw, 0.03, -1);
    // Two saws 0.3% apart drift in and out of phase, which thickens the note; at 220 Hz they beat
    // about 0.66 times a second.
    Wave v = s.tone(hz * 1.003, seconds, Shape::Saw, 0.03, -1);
    w.mixIn(v, 0, 0.7f);
    Synth::lowpass(w, std::min(5000.0, hz * 5), 1.0);
    const double n = static_cast<double>(w.samples.size());
    // Brings the last 80 ms down towards zero so the note does not end in a click. A note shorter
    // than that is below full volume from its first sample.
    for (std::size_t i = 0; i < w.samples.size(); ++i)
        w.samples[i] *= static_cast<float>(std::min(1.0, (n - i) / (0.08 * w.rate)));
    return w;
}

Wave punch(Synth& s, double pitch) {
    Wave w = s.sweep(190 * pitch, 48 * pitch, 0.22, Shape::Sine, 0.18);
    Wave n = burst(s, 0.12, 1400 * pitch, 0.6, 0.06);
    w.mixIn(n, 0, 0.9f);
    // Driven after mixing, so the falling thump and the noise distort together and sound like one
    // blow.
    Synth::drive(w, 2.0);
    return w;
}

Wave clank(Synth& s, double pitch, double seconds = 0.5) {
    Wave w = Wave::silence(seconds);
    // Partials that are not whole multiples of the base give the metallic ring. Higher ones are
    // shorter and quieter: with 0.5 seconds, r = 5.4 rings for about 0.22 s at gain 0.11.
    for (double r : {1.0, 2.76, 5.4, 8.93}) {
        Wave b = s.bell(620 * pitch * r, seconds / std::sqrt(r), 1.41, 1.5);
        w.mixIn(b, 0, static_cast<float>(0.6 / r));
    }
    w.mixIn(burst(s, 0.05, 5000, 0.8, 0.03), 0, 0.8f);
    return w;
}

Wave arpeggio(const Synth& s, const std::vector<int>& notes, double step, double ring, bool bells = true) {
    Wave w;
    for (std::size_t i = 0; i < notes.size(); ++i) {
        Wave n = bells ? s.bell(Synth::noteHz(notes[i]), ring, 2.0, 1.6)
                       : s.tone(Synth::noteHz(notes[i]), ring, Shape::Triangle, 0.004, ring);
        // w starts empty and mixIn lengthens it. Each note enters one step after the last while
        // earlier ones still ring: four notes with step 0.11 and ring 1.2 end at about 1.53 s.
        w.mixIn(n, i * step);
    }
    return w;
}

Wave effect(const std::string& sym) {
    // Seeding from the symbol gives each effect its own random sequence, so a change to one leaves
    // the others as they were.
    Synth s(Rng::hash(sym));
    if (sym == "aBtn1") {
        Wave w = s.sweep(950, 520, 0.07, Shape::Sine, 0.06);
        w.mixIn(s.tone(2400, 0.012, Shape::Sine, 0.0005, 0.008), 0, 0.3f);
        return finish(w, 0.7f);
    }
    if (sym == "aBtn2") return finish(s.sweep(620, 330, 0.09, Shape::Triangle, 0.08), 0.7f);
    if (sym == "aKey1") {
        Wave w = burst(s, 0.03, 4200, 1.5, 0.012);
        w.mixIn(s.tone(1900, 0.02, Shape::Sine, 0.0005, 0.012), 0, 0.5f);
        return finish(w, 0.6f);
    }
    if (sym == "aKey2") {
        Wave w = burst(s, 0.05, 1800, 1.2, 0.02);
        w.mixIn(s.sweep(900, 600, 0.05, Shape::Sine, 0.04), 0, 0.6f);
        return finish(w, 0.6f);
    }
    if (sym == "aSelect") {
        Wave w = s.tone(880, 0.07, Shape::Triangle, 0.002, 0.06);
        w.mixIn(s.tone(1320, 0.1, Shape::Triangle, 0.002, 0.09), 0.055);
        return finish(w, 0.7f);
    }
    if (sym == "aTrash") {
        Wave w = Wave::silence(0.45);
        for (int i = 0; i < 14; ++i)
            w.mixIn(burst(s, 0.04, s.rng().range(1500, 5000), 2.0, 0.015), s.rng().range(0, 0.32), 0.7f);
        w.mixIn(s.sweep(140, 60, 0.15, Shape::Sine, 0.12), 0.3, 0.8f);
        return finish(w);
    }
    if (sym == "aJeb1") return finish(punch(s, 1.0), 0.95f);
    if (sym == "aYourTurn") {
        Wave w = arpeggio(s, {72, 76, 79, 84}, 0.11, 1.2);
        Synth::reverb(w, 0.25);
        return finish(w);
    }
    if (sym == "aDoAtaku") {
        // Charge fanfare over a drum roll.
        Wave w = Wave::silence(1.9);
        const double beat = 0.13;
        const std::vector<std::pair<int, double>> notes{{67, 1}, {67, 1}, {67, 1}, {72, 2}, {67, 1}, {72, 4}};
        double t = 0.05;
        for (auto [m, len] : notes) {
            // A note sounds for 92% of its slot, and the gap keeps the three repeated notes apart.
            // The next line doubles it an octave lower at half the gain.
            w.mixIn(brass(s, Synth::noteHz(m), beat * len * 0.92), t, 0.5f);
            w.mixIn(brass(s, Synth::noteHz(m - 12), beat * len * 0.92), t, 0.25f);
            t += beat * len;
        }
        // The roll strikes every 45 ms and swells from gain 0.12 to almost 0.3.
        for (double d = 0; d < 1.2; d += 0.045) w.mixIn(s.snare(0.08), d, 0.12f + static_cast<float>(d) * 0.15f);
        w.mixIn(s.kick(0.4), 0.05 + beat * 3, 0.8f);
        // By now t is the end of the melody, so t - beat * 4 is the start of its last, four-beat
        // note: 1.35 - 0.52 = 0.83 s. Changing the note lengths means changing these offsets too.
        w.mixIn(s.kick(0.4), t - beat * 4, 0.9f);
        w.mixIn(s.clap(), t - beat * 4, 0.4f);
        Synth::reverb(w, 0.2);
        return finish(w, 0.9f);
    }
    if (sym == "aPut") {
        Wave w = s.sweep(130, 70, 0.12, Shape::Sine, 0.1);
        w.mixIn(burst(s, 0.05, 900, 0.8, 0.03), 0, 0.4f);
        return finish(w, 0.8f);
    }
    if (sym == "aNewCard") return finish(swish(s, 0.22, 1400, 5200, 1.2), 0.7f);
    if (sym == "aTrap") {
        Wave w = clank(s, 1.0, 0.6);
        w.mixIn(punch(s, 1.3), 0.02, 0.5f);
        return finish(w, 0.9f);
    }
    if (sym == "aChange") {
        Wave w = swish(s, 0.09, 2500, 4500, 2.0);
        w.mixIn(burst(s, 0.03, 3000, 1.5, 0.01), 0.07, 0.6f);
        return finish(w, 0.65f);
    }
    if (sym == "aChanges") {
        Wave w = Wave::silence(0.7);
        for (int i = 0; i < 7; ++i) w.mixIn(swish(s, 0.09, 2000 + i * 200.0, 4800, 2.0), i * 0.08, 0.8f);
        return finish(w, 0.75f);
    }
    if (sym == "aLuck") {
        Wave w = arpeggio(s, {84, 88, 91, 96, 100}, 0.06, 0.8);
        for (int i = 0; i < 10; ++i)
            w.mixIn(s.bell(Synth::noteHz(96 + s.rng().between(0, 12)), 0.3, 3.0, 1.0), 0.3 + i * 0.04, 0.2f);
        Synth::reverb(w, 0.3);
        return finish(w);
    }
    if (sym == "aFail") {
        // Falling "wah wah" of a muted trombone.
        Wave w;
        const int notes[] = {67, 66, 65, 64};
        for (int i = 0; i < 4; ++i) {
            double len = i == 3 ? 0.9 : 0.32;
            Wave n = brass(s, Synth::noteHz(notes[i] - 12), len);
            if (i == 3) {
                for (std::size_t k = 0; k < n.samples.size(); ++k)
                    n.samples[k] *= static_cast<float>(0.75 + 0.25 * std::sin(kTau * 6 * k / n.rate));
            }
            Synth::lowpass(n, 900, 2.5);
            w.mixIn(n, i * 0.34);
        }
        return finish(w, 0.85f);
    }
    if (sym == "aW2") return finish(swish(s, 0.32, 500, 2600, 1.1), 0.85f);
    if (sym == "aW9") {
        Wave w = Wave::silence(0.5);
        for (int i = 0; i < 4; ++i) w.mixIn(swish(s, 0.14, 700, 2200, 1.6), i * 0.11, 0.8f);
        return finish(w, 0.85f);
    }
    if (sym == "aWarning") {
        Wave w;
        for (int i = 0; i < 2; ++i) {
            Wave a = s.tone(988, 0.09, Shape::Square, 0.003, -1);
            Wave b = s.tone(740, 0.11, Shape::Square, 0.003, -1);
            Synth::lowpass(a, 3000);
            Synth::lowpass(b, 3000);
            w.mixIn(a, i * 0.22);
            w.mixIn(b, i * 0.22 + 0.1);
        }
        return finish(w, 0.55f);
    }
    if (sym == "aNextLevel") {
        Wave w = arpeggio(s, {72, 76, 79, 84}, 0.09, 0.9);
        for (int m : {72, 76, 79, 84, 88}) w.mixIn(s.tone(Synth::noteHz(m), 1.1, Shape::Triangle, 0.01, 1.1), 0.4, 0.25f);
        w.mixIn(brass(s, Synth::noteHz(60), 0.9), 0.38, 0.25f);
        Synth::reverb(w, 0.3);
        return finish(w, 0.5f);  // played louder than the other effects
    }
    if (sym == "aTimeout") {
        Wave w = burst(s, 0.06, 1800, 6.0, 0.03);
        w.mixIn(s.tone(1800, 0.05, Shape::Sine, 0.0005, 0.03), 0, 0.5f);
        return finish(w, 0.7f);
    }
    if (sym == "aSilence") return Wave::silence(1.0);
    // An unknown symbol gives an empty Wave, not a second of silence as aSilence does.
    return {};
}

}  // namespace

// These names have to match the branches of effect: a name listed here without a branch would
// yield an empty Wave. The list is built once, and the returned reference stays valid.
const std::vector<std::string>& EffectBank::builtinEffects() {
    static const std::vector<std::string> v{"aBtn1", "aBtn2", "aKey1", "aKey2", "aSelect", "aTrash", "aJeb1",
                                            "aYourTurn", "aDoAtaku", "aPut", "aNewCard", "aTrap", "aChange",
                                            "aChanges", "aLuck", "aFail", "aW2", "aW9", "aWarning", "aNextLevel",
                                            "aTimeout", "aSilence"};
    return v;
}

Wave EffectBank::builtin(const std::string& symbol) { return effect(symbol); }

Wave EffectBank::jingle(bool win) {
    Synth s(win ? 11 : 12);
    Wave w;
    if (win) {
        // Rising fanfare ending on a bright major chord.
        const std::vector<std::pair<int, double>> mel{{67, 0.15}, {72, 0.15}, {76, 0.15}, {79, 0.3}, {76, 0.15}, {79, 0.9}};
        double t = 0;
        for (auto [m, len] : mel) {
            w.mixIn(brass(s, Synth::noteHz(m), len * 0.95), t, 0.45f);
            w.mixIn(s.bell(Synth::noteHz(m + 12), len + 0.4, 2.0, 1.2), t, 0.2f);
            t += len;
        }
        // t has reached the end of the melody, 1.8 s, and the last note lasts 0.9 s, so t - 0.9
        // puts the chord, kick and clap on its start. The two lengths must agree.
        for (int m : {60, 64, 67, 72}) w.mixIn(s.tone(Synth::noteHz(m), 1.4, Shape::Triangle, 0.01, 1.4), t - 0.9, 0.18f);
        w.mixIn(s.kick(0.5), t - 0.9, 0.7f);
        for (double d = 0; d < 0.75; d += 0.05) w.mixIn(s.snare(0.07), d, 0.08f);
        w.mixIn(s.clap(), t - 0.9, 0.3f);
    } else {
        // Slow falling line in minor over a low drone.
        const std::vector<std::pair<int, double>> mel{{69, 0.4}, {67, 0.4}, {65, 0.4}, {64, 1.2}};
        double t = 0;
        for (auto [m, len] : mel) {
            Wave n = brass(s, Synth::noteHz(m - 12), len);
            Synth::lowpass(n, 1100, 1.5);
            w.mixIn(n, t, 0.5f);
            t += len;
        }
        w.mixIn(s.pad({45, 52, 57}, t + 0.3), 0, 0.35f);
    }
    // Reverb comes before finish, so the level and the closing fade also take in its tail.
    Synth::reverb(w, 0.28, 1.2);
    return finish(w, 0.85f);
}

Wave EffectBank::cardSound(const std::string& glyph, char kind, int variant, const std::string& cardId) {
    // kind is a char, so it joins the string as a letter and changes the seed, as variant does.
    Synth s(Rng::hash(cardId + kind + std::to_string(variant)));
    // The pitch starts at 0.85 and varies by up to 0.3. It depends on card and variant but not on
    // kind, so one variant of a card has the same pitch value across kinds.
    const double pitch = 0.85 + 0.3 * Rng(cardId, static_cast<std::uint64_t>(variant)).unit();
    const bool sharp = glyph == "knife" || glyph == "throwknife" || glyph == "penknife" || glyph == "machete" ||
                       glyph == "axe";
    const bool metal = sharp || glyph == "chain" || glyph == "knuckles" || glyph == "shield";
    Wave w;
    // The first matching branch wins, so glyphs with their own sound are tested before the general
    // branches for kind. A shield with a kind other than a, or a bottle with kind s, falls through
    // to those.
    if (glyph == "car") {
        // Engine rev and a horn.
        w = s.sweep(55 * pitch, 110 * pitch, 1.1, Shape::Saw, -1);
        Synth::lowpass(w, 600);
        for (std::size_t i = 0; i < w.samples.size(); ++i)
            w.samples[i] *= static_cast<float>(0.6 + 0.4 * std::sin(kTau * 24 * i / w.rate));
        Wave horn = s.tone(392 * pitch, 0.35, Shape::Square, 0.01, -1);
        horn.mixIn(s.tone(494 * pitch, 0.35, Shape::Square, 0.01, -1), 0, 0.8f);
        Synth::lowpass(horn, 2400);
        // For kind s the horn comes late in the 1.1 s rev, at 0.75 s; otherwise it sounds at 0.1 s
        // and a crash of metal follows at 0.5 s.
        w.mixIn(horn, kind == 's' ? 0.75 : 0.1, 0.5f);
        if (kind != 's') w.mixIn(clank(s, 0.8, 0.5), 0.5, 0.6f);
    } else if (glyph == "trap") {
        w = clank(s, pitch, 0.5);
        w.mixIn(punch(s, 1.4 * pitch), 0.01, 0.5f);
    } else if (glyph == "dung") {
        w = s.sweep(95 * pitch, 60 * pitch, 0.6, Shape::Saw, 0.5);
        for (std::size_t i = 0; i < w.samples.size(); ++i)
            w.samples[i] *= static_cast<float>(0.5 + 0.5 * std::sin(kTau * 28 * i / w.rate));
        Synth::lowpass(w, 500, 2.0);
        w.mixIn(burst(s, 0.3, 400, 1.0, 0.2), 0.05, 0.4f);
    } else if (glyph == "clover" || glyph == "money" || glyph == "cards") {
        w = arpeggio(s, {79, 83, 86, 91}, 0.06, 0.6);
        Synth::reverb(w, 0.25);
    } else if (glyph == "virus") {
        w = s.sweep(300 * pitch, 900 * pitch, 0.7, Shape::Sine, -1);
        for (std::size_t i = 0; i < w.samples.size(); ++i)
            w.samples[i] *= static_cast<float>(0.5 + 0.5 * std::sin(kTau * 9 * i / w.rate));
        w.mixIn(s.sweep(900 * pitch, 200 * pitch, 0.7, Shape::Triangle, 0.7), 0.1, 0.5f);
        Synth::echo(w, 0.09, 0.4, 3);
    } else if (glyph == "joint") {
        // Lighter flick and two coughs.
        w = burst(s, 0.05, 6000, 1.0, 0.02);
        w.mixIn(burst(s, 0.4, 2500, 0.6, 0.3), 0.1, 0.3f);
        for (double t : {0.55, 0.8}) w.mixIn(burst(s, 0.18, 700 * pitch, 1.2, 0.1), t, 0.9f);
    } else if (glyph == "beer" || glyph == "can" || glyph == "kebab" || glyph == "sausage") {
        // Opening hiss, then gulps.
        w = burst(s, 0.25, 5000, 0.8, 0.15);
        for (int i = 0; i < 3; ++i) w.mixIn(s.sweep(260 * pitch, 140 * pitch, 0.12, Shape::Sine, 0.1), 0.3 + i * 0.17, 0.8f);
    } else if (glyph == "bandage" || glyph == "medkit" || glyph == "pill") {
        w = arpeggio(s, {72, 79, 84}, 0.08, 0.7);
        w.mixIn(swish(s, 0.3, 2000, 4000, 1.4), 0, 0.3f);
        Synth::reverb(w, 0.25);
    } else if (glyph == "megaphone" || glyph == "flag") {
        // Crowd roar: a swelling wash of noise with a horn.
        w = s.noise(1.2);
        Synth::bandpass(w, 900, 0.5);
        for (std::size_t i = 0; i < w.samples.size(); ++i)
            w.samples[i] *= static_cast<float>(std::sin(std::numbers::pi * i / w.samples.size()));
        Wave horn = brass(s, 220 * pitch, 0.5);
        w.mixIn(horn, 0.3, 0.5f);
    } else if (glyph == "swap" || glyph == "net") {
        w = swish(s, 0.35, 800, 3000, 1.2);
        // The second swish runs the sweep backwards and starts 0.1 s before the first ends, like
        // something going and coming back.
        w.mixIn(swish(s, 0.35, 3000, 800, 1.2), 0.25, 0.9f);
    } else if (glyph == "shield" && kind == 'a') {
        // A throw bouncing off the shield.
        w = clank(s, 0.7 * pitch, 0.8);
        w.mixIn(s.sweep(1200, 400, 0.3, Shape::Triangle, 0.3), 0.02, 0.4f);
    } else if (glyph == "bottle" && kind != 's') {
        w = swish(s, 0.25, 600, 2400, 1.2);
        // The smash is built separately so that splinters and noise can be moved as one to 0.22 s,
        // just before the 0.25 s swish ends.
        Wave smash = Wave::silence(0.5);
        for (int i = 0; i < 18; ++i)
            smash.mixIn(s.bell(s.rng().range(2500, 7000), 0.15, 1.7, 1.0), s.rng().range(0, 0.2), 0.3f);
        smash.mixIn(burst(s, 0.2, 4000, 0.6, 0.12), 0, 0.8f);
        w.mixIn(smash, 0.22);
    } else if (glyph == "flare") {
        w = burst(s, 1.0, 3000, 0.5, 0.9);
        w.mixIn(s.sweep(400 * pitch, 1600 * pitch, 0.5, Shape::Triangle, -1), 0, 0.25f);
        w.mixIn(punch(s, 0.8), 0.7, 0.5f);
    } else if (kind == 's') {
        // Picking the weapon up: a clink or a wooden knock.
        w = metal ? clank(s, 1.2 * pitch, 0.45) : s.sweep(420 * pitch, 300 * pitch, 0.08, Shape::Triangle, 0.07);
        // Wood gets a second, slightly lower knock 40 ms after the first ends; sharp things add a
        // swish on top of the clink instead.
        if (!metal) w.mixIn(s.sweep(380 * pitch, 260 * pitch, 0.08, Shape::Triangle, 0.07), 0.12);
        if (sharp) w.mixIn(swish(s, 0.25, 3000, 7000, 3.0), 0.02, 0.5f);
    } else {
        // Swing and hit.
        w = swish(s, 0.2, 500, 2000, 1.3);
        // Metal things clank and the rest thud, with a second, lower punch for weight. The hit
        // enters at 0.16 s, while the 0.2 s swing is still fading.
        Wave hit = metal ? clank(s, pitch, 0.35) : punch(s, pitch);
        if (sharp) hit.mixIn(swish(s, 0.2, 4000, 8000, 3.0), 0, 0.6f);
        if (!metal) hit.mixIn(punch(s, pitch * 0.8), 0, 0.5f);
        w.mixIn(hit, 0.16);
        if (kind == 'e') w.mixIn(s.sweep(300, 80, 0.5, Shape::Saw, 0.4), 0.2, 0.3f);
    }
    return finish(w, 0.85f);
}

Wave EffectBank::shout(const std::string& effect) {
    Synth s(Rng::hash(effect));
    Wave w;
    if (effect == "airhorn") {
        for (double t : {0.0, 0.45}) {
            // t takes its values straight from the list, so comparing with 0 is exact; the first
            // blast is short and the second long.
            double len = t == 0 ? 0.35 : 0.9;
            Wave h = Wave::silence(len);
            for (double hz : {466.0, 554.0, 698.0}) h.mixIn(brass(s, hz, len), 0, 0.35f);
            // The three notes are summed before drive so that they distort against each other as a
            // single horn.
            Synth::drive(h, 2.5);
            w.mixIn(h, t);
        }
    } else {
        // Referee's whistle: a pea rattling in a high tone.
        for (double t : {0.0, 0.35}) {
            double len = t == 0 ? 0.22 : 0.7;
            Wave tone = s.tone(2900, len, Shape::Sine, 0.01, -1);
            for (std::size_t i = 0; i < tone.samples.size(); ++i)
                tone.samples[i] *= static_cast<float>(0.7 + 0.3 * std::sin(kTau * 38 * i / tone.rate));
            Wave n = burst(s, len, 2900, 4.0, len * 4);
            tone.mixIn(n, 0, 0.4f);
            w.mixIn(tone, t);
        }
    }
    return finish(w, 0.85f);
}

Wave EffectBank::notification() {
    Synth s(77);
    // Three rising bells; the last enters at 0.24 s and rings for 0.9 s.
    Wave w = arpeggio(s, {76, 83, 88}, 0.12, 0.9);
    Synth::reverb(w, 0.2);
    return finish(w, 0.85f);
}
