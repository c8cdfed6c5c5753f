#pragma once
#include "duel/DuelRules.hpp"
#include "runtime/Clip.hpp"
#include "runtime/Shape.hpp"
#include "runtime/TextField.hpp"

#include <cstdint>
#include <memory>
#include <string>

class McMini;

// The hit-chance label over a hovered attack target: the chance of a hit for throwers and a2, or
// the damage a w14 throw will deal. Takes no touches.
class McPercent : public rt::Clip {
public:
    McPercent();

    std::shared_ptr<rt::TextField> label_txt;    // the caption
    std::shared_ptr<rt::TextField> percent_txt;  // the value

    // Shows the label over the target when the attacker throws or is a2; otherwise does nothing.
    void show(const McMini& attacker, const McMini& target, unsigned lng);
    void hide() { setVisible(false); }

    // What the label reads, worked out apart from the display.
    struct Reading {
        bool shown = false;
        bool isDamage = false;
        unsigned value = 0;    // the chance in percent, or the damage
        std::string text;      // "50%" or "24 (200%)"
        uint32_t tint = 0;
    };
    static Reading read(const std::string& attackerId, const std::string& weapon, unsigned attack,
                        bool isLucky, unsigned distance, unsigned fromField, unsigned toField,
                        bool targetHasShield);
    // The text and tint of what the duel's rules read, for an attacker of effective attack `attack`.
    static Reading reading(const DuelRules::HitReading& h, unsigned attack);
    // w14's damage by the attacker's effective attack and the field distance.
    static unsigned throwDamage(unsigned attack, unsigned distance);
    static uint32_t chanceTint(unsigned percent);
    static uint32_t damageTint(unsigned damage, unsigned attack);

    static constexpr uint32_t kRed = 0xFF0000, kOrange = 0xFF8800, kYellow = 0xFFFF00,
                              kYellowGreen = 0xBBF100, kGreen = 0x33FF00;

private:
    std::shared_ptr<rt::Shape> plate_;
    void layout();
};
