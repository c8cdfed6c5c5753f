#pragma once
#include "Wave.hpp"

#include <string>
#include <vector>

// Synthesizes the game's sound effects: the built-in effects by symbol, the win and lose
// jingles, the sounds of weapon and special cards, and the megaphone's wordless messages.
class EffectBank {
public:
    // Symbols of the built-in effects (music tracks are MusicComposer's).
    static const std::vector<std::string>& builtinEffects();
    // An empty wave for an unknown symbol.
    static Wave builtin(const std::string& symbol);
    static Wave jingle(bool win);
    // A card sound: the glyph names the object, kind is 's', 'f', 'a' or 'e'.
    static Wave cardSound(const std::string& glyph, char kind, int variant, const std::string& cardId);
    // "airhorn" or "whistle".
    static Wave shout(const std::string& effect);
    static Wave notification();
};
