#pragma once
#include "Synth.hpp"
#include "Wave.hpp"

#include <string>
#include <vector>

// Writes the three music tracks from notes: the home theme (played once), the search loop
// (seamless, repeats) and the duel-start track (one pass).
class MusicComposer {
public:
    static const std::vector<std::string>& tracks();  // aHome, aSearching, aConnected
    static Wave track(const std::string& symbol);

private:
    struct Chord {
        int root;      // MIDI note of the root
        bool minor;
        std::vector<int> tones() const { return {root, root + (minor ? 3 : 4), root + 7}; }
    };
    struct Note {
        int midi;
        double beat;   // start, in beats from the beginning of its bar
        double length; // in beats
    };
    struct Song {
        double bpm;
        std::vector<Chord> bars;
        double beat() const { return 60.0 / bpm; }
        double bar() const { return 4 * beat(); }
        double length() const { return bars.size() * bar(); }
    };

    static void pad(Wave& w, const Song& s, Synth& syn, int fromBar, int toBar, float gain);
    static void arpeggio(Wave& w, const Song& s, Synth& syn, int fromBar, int toBar, int perBeat, float gain);
    static void bass(Wave& w, const Song& s, Synth& syn, int fromBar, int toBar, bool offbeat, float gain);
    static void drums(Wave& w, const Song& s, Synth& syn, int fromBar, int toBar, bool fourOnFloor, bool snare,
                      float gain);
    static void melody(Wave& w, const Song& s, Synth& syn, int firstBar, const std::vector<std::vector<Note>>& bars,
                       bool bells, float gain);
    // Folds everything past `length` back onto the start, so the track loops without a seam.
    static void wrap(Wave& w, double length);

    static Wave home();
    static Wave searching();
    static Wave connected();
};
