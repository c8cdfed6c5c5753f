#pragma once
#include "runtime/Clip.hpp"
#include "runtime/Shape.hpp"
#include "runtime/TextField.hpp"

#include <array>
#include <memory>
#include <string>
#include <vector>

class Main;
class SO;

// One colour layer of a scarf: the frame number is the colour (frame 1 of a stripe layer is no
// stripe). Drawn by code.
class McSzalikLayer : public rt::Clip {
public:
    enum class Kind { Main, TopStripe, BottomStripe, LeftFringe, RightFringe };
    static constexpr int kColours = 16;
    explicit McSzalikLayer(Kind k);
    Kind kind() const { return kind_; }
    // The colour of a frame (RGB); colours beyond the palette wrap around.
    static uint32_t colourOf(int frame);

protected:
    void onFrame(int frame) override;

private:
    void redraw();
    Kind kind_;
    std::shared_ptr<rt::Shape> art_;
};

// The scarf view: a deck's emblem of four colour layers and its name, with an optional count text
// under it and a trample overlay. Origin at the top centre of the scarf.
class McSzalik : public rt::Clip {
public:
    static constexpr double kWidth = 300, kHeight = 64;
    static constexpr unsigned kTutorialDeck = 99;

    McSzalik();

    Main* main = nullptr;
    unsigned baseY = 20;

    std::shared_ptr<McSzalikLayer> mcA, mcU, mcD, mcL, mcR;
    std::shared_ptr<rt::Clip> maskA;  // frame = stripe state (1 none, 2 top, 3 bottom, 4 both)
    std::shared_ptr<rt::TextField> name_txt, count_txt;
    std::shared_ptr<rt::Shape> mcTrample;

    // Draws stored deck n (99: the tutorial scarf).
    void refresh(Main& m, unsigned n, bool isTrample = false);
    // Draws a scarf look: main, top, bottom, fringe colour numbers, then the name's pieces.
    void setLook(const std::vector<std::string>& look, bool isUpSideDown = false);
    void setName(const std::string& s);
    void setNameY();

    // The scarf look of stored deck n: main, top, bottom and fringe colour numbers and the name,
    // as pieces and as the text joined by ",".
    static std::vector<std::string> lookOf(const SO& so, unsigned n);
    static std::string lookText(const SO& so, unsigned n);
    // A look text split at "," (the name is the fifth piece onward).
    static std::vector<std::string> splitLook(const std::string& text);
    int lastDeck() const { return lastDeck_; }

private:
    int lastDeck_ = -1;
};
