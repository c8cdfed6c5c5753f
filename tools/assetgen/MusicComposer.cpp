/*
 * Renders each track by mixing layers of synthesized notes into one Wave: chords, arpeggio, bass,
 * drums and melody all read the same Song, which turns bar and beat numbers into seconds. The
 * layers add to what is already there, so their order matters little, but the finishing steps have
 * a fixed order: reverb after the last note, then the level, then any fade. Two tracks end with a
 * closing hit, while the search track is folded into a loop.
 */
#include "MusicComposer.hpp"

#include <cmath>

using Shape = Synth::Shape;

const std::vector<std::string>& MusicComposer::tracks() {
    static const std::vector<std::string> v{"aHome", "aSearching", "aConnected"};
    return v;
}

// The names must match those in tracks(); an unknown symbol gives an empty Wave.
Wave MusicComposer::track(const std::string& symbol) {
    if (symbol == "aHome") return home();
    if (symbol == "aSearching") return searching();
    if (symbol == "aConnected") return connected();
    return {};
}

// Plays each bar's chord an octave up and holds it 0.6 s beyond the bar, so that neighbouring
// chords overlap instead of leaving a gap.
void MusicComposer::pad(Wave& w, const Song& s, Synth& syn, int fromBar, int toBar, float gain) {
    for (int b = fromBar; b < toBar; ++b) {
        std::vector<int> notes = s.bars[b].tones();
        for (int& n : notes) n += 12;
        w.mixIn(syn.pad(notes, s.bar() + 0.6), b * s.bar(), gain);
    }
}

void MusicComposer::arpeggio(Wave& w, const Song& s, Synth& syn, int fromBar, int toBar, int perBeat, float gain) {
    // Indices into the chord's three tones plus the root an octave higher. For C (root 60) the
    // notes come out as 72, 76, 79, 84, 79, 76, 72, 79. With perBeat 2 the pattern fills a bar
    // once, with 4 it runs twice.
    const int pattern[] = {0, 1, 2, 3, 2, 1, 0, 2};
    for (int b = fromBar; b < toBar; ++b) {
        std::vector<int> t = s.bars[b].tones();
        // The pattern uses index 3, and a chord has only three tones of its own.
        t.push_back(t[0] + 12);
        const int steps = 4 * perBeat;
        for (int i = 0; i < steps; ++i) {
            int note = t[pattern[i % 8]] + 12;
            double at = b * s.bar() + i * s.beat() / perBeat;
            // Steps that fall on a beat are louder, which keeps the pulse audible at any density.
            float accent = (i % perBeat == 0) ? 1.0f : 0.7f;
            w.mixIn(syn.pluck(Synth::noteHz(note), 0.5, 0.6), at, gain * accent);
        }
    }
}

void MusicComposer::bass(Wave& w, const Song& s, Synth& syn, int fromBar, int toBar, bool offbeat, float gain) {
    for (int b = fromBar; b < toBar; ++b) {
        double hz = Synth::noteHz(s.bars[b].root - 12);
        // Walks the eight half-beats of the bar. With offbeat set, notes fall on 1, 3, 5 and 7;
        // otherwise on 0, 2, 4 and 6, plus 7 as a pickup into the next bar.
        for (int e = 0; e < 8; ++e) {
            if (offbeat && e % 2 == 0) continue;
            if (!offbeat && e % 2 == 1 && e != 7) continue;
            double len = s.beat() * (offbeat ? 0.45 : 0.9);
            // The pickup is a fifth above the root, a frequency ratio of 3:2.
            w.mixIn(syn.bass(e == 7 && !offbeat ? hz * 1.5 : hz, len), b * s.bar() + e * s.beat() / 2, gain);
        }
    }
}

void MusicComposer::drums(Wave& w, const Song& s, Synth& syn, int fromBar, int toBar, bool fourOnFloor, bool snare,
                          float gain) {
    for (int b = fromBar; b < toBar; ++b) {
        double t0 = b * s.bar();
        for (int beat = 0; beat < 4; ++beat) {
            double t = t0 + beat * s.beat();
            // Without fourOnFloor the kick falls on beats 0 and 2, with a softer one half a beat
            // after the second, at 2.5.
            if (fourOnFloor || beat % 2 == 0) w.mixIn(syn.kick(), t, gain);
            if (!fourOnFloor && beat == 2) w.mixIn(syn.kick(), t + s.beat() / 2, gain * 0.6f);
            if (beat % 2 == 1) {
                if (snare) w.mixIn(syn.snare(), t, gain * 0.55f);
                else w.mixIn(syn.clap(), t, gain * 0.4f);
            }
            for (int h = 0; h < 2; ++h) w.mixIn(syn.hat(h ? 0.04 : 0.06), t + h * s.beat() / 2, gain * (h ? 0.22f : 0.3f));
        }
    }
}

// bars[0] plays in bar firstBar of the song, bars[1] in the next, and so on. Note times count from
// the start of their own bar, so a phrase can be reused at another place.
void MusicComposer::melody(Wave& w, const Song& s, Synth& syn, int firstBar, const std::vector<std::vector<Note>>& bars,
                           bool bells, float gain) {
    for (std::size_t b = 0; b < bars.size(); ++b) {
        for (const Note& n : bars[b]) {
            double at = (firstBar + b) * s.bar() + n.beat * s.beat();
            double len = n.length * s.beat();
            double hz = Synth::noteHz(n.midi);
            if (bells) {
                // The bell rings 0.8 s past the written length; the quieter triangle under it
                // gives the note body for the time it is held.
                w.mixIn(syn.bell(hz, len + 0.8, 2.0, 1.4), at, gain);
                w.mixIn(syn.tone(hz, len, Shape::Triangle, 0.01, len * 2), at, gain * 0.5f);
            } else {
                Wave lead = syn.tone(hz, len * 0.95, Shape::Saw, 0.01, -1);
                // The second voice is 0.4% sharp (440 Hz against 441.76 Hz), so the two drift in
                // and out of phase and sound thicker than one.
                lead.mixIn(syn.tone(hz * 1.004, len * 0.95, Shape::Square, 0.01, -1), 0, 0.4f);
                Synth::lowpass(lead, 2600, 1.1);
                w.mixIn(lead, at, gain * 0.7f);
            }
        }
    }
}

// With n = 100 and 130 samples, samples 100 to 129 are added to 0 to 29 and the wave is cut to
// 100. The modulo lets a tail longer than the loop go round more than once. A wave that is too
// short is padded with silence.
void MusicComposer::wrap(Wave& w, double length) {
    std::size_t n = w.at(length);
    if (w.samples.size() <= n) {
        w.samples.resize(n, 0.0f);
        return;
    }
    for (std::size_t i = n; i < w.samples.size(); ++i) w.samples[(i - n) % n] += w.samples[i];
    w.samples.resize(n);
}

Wave MusicComposer::home() {
    const Chord C{60, false}, Am{57, true}, F{53, false}, G{55, false};
    // Sixteen bars at 110 bpm last about 34.9 s; the 2 s added to the wave below leave room for
    // the closing sounds to die away.
    Song s{110, {C, Am, F, G, C, Am, F, G, C, Am, F, G, F, G, C, C}};
    Synth syn(101);
    Wave w = Wave::silence(s.length() + 2.0);
    pad(w, s, syn, 0, 16, 0.35f);
    // The moving parts stop before bar 15 so that the closing chord stands over the pad and the
    // last melody note alone.
    arpeggio(w, s, syn, 0, 15, 2, 0.18f);
    bass(w, s, syn, 4, 15, false, 0.35f);
    drums(w, s, syn, 4, 15, false, true, 0.5f);
    melody(w, s, syn, 8,
           {{{76, 0, 1}, {79, 1, 1}, {84, 2, 1.5}, {83, 3.5, 0.5}},
            {{81, 0, 1}, {84, 1, 1}, {88, 2, 2}},
            {{77, 0, 1}, {81, 1, 1}, {84, 2, 1}, {81, 3, 1}},
            {{79, 0, 1.5}, {83, 1.5, 0.5}, {86, 2, 2}},
            {{81, 0, 1}, {77, 1, 1}, {84, 2, 2}},
            {{83, 0, 1}, {79, 1, 1}, {86, 2, 2}},
            {{88, 0, 1}, {86, 1, 1}, {84, 1.99, 1}, {79, 3, 1}},
            {{84, 0, 4}}},
           true, 0.28f);
    // Closing chord.
    w.mixIn(syn.kick(0.6), 15 * s.bar(), 0.6f);
    for (int m : {48, 60, 64, 67, 72}) w.mixIn(syn.tone(Synth::noteHz(m), 2.6, Shape::Triangle, 0.01, 2.6), 15 * s.bar(), 0.12f);
    Synth::reverb(w, 0.18, 1.1);
    // Levelled only after the reverb, which changes the peaks.
    w.normalize(0.8f);
    w.fadeEdges(0.01, 0.8);
    return w;
}

Wave MusicComposer::searching() {
    // E is major here, so its third is 56; the melody's long 68 is that note an octave up. The
    // song also ends on E, which leads back to the opening Am when the loop restarts.
    const Chord Am{57, true}, F{53, false}, C{60, false}, G{55, false}, E{52, false}, Dm{50, true};
    Song s{96, {Am, F, C, G, Am, F, C, E, Am, F, Dm, E}};
    Synth syn(202);
    Wave w = Wave::silence(s.length() + 2.0);
    pad(w, s, syn, 0, 12, 0.3f);
    arpeggio(w, s, syn, 0, 12, 4, 0.1f);
    bass(w, s, syn, 0, 12, true, 0.3f);
    drums(w, s, syn, 0, 12, false, false, 0.35f);
    melody(w, s, syn, 4,
           {{{69, 0, 2}, {72, 2, 2}},
            {{77, 0, 3}, {76, 3, 1}},
            {{72, 0, 2}, {67, 2, 2}},
            {{68, 0, 4}}},
           true, 0.16f);
    Synth::reverb(w, 0.2, 1.0);
    // The reverb comes first so that its tail is folded into the start too. The level is set
    // afterwards because folding adds samples together. There is no edge fade, as it would be
    // heard as a dip at each repeat.
    wrap(w, s.length());
    w.normalize(0.75f);
    return w;
}

Wave MusicComposer::connected() {
    const Chord D{62, false}, A{57, false}, Bm{59, true}, G{55, false};
    // Twelve bars of 1.875 s end at 22.5 s, where the final hit falls. Its 1.8 s chord fits in the
    // 2.5 s added to the wave.
    Song s{128, {D, A, Bm, G, D, A, Bm, G, D, A, Bm, G}};
    Synth syn(303);
    Wave w = Wave::silence(s.length() + 2.5);
    pad(w, s, syn, 0, 12, 0.25f);
    arpeggio(w, s, syn, 0, 12, 2, 0.12f);
    bass(w, s, syn, 0, 12, true, 0.38f);
    drums(w, s, syn, 0, 12, true, false, 0.55f);
    const std::vector<std::vector<Note>> phrase{
        {{78, 0, 0.5}, {81, 0.5, 0.5}, {86, 1, 1}, {81, 2, 0.5}, {78, 2.5, 0.5}, {81, 3, 1}},
        {{76, 0, 0.5}, {81, 0.5, 0.5}, {85, 1, 1}, {88, 2, 2}},
        {{86, 0, 1}, {83, 1, 1}, {78, 2, 1}, {83, 3, 1}},
        {{79, 0, 1}, {83, 1, 0.5}, {86, 1.5, 1.5}, {83, 3, 1}}};
    melody(w, s, syn, 4, phrase, false, 0.3f);
    // Repeats the first three bars of the phrase and replaces the fourth with a rising finish, so
    // bars 4 to 7 and 8 to 11 differ only in their last bar.
    std::vector<std::vector<Note>> ending(phrase.begin(), phrase.begin() + 3);
    ending.push_back({{86, 0, 1}, {88, 1, 1}, {90, 2, 2}});
    melody(w, s, syn, 8, ending, false, 0.3f);
    // Final hit.
    const double end = s.length();
    w.mixIn(syn.kick(0.6), end, 0.7f);
    w.mixIn(syn.clap(), end, 0.5f);
    for (int m : {50, 62, 66, 69, 74}) w.mixIn(syn.tone(Synth::noteHz(m), 1.8, Shape::Saw, 0.005, 1.6), end, 0.08f);
    Synth::reverb(w, 0.15, 1.0);
    w.normalize(0.8f);
    w.fadeEdges(0.01, 0.5);
    return w;
}
