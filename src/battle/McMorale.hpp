#pragma once
#include "duel/Duel.hpp"
#include "duel/DuelEvents.hpp"
#include "runtime/Clip.hpp"
#include "runtime/Shape.hpp"
#include "runtime/TextField.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

class DuelPlayer;
class Main;

// One side's morale counter: the number and the gain and loss markers, showing the duel's morale
// of that side. Gains and losses go to the duel, which keeps the rule (the own side's cap and the
// "MADD" it sends, the opponent's gain without a cap, 0 loses the duel); the counter shows what the
// duel reports.
class McMorale : public rt::Clip {
    // The side whose morale this counter shows. Declared first: the named fields below refer into it.
    std::shared_ptr<DuelSide> side_;

public:
    McMorale(Duel& duel, Duel::Side side, DuelPlayer& player);
    ~McMorale() override;

    const std::shared_ptr<DuelSide>& side() const { return side_; }

    int& morale = side_->morale;
    unsigned& moraleMax = side_->moraleMax;
    bool isEnemyM = false;
    Main* main = nullptr;

    std::shared_ptr<rt::TextField> morale_txt;
    std::shared_ptr<rt::Clip> mcAdd, mcSub;
    std::shared_ptr<rt::TextField> add_txt, sub_txt;

    void reset(Main& m, unsigned moraleStart, bool isEM = false);
    void add(unsigned amount);
    void reduce(unsigned amount);
    // Shows a change the duel reported: the marker of the amount, the number once it has shrunk.
    void showChange(const DuelEvents::MoraleChanged& change);
    // Stops the animations and shows the current value at rest.
    void cancelTimers();

    // The amount of a received "MADD": digits only, at most kMaxAmount; anything else is refused.
    static std::optional<unsigned> parseAmount(std::string_view text);
    static constexpr unsigned kMaxAmount = 999;

    static constexpr const char* kShowChange = "showChange";
    static constexpr const char* kMarkerOut = "markerOut";

private:
    void showChange();
    Duel& duel_;
    Duel::Side sideOf_;
    DuelPlayer& player_;
    void showMarker(rt::Clip& marker, rt::TextField& text, const std::string& label, double x);
    void writeNumber();

    std::shared_ptr<rt::Clip> number_;  // holds the number, centred, so it scales around its centre
    std::shared_ptr<rt::Shape> badge_;
};
