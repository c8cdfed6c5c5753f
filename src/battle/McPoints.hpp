#pragma once
#include "core/HasMain.hpp"
#include "duel/DuelSide.hpp"
#include "runtime/Clip.hpp"
#include "runtime/Shape.hpp"
#include "runtime/TextField.hpp"

#include <memory>
#include <string>

class McSzalik;

// One side's movement points, shown as "points/pointsTurn" on that side's deck scarf (the deck name
// while the side is not on turn and has none left). The instance name decides the role: "mcPoints"
// (own, at the bottom; it also carries the turn timer's label and the no-internet warning),
// "mcPointsEnemy" (the opponent's, at the top, its scarf turned over) and "mcPointsTutorial".
class McPoints : public rt::Clip, public HasMain {
    // The side whose points this bar shows. Declared first: the named fields below refer into it.
    std::shared_ptr<DuelSide> side_;

public:
    enum class Role { Own, Enemy, Tutorial };
    static constexpr unsigned kBossPoints = 20;
    static constexpr double kWarningDelay = 12.0;

    // Without a side the bar shows one of its own.
    McPoints(Main& m, const std::string& instanceName, std::shared_ptr<DuelSide> side = std::make_shared<DuelSide>());
    ~McPoints() override;

    const std::shared_ptr<DuelSide>& side() const { return side_; }

    unsigned& points = side_->points;
    unsigned& pointsTurn = side_->pointsTurn;
    bool& isBoss = side_->isBoss;
    bool isInternetProblem = false;
    std::string szalikName;     // the deck name drawn on the scarf when the bar was shown
    std::string newSzalikName;  // the text shown, or sliding in, on the scarf

    std::shared_ptr<McSzalik> mcSzalik;
    std::shared_ptr<rt::TextField> time_txt;
    std::shared_ptr<rt::TextField> internet_txt;

    Role role() const { return role_; }

    void show(bool isQS = false);
    void hide();
    void newTurnPoints();
    void reducePoints(unsigned p);
    void setOff();
    void internetProblem(bool isProblem);
    // Cancels the slide-in, the name slide and a pending warning.
    void cancelTimers();

    static constexpr const char* kSlideIn = "slideIn";
    static constexpr const char* kShowWarning = "showWarning";

private:
    void updateText();
    void resetWarning();
    Role role_;
    std::shared_ptr<rt::Shape> nameMask_;
    std::shared_ptr<rt::Shape> shadow_;
};
