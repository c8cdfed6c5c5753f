#pragma once
#include "duel/DuelSide.hpp"
#include "runtime/Clip.hpp"
#include "runtime/Shape.hpp"
#include "runtime/TextField.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

class Main;

// One side's morale counter: the number, kept between 0 and the starting morale, and the gain and
// loss markers. A side at 0 has lost. The own counter sends every gain as "MADD,<amount taken>"
// (0 when it was at the cap); the opponent's counter adds a received amount without a cap of its
// own, so that both devices end on the same number whatever order its losses come in.
class McMorale : public rt::Clip {
    // The side whose morale this counter shows. Declared first: the named fields below refer into it.
    std::shared_ptr<DuelSide> side_;

public:
    // Without a side the counter shows one of its own.
    explicit McMorale(std::shared_ptr<DuelSide> side = std::make_shared<DuelSide>());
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
    // Stops the animations and shows the current value at rest.
    void cancelTimers();

    // The amount of a received "MADD": digits only, at most kMaxAmount; anything else is refused.
    static std::optional<unsigned> parseAmount(std::string_view text);
    static constexpr unsigned kMaxAmount = 999;

    static constexpr const char* kShowChange = "showChange";
    static constexpr const char* kMarkerOut = "markerOut";

private:
    void showChange();
    void showMarker(rt::Clip& marker, rt::TextField& text, const std::string& label, double x);
    void writeNumber();

    std::shared_ptr<rt::Clip> number_;  // holds the number, centred, so it scales around its centre
    std::shared_ptr<rt::Shape> badge_;
};
