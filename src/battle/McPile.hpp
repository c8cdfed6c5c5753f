#pragma once
#include "runtime/Clip.hpp"

#include <array>
#include <memory>
#include <string>

class Main;

// A draw pile: up to three cards in a small stack, with the slide of a card leaving or coming back.
class McPile : public rt::Clip {
public:
    static constexpr double kCardW = 64, kCardH = 92;
    struct Rest { double x, y; };
    static constexpr std::array<Rest, 4> kRest{{{0, 0}, {8, 2}, {17, 5}, {17, 5}}};

    McPile(Main& m, const std::string& instanceName);
    ~McPile() override;

    Main* main;
    std::array<std::shared_ptr<rt::Clip>, 4> cards;  // "c1" to "c4", c1 at the bottom
    unsigned count = 0;                              // cards shown, 0 to 3

    void show();
    // A card leaves; c is the cards left, 4 meaning four or more.
    void reduce(unsigned c);
    // A card comes back.
    void back();
    void hide();
    void cancelTimers();

private:
    void stopCards();
    void placeCards(unsigned shownUpTo);
};
